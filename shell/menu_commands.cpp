// The main menu's commands, each the sequence of screens it runs.
#include "shell/menu_commands.h"

#include <initializer_list>

#include "browse/find_menu.h"
#include "jobs/contact_export.h"
#include "jobs/print_setup.h"
#include "listing_screens/choice_screen.h"
#include "listing_screens/export_screen.h"
#include "listing_screens/import_screen.h"
#include "listing_screens/labels.h"
#include "listing_screens/listing_screens.h"
#include "listing_screens/merge_screen.h"
#include "listing_screens/print_setup_screen.h"
#include "listing_screens/sheet_labels_screen.h"
#include "lists/files_screen.h"
#include "lists/reindex.h"
#include "records/record_entry.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/title_panel.h"

namespace shell {

// Constant, so the header's case of an empty list that merely shows the menu does not arise.
bool RecordEntryAvailable() {
  return true;
}

void RunAddRecords(con::Console& console, SessionState& session) {
  records::AddRecords(console, session.screen, session.store, session.record);
}

void RunFind(con::Console& console, SessionState& session) {
  browse::FindMenu(console, session.screen, session.store, session.record);
}

namespace {

using ChoiceScreen = output::ChoiceOutcome (*)(con::Console&, screen::ScreenState&,
                                               store::StoreState&, records::RecordState&,
                                               output::ListingChoices&);

// A listing's choice screens in their order; false, with the menu redrawn,
// as soon as one of them was left with R or Esc.
bool ChooseListing(con::Console& console, SessionState& session,
                   std::initializer_list<ChoiceScreen> screens) {
  // The screens run in the order given and share session.listing. The first kBackToMenu ends the
  // loop, so with {OrderScreen, ScopeScreen} leaving the order screen means the scope is never
  // asked.
  for (ChoiceScreen choice_screen : screens) {
    if (choice_screen(console, session.screen, session.store, session.record, session.listing) ==
        output::ChoiceOutcome::kBackToMenu) {
      // The redraw happens here, once, so a caller that gets false has only to return.
      BackToMenu(console, session);
      return false;
    }
  }
  return true;
}

}  // namespace

void RunLabels(con::Console& console, SessionState& session) {
  if (!ChooseListing(console, session, {output::OrderScreen, output::ScopeScreen})) return;
  // The set-up is read from the settings on each run, after the choices are made, and lives only
  // for this if and else. Its sheet flag picks the path: sheet labels are handed the set-up
  // itself, the others the printer port that stays open for the whole run.
  if (output::PrintSetup setup = output::ReadPrintSetup(session.settings); setup.sheet) {
    output::PrintSheetLabels(console, session.screen, session.store, session.record,
                             session.listing, setup);
  } else {
    output::PrintLabels(console, session.screen, session.store, session.record, session.listing,
                        session.printer);
  }
  // Both label paths come through here and get the same two redraws, in the same order, as
  // BackToMenu.
  screen::DrawTitlePanel(console, session.screen, session.store.list_path.View());
  records::DrawRecordForm(console, session.screen);
}

void RunPrintSetup(con::Console& console, SessionState& session) {
  output::PrintSetupScreen(console, session.screen, session.store, session.record, session.listing,
                           session.settings);
  // Runs however the set-up screen was left, since no outcome is looked at.
  BackToMenu(console, session);
}

void RunMergeFile(con::Console& console, SessionState& session) {
  // The merge file is the one listing here that asks for a format, and it asks before order and
  // scope. Leaving any of the three screens returns before WriteMergeFile is called.
  if (!ChooseListing(console, session,
                     {output::FormatScreen, output::OrderScreen, output::ScopeScreen})) {
    return;
  }
  output::WriteMergeFile(console, session.screen, session.store, session.record, session.listing);
  records::DrawRecordForm(console, session.screen);
}

void RunFilesScreen(con::Console& console, SessionState& session) {
  lists::FilesScreen(console, session.screen, session.store, session.record);
}

void RunReindex(con::Console& console, SessionState& session) {
  // The heading colour is selected before Reindex is called, so it is the colour in force when the
  // rebuild begins.
  screen::SelectColours(console, session.screen, screen::ColourRole::kHeading);
  lists::Reindex(console, session.screen, session.store, session.record);
}

void RunExport(con::Console& console, SessionState& session) {
  if (!ChooseListing(console, session, {output::OrderScreen, output::ScopeScreen})) return;
  // The export format comes from the settings, not from a choice screen; only order and scope are
  // asked, and they arrive through session.listing.
  output::ExportAscii(console, session.screen, session.store, session.record, session.listing,
                      output::ReadExportFormat(session.settings));
  records::DrawRecordForm(console, session.screen);
}

void RunImport(con::Console& console, SessionState& session) {
  // Import takes no listing choices, so it skips ChooseListing; the form is redrawn whatever came
  // of it.
  output::ImportAscii(console, session.screen, session.store, session.record);
  records::DrawRecordForm(console, session.screen);
}

void BackToMenu(con::Console& console, SessionState& session) {
  // The list path is read at the moment of the redraw, so the panel names the list that is current
  // then.
  screen::DrawTitlePanel(console, session.screen, session.store.list_path.View());
  records::DrawRecordForm(console, session.screen);
}

}  // namespace shell

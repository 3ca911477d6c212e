// The reindex screens: what the user sees while the store rebuilds an index.
#include "lists/reindex.h"

#include <cstdio>

#include "lists/records_gone_screen.h"
#include "platform/process_exit.h"
#include "records/record_form.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/key_bar_messages.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "store/catalog.h"
#include "store/index_rebuild.h"
#include "store/list_files.h"

namespace lists {

using screen::ColourRole;

// Shows the screens around opening a list and rebuilding indexes, while the store does the file
// work and calls back. OpenCurrentList settles the question of lost records, then opens the files;
// when the store asks for a repair, the callback runs RebuildListIndexes, which makes the indexes
// and hands over to Reindex. Reindex closes the set and calls OpenCurrentList again, so these
// functions call each other in a ring that ends once an open needs no repair. RebuildCatalogIndex
// stands apart and works on the catalog only.
void Reindex(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
             records::RecordState& record) {
  store::ListFileSet& list = store.list;
  std::string_view path = store.list_path.View();

  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, path);
  screen::SelectKeyBarWindow(console);
  console.ClrScr();
  screen::SelectWorkArea(console);
  console.ClrScr();
  screen::WriteAt(console, scr, 1, 2, ColourRole::kNormal,
                  "DO NOT INTERRUPT RECORD REINDEXING - IF INTERRUPTED SEE MANUAL");
  screen::WriteAt(console, scr, 12, 12, ColourRole::kNormal, "Reindexing Record No.: ");

  // The callback writes the label again each time because the number goes to kAtCursor, which must
  // be the cell just after the label.
  store::ReindexList(list, path, record, [&](int32_t n) {
    char number[16];
    // Nine places keep the number right-aligned, so it overwrites the one before: 12 is written as
    // seven blanks and 12.
    std::snprintf(number, sizeof number, "%9d", static_cast<int>(n));
    screen::WriteAt(console, scr, 12, 12, ColourRole::kHeading, "Reindexing Record No.: ");
    screen::WriteAt(console, scr, screen::kAtCursor, 12, ColourRole::kValue, number);
  });

  screen::SelectColours(console, scr, ColourRole::kHeading);
  screen::Beep(console);
  screen::WriteAt(console, scr, 12, 15, ColourRole::kHeading, "INDEXING FINISHED SUCCESSFULLY");
  console.Refresh();

  // The files are closed first because OpenCurrentList opens the same set from the start.
  store::CloseListFiles(list);
  OpenCurrentList(console, scr, store, record);
  records::DrawRecordForm(console, scr);
}

void RebuildListIndexes(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                        records::RecordState& record) {
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  // Reindex needs all five indexes open, so they are made before it is called.
  store::MakeListIndexes(store.list, store.list_path.View());
  Reindex(console, scr, store, record);
}

void OpenCurrentList(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                     records::RecordState& record) {
  std::string_view path = store.list_path.View();
  // This has to come before OpenListFiles: afterwards Esc could no longer leave with nothing
  // changed.
  if (store::ListRecordsGone(path)) {
    if (!AskStartGoneListEmpty(console, scr, path)) {
      // This function has not opened the list's files yet, so only a catalog that is open needs
      // closing before the exit.
      if (store.catalog.open) store::CloseCatalog(store.catalog);
      platform::ExitProgram(1);
    }
    // The question cleared the whole screen, so the title and the record form are drawn again
    // before the opening goes on.
    screen::DrawTitlePanel(console, scr, path);
    screen::SelectWorkArea(console);
    console.ClrScr();
    records::DrawRecordForm(console, scr);
  }
  store::OpenListFiles(store, [&](store::ListRepair why) {
    RebuildListIndexes(console, scr, store, record);
    // An index that was merely missing is rebuilt without a message; other reasons for a repair
    // are told to the user.
    if (why != store::ListRepair::kIndexMissing) {
      // It stays until the user has seen it.
      screen::KeyBarPrompt(console, scr, 4,
                           "THE LIST WAS NOT CLOSED - IT HAS BEEN REPAIRED FROM ITS DATA FILE");
      screen::WaitForSpaceBar(console, scr, 25, 4);
      screen::SelectKeyBarWindow(console);
      screen::SelectColours(console, scr, ColourRole::kClearing);
      console.ClrScr();
    }
  });
}

void RebuildCatalogIndex(con::Console& console, const screen::ScreenState& scr,
                         store::StoreState& store) {
  store::CatalogState& catalog = store.catalog;
  // Whatever catalog entry was held is lost here, so a caller that still needs it must keep its
  // own copy.
  store::ClearCatalogEntry(catalog.entry);

  screen::SelectWholeScreen(console);
  screen::SelectColours(console, scr, ColourRole::kHeading);
  console.ClrScr();
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  screen::SelectWorkArea(console);
  console.ClrScr();
  screen::WriteAt(console, scr, 12, 12, ColourRole::kValue, "Please Wait .....");
  console.Refresh();

  store::ReindexCatalog(catalog);
  // Only the colours are set on the way out; the wait text is left for the caller to draw over.
  screen::SelectColours(console, scr, ColourRole::kClearing);
}

}  // namespace lists

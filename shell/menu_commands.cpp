// The main menu's commands, each the sequence of screens it runs.
#include "shell/menu_commands.h"

#include "browse/find_menu.h"
#include "lists/files_screen.h"
#include "lists/reindex.h"
#include "records/record_entry.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/title_panel.h"

namespace shell {

bool RecordEntryAvailable() {
  return true;
}

void RunAddRecords(con::Console& console, SessionState& session) {
  records::AddRecords(console, session);
}

void RunFind(con::Console& console, SessionState& session) {
  browse::FindMenu(console, session);
}

void RunLabels(con::Console&, SessionState&) {}

void RunMergeFile(con::Console&, SessionState&) {}

void RunFilesScreen(con::Console& console, SessionState& session) {
  lists::FilesScreen(console, session);
}

void RunReindex(con::Console& console, SessionState& session) {
  screen::SelectColours(console, session.screen, screen::ColourRole::kHeading);
  lists::Reindex(console, session);
}

void RunExport(con::Console&, SessionState&) {}

void RunImport(con::Console&, SessionState&) {}

void BackToMenu(con::Console& console, SessionState& session) {
  session.shell.return_to_menu = false;
  screen::DrawTitlePanel(console, session.screen, session.shell.list_path.View());
  records::DrawRecordForm(console, session.screen);
}

}  // namespace shell

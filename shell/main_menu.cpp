// The main menu's screen, its key-bar table and its loop.
#include "shell/main_menu.h"

#include <string_view>

#include "engine/engine_state.h"
#include "record_data/address_record.h"
#include "records/record_form.h"
#include "records/status_panel.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/command_reader.h"
#include "screen/help_viewer.h"
#include "screen/hot_zones.h"
#include "screen/key_bar_table.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_text.h"
#include "screen/text_cursor.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "shell/exit_to_host.h"
#include "shell/menu_commands.h"
#include "store/record_writes.h"

namespace shell {

using screen::ColourRole;

namespace {

using screen::CellPart;
using screen::KeyCell;

// The key bar: each cell's words (hot letters in braces) and the key a
// click on it stands for.
constexpr KeyCell kMenuCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'R', {"", "", "{R}eturn"}},
    {2, CellPart::kWhole, 'A', {"{A}dd Re-", "cord to", "File"}},
    {3, CellPart::kWhole, 'F', {"{F}ind In-", "dividual", "Records"}},
    {4, CellPart::kWhole, 'L', {"{L}abels", "From", "Records"}},
    {5, CellPart::kWhole, 'M', {"{M}erge", "File", "Utility"}},
    {6, CellPart::kWhole, 'O', {"{O}ther", "Files", "Utility"}},
    {7, CellPart::kWhole, 'X', {"Reinde{X}", "File in", "Use"}},
    {8, CellPart::kUpper, 'E', {"{E}xport"}},
    {8, CellPart::kLower, 'I', {"", "", "{I}mport"}},
};
// P, the print set-up, has no cell of its own in the full key bar: it is
// named on the last work-area line, beside the status panel's last line, and
// a click on its words acts as P.
constexpr int kPrintSetupRow = 16;  // work-area row (screen row 19)
constexpr int kPrintSetupCol = 2;
constexpr std::string_view kPrintSetupWords = "-Print set-up";  // after the hot P
// Zones count from 0 while window positions count from 1: work-area row 16 is screen row 19, so
// row 18 here. Columns 1 to 14 take in the P and the 13 characters after it.
constexpr screen::HotZone kMenuZones[] = {
    {kPrintSetupRow + 2, kPrintSetupRow + 2, kPrintSetupCol - 1,
     kPrintSetupCol - 1 + static_cast<int>(kPrintSetupWords.size()), 'P'},
};
// DrawMenuKeyBar and ReadCommand both take this one table, so the cells drawn are the cells that
// answer a click.
constexpr screen::KeyBar kMenuBar{screen::KeyBarFrame::kMenu, kMenuCells, kMenuZones};

// Neither a right click nor both buttons leave the menu: it shows again.
constexpr screen::MouseRules kMenuMouse{.right_click = screen::MouseAnswer::kShowAgain,
                                        .both_buttons = screen::MouseAnswer::kShowAgain,
                                        .missed_click = screen::MouseAnswer::kShowAgain};

// Loads the first record in name order into the record buffer.
void LoadFirstRecord(SessionState& session) {
  KeyString key;
  engine::DataRef ref = 0;
  engine::SearchKey(session.store.list.name, ref, key);
  if (engine::EngineOk()) {
    store::ReadRecord(session.store.list, ref, session.record);
  } else {
    // With no first name to load, the buffer is emptied, so that the status panel does not show
    // the record left from before.
    session.record.current = 0;
    records::ClearRecord(session.record.record);
    session.record.half = {};
  }
}

void DrawPrintSetupLine(con::Console& console, const screen::ScreenState& scr) {
  screen::SelectWorkArea(console);
  screen::WriteAt(console, scr, kPrintSetupCol, kPrintSetupRow, ColourRole::kHotLetter, "P");
  screen::WriteAt(console, scr, screen::kAtCursor, kPrintSetupRow, ColourRole::kLabel,
                  kPrintSetupWords);
  // Leaves the normal colours selected, so later writes do not take on the label's.
  screen::SelectColours(console, scr, ColourRole::kNormal);
}

void RedrawTitleAndForm(con::Console& console, SessionState& session) {
  screen::DrawTitlePanel(console, session.screen, session.store.list_path.View());
  records::DrawRecordForm(console, session.screen);
}

}  // namespace

void DrawOpeningScreen(con::Console& console, SessionState& session) {
  screen::SelectWholeScreen(console);
  screen::SelectColours(console, session.screen, ColourRole::kNormal);
  console.ClrScr();
  screen::HideTextCursor(console);
  RedrawTitleAndForm(console, session);
  // Sets the present flag that later waits depend on, so this must run before the first
  // MainMenuPass.
  screen::ResetMouse(console, session.screen.mouse);
}

void DrawMenuKeyBar(con::Console& console, SessionState& session) {
  screen::DrawKeyBar(console, session.screen, kMenuBar);
}

// A menu pass does not begin by redrawing the title and form, so they are put back here after the
// help.
void MenuHelp(con::Console& console, SessionState& session) {
  screen::ShowHelpTopics(console, session.screen, {"{101}", "{102}", "{103}"});
  RedrawTitleAndForm(console, session);
}

// Runs one round of the menu: loads and shows the first record, waits for one command and carries
// it out. False comes back for R or Esc alone; every other outcome, an ignored key included, gives
// true and leads to another pass.
bool MainMenuPass(con::Console& console, SessionState& session) {
  screen::Beep(console);
  // Clears what an earlier read left, so that an old click is not taken for a new one.
  session.screen.mouse.left_down = false;
  session.screen.mouse.right_down = false;
  // An empty list goes straight to adding records when entry is available; the next pass counts
  // the records again.
  if (engine::LiveRecs(session.store.list.data) == 0 && RecordEntryAvailable()) {
    RunAddRecords(console, session);
    return true;
  }
  // Loaded anew each time the menu is shown, since the last command may have changed which record
  // comes first.
  LoadFirstRecord(session);
  DrawMenuKeyBar(console, session);
  records::ShowStatusAndRecord(console, session.screen, session.store, session.record);
  DrawPrintSetupLine(console, session.screen);

  screen::Command command =
      screen::ReadCommand(console, session.screen.mouse, kMenuBar, kMenuMouse);
  if (command.kind == screen::Command::Kind::kExtended) {
    if (command.code == con::scan::kF1) {
      MenuHelp(console, session);
    } else {
      RedrawTitleAndForm(console, session);
    }
    return true;
  }
  if (command.kind != screen::Command::Kind::kKey) return true;

  switch (command.code) {
    // A click on the help cell comes as this code; the F1 key itself is handled above as an
    // extended code.
    case screen::kHelpCell:
      MenuHelp(console, session);
      break;
    case 'A':
      RunAddRecords(console, session);
      break;
    case 'F':
      RunFind(console, session);
      break;
    case 'L':
      RunLabels(console, session);
      break;
    case 'P':
      RunPrintSetup(console, session);
      break;
    case 'M':
      RunMergeFile(console, session);
      break;
    case 'E':
      RunExport(console, session);
      break;
    case 'I':
      RunImport(console, session);
      break;
    case 'O':
      RunFilesScreen(console, session);
      break;
    case 'X':
      RunReindex(console, session);
      break;
    case 'R':
    case screen::kEsc:
      return false;
    // A new cell or zone needs its own case above; without one its key ends here and does nothing.
    default:
      break;
  }
  return true;
}

[[noreturn]] void MainMenu(con::Console& console, SessionState& session) {
  DrawOpeningScreen(console, session);
  // The body is empty because each pass does its own drawing and reading; the first false leads to
  // ExitToHost, which does not return.
  while (MainMenuPass(console, session)) {
  }
  ExitToHost(console, session);
}

}  // namespace shell

// The main menu's screen, its key and hot-zone tables, and its loop.
#include "shell/main_menu.h"

#include "engine/engine_state.h"
#include "records/address_record.h"
#include "records/record_form.h"
#include "records/status_panel.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/help_viewer.h"
#include "screen/hot_zones.h"
#include "screen/key_bars.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_text.h"
#include "screen/text_cursor.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "shell/exit_to_host.h"
#include "shell/menu_commands.h"

namespace shell {

using screen::ColourRole;
using screen::kAtCursor;
using screen::ScreenText;

namespace {

constexpr ColourRole kHot = ColourRole::kHotLetter;
constexpr ColourRole kWord = ColourRole::kLabel;

// The key bar's words, in key-bar window coordinates (row 2 is screen row 21).
constexpr ScreenText kMenuWords[] = {
    {3, 2, kHot, "F1"},         {kAtCursor, 2, kWord, "-Help"},
    {3, 4, kHot, "R"},          {kAtCursor, 4, kWord, "eturn"},
    {12, 2, kHot, "A"},         {kAtCursor, 2, kWord, "dd Re-"},
    {12, 3, kWord, "cord to"},  {12, 4, kWord, "File"},
    {22, 2, kHot, "F"},         {kAtCursor, 2, kWord, "ind In-"},
    {22, 3, kWord, "dividual"}, {22, 4, kWord, "Records"},
    {32, 2, kHot, "L"},         {kAtCursor, 2, kWord, "abels"},
    {32, 3, kWord, "From"},     {32, 4, kWord, "Records"},
    {42, 2, kHot, "M"},         {kAtCursor, 2, kWord, "erge"},
    {42, 3, kWord, "File"},     {42, 4, kWord, "Utility"},
    {52, 2, kHot, "O"},         {kAtCursor, 2, kWord, "ther"},
    {52, 3, kWord, "Files"},    {52, 4, kWord, "Utility"},
    {62, 2, kWord, "Reinde"},   {kAtCursor, 2, kHot, "X"},
    {62, 3, kWord, "File in"},  {62, 4, kWord, "Use"},
    {72, 2, kHot, "E"},         {kAtCursor, 2, kWord, "xport"},
    {72, 4, kHot, "I"},         {kAtCursor, 4, kWord, "mport"},
};

// Left clicks, in 0-based mouse cells: rows 20-22 are screen rows 21-23.
constexpr screen::HotZone kMenuZones[] = {
    {20, 20, 1, 8, screen::kHelpCell},
    {22, 22, 1, 8, 'R'},
    {20, 22, 10, 18, 'A'},
    {20, 22, 20, 28, 'F'},
    {20, 22, 30, 38, 'L'},
    {20, 22, 40, 48, 'M'},
    {20, 22, 50, 58, 'O'},
    {20, 22, 60, 68, 'X'},
    {20, 20, 70, 78, 'E'},
    {22, 22, 70, 78, 'I'},
};

// Loads the first record in name order into the record buffer.
void LoadFirstRecord(SessionState& session) {
  KeyString key;
  engine::DataRef ref = 0;
  engine::SearchKey(session.store.list.name, ref, key);
  if (engine::EngineOk()) {
    session.record.current = ref;
    engine::GetRec(session.store.list.data, ref, &session.record.record);
  } else {
    session.record.current = 0;
    records::ClearRecord(session.record.record);
  }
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
  screen::ResetMouse(console, session.screen.mouse);
}

void DrawMenuKeyBar(con::Console& console, SessionState& session) {
  screen::MenuKeyBar(console, session.screen);
  screen::SelectKeyBarWindow(console);
  screen::DrawScreenTexts(console, session.screen, kMenuWords);
}

void MenuHelp(con::Console& console, SessionState& session) {
  screen::ShowHelpTopics(console, session.screen, {"{101}", "{102}", "{103}"});
  RedrawTitleAndForm(console, session);
}

bool MainMenuPass(con::Console& console, SessionState& session) {
  screen::Beep(console);
  session.screen.last_key = 0;
  session.screen.mouse.left_down = false;
  session.screen.mouse.right_down = false;
  if (engine::LiveRecs(session.store.list.data) == 0 && RecordEntryAvailable()) {
    RunAddRecords(console, session);
    return true;
  }
  LoadFirstRecord(session);
  DrawMenuKeyBar(console, session);
  records::ShowStatusAndRecord(console, session.screen, session.store, session.record);

  screen::WaitForKeyOrClick(console, session.screen.mouse);
  int key;
  switch (screen::ButtonsDown(session.screen.mouse)) {
    case screen::Buttons::kNone:
      key = console.ReadKey();
      break;
    case screen::Buttons::kLeft: {
      auto zone = screen::FindHotZone(kMenuZones, session.screen.mouse);
      if (!zone) return true;
      key = *zone;
      break;
    }
    default:
      return true;  // a right click, or both buttons
  }
  key = screen::UpperCaseKey(key);
  session.screen.last_key = key;

  switch (key) {
    case 0: {
      int scan = console.ReadKey();
      if (scan == con::scan::kF1) {
        MenuHelp(console, session);
      } else {
        RedrawTitleAndForm(console, session);
      }
      break;
    }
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
    default:
      break;
  }
  return true;
}

[[noreturn]] void MainMenu(con::Console& console, SessionState& session) {
  DrawOpeningScreen(console, session);
  while (MainMenuPass(console, session)) {
  }
  ExitToHost(console, session);
}

}  // namespace shell

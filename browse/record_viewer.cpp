// The viewer's key bar and hot zones as tables, and its loop of passes:
// every pass reads the record from the data file again, so the screen always
// shows the record as stored.
#include "browse/record_viewer.h"

#include "browse/record_cursor.h"
#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "records/record_edit.h"
#include "records/record_form.h"
#include "records/status_panel.h"
#include "screen/colours.h"
#include "screen/help_viewer.h"
#include "screen/hot_zones.h"
#include "screen/key_bar_messages.h"
#include "screen/key_bars.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_text.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "store/list_files.h"

namespace browse {

using screen::ColourRole;
using screen::kAtCursor;
using screen::ScreenText;

namespace {

constexpr ColourRole kHot = ColourRole::kHotLetter;
constexpr ColourRole kWord = ColourRole::kLabel;

// In key-bar window coordinates (row 2 is screen row 21); cells 6 to 8 stay
// empty.
constexpr ScreenText kViewerWords[] = {
    {3, 2, kHot, "F1"},       {kAtCursor, 2, kWord, "-Help"},
    {3, 4, kHot, "R"},        {kAtCursor, 4, kWord, "eturn"},
    {12, 2, kHot, "PgUP"},    {12, 3, kWord, "Previous"},
    {12, 4, kWord, "Record"}, {22, 2, kHot, "PgDn"},
    {22, 3, kWord, "Next"},   {22, 4, kWord, "Record"},
    {32, 3, kHot, "E"},       {kAtCursor, 3, kWord, "dit "},
    {42, 3, kHot, "D"},       {kAtCursor, 3, kWord, "elete "},
};

// What a click on the PgUp and PgDn cells stands for; no key has these codes.
constexpr int kStepBackZone = 0x100 | con::scan::kPgUp;
constexpr int kStepForwardZone = 0x100 | con::scan::kPgDn;

// Left clicks, in 0-based mouse cells: rows 20-22 are screen rows 21-23.
constexpr screen::HotZone kViewerZones[] = {
    {20, 20, 1, 8, screen::kHelpCell},  {22, 22, 1, 8, 'R'},   {20, 22, 10, 18, kStepBackZone},
    {20, 22, 20, 28, kStepForwardZone}, {20, 22, 30, 38, 'E'}, {20, 22, 40, 48, 'D'},
};

constexpr int kEndMessageCol = 34;

enum class Command { kLeave, kHelp, kStepBack, kStepForward, kEdit, kDelete, kReturn, kSame };

Command CommandOfKey(int key) {
  switch (key) {
    case screen::kHelpCell:
      return Command::kHelp;
    case kStepBackZone:
      return Command::kStepBack;
    case kStepForwardZone:
      return Command::kStepForward;
    case 'E':
      return Command::kEdit;
    case 'D':
      return Command::kDelete;
    case 'R':
    case screen::kEsc:
      return Command::kReturn;
    default:
      return Command::kSame;
  }
}

Command ReadCommand(con::Console& console, screen::ScreenState& scr) {
  screen::MouseState& mouse = scr.mouse;
  screen::WaitForKeyOrClick(console, mouse);
  int key = 0;
  switch (screen::ButtonsDown(mouse)) {
    case screen::Buttons::kNone:
      key = console.ReadKey();
      break;
    case screen::Buttons::kLeft: {
      auto zone = screen::FindHotZone(kViewerZones, mouse);
      if (!zone) return Command::kLeave;  // a click outside the zones is no command
      key = *zone;
      break;
    }
    case screen::Buttons::kRight:
    case screen::Buttons::kBoth:
      return Command::kLeave;
  }
  key = screen::UpperCaseKey(key);
  scr.last_key = key;
  if (key != 0) return CommandOfKey(key);
  if (!console.KeyPressed()) return Command::kLeave;
  switch (console.ReadKey()) {
    case con::scan::kF1:
      return Command::kHelp;
    case con::scan::kPgUp:
      return Command::kStepBack;
    case con::scan::kPgDn:
      return Command::kStepForward;
    default:
      return Command::kSame;
  }
}

// A step that runs off an end says so and steps back onto the end record:
// the failed step cleared the position, so the step the other way delivers
// that end again.
void Step(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
          records::RecordState& rec, bool forward) {
  store::ListFileSet& list = store.list;
  if (forward) {
    NextInOrder(list, rec);
  } else {
    PrevInOrder(list, rec);
  }
  if (!engine::EngineOk()) {
    screen::KeyBarMessage(console, scr, kEndMessageCol, forward ? "LAST RECORD" : "FIRST RECORD");
    if (forward) {
      PrevInOrder(list, rec);
    } else {
      NextInOrder(list, rec);
    }
  }
  records::DrawRecordForm(console, scr);
}

}  // namespace

void DrawViewerKeyBar(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                      records::RecordState& rec) {
  screen::SelectWorkArea(console);
  console.GotoXY(2, 14);
  console.ClrEol();
  records::ShowStatusAndRecord(console, scr, store, rec);
  screen::MenuKeyBar(console, scr);
  screen::SelectKeyBarWindow(console);
  screen::DrawScreenTexts(console, scr, kViewerWords);
}

void ViewerHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store) {
  screen::ShowHelpTopics(console, scr, {"{301}", "{302}"});
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  records::DrawRecordForm(console, scr);
}

void RecordViewer(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                  records::RecordState& rec) {
  store::ListFileSet& list = store.list;
  for (;;) {
    engine::GetRec(list.data, rec.current, &rec.record);
    scr.last_key = 0;
    DrawViewerKeyBar(console, scr, store, rec);

    switch (ReadCommand(console, scr)) {
      case Command::kHelp:
        ViewerHelp(console, scr, store);
        break;
      case Command::kStepBack:
        Step(console, scr, store, rec, false);
        break;
      case Command::kStepForward:
        Step(console, scr, store, rec, true);
        break;
      case Command::kEdit:
        records::EditRecord(console, scr, store, rec);
        store::FlushListFiles(list);
        records::DrawRecordForm(console, scr);
        break;
      case Command::kDelete: {
        records::DataRef gone = rec.current;
        if (records::DeleteRecord(console, scr, store, rec) ==
            records::DeleteOutcome::kToMainMenu) {
          records::DrawRecordForm(console, scr);
          return;
        }
        store::FlushListFiles(list);
        records::DrawRecordForm(console, scr);
        // The freed slot is never shown again: the viewer goes on with the
        // record that now follows in the order. A refused deletion of the
        // last record means one is always left.
        if (!SeekPast(list, rec, gone)) return;
        break;
      }
      case Command::kSame:
        break;
      case Command::kLeave:
      case Command::kReturn:
        // The main menu writes its record over the form: drawn empty first,
        // no value of this record shows through a shorter one of that.
        records::DrawRecordForm(console, scr);
        return;
    }
  }
}

}  // namespace browse

// The viewer's key-bar table, and its loop of passes:
// every pass reads the record and its second half from the list again, so
// the screen always shows the record as stored.
#include "browse/record_viewer.h"

#include <algorithm>

#include "browse/record_cursor.h"
#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "records/record_edit.h"
#include "records/record_form.h"
#include "records/status_panel.h"
#include "screen/colours.h"
#include "screen/command_reader.h"
#include "screen/help_viewer.h"
#include "screen/key_bar_messages.h"
#include "screen/key_bar_table.h"
#include "screen/keyboard.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "store/index_order.h"
#include "store/list_files.h"
#include "store/record_writes.h"

namespace browse {

namespace {

using screen::CellPart;
using screen::KeyCell;

// What a click on the PgUp and PgDn cells stands for; no key has these codes.
constexpr int kStepBackZone = 0x100 | con::scan::kPgUp;
constexpr int kStepForwardZone = 0x100 | con::scan::kPgDn;

// The key bar: each cell's words (hot letters in braces) and the key a
// click on it stands for; cells 6 to 8 stay empty.
constexpr KeyCell kViewerCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'R', {"", "", "{R}eturn"}},
    {2, CellPart::kWhole, kStepBackZone, {"{PgUP}", "Previous", "Record"}},
    {3, CellPart::kWhole, kStepForwardZone, {"{PgDn}", "Next", "Record"}},
    {4, CellPart::kWhole, 'E', {"", "{E}dit "}},
    {5, CellPart::kWhole, 'D', {"", "{D}elete "}},
};
constexpr screen::KeyBar kViewerBar{screen::KeyBarFrame::kMenu, kViewerCells};

// A right click, both buttons and a click on no zone all leave the viewer,
// as does a 0 with no scan code after it.
constexpr screen::MouseRules kViewerMouse{.right_click = screen::MouseAnswer::kLeave,
                                          .both_buttons = screen::MouseAnswer::kLeave,
                                          .missed_click = screen::MouseAnswer::kLeave,
                                          .lone_zero_leaves = true};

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
  screen::Command command = screen::ReadCommand(console, scr.mouse, kViewerBar, kViewerMouse);
  switch (command.kind) {
    case screen::Command::Kind::kKey:
      return CommandOfKey(command.code);
    case screen::Command::Kind::kExtended:
      switch (command.code) {
        case con::scan::kF1:
          return Command::kHelp;
        case con::scan::kPgUp:
          return Command::kStepBack;
        case con::scan::kPgDn:
          return Command::kStepForward;
        default:
          return Command::kSame;
      }
    case screen::Command::Kind::kShowAgain:
      return Command::kSame;
    case screen::Command::Kind::kLeave:
      break;
  }
  return Command::kLeave;
}

// A step that runs off an end says so and steps back onto the end record:
// the failed step cleared the position, so the step the other way delivers
// that end again.
void Step(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
          records::RecordState& rec, bool forward) {
  store::ListFileSet& list = store.list;
  if (forward) {
    store::NextInOrder(list, rec);
  } else {
    store::PrevInOrder(list, rec);
  }
  if (!engine::EngineOk()) {
    screen::KeyBarMessage(console, scr, kEndMessageCol, forward ? "LAST RECORD" : "FIRST RECORD");
    if (forward) {
      store::PrevInOrder(list, rec);
    } else {
      store::NextInOrder(list, rec);
    }
  }
  records::DrawRecordForm(console, scr);
}

// A step of a walk: the end message past its last record, a beep before its
// first; either way the record shown stays.
void StepWalk(con::Console& console, screen::ScreenState& scr, records::RecordState& rec,
              ViewerWalk& walk, bool forward) {
  if (forward && walk.at + 1 < walk.refs.size()) {
    ++walk.at;
  } else if (!forward && walk.at > 0) {
    --walk.at;
  } else if (forward) {
    const int col = std::max(1, (80 - static_cast<int>(walk.end_message.size())) / 2);
    screen::KeyBarMessage(console, scr, col, walk.end_message);
  } else {
    console.Write("\a");
  }
  rec.current = walk.refs[walk.at];
  records::DrawRecordForm(console, scr);
}

}  // namespace

void DrawViewerKeyBar(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                      records::RecordState& rec) {
  screen::SelectWorkArea(console);
  console.GotoXY(2, 14);
  console.ClrEol();
  records::ShowStatusAndRecord(console, scr, store, rec);
  records::ShowSecondHalfValues(console, scr, rec.half);
  screen::DrawKeyBar(console, scr, kViewerBar);
}

void ViewerHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store) {
  screen::ShowHelpTopics(console, scr, {"{301}", "{302}"});
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  records::DrawRecordForm(console, scr);
}

void RecordViewer(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
                  records::RecordState& rec, ViewerWalk* walk) {
  store::ListFileSet& list = store.list;
  if (walk != nullptr && !walk->refs.empty()) rec.current = walk->refs[walk->at];
  for (;;) {
    store::ReadRecord(list, rec.current, rec);
    DrawViewerKeyBar(console, scr, store, rec);

    switch (ReadCommand(console, scr)) {
      case Command::kHelp:
        ViewerHelp(console, scr, store);
        break;
      case Command::kStepBack:
        if (walk != nullptr) {
          StepWalk(console, scr, rec, *walk, false);
        } else {
          Step(console, scr, store, rec, false);
        }
        break;
      case Command::kStepForward:
        if (walk != nullptr) {
          StepWalk(console, scr, rec, *walk, true);
        } else {
          Step(console, scr, store, rec, true);
        }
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
        if (walk != nullptr) {
          walk->refs.erase(walk->refs.begin() + static_cast<std::ptrdiff_t>(walk->at));
          if (walk->refs.empty()) return;
          if (walk->at >= walk->refs.size()) walk->at = walk->refs.size() - 1;
          rec.current = walk->refs[walk->at];
          break;
        }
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

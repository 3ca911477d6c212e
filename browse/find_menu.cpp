// The FIND BY menu's key-bar table, its loop, and the key bar the search
// screens share.
#include "browse/find_menu.h"

#include "browse/email_search.h"
#include "browse/find_screens.h"
#include "browse/record_cursor.h"
#include "record_data/address_record.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/command_reader.h"
#include "screen/help_viewer.h"
#include "screen/key_bar_table.h"
#include "screen/keyboard.h"
#include "screen/title_panel.h"
#include "screen/windows.h"
#include "store/index_order.h"

namespace browse {

using screen::ColourRole;

namespace {

using screen::CellPart;
using screen::KeyCell;

// The menu's key bar: each cell's words (hot letters in braces) and the key
// a click on it stands for.
constexpr KeyCell kFindCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'R', {"", "", "{R}eturn"}},
    {2, CellPart::kWhole, screen::kNoClick, {"", "FIND BY:"}, ColourRole::kValue},
    {3, CellPart::kWhole, 'N', {"{N}ame"}},
    {4, CellPart::kWhole, 'O', {"{O}ffice", "Tele-", "phone"}},
    {5, CellPart::kWhole, 'H', {"{H}ome", "Tele-", "phone"}},
    {6, CellPart::kWhole, 'Z', {"{Z}IP or", "Postal", "Code"}},
    {7, CellPart::kWhole, 'F', {"{F}ile", "Mark"}},
    {8, CellPart::kUpper, 'E', {"{E}-mail"}},
    {8, CellPart::kLower, 'T', {"", "", "{T}ext"}},
};

// Both DrawKeyBar and ReadCommand are given this table, so the zones a click is matched against
// are the cells on the screen. A cell changed in kFindCells changes both at once.
constexpr screen::KeyBar kFindBar{screen::KeyBarFrame::kMenu, kFindCells};

// A right click, both buttons and a click on no zone all leave the menu, as
// does a 0 with no scan code after it.
constexpr screen::MouseRules kFindMouse{.right_click = screen::MouseAnswer::kLeave,
                                        .both_buttons = screen::MouseAnswer::kLeave,
                                        .missed_click = screen::MouseAnswer::kLeave,
                                        .lone_zero_leaves = true};

// The cells every search screen shows first.
constexpr KeyCell kSearchCells[] = {
    {1, CellPart::kUpper, screen::kNoClick, {"Enter: "}, ColourRole::kHeading},
    {2, CellPart::kWhole, screen::kNoClick, {"{Esc}", "BROWSE", "RECORDS"}},
};

// Sounded for an extended key other than F1; an ordinary key with no meaning here only has the
// menu drawn again.
constexpr char kThreeBells[] = "\a\a\a";

// kHelp and kAgain both lead to another pass of FindMenu's loop; kLeave ends it, and so does
// kSearch unless a text search opened no viewer.
enum class Choice { kLeave, kHelp, kSearch, kAgain };

// ClrScr takes neither a window nor a colour, so both are selected before it; the form and the key
// bar then go onto the cleared screen.
void DrawFindMenu(con::Console& console, screen::ScreenState& scr) {
  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  records::DrawRecordForm(console, scr);
  screen::DrawKeyBar(console, scr, kFindBar);
}

// Reads the user's choice; for kSearch, *key is the search's letter.
Choice ReadChoice(con::Console& console, screen::ScreenState& scr, int* key) {
  screen::Command command = screen::ReadCommand(console, scr.mouse, kFindBar, kFindMouse);
  switch (command.kind) {
    case screen::Command::Kind::kLeave:
      return Choice::kLeave;
    case screen::Command::Kind::kShowAgain:
      return Choice::kAgain;
    case screen::Command::Kind::kExtended:
      // F1 typed comes as an extended code, a click on the Help cell as the plain key kHelpCell
      // below; both give kHelp.
      if (command.code == con::scan::kF1) return Choice::kHelp;
      console.Write(kThreeBells);
      return Choice::kAgain;
    case screen::Command::Kind::kKey:
      break;
  }
  *key = command.code;
  // The cases hold capitals alone, so a letter counts only if ReadCommand hands it over as a
  // capital.
  switch (*key) {
    case screen::kHelpCell:
      return Choice::kHelp;
    case 'N':
    case 'O':
    case 'H':
    case 'Z':
    case 'F':
    case 'E':
    case 'T':
      // Each letter let through here needs its own case in FindMenu's inner switch; without one
      // the menu would end with no search run.
      return Choice::kSearch;
    case 'R':
    case screen::kEsc:
      return Choice::kLeave;
    default:
      return Choice::kAgain;
  }
}

}  // namespace

// The shared cells fill places 1 and 2 of the browse frame, so a screen's own cells belong in 3
// and 4. The frame goes first, as the cells stand inside it.
void DrawSearchKeyBar(con::Console& console, screen::ScreenState& state,
                      std::span<const KeyCell> screen_cells) {
  screen::DrawKeyBarFrame(console, state, screen::KeyBarFrame::kBrowse);
  screen::DrawKeyCells(console, state, screen::KeyBarFrame::kBrowse, kSearchCells);
  screen::DrawKeyCells(console, state, screen::KeyBarFrame::kBrowse, screen_cells);
}

void FindHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store) {
  screen::ShowHelpTopics(console, scr, {"{F01}", "{F02}", "{F03}", "{F04}"});
  // The key bar is not put back here: FindMenu draws it on its next pass.
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  records::DrawRecordForm(console, scr);
}

void FindMenu(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
              records::RecordState& rec) {
  for (;;) {
    // Emptied on every pass, because a key search clears only the fields it asks for and then
    // builds its keys from the whole of rec. Text left from an earlier record could otherwise get
    // into them.
    records::ClearRecord(rec.record);
    rec.half = records::SecondHalf{};
    store::RewindAllIndexes(store.list);
    // ReadCommand reads this same mouse state, so a press still noted from the last screen must
    // not count as a choice in this menu.
    scr.mouse.left_down = false;
    scr.mouse.right_down = false;
    DrawFindMenu(console, scr);

    int key = 0;
    switch (ReadChoice(console, scr, &key)) {
      case Choice::kLeave:
        return;
      case Choice::kHelp:
        FindHelp(console, scr, store);
        break;
      case Choice::kAgain:
        break;
      case Choice::kSearch:
        switch (key) {
          case 'N':
            FindByName(console, scr, store, rec);
            break;
          case 'O':
            FindByOfficePhone(console, scr, store, rec);
            break;
          case 'H':
            FindByHomePhone(console, scr, store, rec);
            break;
          case 'Z':
            FindByZip(console, scr, store, rec);
            break;
          case 'F':
            FindByMark(console, scr, store, rec);
            break;
          case 'E':
            // The index may be nullptr; FindByEmail then shows a message and returns, and the menu
            // ends as after any e-mail search.
            FindByEmail(console, scr, store, rec, EmailIndexOf(store.list));
            break;
          case 'T':
            // False means Esc stopped the search or nothing was found. The continue belongs to the
            // for loop, so the menu starts afresh; a break would only leave the switch and reach
            // the return below.
            if (!FindByText(console, scr, store, rec)) continue;
            break;
        }
        return;
    }
  }
}

}  // namespace browse

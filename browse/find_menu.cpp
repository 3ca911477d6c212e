// The FIND BY menu's words and hot zones as tables, its loop, and the key
// bar the search screens share.
#include "browse/find_menu.h"

#include "browse/find_screens.h"
#include "browse/record_cursor.h"
#include "records/address_record.h"
#include "records/record_form.h"
#include "screen/colours.h"
#include "screen/help_viewer.h"
#include "screen/hot_zones.h"
#include "screen/key_bars.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/title_panel.h"
#include "screen/windows.h"

namespace browse {

using screen::ColourRole;
using screen::kAtCursor;
using screen::ScreenText;

namespace {

constexpr ColourRole kHot = ColourRole::kHotLetter;
constexpr ColourRole kWord = ColourRole::kLabel;

// In key-bar window coordinates (row 2 is screen row 21).
constexpr ScreenText kFindWords[] = {
    {3, 2, kHot, "F1"},
    {kAtCursor, 2, kWord, "-Help"},
    {3, 4, kHot, "R"},
    {kAtCursor, 4, kWord, "eturn"},
    {12, 3, ColourRole::kValue, "FIND BY:"},
    {22, 2, kHot, "N"},
    {kAtCursor, 2, kWord, "ame"},
    {32, 2, kHot, "O"},
    {kAtCursor, 2, kWord, "ffice"},
    {32, 3, kWord, "Tele-"},
    {32, 4, kWord, "phone"},
    {42, 2, kHot, "H"},
    {kAtCursor, 2, kWord, "ome"},
    {42, 3, kWord, "Tele-"},
    {42, 4, kWord, "phone"},
    {52, 2, kHot, "Z"},
    {kAtCursor, 2, kWord, "IP or"},
    {52, 3, kWord, "Postal"},
    {52, 4, kWord, "Code"},
    {62, 2, kHot, "F"},
    {kAtCursor, 2, kWord, "ile"},
    {62, 3, kWord, "Mark"},
};

// Left clicks, in 0-based mouse cells: rows 20-22 are screen rows 21-23. The
// empty last cell answers "E", which names no search.
constexpr screen::HotZone kFindZones[] = {
    {20, 20, 1, 8, screen::kHelpCell},
    {22, 22, 1, 8, 'R'},
    {20, 22, 20, 28, 'N'},
    {20, 22, 30, 38, 'O'},
    {20, 22, 40, 48, 'H'},
    {20, 22, 50, 58, 'Z'},
    {20, 22, 60, 68, 'F'},
    {20, 20, 70, 78, 'E'},
    {22, 22, 70, 78, 'E'},
};

// The words every search screen shows in its first two cells.
constexpr ScreenText kSearchWords[] = {
    {3, 2, ColourRole::kHeading, "Enter: "},
    {12, 2, kHot, "Esc"},
    {12, 3, kWord, "BROWSE"},
    {12, 4, kWord, "RECORDS"},
};

constexpr char kThreeBells[] = "\a\a\a";

enum class Choice { kLeave, kHelp, kSearch, kAgain };

void DrawFindMenu(con::Console& console, screen::ScreenState& scr) {
  screen::SelectKeyBarWindow(console);
  screen::SelectColours(console, scr, ColourRole::kClearing);
  console.ClrScr();
  records::DrawRecordForm(console, scr);
  screen::MenuKeyBar(console, scr);
  screen::SelectKeyBarWindow(console);
  screen::DrawScreenTexts(console, scr, kFindWords);
}

// Reads the user's choice; for kSearch, *key is the search's letter.
Choice ReadChoice(con::Console& console, screen::ScreenState& scr, int* key) {
  screen::MouseState& mouse = scr.mouse;
  screen::WaitForKeyOrClick(console, mouse);
  switch (screen::ButtonsDown(mouse)) {
    case screen::Buttons::kNone:
      *key = console.ReadKey();
      break;
    case screen::Buttons::kRight:
      return Choice::kLeave;
    case screen::Buttons::kLeft: {
      auto zone = screen::FindHotZone(kFindZones, mouse);
      if (!zone) return Choice::kLeave;  // no command
      *key = *zone;
      break;
    }
    case screen::Buttons::kBoth:
      return Choice::kLeave;
  }
  *key = screen::UpperCaseKey(*key);
  scr.last_key = *key;
  if (*key == 0) {
    if (!console.KeyPressed()) return Choice::kLeave;
    if (console.ReadKey() == con::scan::kF1) return Choice::kHelp;
    console.Write(kThreeBells);
    return Choice::kAgain;
  }
  switch (*key) {
    case screen::kHelpCell:
      return Choice::kHelp;
    case 'N':
    case 'O':
    case 'H':
    case 'Z':
    case 'F':
      return Choice::kSearch;
    case 'R':
    case screen::kEsc:
      return Choice::kLeave;
    default:
      return Choice::kAgain;
  }
}

}  // namespace

void DrawSearchKeyBar(con::Console& console, screen::ScreenState& state,
                      std::span<const ScreenText> screen_words) {
  screen::BrowseKeyBar(console, state);
  screen::SelectKeyBarWindow(console);
  screen::DrawScreenTexts(console, state, kSearchWords);
  screen::DrawScreenTexts(console, state, screen_words);
}

void FindHelp(con::Console& console, screen::ScreenState& scr, store::StoreState& store) {
  screen::ShowHelpTopics(console, scr, {"{F01}", "{F02}"});
  screen::DrawTitlePanel(console, scr, store.list_path.View());
  records::DrawRecordForm(console, scr);
}

void FindMenu(con::Console& console, screen::ScreenState& scr, store::StoreState& store,
              records::RecordState& rec) {
  for (;;) {
    records::ClearRecord(rec.record);
    RewindAllIndexes(store.list);
    scr.last_key = 0;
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
        }
        return;
    }
  }
}

}  // namespace browse

// Key-bar tables: the words at each cell's place with their hot letters, the
// optional words, and the click zones that the frame gives each cell.
#include "screen/key_bar_table.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/virtual_console.h"
#include "screen/keyboard.h"
#include "tests/support/screen_dump.h"

namespace {

using screen::CellPart;
using screen::KeyCell;

// The words stand for the cell's three text rows from the top, so a lower half needs two empty
// ones before its own. Braces mark a hot run of any length and take no room on the screen: "a {b}
// c" fills five cells. The final true makes the words of cell 6 optional.
constexpr KeyCell kCells[] = {
    {1, CellPart::kUpper, screen::kHelpCell, {"{F1}-Help"}},
    {1, CellPart::kLower, 'R', {"", "", "{R}eturn"}},
    {2, CellPart::kWhole, screen::kNoClick, {"", "SELECT:"}, screen::ColourRole::kValue},
    {3, CellPart::kWhole, 'X', {"Reinde{X}", "a {b} c", "Tail"}},
    {6, CellPart::kWhole, 'P', {"{PgDn}", "More"}, screen::ColourRole::kLabel, true},
};
// The second zone deliberately overlaps cell 6 in its top row, so that the click test can tell
// which of the two is searched first.
constexpr screen::HotZone kOther[] = {{5, 5, 1, 20, '0'}, {20, 20, 70, 78, 'E'}};
constexpr screen::KeyBar kBar{screen::KeyBarFrame::kChoice, kCells, kOther};

// The letters stand for the colour attributes of the heading, hot-letter, label, value and
// clearing roles, in that order.
constexpr screen_dump::AttrLetter kColours[] = {
    {'f', 0x0C}, {'h', 0x6E}, {'w', 0x0A}, {'v', 0x70}, {'c', 0x0E}};

TEST(KeyBarTableTest, WordsAtTheirCellsWithTheHotRunsInTheHotColours) {
  con::VirtualConsole c;
  screen::ScreenState state;
  // Without the fourth argument the optional words are left out, which is why cell 6 is empty in
  // the picture.
  screen::DrawKeyBar(c, state, kBar);
  EXPECT_TRUE(screen_dump::ScreenIs(c, {.first_row = 20,
                                        .text = R"(
╔════════╦═════════╦══════════════╦══════════════╦══════════════╦══════════════╗
║ F1-Help║         ║ ReindeX      ║              ║              ║              ║
╠════════╣ SELECT: ║ a b c        ║              ║              ║              ║
║ Return ║         ║ Tail         ║              ║              ║              ║
╚════════╩═════════╩══════════════╩══════════════╩══════════════╩══════════════╝
)",
                                        .attrs = R"(
f
ffhhwwwwwffffffffffffwwwwwwhf
fffffffffffvvvvvvvfffwwhwwf
ffhwwwwwfffffffffffffwwwwf
f
c
)",
                                        .legend = kColours}));

  screen::DrawKeyBar(c, state, kBar, true);  // the optional words too
  EXPECT_EQ(c.TextAt(21, 67, 70), "PgDn");
  EXPECT_EQ(c.AttrAt(67, 21), 0x6E);
  EXPECT_EQ(c.TextAt(22, 67, 70), "More");
  EXPECT_EQ(c.AttrAt(67, 22), 0x0A);
}

// Only the frame, cell number, part and key matter here, so the cells have no words. The same
// number gives different columns on different frames: whole cell 4 spans 50 to 78 on kFormat but
// 45 to 78 on kBrowse. Zones count from 0 and the screen from 1, so zone row 20 is the text on
// screen row 21.
TEST(KeyBarTableTest, CellZonesComeFromTheFrame) {
  struct Case {
    screen::KeyBarFrame frame;
    KeyCell cell;
    screen::HotZone zone;
  };
  const Case cases[] = {
      {screen::KeyBarFrame::kMenu, {1, CellPart::kUpper, 'H'}, {20, 20, 1, 8, 'H'}},
      {screen::KeyBarFrame::kMenu, {1, CellPart::kLower, 'R'}, {22, 22, 1, 8, 'R'}},
      {screen::KeyBarFrame::kMenu, {2, CellPart::kWhole, 'A'}, {20, 22, 10, 18, 'A'}},
      {screen::KeyBarFrame::kMenu, {8, CellPart::kLower, 'I'}, {22, 22, 70, 78, 'I'}},
      {screen::KeyBarFrame::kChoice, {3, CellPart::kWhole, 'N'}, {20, 22, 20, 33, 'N'}},
      {screen::KeyBarFrame::kChoice, {6, CellPart::kWhole, 'H'}, {20, 22, 65, 78, 'H'}},
      {screen::KeyBarFrame::kFormat, {4, CellPart::kWhole, 'W'}, {20, 22, 50, 78, 'W'}},
      {screen::KeyBarFrame::kBrowse, {4, CellPart::kWhole, 'Z'}, {20, 22, 45, 78, 'Z'}},
  };
  for (const Case& tc : cases) {
    screen::HotZone z = screen::ZoneOfCell(tc.frame, tc.cell);
    EXPECT_EQ(z.first_row, tc.zone.first_row) << tc.cell.key;
    EXPECT_EQ(z.last_row, tc.zone.last_row) << tc.cell.key;
    EXPECT_EQ(z.first_col, tc.zone.first_col) << tc.cell.key;
    EXPECT_EQ(z.last_col, tc.zone.last_col) << tc.cell.key;
    EXPECT_EQ(z.key, tc.zone.key);
  }
}

TEST(KeyBarTableTest, ClicksOnCellsAndOtherZones) {
  struct Case {
    int col, row;
    std::optional<int> key;
  };
  const Case cases[] = {
      {1, 20, screen::kHelpCell},
      {8, 20, screen::kHelpCell},
      {4, 21, std::nullopt},  // the split's rule
      {4, 22, 'R'},
      {12, 21, std::nullopt},  // a cell that takes no click
      {20, 20, 'X'},
      {33, 22, 'X'},
      {34, 21, std::nullopt},  // a border
      {70, 21, 'P'},           // optional words or not, the cell answers
      {70, 20, 'P'},           // a cell listed before another zone wins
      {3, 5, '0'},
      {21, 5, std::nullopt},
      {40, 23, std::nullopt},  // the bottom border
  };
  // A click on a kNoClick cell must give nullopt, the same answer as a border, and not the
  // kNoClick value itself.
  for (const Case& tc : cases) {
    screen::MouseState mouse;
    mouse.col = tc.col;
    mouse.row = tc.row;
    EXPECT_EQ(screen::KeyBarClick(kBar, mouse), tc.key) << tc.col << "," << tc.row;
  }
}

}  // namespace

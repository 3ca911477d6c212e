// The five key-bar frames, cell for cell and attribute for attribute, and
// what drawing one does besides (clearing, cursor, today's date).
#include "screen/key_bars.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_clock.h"
#include "platform/virtual_console.h"
#include "tests/screen/cell_checks.h"

namespace {

using cell_checks::AttrRun;

// Draws each key-bar frame over a screen full of leftovers, in colour and in monochrome, and
// compares screen rows 19 to 25 with a table of expected rows. The table also says whether drawing
// a frame must refresh today's date, which the fixture pins so that the result is predictable. A
// second test checks the split cells as raw character codes, independent of the UTF-8 conversion
// the table relies on.
struct FrameCase {
  const char* name;
  screen::KeyBarFrame frame;
  // False for the menu frame alone, whose drawing must leave the date in the state empty.
  bool refreshes_today;
  const char* top;
  const char* interior;  // screen rows 21 and 23
  const char* middle;    // screen row 22
  const char* bottom;
};

// Every row string is 80 cells wide. The middle row splits the first box in all five frames, and
// the last box in the menu frame only.
const FrameCase kFrames[] = {
    {"Menu", screen::KeyBarFrame::kMenu, false,
     "╔════════╦═════════╦═════════╦═════════╦═════════╦═════════╦═════════╦═════════╗",
     "║        ║         ║         ║         ║         ║         ║         ║         ║",
     "╠════════╣         ║         ║         ║         ║         ║         ╠═════════╣",
     "╚════════╩═════════╩═════════╩═════════╩═════════╩═════════╩═════════╩═════════╝"},
    {"Entry", screen::KeyBarFrame::kEntry, true,
     "╔════════╦═════════╦═════════╦═════════╦═════════╦═════════╦═════════╦═════════╗",
     "║        ║         ║         ║         ║         ║         ║         ║         ║",
     "╠════════╣         ║         ║         ║         ║         ║         ║         ║",
     "╚════════╩═════════╩═════════╩═════════╩═════════╩═════════╩═════════╩═════════╝"},
    {"Browse", screen::KeyBarFrame::kBrowse, true,
     "╔════════╦═════════╦════════════════════════╦══════════════════════════════════╗",
     "║        ║         ║                        ║                                  ║",
     "╠════════╣         ║                        ║                                  ║",
     "╚════════╩═════════╩════════════════════════╩══════════════════════════════════╝"},
    {"Format", screen::KeyBarFrame::kFormat, true,
     "╔════════╦═════════╦═════════════════════════════╦═════════════════════════════╗",
     "║        ║         ║                             ║                             ║",
     "╠════════╣         ║                             ║                             ║",
     "╚════════╩═════════╩═════════════════════════════╩═════════════════════════════╝"},
    {"Choice", screen::KeyBarFrame::kChoice, true,
     "╔════════╦═════════╦══════════════╦══════════════╦══════════════╦══════════════╗",
     "║        ║         ║              ║              ║              ║              ║",
     "╠════════╣         ║              ║              ║              ║              ║",
     "╚════════╩═════════╩══════════════╩══════════════╩══════════════╩══════════════╝"},
};

class KeyBarsTest : public ::testing::Test {
 protected:
  void SetUp() override { dos::SetFixedClock(dos::DateTime{1991, 3, 5}); }
  // The clock setting outlives the fixture object, so it is released here or later tests would run
  // on the pinned date.
  void TearDown() override { dos::SetFixedClock(std::nullopt); }
};

TEST_F(KeyBarsTest, EveryFrameCellForCell) {
  for (const FrameCase& f : kFrames) {
    for (bool colour : {true, false}) {
      SCOPED_TRACE(std::string(f.name) + (colour ? " colour" : " mono"));
      con::VirtualConsole c;
      // Leftovers of an earlier screen in the key-bar area, and a visible cursor.
      c.Window(1, 19, 80, 25);
      c.SetTextAttr(0x1F);
      // Six rows of the seven-row window are filled, 19 to 24. Row 19 lies just above the key bars
      // and shows whether drawing strays upwards.
      c.Write(std::string(80 * 6, 'x'));
      c.Window(1, 1, 80, 25);
      c.SetTextAttr(0x07);
      // The cursor has to be on beforehand, or the check that drawing hides it would prove
      // nothing.
      c.SetCursorShape(6, 7);
      // A new state for every run, so a date set by an earlier frame cannot show up in the menu's
      // check for an empty one.
      screen::ScreenState state;
      state.colour = colour;
      screen::DrawKeyBarFrame(c, state, f.frame);

      EXPECT_EQ(c.RowUtf8(20), f.top);
      EXPECT_EQ(c.RowUtf8(21), f.interior);
      EXPECT_EQ(c.RowUtf8(22), f.middle);
      EXPECT_EQ(c.RowUtf8(23), f.interior);
      EXPECT_EQ(c.RowUtf8(24), f.bottom);
      EXPECT_EQ(c.RowText(25), std::string(80, ' '));
      EXPECT_EQ(c.RowText(19), std::string(80, 'x'));  // above the window: untouched
      uint8_t heading = colour ? 0x0C : 0x07;
      // Row 25 lies below the frame and keeps the clearing attribute, while rows 20 to 24 take the
      // heading attribute even in their blank cells. In monochrome both are 07h.
      uint8_t clearing = colour ? 0x0E : 0x07;
      for (int row = 20; row <= 24; ++row) EXPECT_TRUE(AttrRun(c, row, 1, 80, heading));
      EXPECT_TRUE(AttrRun(c, 25, 1, 80, clearing));
      EXPECT_TRUE(AttrRun(c, 19, 1, 80, 0x1F));
      EXPECT_FALSE(c.CursorVisible());
      EXPECT_EQ(c.TextAttr(), heading);  // left for the caller's words
      if (f.refreshes_today) {
        EXPECT_EQ(state.today.display, "03/05/1991");
        EXPECT_EQ(state.today.sort, "19910305");
      } else {
        EXPECT_TRUE(state.today.display.Empty());
      }
    }
  }
}

// The split cells on screen row 22 in the key-bar codes themselves.
TEST_F(KeyBarsTest, SplitCellsOnTheMiddleRow) {
  con::VirtualConsole menu;
  screen::ScreenState state;
  screen::DrawKeyBarFrame(menu, state, screen::KeyBarFrame::kMenu);
  // CP437 codes: CCh is ╠, CDh is ═, B9h is ╣ and BAh is ║. Columns 1 to 10 hold one border, eight
  // cells and another border.
  EXPECT_EQ(menu.TextAt(22, 1, 10), "\xCC" + std::string(8, '\xCD') + "\xB9");
  EXPECT_EQ(menu.TextAt(22, 70, 80), "\xCC" + std::string(9, '\xCD') + "\xB9");

  con::VirtualConsole entry;
  screen::DrawKeyBarFrame(entry, state, screen::KeyBarFrame::kEntry);
  EXPECT_EQ(entry.TextAt(22, 1, 10), "\xCC" + std::string(8, '\xCD') + "\xB9");
  // Same columns as the menu's last box, 70 to 80, but unsplit: plain borders around nine blanks.
  EXPECT_EQ(entry.TextAt(22, 70, 80), "\xBA" + std::string(9, ' ') + "\xBA");
}

}  // namespace

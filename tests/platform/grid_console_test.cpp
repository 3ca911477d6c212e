// Text writing on the cell grid: windows, wrapping, scrolling, clearing.
#include <gtest/gtest.h>

#include "platform/virtual_console.h"

namespace {

TEST(GridConsoleTest, WritesWrapAtTheWindowEdgeAndScrollTheWindow) {
  con::VirtualConsole c;
  c.Window(1, 20, 80, 25);
  c.SetTextAttr(0x0C);
  c.GotoXY(79, 6);
  c.Write("abc");  // b fills the bottom row: the window scrolls up one row
  EXPECT_EQ(c.At(79, 24).ch, 'a');
  EXPECT_EQ(c.At(80, 24).ch, 'b');
  EXPECT_EQ(c.At(1, 25).ch, 'c');
  EXPECT_EQ(c.At(1, 25).attr, 0x0C);
  EXPECT_EQ(c.At(1, 19).ch, ' ');  // rows outside the window stay
  EXPECT_EQ(c.WhereX(), 2);
  EXPECT_EQ(c.WhereY(), 6);
}

TEST(GridConsoleTest, FullRowMovesTheCursorToTheNextRow) {
  con::VirtualConsole c;
  c.Window(1, 1, 80, 3);
  c.Write(std::string(80, '='));
  EXPECT_EQ(c.WhereX(), 1);
  EXPECT_EQ(c.WhereY(), 2);
  EXPECT_EQ(c.RowText(1), std::string(80, '='));
}

TEST(GridConsoleTest, ClearsUseTheCurrentAttributeAndStayInTheWindow) {
  con::VirtualConsole c;
  c.Window(1, 4, 80, 19);
  c.SetTextAttr(0x70);
  c.ClrScr();
  EXPECT_EQ(c.AttrAt(1, 4), 0x70);
  EXPECT_EQ(c.AttrAt(80, 19), 0x70);
  EXPECT_EQ(c.AttrAt(1, 3), 0x07);
  c.GotoXY(10, 2);
  c.SetTextAttr(0x0F);
  c.ClrEol();
  EXPECT_EQ(c.AttrAt(9, 5), 0x70);
  EXPECT_EQ(c.AttrAt(10, 5), 0x0F);
  EXPECT_EQ(c.AttrAt(80, 5), 0x0F);
  c.GotoXY(81, 1);  // outside: ignored
  EXPECT_EQ(c.WhereX(), 10);
}

TEST(GridConsoleTest, ControlBytes) {
  con::VirtualConsole c;
  c.Write("ab\rX\nY\x08Z\x07");
  EXPECT_EQ(c.TextAt(1, 1, 2), "Xb");
  EXPECT_EQ(c.TextAt(2, 2, 2), "Z");
  EXPECT_EQ(c.Bells(), 1);
}

TEST(VirtualConsoleTest, ScriptDeliversKeysMouseStatesAndEndsClearly) {
  con::VirtualConsole c;
  c.PushMouse(1, 5, 21);
  c.PushText("A");
  c.PushExtended(con::scan::kF1);
  EXPECT_FALSE(c.KeyPressed());
  auto m = c.MouseRead();
  EXPECT_EQ(m.buttons, 1);
  EXPECT_EQ(m.x, 40);
  EXPECT_EQ(m.y, 168);
  EXPECT_TRUE(c.KeyPressed());
  EXPECT_EQ(c.ReadKey(), 'A');
  EXPECT_EQ(c.ReadKey(), 0);
  EXPECT_EQ(c.ReadKey(), con::scan::kF1);
  EXPECT_THROW(c.ReadKey(), con::ScriptExhausted);
}

TEST(VirtualConsoleTest, DelaysAndTonesRunOnTheVirtualClock) {
  con::VirtualConsole c;
  c.Sound(220);
  c.Delay(200);
  c.NoSound();
  c.Delay(700);
  EXPECT_EQ(c.NowMs(), 900);
  ASSERT_EQ(c.Tones().size(), 1u);
  EXPECT_EQ(c.Tones()[0].hz, 220);
  EXPECT_EQ(c.Tones()[0].duration_ms, 200);
}

}  // namespace

namespace {

// A job that writes without waiting is shown at a write once 50 ms have
// passed since the screen was last shown, and never more often.
TEST(VirtualConsoleTest, LongWorkIsShownAtPacedWrites) {
  using Reason = con::VirtualConsole::ShowReason;
  con::VirtualConsole c;
  std::vector<std::pair<int64_t, Reason>> shown;
  c.OnShown([&](Reason r) { shown.push_back({c.NowMs(), r}); });
  c.SetWriteCostMs(10);
  for (int i = 0; i < 12; ++i) c.Write("x");  // writes end at 10, 20, ... 120 ms
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], std::make_pair(int64_t{10}, Reason::kPacedWrite));  // the first write
  EXPECT_EQ(shown[1], std::make_pair(int64_t{60}, Reason::kPacedWrite));
  EXPECT_EQ(shown[2], std::make_pair(int64_t{110}, Reason::kPacedWrite));

  // A refresh or a wait shows the screen and starts the interval anew.
  shown.clear();
  c.Refresh();   // at 120
  c.Write("y");  // 130: too soon
  c.Delay(30);
  c.Write("y");  // 170: 50 ms after the refresh
  c.PushKey('k');
  EXPECT_EQ(c.ReadKey(), 'k');  // a wait
  c.Write("z");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], std::make_pair(int64_t{120}, Reason::kRefresh));
  EXPECT_EQ(shown[1], std::make_pair(int64_t{170}, Reason::kPacedWrite));
  EXPECT_EQ(shown[2], std::make_pair(int64_t{170}, Reason::kWait));
}

}  // namespace

// The space-bar prompt, key-bar messages and questions: what shows while the
// program waits, what it reads, and what is left behind.
#include "screen/key_bar_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_console.h"
#include "tests/screen/cell_checks.h"

namespace {

using cell_checks::AttrRun;

constexpr const char* kPrompt = "Press SPACE BAR to continue...";  // 30 cells

// The screen as it stood when the program asked for a key the script lacks.
struct Snapshot {
  std::string row20, row21;
  uint8_t prompt_attr = 0;
  uint8_t blank_attr = 0;
};

TEST(PressSpaceToContinueTest, ShowsThePromptWhileWaiting) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "mono");
    con::VirtualConsole c;
    c.Window(1, 20, 80, 25);
    c.SetTextAttr(0x1F);
    c.Write(std::string(80 * 5, 'x'));
    c.SetTextAttr(0x07);
    screen::ScreenState state;
    state.colour = colour;
    Snapshot seen;
    c.OnExhausted([&] {
      seen.row20 = c.RowText(20);
      seen.row21 = c.RowText(21);
      seen.prompt_attr = c.AttrAt(25, 21);
      seen.blank_attr = c.AttrAt(1, 20);
      EXPECT_TRUE(AttrRun(c, 21, 25, 54, colour ? 0xF4 : 0x8E));
    });
    c.PushText("x");
    EXPECT_THROW(screen::PressSpaceToContinue(c, state), con::ScriptExhausted);
    EXPECT_EQ(seen.row20, std::string(80, ' '));
    EXPECT_EQ(seen.row21, std::string(24, ' ') + kPrompt + std::string(26, ' '));
    EXPECT_EQ(seen.blank_attr, colour ? 0x0E : 0x07);
    ASSERT_EQ(c.Tones().size(), 1u);
    EXPECT_EQ(c.Tones()[0].hz, 440);
    EXPECT_EQ(c.Tones()[0].duration_ms, 1);
  }
}

TEST(PressSpaceToContinueTest, OnlyASpaceEndsItAndTheWindowIsClearedAfter) {
  con::VirtualConsole c;
  screen::ScreenState state;
  c.PushText("a\r\x1B");
  c.PushExtended(0x20);  // Alt+D: its scan code is 20h, yet no space
  c.PushExtended(con::scan::kF1);
  c.PushText(" ");
  c.PushText("z");  // left for whoever reads next
  screen::PressSpaceToContinue(c, state);
  EXPECT_EQ(c.PendingInput(), 1u);
  for (int row = 20; row <= 25; ++row) {
    EXPECT_EQ(c.RowText(row), std::string(80, ' '));
    EXPECT_TRUE(AttrRun(c, row, 1, 80, 0x0E));
  }
}

TEST(KeyBarMessageTest, ValueColoursOnRow21ABeepAnd700Ms) {
  con::VirtualConsole c;
  screen::ScreenState state;
  screen::KeyBarMessage(c, state, 34, "LAST RECORD");
  EXPECT_EQ(c.TextAt(21, 34, 44), "LAST RECORD");
  EXPECT_TRUE(AttrRun(c, 21, 34, 44, 0x70));
  EXPECT_TRUE(AttrRun(c, 21, 45, 80, 0x0E));
  EXPECT_TRUE(AttrRun(c, 20, 1, 80, 0x0E));
  ASSERT_EQ(c.Tones().size(), 1u);
  EXPECT_EQ(c.NowMs(), 701);  // the beep's 1 ms and the pause
  EXPECT_EQ(c.TextAttr(), 0x0F);
}

TEST(KeyBarQuestionTest, AnswersUpperCasedAndTakesExtendedKeysWhole) {
  con::VirtualConsole c;
  screen::ScreenState state;
  c.PushText("n");
  EXPECT_EQ(screen::KeyBarQuestion(c, state, 27, "ADD ANOTHER RECORD? [Y]/N"), 'N');
  EXPECT_EQ(c.TextAt(21, 27, 51), "ADD ANOTHER RECORD? [Y]/N");
  EXPECT_TRUE(AttrRun(c, 21, 27, 51, 0x70));
  EXPECT_EQ(c.TextAttr(), 0x0F);  // normal text colours before the key is read

  // Ins has the scan code 52h, an "R": it must not be left for the next screen.
  c.PushExtended(con::scan::kIns);
  EXPECT_EQ(screen::KeyBarQuestion(c, state, 30, "ARE YOU SURE? Y/[N]"), 0);
  EXPECT_EQ(c.PendingInput(), 0u);
  c.PushText("\r");
  EXPECT_EQ(screen::KeyBarQuestion(c, state, 30, "ARE YOU SURE? Y/[N]"), '\r');
}

}  // namespace

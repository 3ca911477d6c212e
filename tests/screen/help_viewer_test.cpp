// The help viewer: which lines of the help file a topic shows, the 80-column
// cut, scrolling of a long topic, and a missing file.
#include "screen/help_viewer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/journey.h"

namespace {

class HelpViewerTest : public journey::JourneyTest {
 protected:
  void WriteHelp(const std::string& text) {
    std::ofstream(dir_ / "POSTROLL.HLP", std::ios::binary) << text;
  }
  // The screen as the viewer shows a topic and waits for the space bar: the
  // script runs dry at the prompt, and the rows are taken then.
  std::vector<std::string> ShownRows(std::string_view key) {
    std::vector<std::string> rows;
    console_->OnExhausted([&] {
      for (int r = 1; r <= 25; ++r) {
        std::string row = console_->RowText(r);
        size_t end = row.find_last_not_of(' ');
        rows.push_back(end == std::string::npos ? "" : row.substr(0, end + 1));
      }
    });
    EXPECT_THROW(screen::ShowHelpTopic(*console_, session_->screen, screen::HelpTopicKey(key)),
                 con::ScriptExhausted);
    return rows;
  }
};

TEST_F(HelpViewerTest, ShowsOnlyTheTopicsLinesWithKeysComparedExactly) {
  WriteHelp(
      "outside\r\n{101}\r\nline one\r\nline two\r\n{END}\r\nafter\r\n{101} \r\ntrailing\r\n"
      "{END}\r\n{f01}\r\nlower\r\n{END}\r\n{F01}\r\nfind\r\n{END}\r\n{F01}\r\nsecond\r\n{END}\r\n");
  struct Case {
    const char* key;
    std::vector<std::string> first_rows;
  };
  const Case cases[] = {
      {"{101}", {"line one", "line two", ""}},
      {"{102}", {""}},          // not in the file: an empty screen
      {"{F01}", {"find", ""}},  // only the first occurrence, not "{f01}"
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows = ShownRows(c.key);
    ASSERT_EQ(rows.size(), 25u);
    for (size_t i = 0; i < c.first_rows.size(); ++i) EXPECT_EQ(rows[i], c.first_rows[i]) << c.key;
    EXPECT_EQ(rows[24], std::string(24, ' ') + "Press SPACE BAR to continue...") << c.key;
  }
  EXPECT_EQ(console_->AttrAt(1, 1), 0x0A);  // help text in the label colours
  EXPECT_EQ(console_->AttrAt(25, 25), 0xF4);
}

TEST_F(HelpViewerTest, LongLinesAreCutAndLongTopicsScroll) {
  std::string text = "{201}\r\n" + std::string(100, 'x') + "\r\n";
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  WriteHelp(text + "{END}\r\n");
  std::vector<std::string> rows = ShownRows("{201}");
  // 80 x's fill a row and the line end adds another; 31 lines then scroll.
  EXPECT_EQ(rows[23], "line 30");
  EXPECT_EQ(rows[22], "line 29");
  for (const std::string& row : rows) EXPECT_LE(row.size(), 80u);
}

TEST_F(HelpViewerTest, TopicWithoutEndRunsToTheEndOfTheFileAndCtrlZEndsIt) {
  WriteHelp("{301}\r\none\r\n{302}\r\ntwo\r\n\x1Ahidden\r\n");
  std::vector<std::string> rows = ShownRows("{301}");
  EXPECT_EQ(rows[0], "one");
  EXPECT_EQ(rows[1], "{302}");
  EXPECT_EQ(rows[2], "two");
  EXPECT_EQ(rows[3], "");
}

TEST_F(HelpViewerTest, MissingFileSaysSoForSevenTenthsOfASecond) {
  std::vector<std::string> rows = ShownRows("{101}");
  EXPECT_EQ(rows[9],
            "Help file POSTROLL.HLP missing! - Must be installed in same directory to use.");
  EXPECT_EQ(console_->AttrAt(11, 10), 0x70);
  EXPECT_GE(console_->NowMs(), 700);  // the pause, then the prompt's beep
  EXPECT_LT(console_->NowMs(), 710);
}

TEST_F(HelpViewerTest, ClearsTheScreenAfterTheSpaceBar) {
  WriteHelp("{101}\r\ntext\r\n{END}\r\n");
  console_->PushText("a ");
  screen::ShowHelpTopic(*console_, session_->screen, screen::HelpTopicKey("{101}"));
  EXPECT_EQ(console_->RowText(1), std::string(80, ' '));
  EXPECT_EQ(console_->RowText(25), std::string(80, ' '));
  EXPECT_EQ(console_->PendingInput(), 0u);
}

}  // namespace

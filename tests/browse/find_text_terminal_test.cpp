// Find any text in a real terminal (tmux), on a big list: 200,000 records
// put in by postroll-tool, then F, T and a text typed as a user types it;
// the viewer walks the records that hold it in name order, with its ends,
// and a text that nothing holds goes back to the find menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/journey.h"
#include "tests/support/tmux_session.h"
#include "tests/support/tool_run.h"

namespace {

constexpr int kFillers = 200000;

class FindTextTerminalTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (!journey::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(FindTextTerminalTest, TheSearchOnABigListWalksItsMatchesInNameOrder) {
  {
    // The list's own format, UTF-8: first name, last name, ..., city ninth.
    std::ofstream out(dir_ / "big.asc", std::ios::binary);
    for (int i = 0; i < kFillers; ++i) {
      out << "\"Pat\",\"Filler" << i << "\",\"\",\"\",\"\",\"\",\"\",\"\",\"Reno\"\r\n";
    }
    out << "\"Hans\",\"M\xC3\xBCller\"\r\n";
    out << "\"Karl\",\"Berg\",\"\",\"\",\"\",\"\",\"\",\"\",\"Muller Falls\"\r\n";
    out << "\"Anna\",\"Zimmer\",\"\",\"Caf\xC3\xA9 'Zum L\xC3\xB6wen'\"\r\n";
    out << "\x1A";
  }
  tool_run::Outcome in = tool_run::RunCommand("cd '" + dir_.string() + "' && " +
                                              POSTROLL_TOOL_BINARY + " import big.asc");
  ASSERT_EQ(in.code, 0) << in.output;
  ASSERT_EQ(in.output, std::to_string(kFillers + 3) + " records added to POSTROLL\n");

  const std::string log = (dir_ / "terminal.log").string();
  journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:  200003")) << tmux.Screen();
  tmux.LogOutput(log);
  tmux.Text("f");
  ASSERT_TRUE(tmux.WaitFor("FIND BY:")) << tmux.Screen();
  ASSERT_NE(tmux.Screen().find("Text"), std::string::npos) << tmux.Screen();
  tmux.Text("t");
  ASSERT_TRUE(tmux.WaitFor("ANY TEXT THEN Esc TO SEE")) << tmux.Screen();
  tmux.Text("muller");
  ASSERT_TRUE(tmux.WaitFor("FIND TEXT: muller")) << tmux.Screen();
  tmux.Keys("Escape");
  // Name order: Berg (Muller Falls), then Müller.
  ASSERT_TRUE(tmux.WaitFor("PgUP")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Last Name:Berg")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Muller Falls")) << tmux.Screen();
  tmux.Keys("PgDn");
  ASSERT_TRUE(tmux.WaitFor("Last Name:M\xC3\xBCller")) << tmux.Screen();
  tmux.Keys("PgDn");
  ASSERT_TRUE(tmux.WaitFor("NO MORE RECORDS HOLD: muller")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("PgUP")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Last Name:M\xC3\xBCller"), std::string::npos) << tmux.Screen();
  tmux.Keys("PgUp");
  ASSERT_TRUE(tmux.WaitFor("Last Name:Berg")) << tmux.Screen();
  tmux.Keys("PgUp");  // the first: a beep, and Berg stays
  tmux.Text("r");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:  200003")) << tmux.Screen();

  // Accents and a quote in the text typed; then a text nothing holds.
  tmux.Text("ft");
  ASSERT_TRUE(tmux.WaitFor("ANY TEXT THEN Esc TO SEE")) << tmux.Screen();
  tmux.Text("zum l\xC3\xB6wen");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Last Name:Zimmer")) << tmux.Screen();
  tmux.Text("r");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:  200003")) << tmux.Screen();
  tmux.Text("ft");
  ASSERT_TRUE(tmux.WaitFor("ANY TEXT THEN Esc TO SEE")) << tmux.Screen();
  tmux.Text("nobody here");
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("FIND BY:")) << tmux.Screen();
  tmux.Text("r");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:  200003")) << tmux.Screen();
  tmux.Text("r");
  EXPECT_EQ(tmux.WaitForExit(), 0);

  // What showed only for a moment: the live count (every 2,048 records and
  // the whole list at the end) and the messages.
  const std::string shown = ReadAll(log);
  // The terminal is sent only what changes: the last count's digits stand
  // between the first count and the first match shown.
  const size_t first = shown.find("RECORDS SEARCHED: 2048");
  ASSERT_NE(first, std::string::npos);
  const std::string during = shown.substr(first, shown.find("Berg", first) - first);
  EXPECT_NE(during.find("200003"), std::string::npos);
  EXPECT_NE(shown.find("NO MORE RECORDS HOLD: muller"), std::string::npos);
  EXPECT_NE(shown.find("NO RECORD HOLDS: nobody here"), std::string::npos);
}

}  // namespace

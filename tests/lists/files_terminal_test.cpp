// POSTROLL itself in tmux: add a second list, type its first record through
// record entry, go back to the first list and delete the second; the
// directory is then sound and the second list's files are gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "jobs/list_check.h"
#include "store/list_files.h"
#include "tests/support/journey.h"
#include "tests/support/tmux_session.h"

namespace {

class FilesTerminalTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (!journey::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    Start();
    Seed({{.last = "Allen", .first = "Robert"}});
    store::CloseListFiles(session_->store.list);
  }
};

TEST_F(FilesTerminalTest, AddASecondListTypeARecordSwitchBackAndDeleteIt) {
  journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       1")) << tmux.Screen();

  tmux.Text("o");
  ASSERT_TRUE(tmux.WaitFor("0 POSTROLL DEFAULT FILE")) << tmux.Screen();
  tmux.Text("a");
  ASSERT_TRUE(tmux.WaitFor("DOS FILE MAME")) << tmux.Screen();
  tmux.Text("second list");
  tmux.Keys("Enter");

  // The new list is empty: record entry starts at once.
  ASSERT_TRUE(tmux.WaitFor("YOU MUST ENTER FIRST RECORD NOW")) << tmux.Screen();
  tmux.Text("Baker");
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("ADD RECORD TO DATA BASE [Y]/N")) << tmux.Screen();
  tmux.Text("y");
  ASSERT_TRUE(tmux.WaitFor("ADD ANOTHER RECORD? [Y]/N")) << tmux.Screen();
  tmux.Text("n");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       1")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Baker"), std::string::npos) << tmux.Screen();
  EXPECT_TRUE(Exists("POSTROLL/SECONDLI.DAT"));

  // Back to the first list.
  tmux.Text("o");
  ASSERT_TRUE(tmux.WaitFor("1 SECOND LIST")) << tmux.Screen();
  tmux.Text("0");
  ASSERT_TRUE(tmux.WaitFor("Allen")) << tmux.Screen();
  EXPECT_EQ(ReadFile("Postroll.def"), "POSTROLL");

  // Delete the second list: its own record count shows before the question.
  tmux.Text("o");
  ASSERT_TRUE(tmux.WaitFor("1 SECOND LIST")) << tmux.Screen();
  tmux.Text("d");
  ASSERT_TRUE(tmux.WaitFor("ENTER NUMBER OF FILE TO DELETE")) << tmux.Screen();
  tmux.Text("1");
  ASSERT_TRUE(tmux.WaitFor("DELETE ABOVE FILE? Y/[N]?")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("SECONDLI.DAT           1"), std::string::npos) << tmux.Screen();
  tmux.Text("y");
  ASSERT_TRUE(tmux.WaitFor("Number of Files:        1")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("Allen"), std::string::npos) << tmux.Screen();

  tmux.Text("r");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  for (const char* ext : {".DAT", ".NAX", ".ZIX", ".MAX", ".OTX", ".HTX"}) {
    EXPECT_FALSE(Exists(std::string("POSTROLL/SECONDLI") + ext)) << ext;
  }
  EXPECT_EQ(ReadFile("Postroll.def"), "POSTROLL");
  std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
  EXPECT_TRUE(faults.empty()) << faults.front();
}

}  // namespace

// POSTROLL itself in a real terminal (tmux): the main menu, the help topics,
// leaving with R; and a terminal closed under the menu, after which the list
// files are whole and open again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "jobs/list_check.h"
#include "store/list_files.h"
#include "store/record_writes.h"
#include "tests/support/journey.h"
#include "tests/support/tmux_session.h"

namespace {

class TerminalJourneyTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    if (!journey::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    // A list with records, so that the menu shows instead of record entry.
    Start();
    Seed({{.last = "Allen", .first = "Robert"}, {.last = "Baker", .first = "Tom"}});
    store::CloseListFiles(session_->store.list);
    std::filesystem::copy_file(std::string(POSTROLL_SOURCE_DIR) + "/shell/POSTROLL.HLP",
                               dir_ / "POSTROLL.HLP");
    std::filesystem::remove(dir_ / "MERGEIT.BAT");
  }
};

TEST_F(TerminalJourneyTest, MenuHelpAndReturn) {
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY, term);
    ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       2")) << term << "\n" << tmux.Screen();
    EXPECT_NE(tmux.Screen().find("Allen"), std::string::npos);
    tmux.Keys("F1");
    ASSERT_TRUE(tmux.WaitFor("MAIN MENU - WHAT YOU SEE")) << tmux.Screen();
    tmux.Keys("Space");
    ASSERT_TRUE(tmux.WaitFor("MAIN MENU - THE COMMANDS")) << tmux.Screen();
    tmux.Keys("Space");
    ASSERT_TRUE(tmux.WaitFor("MOUSE, FILES AND YOUR DATA")) << tmux.Screen();
    tmux.Keys("Space");
    ASSERT_TRUE(tmux.WaitFor("Total Number of Records:")) << tmux.Screen();
    tmux.Text("r");
    EXPECT_EQ(tmux.WaitForExit(), 0) << term;
    EXPECT_EQ(ReadFile("MERGEIT.BAT"), "ECHO OFF>NUL\r\nCLS\r\nWPSTART\r\n") << term;
    std::filesystem::remove(dir_ / "MERGEIT.BAT");
  }
  std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// Every way the user leaves closes the list first: the batch and the exit
// code are those of that way, and no open marker is left for the next start
// to repair.
TEST_F(TerminalJourneyTest, EveryWayOutClosesTheList) {
  const std::string exit_batch = "ECHO OFF>NUL\r\nCLS\r\nWPSTART\r\n";
  const std::string return_batch =
      "ECHO OFF>NUL\r\nCLS\r\nECHO RETURNING TO TABRACK SYSTEM\r\n"
      "IF EXIST POSTROLL.EXE REN POSTROLL.EXE POSTROLL.OVR\r\nWPSTART\r\n";
  struct Case {
    const char* way;
    std::function<void(journey::TmuxSession&)> leave;
    const std::string& batch;
  };
  // A merge file in the ASCII layout of every record, up to its question.
  auto merge = [](journey::TmuxSession& tmux) {
    tmux.Text("m");
    ASSERT_TRUE(tmux.WaitFor("ASCII FORMAT:")) << tmux.Screen();
    tmux.Text("a");
    ASSERT_TRUE(tmux.WaitFor("NAME ORDER:")) << tmux.Screen();
    tmux.Text("n");
    ASSERT_TRUE(tmux.WaitFor("This screen permits you to limit listing to:")) << tmux.Screen();
    tmux.Text("a");
    ASSERT_TRUE(tmux.WaitFor("CONVERT TO WORDPERFECT FILE [Y]/N")) << tmux.Screen();
  };
  const Case cases[] = {
      {"R", [](journey::TmuxSession& tmux) { tmux.Text("r"); }, exit_batch},
      {"Esc", [](journey::TmuxSession& tmux) { tmux.Keys("Escape"); }, exit_batch},
      {"the return batch",
       [&](journey::TmuxSession& tmux) {
         merge(tmux);
         tmux.Text("n");
       },
       return_batch},
      {"R after a merge whose conversion was not offered",
       [&](journey::TmuxSession& tmux) {
         merge(tmux);
         tmux.Keys("Enter");
         ASSERT_TRUE(tmux.WaitFor("SEE MANUAL BEFORE USING MERGE FILE")) << tmux.Screen();
         tmux.Keys("Space");
         ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       2")) << tmux.Screen();
         tmux.Text("r");
       },
       exit_batch},
  };
  for (const Case& c : cases) {
    journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
    ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       2")) << c.way << "\n" << tmux.Screen();
    c.leave(tmux);
    EXPECT_EQ(tmux.WaitForExit(), 0) << c.way;
    EXPECT_EQ(ReadFile("MERGEIT.BAT"), c.batch) << c.way;
    EXPECT_FALSE(Exists("POSTROLL/POSTROLL.OPN")) << c.way;
    EXPECT_FALSE(Exists("NAMEFILE.OPN")) << c.way;
    std::vector<std::string> lines;
    toolcheck::CheckDirectory(dir_.string(),
                              {[&](const std::string& l) { lines.push_back("note " + l); },
                               [&](const std::string& l) { lines.push_back("fault " + l); }});
    EXPECT_TRUE(lines.empty()) << c.way << ": " << lines.front();
    // Each way starts from a closed list, whatever the last one left.
    std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.OPN");
    std::filesystem::remove(dir_ / "MERGEIT.BAT");
  }
}

// postroll-tool check beside a running POSTROLL: the lists are in use, so
// it judges nothing (a list POSTROLL has open always has its marker) and
// says so with exit code 1. A marker with no program running is a hard stop.
TEST_F(TerminalJourneyTest, CheckJudgesNoListThatPostrollHasOpen) {
  struct Case {
    const char* state;
    bool running;      // POSTROLL at its main menu meanwhile
    bool marker_left;  // POSTROLL/POSTROLL.OPN made by hand beforehand
    int code;
    std::string said;  // the check's whole output
  };
  const std::string in_use_start = dir_.string() + ": the lists are in use: POSTROLL or a ";
  const Case cases[] = {
      {"POSTROLL running", true, false, 1, in_use_start},
      {"POSTROLL left with R", false, false, 0, dir_.string() + ": no fault found\n"},
      {"stopped hard", false, true, 0,
       "POSTROLL/POSTROLL: not closed by the last run (it was stopped hard); POSTROLL repairs "
       "it at its next start, the faults below included\n" +
           dir_.string() + ": no fault found\n"},
  };
  const std::string check =
      std::string(POSTROLL_TOOL_BINARY) + " check '" + dir_.string() + "' 2>&1";
  for (const Case& c : cases) {
    if (c.marker_left) std::ofstream(dir_ / "POSTROLL/POSTROLL.OPN").flush();
    std::unique_ptr<journey::TmuxSession> tmux;
    if (c.running) {
      tmux = std::make_unique<journey::TmuxSession>(dir_.string(), POSTROLL_BINARY);
      ASSERT_TRUE(tmux->WaitFor("Total Number of Records:       2")) << tmux->Screen();
    }
    std::string said;
    int status = 0;
    if (std::FILE* p = ::popen(check.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, p)) said += buf;
      status = ::pclose(p);
    }
    EXPECT_EQ(WEXITSTATUS(status), c.code) << c.state << ": " << said;
    EXPECT_EQ(said.substr(0, c.said.size()), c.said) << c.state;
    EXPECT_EQ(said.find("stopped hard") != std::string::npos, c.marker_left)
        << c.state << ": " << said;
    if (tmux) {
      tmux->Text("r");
      EXPECT_EQ(tmux->WaitForExit(), 0) << c.state;
    }
  }
}

TEST_F(TerminalJourneyTest, ClosingTheTerminalLeavesTheListWhole) {
  {
    journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
    ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       2")) << tmux.Screen();
    tmux.Keys("x");  // reindex, so that every index file is written anew
    ASSERT_TRUE(tmux.WaitFor("Record Number:")) << tmux.Screen();
    tmux.CloseTerminal();
    EXPECT_TRUE(journey::WaitForNoProcessIn(dir_.string()));
  }
  EXPECT_FALSE(Exists("MERGEIT.BAT"));  // no exit batch on a hang-up
  std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
  EXPECT_TRUE(faults.empty()) << faults.front();
  // The list opens cleanly again.
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  Start();
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 2);
}

// The reindex of a large list is seen as it goes: the warning line and the
// running count while it works, then its finish line.
// An installed POSTROLL whose prefix is not the one it was built for (or
// that was moved) finds the help file installed beside it, in
// ../share/postroll, when the data directory has none.
TEST_F(TerminalJourneyTest, HelpComesFromBesideTheProgramWhereverItIsInstalled) {
  const std::filesystem::path prefix = dir_ / "elsewhere";
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "share" / "postroll");
  std::filesystem::copy_file(POSTROLL_BINARY, prefix / "bin" / "postroll");
  std::filesystem::rename(dir_ / "POSTROLL.HLP", prefix / "share" / "postroll" / "POSTROLL.HLP");
  journey::TmuxSession tmux(dir_.string(), (prefix / "bin" / "postroll").string());
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       2")) << tmux.Screen();
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("MAIN MENU - WHAT YOU SEE")) << tmux.Screen();
  tmux.Keys("Space");
  tmux.Keys("Space");
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:")) << tmux.Screen();
  tmux.Text("r");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(TerminalJourneyTest, ALargeReindexIsShownWhileItRuns) {
  // Enough records for the reindex to take a good part of a second.
  constexpr int kRecords = 400000;
  session_ = std::make_unique<shell::SessionState>();
  engine::EngineStartUp();
  Start();
  {
    store::KeylessAdds adds(session_->store.list);
    records::RecordState state;
    for (int i = 0; i < kRecords; ++i) {
      state.record = journey::MakeRecord({.last = "Name" + std::to_string(i * 7919LL % kRecords),
                                          .zip = std::to_string(10000 + i % 8999)});
      adds.Add(state);
    }
    adds.BuildIndexes(session_->store.list_path.View(), state);
  }
  store::CloseListFiles(session_->store.list);

  journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:  400002")) << tmux.Screen();
  const std::string log = (dir_ / "terminal.log").string();
  tmux.LogOutput(log);
  tmux.Text("x");
  // Counts shown below the total while the warning line is up.
  int seen_mid_run = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string screen = tmux.Screen();
    size_t at = screen.find("Reindexing Record No.:");
    if (at == std::string::npos ||
        screen.find("DO NOT INTERRUPT RECORD REINDEXING") == std::string::npos) {
      if (seen_mid_run > 0) break;  // the reindex screen has gone
      continue;
    }
    long n = std::strtol(screen.c_str() + at + 22, nullptr, 10);
    if (n > 0 && n < kRecords) ++seen_mid_run;
  }
  EXPECT_GE(seen_mid_run, 1) << "the count never showed while the reindex ran";
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:  400002", std::chrono::seconds(60)))
      << tmux.Screen();
  // The finish line stands only while the list is closed and opened again:
  // the terminal's output shows that it was drawn.
  EXPECT_NE(ReadFile("terminal.log").find("INDEXING FINISHED SUCCESSFULLY"), std::string::npos);
  tmux.Text("r");
  EXPECT_EQ(tmux.WaitForExit(), 0);
  std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
  EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(TerminalJourneyTest, SecondStartInTheSameDirectoryIsRefusedAndTouchesNothing) {
  journey::TmuxSession tmux(dir_.string(), POSTROLL_BINARY);
  ASSERT_TRUE(tmux.WaitFor("Total Number of Records:       2")) << tmux.Screen();
  auto snapshot = [this] {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
      if (!e.is_regular_file()) continue;
      std::string rel = std::filesystem::relative(e.path(), dir_).string();
      files[rel] = {ReadFile(rel), std::filesystem::last_write_time(e.path())};
    }
    return files;
  };
  auto before = snapshot();
  std::string command = "cd '" + dir_.string() + "' && " + POSTROLL_BINARY + " 2>&1 </dev/null";
  std::string said;
  int status = 0;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) said += buf;
    status = ::pclose(p);
  }
  EXPECT_EQ(WEXITSTATUS(status), 1) << said;
  EXPECT_NE(said.find("POSTROLL is already running in this directory"), std::string::npos) << said;
  EXPECT_EQ(snapshot(), before);
  tmux.Text("r");
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace

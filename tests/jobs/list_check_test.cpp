// The integrity check finds each kind of fault in a list, and changes no file.
#include "jobs/list_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/little_endian.h"
#include "platform/directory_lock.h"
#include "store/list_files.h"
#include "tests/support/journey.h"

namespace {

class ListCheckTest : public journey::JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    Start();
    refs_ = Seed({{.last = "Allen"}, {.last = "Baker"}, {.last = "Cole"}, {.last = "Dunn"}});
    Unseed(refs_[2]);
    store::CloseListFiles(session_->store.list);
  }
  // Changes bytes of a file in place.
  void Patch(const std::string& name, size_t at, const std::string& bytes) {
    std::fstream f(dir_ / name, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
      if (e.is_regular_file()) {
        files[e.path().string()] = ReadFile(std::filesystem::relative(e.path(), dir_).string());
      }
    }
    return files;
  }
  std::vector<int32_t> refs_;
};

std::string Le32(int32_t v) {
  std::string s(4, '\0');
  engine::PutLe32(reinterpret_cast<uint8_t*>(s.data()), v);
  return s;
}

TEST_F(ListCheckTest, SoundListHasNoFault) {
  auto before = Snapshot();
  EXPECT_TRUE(toolcheck::CheckDirectory(dir_.string()).empty());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ListCheckTest, EachKindOfDamageIsReported) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* expected;  // a piece of the fault line
  };
  const std::string dat = "POSTROLL/POSTROLL.DAT";
  const Case cases[] = {
      {"free count", [&] { Patch(dat, 4, Le32(2)); }, "deleted slots, the chain holds 1"},
      {"live record on the chain", [&] { Patch(dat, 0, Le32(refs_[0])); }, "live record 1"},
      {"deleted slot off the chain",
       [&] {
         Patch(dat, 0, Le32(-1));
         Patch(dat, 4, Le32(0));
       },
       "is not on the free chain"},
      {"record changed under its keys", [&] { Patch(dat, 497 * 2 + 31, "Z"); },
       "that no live record has"},
      {"record changed under its keys, the new key missing", [&] { Patch(dat, 497 * 2 + 31, "Z"); },
       "POSTROLL/POSTROLL.NAX: no key for record 2"},
      {"an entry dropped from a sound index", [&] { Patch("POSTROLL/POSTROLL.NAX", 2455, "\x02"); },
       "POSTROLL/POSTROLL.NAX: no key for record 4"},
      {"a key pointing at a deleted slot",
       [&] { Patch("POSTROLL/POSTROLL.NAX", 2455 + 5 + 49 + 49, Le32(refs_[2])); },
       "\" for record 3 that no live record has"},
      {"missing index", [&] { std::filesystem::remove(dir_ / "POSTROLL/POSTROLL.ZIX"); },
       "POSTROLL.ZIX"},
      {"catalog index", [&] { Patch("NAMEFILE.INX", 2455 + 14, "Q"); }, "NAMEFILE.INX"},
  };
  auto sound = Snapshot();
  for (const Case& c : cases) {
    for (const auto& [path, bytes] : sound) std::ofstream(path, std::ios::binary) << bytes;
    c.damage();
    auto damaged = Snapshot();
    std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << ":\n" << all;
    EXPECT_EQ(Snapshot(), damaged) << c.what;
  }
}

// After a hard stop the check says first which files were left open and
// that POSTROLL repairs them, then the faults; the fault list alone stays as
// it was.
TEST_F(ListCheckTest, FilesLeftOpenAreNamedBeforeTheirFaults) {
  Patch("POSTROLL/POSTROLL.DAT", 4, Le32(2));
  std::ofstream(dir_ / "POSTROLL/POSTROLL.OPN").flush();
  std::ofstream(dir_ / "NAMEFILE.OPN").flush();
  std::vector<std::string> lines;
  toolcheck::CheckDirectory(dir_.string(),
                            {[&](const std::string& l) { lines.push_back("note " + l); },
                             [&](const std::string& l) { lines.push_back("fault " + l); }});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "note NAMEFILE.DTA: the catalog was not closed by the last run (it was stopped hard); "
            "POSTROLL repairs it at its next start, the faults below included");
  EXPECT_EQ(lines[1],
            "note POSTROLL/POSTROLL: not closed by the last run (it was stopped hard); POSTROLL "
            "repairs it at its next start, the faults below included");
  EXPECT_EQ(lines[2],
            "fault POSTROLL/POSTROLL.DAT: header counts 2 deleted slots, the chain holds 1");
  EXPECT_EQ(toolcheck::CheckDirectory(dir_.string()),
            std::vector<std::string>{
                "POSTROLL/POSTROLL.DAT: header counts 2 deleted slots, the chain holds 1"});
}

// Whether a program of its own, started now, could take the directory's
// lock as POSTROLL does; why it could not.
std::pair<bool, std::string> ProgramMayStart(const std::string& dir) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {false, "no pipe"};
  pid_t child = ::fork();
  if (child == 0) {
    std::string why;
    bool taken = platform::LockDataDirectory(dir, &why);
    ssize_t n = ::write(pipe_fds[1], why.data(), why.size());
    ::_exit(taken && n >= 0 ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string why;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) why.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, why};
}

// While POSTROLL (or a command that opens a list) holds the directory's lock,
// its lists are in use: their markers and headers say nothing about a hard
// stop, so the check judges nothing. While the check reads, it keeps such a
// program from starting, and no longer.
TEST_F(ListCheckTest, ListsInUseAreNotJudgedAndTheCheckHoldsWritersOffOnlyWhileItReads) {
  Patch("POSTROLL/POSTROLL.DAT", 4, Le32(2));
  std::ofstream(dir_ / "POSTROLL/POSTROLL.OPN").flush();
  std::ofstream(dir_ / ".postroll.lock").flush();  // as any run of POSTROLL leaves it

  // The check's own reading: a program that would change the lists is told
  // to wait for it; once the check has ended, one starts.
  std::vector<std::string> lines;
  std::pair<bool, std::string> during{true, ""};
  EXPECT_TRUE(toolcheck::CheckDirectory(
      dir_.string(), {[&](const std::string& l) {
                        lines.push_back("note " + l);
                        during = ProgramMayStart(dir_.string());
                      },
                      [&](const std::string& l) { lines.push_back("fault " + l); }}));
  EXPECT_FALSE(during.first);
  EXPECT_NE(during.second.find("postroll-tool check is reading the lists of this directory"),
            std::string::npos)
      << during.second;
  EXPECT_TRUE(ProgramMayStart(dir_.string()).first);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("it was stopped hard"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1],
            "fault POSTROLL/POSTROLL.DAT: header counts 2 deleted slots, the chain holds 1");

  // A program holds the lock: here, this very process through a descriptor
  // of its own, as POSTROLL would.
  std::string why;
  ASSERT_TRUE(platform::LockDataDirectory(dir_.string(), &why)) << why;
  auto before = Snapshot();
  const std::string in_use = dir_.string() +
                             ": the lists are in use: POSTROLL or a postroll-tool command is "
                             "running in it (process " +
                             std::to_string(::getpid()) +
                             "); nothing was checked, run the check when it has ended";
  struct Case {
    const char* what;
    std::function<bool(const toolcheck::CheckOutput&)> check;
    std::function<std::vector<std::string>()> faults;
  };
  const Case cases[] = {
      {"the directory",
       [&](const toolcheck::CheckOutput& out) {
         return toolcheck::CheckDirectory(dir_.string(), out);
       },
       [&] { return toolcheck::CheckDirectory(dir_.string()); }},
      {"one list",
       [&](const toolcheck::CheckOutput& out) {
         return toolcheck::CheckList(dir_.string(), "POSTROLL", out);
       },
       [&] { return toolcheck::CheckList(dir_.string(), "POSTROLL"); }},
  };
  for (const Case& c : cases) {
    lines.clear();
    EXPECT_FALSE(c.check({[&](const std::string& l) { lines.push_back("note " + l); },
                          [&](const std::string& l) { lines.push_back("fault " + l); }}))
        << c.what;
    EXPECT_EQ(lines, std::vector<std::string>{"note " + in_use}) << c.what;
    EXPECT_EQ(c.faults(), std::vector<std::string>{in_use}) << c.what;
  }
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace

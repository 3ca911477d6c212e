// A hard stop in the middle of a large import (the keys left out until the
// indexes are built at the end): postroll-tool is killed while it reads the
// file for its duplicates, while it adds records, and while it builds the
// indexes. The next run repairs the list it left open: every record that was
// there before is kept, every record in the list is one of the file's, and
// the check finds nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "jobs/list_check.h"
#include "tests/support/output_fixture.h"
#include "tests/support/tool_run.h"

namespace {

// A line of the list's own format with every field set, so that an export
// gives it back as it stands.
std::string Line(int n) {
  std::string fields[22];
  fields[0] = "First" + std::to_string(n % 977);
  fields[1] = "Last" + std::to_string(n * 7919 % 100003);
  fields[8] = "City";
  fields[11] = std::to_string(10000 + n % 89999);
  fields[13] = std::to_string(100 + n % 900) + "-" + std::to_string(1000 + n % 9000);
  fields[18] = "19910305";
  fields[21] = std::string(1, static_cast<char>('A' + n % 26));
  std::string line = "\"";
  for (int i = 0; i < 22; ++i) line += (i ? "\",\"" : "") + fields[i];
  return line + "\"";
}

class ImportKillTest : public output_tests::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    store::CloseListFiles(session_->store.list);  // the tool works on the files alone
  }
  std::string Tool(const std::string& arguments) {
    return tool_run::RunCommand(std::string(POSTROLL_TOOL_BINARY) + " " + arguments).output;
  }
  // Writes lines first to last to name; answers them.
  std::vector<std::string> WriteLines(const std::string& name, int first, int last) {
    std::vector<std::string> lines;
    std::ofstream out(dir_ / name, std::ios::binary);
    for (int n = first; n <= last; ++n) {
      lines.push_back(Line(n));
      out << lines.back() << "\r\n";
    }
    return lines;
  }
  // Runs an import and kills it once stop() holds (polled), or lets it end.
  void ImportKilledWhen(const std::string& arguments, const std::function<bool()>& stop) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string tool = POSTROLL_TOOL_BINARY;
      std::istringstream words(arguments);
      std::vector<std::string> args = {tool};
      for (std::string w; words >> w;) args.push_back(w);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::freopen("/dev/null", "w", stdout);
      ::execv(tool.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (stop()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      ::usleep(200);
    }
  }
  std::uintmax_t DataBytes() {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(dir_ / "POSTROLL/POSTROLL.DAT", error);
    return error ? 0 : size;
  }
};

TEST_F(ImportKillTest, AHardStopInABulkImportLosesNothingThatWasThere) {
  const std::vector<std::string> before = WriteLines("before.asc", 1, 600);
  const std::vector<std::string> big = WriteLines("big.asc", 601, 60600);
  std::set<std::string> known(before.begin(), before.end());
  known.insert(big.begin(), big.end());
  const std::uintmax_t slot = 497;
  const std::uintmax_t whole = (1 + before.size() + big.size()) * slot;

  struct Case {
    const char* what;
    const char* options;
    std::uintmax_t at;  // kill once the data file holds this many bytes
  };
  const Case cases[] = {
      {"reading the file for its duplicates", "--skip-duplicates", 0},
      {"adding, a third of the way", "", (1 + 600 + 20000) * slot},
      {"adding, skipping duplicates", "--skip-duplicates", (1 + 600 + 40000) * slot},
      {"building the indexes", "", whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "POSTROLL");
    std::filesystem::remove_all(dir_ / "ASCII");
    ASSERT_NE(Tool("import before.asc").find("600 records added"), std::string::npos);
    const std::uintmax_t start = DataBytes();
    ImportKilledWhen(std::string("import big.asc ") + c.options, [&] {
      // The first reading writes nothing: stop it as soon as it runs.
      return c.at == 0 ? true : DataBytes() >= c.at;
    });
    EXPECT_GE(DataBytes(), start);
    // The next run repairs the list it finds open, then exports it.
    ASSERT_NE(Tool("export").find("records written"), std::string::npos);
    std::ifstream in(dir_ / "ASCII/POSTROLL.ASC", std::ios::binary);
    std::set<std::string> listed;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line == "\x1A") continue;
      EXPECT_TRUE(known.count(line)) << line;
      listed.insert(line);
    }
    for (const std::string& line : before) EXPECT_TRUE(listed.count(line)) << line;
    const std::vector<std::string> faults = toolcheck::CheckDirectory(dir_.string());
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
  }
}

}  // namespace

// Where postroll-tool writes: a path the user names is written as other tools
// write one (a regular file or a link's target replaced whole, a device or
// FIFO written into, "-" standard output, anything else refused with why),
// and a write that fails (a full disk) keeps the earlier file and ends with
// one line and exit 1.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/output_fixture.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using tool_run::Outcome;

// Exported() passes false for with_errors, since its result is compared byte for byte with written
// files and must hold nothing but the CSV.
Outcome Tool(const std::string& arguments, bool with_errors = true) {
  return tool_run::RunCommand(std::string(POSTROLL_TOOL_BINARY) + " " + arguments, with_errors);
}

class OutputPathsTest : public output_tests::OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // The count matters to both tests: the CSV has to pass the 8000 bytes checked below, and each
    // format has to outgrow what is left of a 16k file system.
    for (int i = 0; i < 400; ++i) {
      Add({.first = "Ann" + std::to_string(i), .last = "Lee", .city = "Erie", .zip = "16501"});
    }
    store::CloseListFiles(session_->store.list);  // the tool works on the files alone
  }
  void TearDown() override {
    // The mount goes before the base fixture's teardown. MNT_DETACH takes it out of the tree at
    // once, even if something still holds it busy.
    if (mounted_) ::umount2((dir_ / "small").c_str(), MNT_DETACH);
    OutputTest::TearDown();
  }
  void Write(const fs::path& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Exported() {
    Outcome out = Tool("export --format csv --out -", false);
    EXPECT_EQ(out.code, 0);
    return out.output;
  }
  bool mounted_ = false;
};

TEST_F(OutputPathsTest, EachKindOfPathIsWrittenAsOtherToolsWriteIt) {
  // What standard output gives is the yardstick for every file below. The size and heading checks
  // come first, so that an empty export cannot match empty files and pass.
  const std::string csv = Exported();
  ASSERT_GT(csv.size(), 8000u);
  EXPECT_EQ(csv.rfind("\"Last Name\",", 0), 0u);

  Write("victim.csv", "old");
  fs::create_symlink(dir_ / "victim.csv", dir_ / "link.csv");
  Write("file.csv", "old");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  // Device 1,3 is Linux's null device. Making a node needs privileges, so without them only this
  // case drops out and the rest still runs.
  const bool device = ::mknod((dir_ / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;

  struct Case {
    std::string out;
    int code;
    std::string said;  // in the output
  };
  std::vector<Case> cases = {
      {"file.csv", 0, "400 records written to"},
      {"link.csv", 0, "400 records written to"},
      {"new.csv", 0, "400 records written to"},
      {"/dev/stdout", 0, "400 records written to /dev/stdout"},
      {dir_.string(), 1, "it is a directory"},
      {"missing/d/x.csv", 1, "the directory missing/d does not exist"},
  };
  if (device) cases.push_back({"null", 0, "400 records written to"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    Outcome out = Tool("export --format csv --out " + c.out);
    EXPECT_EQ(out.code, c.code) << out.output;
    // A search, not a comparison: for /dev/stdout the exported records may stand in the same
    // output as the message.
    EXPECT_NE(out.output.find(c.said), std::string::npos) << out.output;
    EXPECT_EQ(out.output.find("Runtime error"), std::string::npos) << out.output;
  }
  EXPECT_EQ(ReadFile("file.csv"), csv);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
  EXPECT_EQ(ReadFile("victim.csv"), csv);
  EXPECT_EQ(ReadFile("new.csv"), csv);
  if (device) {
    EXPECT_TRUE(fs::is_character_file(dir_ / "null"));
  }

  std::string through_fifo;
  // Opening a FIFO blocks until its other end is opened too, so the reader needs a thread of its
  // own beside the tool. It reads until the tool closes its end, and through_fifo may be looked at
  // only after the join.
  std::thread reader([&] {
    std::ifstream in(dir_ / "fifo", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    through_fifo = text.str();
  });
  Outcome out = Tool("export --format csv --out fifo");
  reader.join();
  EXPECT_EQ(out.code, 0) << out.output;
  EXPECT_EQ(through_fifo, csv);
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));

  for (const auto& e : fs::directory_iterator(dir_)) {
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  }
}

TEST_F(OutputPathsTest, AFullDiskKeepsTheEarlierExport) {
  fs::create_directory(dir_ / "small");
  if (::mount("tmpfs", (dir_ / "small").c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "no tmpfs of our own here (needs root)";
  }
  // Set as soon as the mount stands, so that TearDown undoes it however the test ends.
  mounted_ = true;
  Write("small/x.csv", "the earlier export\n");
  // Each failed export must leave x.csv as it was, so the next format starts from the same file
  // and the same free space.
  for (const char* format : {"csv", "vcard", "ascii"}) {
    SCOPED_TRACE(format);
    Outcome out = Tool(std::string("export --format ") + format + " --out small/x.csv");
    EXPECT_EQ(out.code, 1) << out.output;
    EXPECT_EQ(out.output, "postroll-tool: cannot write small/x.csv: No space left on device\n");
    EXPECT_EQ(ReadFile("small/x.csv"), "the earlier export\n");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "small"))
      names.push_back(e.path().filename());
    // Exactly one name: a partial file left beside x.csv would fail here.
    EXPECT_EQ(names, std::vector<std::string>{"x.csv"});
  }
}

}  // namespace

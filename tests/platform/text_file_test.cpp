// Text files: line ends, the 1Ah end mark, long lines, and the runtime-error
// rule for a checked file that cannot be opened.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Runs the text reader and writer on real files and compares bytes, so line ends are seen exactly
// as stored. Each test has a directory named after the process and the test, made before it and
// removed after it, so parallel runs do not meet. Put writes the given bytes unchanged and returns
// the path for the reader to open.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("textfile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Put(const std::string& name, const std::string& bytes) {
    auto path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(TextFileTest, LinesEndAtCrLfOrLfAndTheFileAtCtrlZ) {
  textfile::TextReader in;
  // The empty line between two line ends counts, and "last" is returned although 1Ah, not a line
  // end, closes it.
  ASSERT_EQ(in.Open(Put("a.txt", "one\r\ntwo\nthree\r\n\r\nlast\x1Ahidden\r\n")), 0);
  std::vector<std::string> lines;
  std::string line;
  while (in.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
  EXPECT_TRUE(in.AtEnd());
}

TEST_F(TextFileTest, LongLinesAreCutAndTheRestSkipped) {
  textfile::TextReader in;
  ASSERT_EQ(in.Open(Put("b.txt", std::string(100, 'x') + "\r\nnext")), 0);
  std::string line;
  // The 20 characters past the limit must be skipped up to the line end, or the second read would
  // return them instead of "next".
  ASSERT_TRUE(in.ReadLine(line, 80));
  EXPECT_EQ(line, std::string(80, 'x'));
  ASSERT_TRUE(in.ReadLine(line, 80));
  EXPECT_EQ(line, "next");
  EXPECT_FALSE(in.ReadLine(line, 80));
}

TEST_F(TextFileTest, WriterEndsLinesWithCrLf) {
  auto path = (dir_ / "MERGEIT.BAT").string();
  textfile::TextWriter out;
  out.Create(path, "ExitToHost");
  out.WriteLine("ECHO OFF>NUL");
  out.WriteLine("CLS");
  out.Close();
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "ECHO OFF>NUL\r\nCLS\r\n");
}

TEST_F(TextFileTest, MissingCheckedFileIsARuntimeError) {
  auto path = (dir_ / "Postroll.def").string();
  // The block runs in a child process, since OpenChecked ends the program; the pattern is matched
  // against its stderr.
  EXPECT_EXIT(
      {
        textfile::TextReader in;
        in.OpenChecked(path, "ReadCurrentListName");
      },
      ::testing::ExitedWithCode(2), "Runtime error 2 at ReadCurrentListName\\.");
}

}  // namespace

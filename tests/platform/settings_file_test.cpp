// The settings file: named keys read back as written, keys of other owners
// and a hand-edited file's comments tolerated, a missing file as no
// settings, and a save that fails leaving the old file whole.
#include "platform/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/replacing_file.h"
#include "tests/support/faulty_files.h"

namespace {

// Each test works in a directory of its own under the system's temporary directory, named from the
// process id and the test's name, so tests running at the same time do not meet in one file.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "POSTROLL.CFG").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Binary mode keeps line ends as they are on disk, so a test can compare exact bytes. A file
  // that cannot be opened reads as an empty string.
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The names in the directory other than the settings file: temporary
  // files left behind.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.path().filename() != "POSTROLL.CFG") names.push_back(entry.path().filename());
    }
    return names;
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(SettingsFileTest, WrittenAndReadBack) {
  platform::Settings s;
  ASSERT_TRUE(platform::LoadSettings(path_, s));  // no file: no settings
  EXPECT_TRUE(s.Values().empty());
  s.Set("labels.sheet", "Avery L7160");
  // The blanks at both ends are not kept: the file gets "labels.offset=1.5,-2".
  s.Set("labels.offset", " 1.5,-2 ");
  s.Set("export.format", "line one\nline two");  // one line, whatever is given
  std::string why;
  ASSERT_TRUE(platform::SaveSettings(path_, s, &why)) << why;
  // The lines come out sorted by name, not in the order of the Set calls above.
  EXPECT_EQ(Read(),
            "export.format=line one line two\nlabels.offset=1.5,-2\nlabels.sheet=Avery L7160\n");
  EXPECT_TRUE(Others().empty());

  platform::Settings back;
  ASSERT_TRUE(platform::LoadSettings(path_, back));
  // Equal only because s itself holds the cleaned values by now, with the blanks trimmed and the
  // line break turned into a space.
  EXPECT_EQ(back.Values(), s.Values());
  EXPECT_EQ(back.Get("labels.start", "1"), "1");
  back.Erase("labels.sheet");
  EXPECT_FALSE(back.Has("labels.sheet"));
}

TEST_F(SettingsFileTest, HandEditedLinesAreTolerated) {
  // The unnamed stream closes at the end of the statement, so the text is on disk before it is
  // loaded. Of its six lines only "labels.queue" and "empty" count as settings.
  std::ofstream(path_, std::ios::binary)
      << "# my printer\r\n\r\n  labels.queue = office \r\nnonsense line\nempty=\n=novalue\n";
  platform::Settings s;
  ASSERT_TRUE(platform::LoadSettings(path_, s));
  EXPECT_EQ(s.Values().size(), 2u);
  EXPECT_EQ(s.Get("labels.queue"), "office");
  EXPECT_TRUE(s.Has("empty"));
  // The fallback is for absent names only: a name stored with an empty value gives "", not "x".
  EXPECT_EQ(s.Get("empty", "x"), "");
}

TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFile) {
  platform::Settings s;
  s.Set("labels.output", "sheet");
  ASSERT_TRUE(platform::SaveSettings(path_, s));
  // A value different from the saved one, so that the file's text shows which save it came from.
  s.Set("labels.output", "lpt1");
  {
    dos_test::FaultyFiles faults;
    faults.Inject(dos_test::FileOp::kWrite, dos::kDiskWriteError);
    std::string why;
    EXPECT_FALSE(platform::SaveSettings(path_, s, &why));
    EXPECT_NE(why.find("cannot write " + path_), std::string::npos) << why;
  }
  EXPECT_EQ(Read(), "labels.output=sheet\n");
  EXPECT_TRUE(Others().empty());
}

TEST_F(SettingsFileTest, AnAbandonedReplacingFileLeavesNothing) {
  std::ofstream(path_, std::ios::binary) << "old\n";
  {
    platform::ReplacingFile file;
    ASSERT_TRUE(file.Open(path_, nullptr));
    file.Write("new\n", 4);
    // Until a commit the new text lies under a temporary name beside the old file.
    EXPECT_EQ(Others().size(), 1u);
  }  // never committed
  EXPECT_TRUE(Others().empty());
  EXPECT_EQ(Read(), "old\n");
}

}  // namespace

// PAKOUT on the host's files: the member's date on the output file, an
// existing file replaced, directories made and one that cannot be, symbolic
// links, hard links and FIFOs where members go, and the program itself with
// its exit codes and standard output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "pakout/file_services.h"
#include "pakout/pakout_run.h"
#include "tests/pakout/zip_builder.h"

namespace pakout_test {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own as the current directory, so members and archives
// can be named by relative paths. The tests write files with Write, extract with Run, then check
// the exit code, screen_ and what Read finds on the disk.
class PakoutHostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate
    // directories.
    dir_ = fs::temp_directory_path() /
           ("pakout-host-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Goes back first, so that the directory is no longer the current one when it is removed.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const Bytes& bytes) {
    // The stream is a temporary: it is closed at the end of this statement, so the bytes are in
    // the file before the next step reads it.
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const std::string& name) {
    // A file that cannot be opened reads as an empty string, so a match with non-empty text also
    // shows that the file exists.
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Extracts into the current directory and replaces screen_ with this run's messages. T.ZIP
  // itself stays there beside the members.
  int Run(const Bytes& archive) {
    Write("T.ZIP", archive);
    pakout::HostFileServices files;
    pakout::CapturedMessages screen;
    int code = pakout::RunPakOut({"T.ZIP"}, files, screen);
    screen_ = screen.text();
    return code;
  }

  fs::path dir_, old_;
  std::string screen_;
};

TEST_F(PakoutHostFiles, ExistingFileIsReplacedAndGetsTheMembersDate) {
  // The old content is longer than the new, so a file overwritten without being cut short would
  // keep a tail and fail the comparison.
  Write("OLD.TXT", BytesOf("an older and much longer content"));
  ZipMember m = StoredMember("OLD.TXT", "new");
  // A DOS date counts years from 1980 in the bits from 9 up, so 10 is 1990; the month starts at
  // bit 5 and the day fills the low five bits.
  m.dos_date = (10 << 9) | (5 << 5) | 17;    // 17 May 1990
  // DOS seconds are stored halved: 15 stands for 30.
  m.dos_time = (10 << 11) | (20 << 5) | 15;  // 10:20:30
  EXPECT_EQ(Run(BuildZip({m})), pakout::kExitAllExtracted);
  EXPECT_EQ(Read("OLD.TXT"), "new");
  struct tm t = {};
  // struct tm counts years from 1900 and months from 0, so 90 and 4 are May 1990.
  t.tm_year = 90;
  t.tm_mon = 4;
  t.tm_mday = 17;
  t.tm_hour = 10;
  t.tm_min = 20;
  t.tm_sec = 30;
  // Lets mktime find out whether summer time applied. The DOS stamp carries no time zone, and the
  // test expects it to be taken as local time.
  t.tm_isdst = -1;
  struct stat st;
  ASSERT_EQ(::stat("OLD.TXT", &st), 0);
  EXPECT_EQ(st.st_mtime, ::mktime(&t));
}

TEST_F(PakoutHostFiles, Directories) {
  // A regular file holds the name that FILE/C.TXT needs as a directory.
  Write("FILE", BytesOf("in the way"));
  // SUB/ has an entry of its own, while NEW/DEEP/ has none and must be made on the way. The
  // backslash in SUB\A.TXT has to work as a separator, since the file is read back as SUB/A.TXT.
  EXPECT_EQ(Run(BuildZip({StoredMember("SUB/", ""), StoredMember("SUB\\A.TXT", "a"),
                          StoredMember("NEW/DEEP/B.TXT", "b"), StoredMember("FILE/C.TXT", "c"),
                          StoredMember("D.TXT", "d")})),
            pakout::kExitNotAll);
  EXPECT_EQ(screen_,
            "Creating: SUB/ ...  done.\r\n"
            " Extract: SUB\\A.TXT ...  done.\r\n"
            " Extract: NEW/DEEP/B.TXT ...  done.\r\n"
            " DOS error [access denied] on file [FILE] \r\n"
            "Can't create output: FILE/C.TXT\r\n");
  EXPECT_EQ(Read("SUB/A.TXT"), "a");
  EXPECT_EQ(Read("NEW/DEEP/B.TXT"), "b");
  EXPECT_FALSE(fs::exists("D.TXT")) << "the program stops at the directory it cannot make";
}

TEST_F(PakoutHostFiles, NothingIsWrittenThroughALink) {
  // Outside the current directory: a directory and a file that must stay as
  // they are.
  const fs::path outside = dir_.string() + "-outside";
  // This directory lies beside dir_, not in it, so TearDown does not reach it and the test removes
  // it at its end.
  fs::create_directories(outside / "dir");
  Write((outside / "file").string(), BytesOf("outside file"));
  const char* const kLink = " ... the name passes through a symbolic link.\r\n";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    ZipMember member;
    std::string line;
    // Null for a member that must be skipped; this also decides which exit code the case expects.
    const char* regular;  // a regular file holding the member's data afterwards
  } cases[] = {
      {"a link to a directory outside, in the path",
       [&] { fs::create_directory_symlink(outside / "dir", "evil"); }, StoredMember("evil/x", "x"),
       std::string(" Skipped: evil/x") + kLink, nullptr},
      {"the same, deeper and made on the way",
       [&] {
         // The link sits below a real directory, and new/ would have to be made behind it, so
         // checking the first part of the path alone would not be enough.
         fs::create_directories("SUB");
         fs::create_directory_symlink(outside / "dir", "SUB/evil");
       },
       StoredMember("SUB/evil/new/x", "x"), std::string(" Skipped: SUB/evil/new/x") + kLink,
       nullptr},
      {"a link as a directory entry",
       [&] { fs::create_directory_symlink(outside / "dir", "evil"); }, StoredMember("evil/", ""),
       std::string(" Skipped: evil/") + kLink, nullptr},
      {"a link to a directory inside",
       [&] {
         // The target is within the current directory, yet the member is refused all the same: the
         // rule does not depend on where a link leads.
         fs::create_directories("real");
         fs::create_directory_symlink("real", "alias");
       },
       StoredMember("alias/x", "x"), std::string(" Skipped: alias/x") + kLink, nullptr},
      {"a link to a file outside where the file goes",
       [&] { fs::create_symlink(outside / "file", "evilf"); }, StoredMember("evilf", "member"),
       " Extract: evilf ...  done.\r\n", "evilf"},
      {"a dangling link where the file goes",
       [&] { fs::create_symlink(outside / "nothing", "dangling"); },
       StoredMember("dangling", "member"), " Extract: dangling ...  done.\r\n", "dangling"},
      {"a hard link to the file outside", [&] { fs::create_hard_link(outside / "file", "hard"); },
       StoredMember("hard", "member"), " Extract: hard ...  done.\r\n", "hard"},
      {"a FIFO where the file goes", [&] { ASSERT_EQ(::mkfifo("fifo", 0600), 0); },
       StoredMember("fifo", "member"), " Extract: fifo ...  done.\r\n", "fifo"},
  };
  for (const Case& c : cases) {
    // Clears the last case's files, T.ZIP included. remove_all deletes a symbolic link itself and
    // does not follow it, so the outside files survive.
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    c.prepare();
    // AFTER shows that the run goes on to the next member after a skipped one.
    int code = Run(BuildZip({c.member, StoredMember("AFTER", "a")}));
    EXPECT_EQ(screen_, c.line + " Extract: AFTER ...  done.\r\n") << c.what;
    EXPECT_EQ(code, c.regular ? pakout::kExitAllExtracted : pakout::kExitNotAll) << c.what;
    EXPECT_TRUE(fs::is_empty(outside / "dir")) << c.what;
    // For the links to this file, unchanged content shows that the name was given a new file and
    // the old one was not written through.
    EXPECT_EQ(Read((outside / "file").string()), "outside file") << c.what;
    if (c.regular) {
      // symlink_status does not follow links, so a link left in place would fail here even if it
      // led to a regular file.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.regular))) << c.what;
      EXPECT_EQ(Read(c.regular), "member") << c.what;
    }
    for (const auto& entry : fs::directory_iterator(dir_)) {
      // With a start position of 0, rfind can match only at the beginning of the name, which makes
      // this a prefix test.
      EXPECT_EQ(entry.path().filename().string().rfind(".pakout-", 0), std::string::npos)
          << c.what << ": a temporary file is left";
    }
  }
  fs::remove_all(outside);
}

TEST_F(PakoutHostFiles, AnUnknownMethodLeavesTheFileOfItsNameAlone) {
  // Output opened or emptied before the method is checked would destroy these notes.
  Write("notes.txt", BytesOf("notes\n"));
  EXPECT_EQ(Run(BuildZip({CodedMember("notes.txt", 97, 0, BytesOf("packed"), 10)})),
            pakout::kExitNotAll);
  EXPECT_EQ(screen_, " Skipped: notes.txt ... unknown compression method 97.\r\n");
  EXPECT_EQ(Read("notes.txt"), "notes\n");
}

// The steps share one directory and build on each other: GOOD.ZIP and the G.TXT extracted from it
// are used again further down.
TEST_F(PakoutHostFiles, TheProgram) {
  auto run = [](const std::string& args, std::string& out) {
    // Standard output goes to the file first and standard error then joins it, so out holds both.
    std::string command = std::string(PAKOUT_PROGRAM) + " " + args + " > out.txt 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in("out.txt", std::ios::binary);
    out.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  EXPECT_EQ(run("", out), pakout::kExitCannotStart);
  EXPECT_NE(out.find("Usage:  PakOut [OPTIONS] FILE[.zip] [MEMBER...]\r\n"), std::string::npos)
      << out;
  EXPECT_EQ(run("MISSING", out), pakout::kExitCannotStart);
  EXPECT_EQ(out, "Can't open archive: MISSING.ZIP (file not found)\r\n");
  Write("lower.zip", BuildZip({StoredMember("L.TXT", "l")}));
  EXPECT_EQ(run("lower", out), pakout::kExitAllExtracted);
  EXPECT_EQ(out, " Extract: L.TXT ...  done.\r\n");
  Write("TEXT.ZIP", BytesOf("just text"));
  EXPECT_EQ(run("TEXT", out), pakout::kExitNotAll);
  EXPECT_EQ(out, " Not a ZIP archive: TEXT.ZIP\r\n");
  // 9,000 bytes are enough to draw a fourth progress dot, where the one-byte member above shows
  // three.
  Write("GOOD.ZIP", BuildZip({StoredMember("G.TXT", std::string(9000, 'g'))}));
  EXPECT_EQ(run("GOOD", out), pakout::kExitAllExtracted);
  EXPECT_EQ(out, " Extract: G.TXT ....  done.\r\n");
  EXPECT_EQ(Read("G.TXT"), std::string(9000, 'g'));
  Write("BAD.ZIP", BuildZip({StoredMember("../escape", "x"), StoredMember("OK", "y")}));
  EXPECT_EQ(run("BAD.ZIP", out), pakout::kExitNotAll);
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape"));
  EXPECT_EQ(Read("OK"), "y");
  // The options, in the process: --help and --version succeed, an unknown
  // option is named, a FIFO or a device is refused as the archive at once.
  EXPECT_EQ(run("--help", out), pakout::kExitAllExtracted);
  EXPECT_NE(out.find("Usage:  PakOut [OPTIONS] FILE[.zip] [MEMBER...]\r\n"), std::string::npos);
  EXPECT_EQ(run("--version", out), pakout::kExitAllExtracted);
  EXPECT_EQ(out, "PAKOUT 1.01\r\n");
  EXPECT_EQ(run("--foo GOOD", out), pakout::kExitCannotStart);
  // The first line is exactly 30 characters with its line end; whatever follows it is not
  // compared.
  EXPECT_EQ(out.substr(0, 30), "pakout: unknown option --foo\r\n");
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so an attempt
  // to read it as an archive could hang.
  ASSERT_EQ(mkfifo("FIFO.ZIP", 0600), 0);
  EXPECT_EQ(run("FIFO", out), pakout::kExitCannotStart);
  EXPECT_EQ(out, "Can't open archive: FIFO.ZIP (not a regular file)\r\n");
  EXPECT_EQ(run("-t FIFO.ZIP", out), pakout::kExitCannotStart);
  EXPECT_EQ(out, "Can't open archive: FIFO.ZIP (not a regular file)\r\n");
  EXPECT_EQ(run("-d new/dir GOOD", out), pakout::kExitAllExtracted);
  EXPECT_EQ(Read("new/dir/G.TXT"), std::string(9000, 'g'));
  EXPECT_EQ(run("-p GOOD.ZIP", out), pakout::kExitAllExtracted);
  // Since out also collects standard error, equality shows that no message is mixed with the
  // member's bytes.
  EXPECT_EQ(out, std::string(9000, 'g'));
  // G.TXT is still there from the plain GOOD run. Keeping it counts as success in the exit code.
  EXPECT_EQ(run("-n GOOD", out), pakout::kExitAllExtracted);
  EXPECT_EQ(out, "    Kept: G.TXT ...  the file exists.\r\n");
  // A link in the directory's own path is followed: it is the user's.
  fs::create_directories("real");
  fs::create_directory_symlink("real", "via");
  EXPECT_EQ(run("-d via/x GOOD", out), pakout::kExitAllExtracted) << out;
  // Read through the real name, which shows that x was made behind the link.
  EXPECT_EQ(Read("real/x/G.TXT"), std::string(9000, 'g'));
}

}  // namespace
}  // namespace pakout_test

// The DOS file services: codes for the usual failures, paths with "\".
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/faulty_files.h"

namespace {

// Runs the DOS calls on real files and checks the code each returns, along with what it hands back
// through its reference and pointer arguments. The fixture makes a fresh directory current for
// each test, so bare names such as "F" land there. A handle from Create or Open serves the later
// calls until Close.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("dosfiles-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    faults_.Clear();
    // Leave the directory before removing it, or the process would be left with a current
    // directory that no longer exists.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_, old_;
  dos_test::FaultyFiles faults_;
};

TEST_F(DosFilesTest, BackslashesAreSeparators) {
  EXPECT_EQ(dos::HostPath("POSTROLL\\MAIN.DAT"), "POSTROLL/MAIN.DAT");
  ASSERT_EQ(dos::MakeDir("SUB"), dos::kOk);
  dos::Handle h;
  ASSERT_EQ(dos::Create("SUB\\A.DAT", h), dos::kOk);
  EXPECT_EQ(dos::Close(h), dos::kOk);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "SUB" / "A.DAT"));
}

TEST_F(DosFilesTest, FailuresGiveDosCodes) {
  dos::Handle h;
  EXPECT_EQ(dos::Open("MISSING.DAT", dos::OpenMode::kReadWrite, h), dos::kFileNotFound);
  // A failed open also resets the handle.
  EXPECT_EQ(h, dos::kNoHandle);
  EXPECT_EQ(dos::Open("NODIR\\X.DAT", dos::OpenMode::kRead, h), dos::kFileNotFound);
  ASSERT_EQ(dos::Create("F", h), dos::kOk);
  dos::Close(h);
  // F is a file, so it cannot serve as a directory; an absent directory, as in the open above,
  // gives kFileNotFound instead.
  EXPECT_EQ(dos::Create("F\\X", h), dos::kPathNotFound);
  EXPECT_EQ(dos::MakeDir("F"), dos::kAccessDenied);
  EXPECT_EQ(dos::Erase("MISSING"), dos::kFileNotFound);
  EXPECT_EQ(dos::Close(12345), dos::kInvalidHandle);
  EXPECT_EQ(dos::CodeFromErrno(ENOSPC), dos::kDiskWriteError);
  EXPECT_EQ(dos::CodeFromErrno(EMFILE), dos::kTooManyOpenFiles);
}

TEST_F(DosFilesTest, ReadWriteSeekAndSize) {
  dos::Handle h;
  ASSERT_EQ(dos::Create("R.DAT", h), dos::kOk);
  size_t done;
  ASSERT_EQ(dos::Write(h, "abcdef", 6, done), dos::kOk);
  EXPECT_EQ(done, 6u);
  int64_t pos;
  ASSERT_EQ(dos::Seek(h, 2, dos::SeekFrom::kStart, &pos), dos::kOk);
  EXPECT_EQ(pos, 2);
  // Zeroed, so the 4 bytes read from position 2 of 6 are followed by the terminator that
  // EXPECT_STREQ needs.
  char buf[8] = {};
  ASSERT_EQ(dos::Read(h, buf, 8, done), dos::kOk);
  EXPECT_EQ(done, 4u);  // a short read at the end is no error
  EXPECT_STREQ(buf, "cdef");
  int64_t size;
  ASSERT_EQ(dos::FileSize(h, size), dos::kOk);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(dos::Commit(h), dos::kOk);
  EXPECT_EQ(dos::Close(h), dos::kOk);
  EXPECT_EQ(dos::Erase("R.DAT"), dos::kOk);
  EXPECT_FALSE(dos::FileExists("R.DAT"));
}

TEST_F(DosFilesTest, InjectedFaultHitsTheChosenCall) {
  dos::Handle h;
  ASSERT_EQ(dos::Create("W.DAT", h), dos::kOk);
  // The last argument is how many calls pass first: with 1, the first write succeeds, the second
  // fails, and the third succeeds because the fault is used up.
  faults_.Inject(dos_test::FileOp::kWrite, dos::kDiskWriteError, 1);
  size_t done;
  EXPECT_EQ(dos::Write(h, "x", 1, done), dos::kOk);
  EXPECT_EQ(dos::Write(h, "x", 1, done), dos::kDiskWriteError);
  EXPECT_EQ(dos::Write(h, "x", 1, done), dos::kOk);
  dos::Close(h);
}

}  // namespace

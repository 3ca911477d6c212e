// The write-behind thread works on handles of its own: the caller's handle
// may close at once, a handle given to CloseBehind is closed, a bad handle
// is no harm, and a child of fork does the work in line.
#include "platform/write_behind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class WriteBehindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("write-behind-" + std::to_string(::getpid()) + ".dat"))
                .string();
  }
  void TearDown() override { std::filesystem::remove(path_); }

  int Written() {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    const std::string text(64 << 10, 'x');
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    return fd;
  }

  std::string path_;
};

TEST_F(WriteBehindTest, HandlesAreItsOwn) {
  const int fd = Written();
  dos::StartCommitBehind(fd, 0, 0);
  dos::StartCommitBehind(fd, 4096, 8192);
  ::close(fd);
  dos::StartCommitBehind(fd, 0, 0);  // closed: nothing happens
  dos::StartCommitBehind(dos::kNoHandle, 0, 0);
  dos::AwaitCommitBehind();

  const int gone = Written();
  dos::CloseBehind(gone);
  dos::AwaitCommitBehind();
  EXPECT_EQ(::fcntl(gone, F_GETFD), -1);
  EXPECT_EQ(std::filesystem::file_size(path_), 64u << 10);
}

// Forked while the thread is just starting, the child must not wait for a
// lock the thread may hold: it does the work in line.
TEST_F(WriteBehindTest, AChildOfForkDoesTheWorkInLine) {
  const int fd = Written();
  dos::StartCommitBehind(fd, 0, 0);  // the parent's thread starts
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (int i = 0; i < 20; ++i) dos::StartCommitBehind(fd, 0, 0);
    const int other = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    dos::CloseBehind(other);
    const bool closed = ::fcntl(other, F_GETFD) == -1;
    dos::AwaitCommitBehind();
    ::_exit(closed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(fd);
  dos::AwaitCommitBehind();
}

}  // namespace

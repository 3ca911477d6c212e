// The directory lock on flock(2): writers take it exclusively, readers
// shared. The lock file holds the writer's process number, for the messages
// of the programs it keeps out; the file is never removed, so that taking the
// lock never races with its creation.
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string LockPath(std::string_view dir) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += kLockFileName;
  return path;
}

// " (process N)" as the lock file tells it, or nothing.
std::string HolderOf(int fd) {
  char holder[32] = {};
  ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
  std::string pid = n > 0 ? std::string(holder, static_cast<size_t>(n)) : std::string();
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid.empty() ? std::string() : " (process " + pid + ")";
}

}  // namespace

bool LockDataDirectory(std::string_view dir, std::string* why) {
  const std::string path = LockPath(dir);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (why) *why = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (why) {
      if (err == EWOULDBLOCK && ::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        // Only readers hold it: a check, which ends by itself.
        *why =
            "postroll-tool check is reading the lists of this directory; start again when it "
            "has ended";
      } else if (err == EWOULDBLOCK) {
        *why = "POSTROLL is already running in this directory" + HolderOf(fd) +
               "; only one program may change its lists at a time";
      } else {
        *why = "cannot lock " + path + ": " + std::strerror(err);
      }
    }
    ::close(fd);
    return false;
  }
  // The descriptor stays open (and the lock held) until the process ends.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)written;  // the number is only a courtesy for the message
  }
  return true;
}

SharedDirectoryLock::SharedDirectoryLock(std::string_view dir) {
  const std::string path = LockPath(dir);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    granted_ = errno == ENOENT;
    if (!granted_) why_ = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_SH | LOCK_NB) == 0) {
    granted_ = true;
    return;
  }
  const int err = errno;
  why_ = err == EWOULDBLOCK ? "POSTROLL or a postroll-tool command is running in it" + HolderOf(fd_)
                            : "cannot lock " + path + ": " + std::strerror(err);
  ::close(fd_);
  fd_ = -1;
}

SharedDirectoryLock::~SharedDirectoryLock() {
  // Closing the descriptor gives the share back.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform

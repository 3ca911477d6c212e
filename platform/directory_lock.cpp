// The directory lock on flock(2). The lock file holds the holder's process
// number, for the message a second program shows; the file is never removed,
// so that taking the lock never races with its creation.
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool LockDataDirectory(std::string_view dir, std::string* why) {
  std::string path(dir);
  if (!path.empty() && path.back() != '/') path += '/';
  path += kLockFileName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (why) *why = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (why) {
      if (err == EWOULDBLOCK) {
        char holder[32] = {};
        ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
        std::string pid = n > 0 ? std::string(holder, static_cast<size_t>(n)) : std::string();
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        *why = "POSTROLL is already running in this directory" +
               (pid.empty() ? std::string() : " (process " + pid + ")") +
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

}  // namespace platform

// The replacing file on POSIX: open, write, fsync, close, rename, and an fsync
// of the directory so that the rename itself survives a crash.
#include "platform/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_files.h"

namespace platform {
namespace {

// Writes a file under a temporary name and moves it over the final one once its bytes are on disk.
// The order is Open, then Write as often as needed, then Commit; Abandon may come at any point. An
// fd_ of -1 means nothing is open, and a non-empty temp_ names a file that Abandon still has to
// remove. The first write error stays in error_ and makes Commit fail.
bool Fail(std::string* why, const std::string& what, int err) {
  if (why) *why = what + ": " + std::strerror(err);
  return false;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  Abandon();
}

bool ReplacingFile::Open(std::string_view path, std::string* why) {
  Abandon();
  path_ = dos::HostPath(path);
  temp_ = path_ + ".tmp";
  error_ = 0;
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    int err = errno;
    // Abandon must not remove a file that this object failed to open.
    temp_.clear();
    return Fail(why, "cannot write " + path_ + ".tmp", err);
  }
  return true;
}

bool ReplacingFile::Write(const void* bytes, size_t count) {
  if (fd_ < 0 || error_) return false;
  const char* p = static_cast<const char*>(bytes);
  while (count > 0) {
    ssize_t n = ::write(fd_, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk instead of being
      // retried forever.
      error_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool ReplacingFile::Commit(std::string* why) {
  if (fd_ < 0) return Fail(why, "cannot write " + path_, EBADF);
  int err = error_;
  // The data must be on disk before the rename, or a crash could leave the final name on
  // incomplete contents.
  if (!err && ::fsync(fd_) != 0) err = errno;
  if (::close(fd_) != 0 && !err) err = errno;
  fd_ = -1;
  if (err) {
    Abandon();
    return Fail(why, "cannot write " + temp_, err);
  }
  if (::rename(temp_.c_str(), path_.c_str()) != 0) {
    err = errno;
    Abandon();
    return Fail(why, "cannot replace " + path_, err);
  }
  // The temporary name no longer exists, so Abandon has nothing to unlink.
  temp_.clear();
  size_t slash = path_.rfind('/');
  dos::CommitDirectory(slash == std::string::npos ? "." : path_.substr(0, slash + 1));
  return true;
}

void ReplacingFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace platform

// openat, mkdirat, renameat and unlinkat with O_NOFOLLOW; a failure that may
// come from a link is told apart from one that does not by lstat of the name.
#include "platform/relative_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace dos {
namespace {

int Fd(Handle dir) {
  return dir == kCurrentDirectory ? AT_FDCWD : dir;
}

// What stands at name inside dir: a link, a directory, something else, or
// nothing.
enum class Kind { kMissing, kLink, kDirectory, kOther };

Kind KindAt(int fd, const char* name) {
  struct stat st;
  if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::kMissing;
  if (S_ISLNK(st.st_mode)) return Kind::kLink;
  if (S_ISDIR(st.st_mode)) return Kind::kDirectory;
  return Kind::kOther;
}

uint16_t Code(int err) {
  return err == EEXIST ? kFileExists : CodeFromErrno(err);
}

}  // namespace

uint16_t OpenDirectoryAt(Handle dir, std::string_view name, bool make, Handle& handle) {
  handle = kNoHandle;
  const int fd = Fd(dir);
  const std::string n(name);
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int sub = ::openat(fd, n.c_str(), kFlags);
    if (sub >= 0) {
      handle = sub;
      return kOk;
    }
    const int err = errno;
    if (err == ENOENT) {
      if (!make) return kFileNotFound;
      // Made here, or by someone else meanwhile: opened on the next round.
      if (::mkdirat(fd, n.c_str(), 0777) != 0 && errno != EEXIST) return CodeFromErrno(errno);
      continue;
    }
    if (err == ELOOP || err == ENOTDIR) {
      switch (KindAt(fd, n.c_str())) {
        case Kind::kLink:
          return kSymbolicLink;
        case Kind::kOther:
          return kAccessDenied;  // a file where the directory should be
        default:
          break;
      }
    }
    return CodeFromErrno(err);
  }
  return kPathNotFound;
}

uint16_t CreateNewAt(Handle dir, std::string_view name, Handle& handle) {
  handle = kNoHandle;
  const std::string n(name);
  int fd = ::openat(Fd(dir), n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Code(errno);
  handle = fd;
  return kOk;
}

uint16_t RenameAt(Handle dir, std::string_view from, std::string_view to) {
  const int fd = Fd(dir);
  if (::renameat(fd, std::string(from).c_str(), fd, std::string(to).c_str()) != 0) {
    return Code(errno);
  }
  return kOk;
}

uint16_t EraseAt(Handle dir, std::string_view name) {
  if (::unlinkat(Fd(dir), std::string(name).c_str(), 0) != 0) return Code(errno);
  return kOk;
}

}  // namespace dos

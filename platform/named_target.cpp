// Resolving a path the user named, on lstat, stat and realpath.
#include "platform/named_target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dos {
namespace {

// Sorts a path the user named into replace, write into or standard output, and opens the streamed
// kinds. ResolveNamedTarget examines the name itself first and then what it leads to, filling
// target on success or why on refusal. OpenNamedStream takes the resolved target and returns a DOS
// code.
std::string Shown(std::string_view path) {
  return std::string(path);
}

// The directory part of a host path, "." when it has none.
std::string DirectoryOf(const std::string& path) {
  // "out/a.txt" gives "out", and "/a.txt" gives "/" rather than an empty string.
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

}  // namespace

bool ResolveNamedTarget(std::string_view path, NamedTarget& target, std::string& why) {
  if (path == "-") {
    target = {TargetKind::kStandardOutput, "-"};
    return true;
  }
  const std::string host = HostPath(path);
  struct stat link_st, st;
  // lstat does not follow links, so ENOENT means the name itself is free. A dangling link passes
  // here and is refused by the stat below.
  if (::lstat(host.c_str(), &link_st) != 0) {
    if (errno != ENOENT) {
      why = "cannot write " + Shown(path) + ": " + std::strerror(errno);
      return false;
    }
    struct stat dir_st;
    const std::string dir = DirectoryOf(host);
    if (::stat(dir.c_str(), &dir_st) != 0 || !S_ISDIR(dir_st.st_mode)) {
      why = "cannot write " + Shown(path) + ": the directory " + dir + " does not exist";
      return false;
    }
    target = {TargetKind::kReplace, host};
    return true;
  }
  if (::stat(host.c_str(), &st) != 0) {
    why = "cannot write " + Shown(path) + ": it is a link that leads nowhere";
    return false;
  }
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
    target = {TargetKind::kWriteInto, host};
    return true;
  }
  if (S_ISREG(st.st_mode)) {
    target = {TargetKind::kReplace, host};
    if (S_ISLNK(link_st.st_mode)) {
      char resolved[PATH_MAX];
      if (::realpath(host.c_str(), resolved) == nullptr) {
        why = "cannot write " + Shown(path) + ": " + std::strerror(errno);
        return false;
      }
      // Replacing the resolved file leaves the user's link in place.
      target.path = resolved;
    }
    return true;
  }
  why = "cannot write " + Shown(path) + ": " +
        (S_ISDIR(st.st_mode)    ? "it is a directory"
         : S_ISSOCK(st.st_mode) ? "it is a socket"
                                : "it is not a file, a character device or a FIFO");
  return false;
}

uint16_t OpenNamedStream(const NamedTarget& target, Handle& handle) {
  // Set first, so that a failed duplication leaves no stale handle behind.
  handle = kNoHandle;
  if (target.kind == TargetKind::kStandardOutput) {
    int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return CodeFromErrno(errno);
    handle = fd;
    return kOk;
  }
  return Open(target.path, OpenMode::kWrite, handle);
}

}  // namespace dos

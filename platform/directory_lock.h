// One writer per data directory: an advisory lock on a small file in the
// directory, held for as long as the program runs. A second POSTROLL, or a
// postroll-tool command that opens a list, finds it taken and stops before
// it touches any file. A program that only reads the lists (the check)
// shares the lock with other readers while it reads, so that no writer
// starts under it, and judges nothing while a writer holds it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kLockFileName = ".postroll.lock";

// Takes the lock of the directory dir ("." for the current one). Answers
// true when this process holds it now; false with a message in *why when
// another process holds it or it cannot be taken. The lock lasts until the
// process ends.
bool LockDataDirectory(std::string_view dir, std::string* why);

// A reader's share of the lock of dir, from construction to destruction, so
// that a reader keeps writers out for no longer than it reads. It never
// creates or writes the lock file: without one no program has run in the
// directory, and none runs there now.
class SharedDirectoryLock {
 public:
  explicit SharedDirectoryLock(std::string_view dir);
  ~SharedDirectoryLock();
  SharedDirectoryLock(const SharedDirectoryLock&) = delete;
  SharedDirectoryLock& operator=(const SharedDirectoryLock&) = delete;

  // True when no program can be changing the lists while this object lives:
  // the share is held, or there is no lock file. False while a program holds
  // the lock (Why() names its process) or when the lock file cannot be read.
  bool Granted() const { return granted_; }
  const std::string& Why() const { return why_; }

 private:
  int fd_ = -1;
  bool granted_ = false;
  std::string why_;
};

}  // namespace platform

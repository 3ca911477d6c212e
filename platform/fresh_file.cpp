// New files beside their final names. The names not yet put in place are
// kept in one list that an exit handler empties, so a program stopped by a
// runtime error or a fatal engine error leaves no temporary file behind.
#include "platform/fresh_file.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/process_exit.h"

namespace dos {
namespace {

std::mutex& LiveLock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& Live() {
  static std::vector<std::string> live;
  return live;
}

void Track(const std::string& temp) {
  std::lock_guard<std::mutex> guard(LiveLock());
  static bool handler = false;
  if (!handler) {
    handler = true;
    platform::AtProgramExit([] {
      std::lock_guard<std::mutex> inner(LiveLock());
      for (const std::string& name : Live()) ::unlink(HostPath(name).c_str());
      Live().clear();
    });
  }
  Live().push_back(temp);
}

void Untrack(const std::string& temp) {
  std::lock_guard<std::mutex> guard(LiveLock());
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), temp), live.end());
}

// The directory part of a DOS-style or host path, with its separator; "."
// when there is none.
std::string DirectoryOf(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string(".") : std::string(path.substr(0, cut + 1));
}

}  // namespace

std::string FreshNameFor(std::string_view path) {
  uint8_t bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No random source: the process number and a counter still make a name
    // that O_EXCL refuses to share.
    static uint32_t counter = 0;
    uint32_t pid = static_cast<uint32_t>(::getpid());
    uint32_t n = ++counter;
    for (int i = 0; i < 3; ++i) bytes[i] = static_cast<uint8_t>(pid >> (8 * i));
    for (int i = 0; i < 3; ++i) bytes[3 + i] = static_cast<uint8_t>(n >> (8 * i));
  }
  static const char kHex[] = "0123456789abcdef";
  std::string name(path);
  name += '.';
  for (uint8_t b : bytes) {
    name += kHex[b >> 4];
    name += kHex[b & 15];
  }
  name += ".tmp";
  return name;
}

uint16_t CreateFresh(std::string_view path, std::string& temp, Handle& handle) {
  handle = kNoHandle;
  uint16_t code = kOk;
  // A clash with a file of the same random name is retried a few times;
  // anything else is the caller's error.
  for (int attempt = 0; attempt < 8; ++attempt) {
    temp = FreshNameFor(path);
    code = Files().CreateNew(temp, handle);
    if (code == kOk) {
      Track(temp);
      return kOk;
    }
    if (code != kAccessDenied || !FileExists(temp)) break;
  }
  temp.clear();
  return code;
}

uint16_t PutInPlace(Handle handle, std::string& temp, std::string_view path) {
  uint16_t code = Commit(handle);
  uint16_t closed = Close(handle);
  if (code == kOk) code = closed;
  if (code == kOk) code = Files().Rename(temp, path);
  if (code != kOk) {
    Erase(temp);
    Untrack(temp);
    temp.clear();
    return code;
  }
  Untrack(temp);
  temp.clear();
  CommitDirectory(DirectoryOf(path));
  return kOk;
}

uint16_t CreateAnew(std::string_view path, Handle& handle) {
  handle = kNoHandle;
  if (IsDirectory(path)) return kAccessDenied;
  Erase(path);  // nothing there is no error
  return Files().CreateNew(path, handle);
}

uint16_t CreateScratch(std::string_view path, Handle& handle) {
  std::string temp;
  uint16_t code = CreateFresh(path, temp, handle);
  if (code != kOk) return code;
  code = Erase(temp);
  Untrack(temp);
  if (code != kOk) {
    Close(handle);
    handle = kNoHandle;
  }
  return code;
}

void DropFresh(Handle handle, std::string& temp) {
  if (handle != kNoHandle) Close(handle);
  if (temp.empty()) return;
  Erase(temp);
  Untrack(temp);
  temp.clear();
}

}  // namespace dos

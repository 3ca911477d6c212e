// HostFileServices: each call goes straight to the platform layer's DOS file
// services, which own every contact with the host's file system.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "pakout/file_services.h"

namespace pakout {

uint16_t HostFileServices::Open(std::string_view path, dos::Handle& handle) {
  // Opening a FIFO would wait for a writer, and a device may have effects:
  // they are refused before the open, and again after it should one have
  // come to the name meanwhile.
  std::string host(path);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  struct stat st;
  if (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    handle = dos::kNoHandle;
    return kNotARegularFile;
  }
  uint16_t code = dos::Open(path, dos::OpenMode::kRead, handle);
  if (code == dos::kOk && ::fstat(handle, &st) == 0 && !S_ISREG(st.st_mode)) {
    dos::Close(handle);
    handle = dos::kNoHandle;
    return kNotARegularFile;
  }
  return code;
}

uint16_t HostFileServices::Read(dos::Handle handle, void* buffer, size_t count, size_t& done) {
  return dos::Read(handle, buffer, count, done);
}

uint16_t HostFileServices::Write(dos::Handle handle, const void* buffer, size_t count,
                                 size_t& done) {
  // Nothing is held back in this class, which is why it keeps the inherited Flush that just
  // answers dos::kOk. Comparing done with count is left to the caller.
  return dos::Write(handle, buffer, count, done);
}

uint16_t HostFileServices::Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from,
                                int64_t* new_position) {
  return dos::Seek(handle, offset, from, new_position);
}

uint16_t HostFileServices::SetFileDateTime(dos::Handle handle, uint16_t dos_date,
                                           uint16_t dos_time) {
  // ExtractMember calls this after the last write and before the close, since a later write would
  // change the modification time again.
  return dos::SetFileDateTime(handle, dos_date, dos_time);
}

uint16_t HostFileServices::Close(dos::Handle handle) {
  return dos::Close(handle);
}

uint16_t HostFileServices::OpenDirectory(dos::Handle dir, std::string_view name, bool make,
                                         dos::Handle& handle) {
  return dos::OpenDirectoryAt(dir, name, make, handle);
}

uint16_t HostFileServices::CreateNew(dos::Handle dir, std::string_view name, dos::Handle& handle) {
  // The code is passed on unchanged, so a caller can tell a taken name (dos::kFileExists) from
  // other failures.
  return dos::CreateNewAt(dir, name, handle);
}

uint16_t HostFileServices::Rename(dos::Handle dir, std::string_view from, std::string_view to) {
  return dos::RenameAt(dir, from, to);
}

uint16_t HostFileServices::Erase(dos::Handle dir, std::string_view name) {
  // ExtractMember also erases a member's final name before anything may exist there, so a failure
  // code can be ordinary.
  return dos::EraseAt(dir, name);
}

bool HostFileServices::Exists(dos::Handle dir, std::string_view name) {
  struct stat st;
  const int fd = dir == dos::kCurrentDirectory ? AT_FDCWD : dir;
  return ::fstatat(fd, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace pakout

// MemoryFiles: a map of names to bytes with DOS answers for the usual failures.
#include "tests/pakout/memory_files.h"

#include <algorithm>
#include <cstring>

namespace pakout_test {

// A single trailing separator is kept, so "D/" and "D" are different map keys.
std::string MemoryFiles::Normal(std::string_view path) {
  // As the host takes paths: "\\" is "/", and repeated separators are one.
  std::string name;
  for (char c : path) {
    // This has to come before the repeat test, so that a mixed pair such as "\/" also shrinks to
    // one "/".
    if (c == '\\') c = '/';
    if (c == '/' && !name.empty() && name.back() == '/') continue;
    name += c;
  }
  return name;
}

// Only the nearest parent is looked up: for "X/Y/F" that is "X/Y". A name without a separator lies
// in the current directory, which needs no entry.
bool MemoryFiles::ParentExists(const std::string& name) const {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return true;
  return directories_.count(name.substr(0, slash)) != 0;
}

void MemoryFiles::Put(const std::string& name, std::vector<uint8_t> data) {
  File& f = files_[Normal(name)];
  // The size is read before the next line moves the data away.
  f.size = data.size();
  f.data = std::move(data);
}

uint16_t MemoryFiles::Open(std::string_view path, dos::Handle& handle) {
  handle = dos::kNoHandle;
  ++opens;
  // The requested failure comes before any look at the name, so an open of a missing file uses one
  // up too.
  if (failing_opens > 0) {
    --failing_opens;
    return dos::kAccessDenied;
  }
  std::string name = Normal(path);
  if (directories_.count(name)) return dos::kAccessDenied;
  if (specials_.count(name)) return pakout::kNotARegularFile;
  if (!files_.count(name)) return ParentExists(name) ? dos::kFileNotFound : dos::kPathNotFound;
  handle = next_handle_++;
  open_[handle] = {name, 0};
  return dos::kOk;
}

uint16_t MemoryFiles::Read(dos::Handle handle, void* buffer, size_t count, size_t& done) {
  done = 0;
  auto it = open_.find(handle);
  if (it == open_.end()) return dos::kInvalidHandle;
  ++reads;
  const File& f = files_[it->second.name];
  int64_t pos = it->second.position;
  // Seek may leave the position beyond the data: with 10 bytes and position 15 this gives 0 rather
  // than -5, and the read succeeds with done 0, as at the end of the file.
  int64_t available = std::max<int64_t>(0, static_cast<int64_t>(f.data.size()) - pos);
  size_t n = static_cast<size_t>(std::min<int64_t>(available, static_cast<int64_t>(count)));
  // The limit is a position in the file, not a running total, and the read fails whole. With a
  // limit of 100, position 90 and 20 bytes available, 110 exceeds 100, so none are delivered and
  // the position stays at 90.
  if (it->second.name == failing_read_file && static_cast<uint64_t>(pos) + n > read_fails_after) {
    return dos::kDiskReadError;
  }
  if (n > 0) std::memcpy(buffer, f.data.data() + pos, n);
  it->second.position += static_cast<int64_t>(n);
  done = n;
  return dos::kOk;
}

uint16_t MemoryFiles::Write(dos::Handle handle, const void* buffer, size_t count, size_t& done) {
  done = 0;
  auto it = open_.find(handle);
  if (it == open_.end()) return dos::kInvalidHandle;
  ++writes;
  // The total runs over all files, and a refused write adds nothing to it. With a limit of 100 and
  // 90 written, 20 bytes fail but a following 10 still fit.
  if (total_written_ + count > write_fails_after) return dos::kDiskWriteError;
  File& f = files_[it->second.name];
  if (keep_data) {
    size_t end = static_cast<size_t>(it->second.position) + count;
    // Growing fills any gap left by a seek past the end with zeros; a write inside the file never
    // shortens it.
    if (f.data.size() < end) f.data.resize(end);
    std::memcpy(f.data.data() + it->second.position, buffer, count);
  }
  it->second.position += static_cast<int64_t>(count);
  f.size = std::max<uint64_t>(f.size, static_cast<uint64_t>(it->second.position));
  total_written_ += count;
  done = count;
  return dos::kOk;
}

uint16_t MemoryFiles::Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from,
                           int64_t* new_position) {
  auto it = open_.find(handle);
  if (it == open_.end()) return dos::kInvalidHandle;
  // The end is taken from size, not from the kept data, so it is right even when keep_data is
  // false.
  int64_t base = from == dos::SeekFrom::kStart ? 0
                 : from == dos::SeekFrom::kCurrent
                     ? it->second.position
                     : static_cast<int64_t>(files_[it->second.name].size);
  // A target before the start is refused and leaves the position alone; one past the end is
  // accepted.
  if (base + offset < 0) return dos::kInvalidFunction;
  it->second.position = base + offset;
  if (new_position) *new_position = it->second.position;
  return dos::kOk;
}

uint16_t MemoryFiles::SetFileDateTime(dos::Handle handle, uint16_t dos_date, uint16_t dos_time) {
  auto it = open_.find(handle);
  if (it == open_.end()) return dos::kInvalidHandle;
  File& f = files_[it->second.name];
  f.dated = true;
  f.dos_date = dos_date;
  f.dos_time = dos_time;
  return dos::kOk;
}

uint16_t MemoryFiles::Close(dos::Handle handle) {
  // Files and directories draw handles from one counter, so a number is in at most one of the two
  // maps.
  if (open_directories_.erase(handle)) return dos::kOk;
  return open_.erase(handle) ? dos::kOk : dos::kInvalidHandle;
}

// An empty path stands for the current directory. ".." is worked out on the text: "A/B" gives "A",
// while "A" and the current directory both give the empty path. The name is joined as it is,
// without Normal.
bool MemoryFiles::PathIn(dos::Handle dir, std::string_view name, std::string& path) const {
  std::string base;
  if (dir != dos::kCurrentDirectory) {
    auto it = open_directories_.find(dir);
    if (it == open_directories_.end()) return false;
    base = it->second;
  }
  if (name == "..") {
    size_t slash = base.rfind('/');
    path = slash == std::string::npos ? std::string() : base.substr(0, slash);
  } else {
    path = base.empty() ? std::string(name) : base + "/" + std::string(name);
  }
  return true;
}

uint16_t MemoryFiles::OpenDirectory(dos::Handle dir, std::string_view name, bool make,
                                    dos::Handle& handle) {
  handle = dos::kNoHandle;
  ++directory_opens;
  std::string path;
  if (!PathIn(dir, name, path)) return dos::kInvalidHandle;
  if (links_.count(path)) return dos::kSymbolicLink;
  if (files_.count(path)) return dos::kAccessDenied;
  // The current directory has no entry in directories_, so the empty path is let through here.
  if (!path.empty() && !directories_.count(path)) {
    if (!make) return dos::kFileNotFound;
    directories_.insert(path);
  }
  handle = next_handle_++;
  open_directories_[handle] = path;
  return dos::kOk;
}

uint16_t MemoryFiles::CreateNew(dos::Handle dir, std::string_view name, dos::Handle& handle) {
  handle = dos::kNoHandle;
  std::string path;
  if (!PathIn(dir, name, path)) return dos::kInvalidHandle;
  if (files_.count(path) || directories_.count(path) || links_.count(path)) {
    return dos::kFileExists;
  }
  files_[path] = File{};
  handle = next_handle_++;
  open_[handle] = {path, 0};
  return dos::kOk;
}

uint16_t MemoryFiles::Rename(dos::Handle dir, std::string_view from, std::string_view to) {
  ++renames;
  std::string source, target;
  if (!PathIn(dir, from, source) || !PathIn(dir, to, target)) return dos::kInvalidHandle;
  auto it = files_.find(source);
  if (it == files_.end()) return dos::kFileNotFound;
  if (directories_.count(target)) return dos::kAccessDenied;
  // Without this return, the move onto itself followed by the erase would lose the file.
  if (source == target) return dos::kOk;
  links_.erase(target);
  files_[target] = std::move(it->second);
  files_.erase(source);
  // Open handles find their file by name, so they must follow it; otherwise the next Read or Write
  // would make an empty file under the old name.
  for (auto& [h, f] : open_) {
    if (f.name == source) f.name = target;
  }
  return dos::kOk;
}

// Only files can be erased; a directory or a link gives kFileNotFound.
uint16_t MemoryFiles::Erase(dos::Handle dir, std::string_view name) {
  std::string path;
  if (!PathIn(dir, name, path)) return dos::kInvalidHandle;
  return files_.erase(path) ? dos::kOk : dos::kFileNotFound;
}

bool MemoryFiles::Exists(dos::Handle dir, std::string_view name) {
  std::string path;
  if (!PathIn(dir, name, path)) return false;
  return files_.count(path) || directories_.count(path) || links_.count(path);
}

}  // namespace pakout_test

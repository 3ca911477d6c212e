// The DOS file services on POSIX calls, with errno turned into DOS codes.
// Handles with a read cache keep their position here and move data with
// positioned calls: a seek costs no system call, a read hit none either.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/dos_faults.h"
#include "platform/read_cache.h"

namespace dos {

std::string HostPath(std::string_view dos_path) {
  std::string path(dos_path);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

uint16_t CodeFromErrno(int err) {
  switch (err) {
    case 0:
      return kOk;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    default:
      return kInvalidFunction;
  }
}

namespace {

// The handles that read through the cache, with the position of each.
struct CachedHandles {
  std::vector<int64_t> position;  // by handle; -1: the handle is not cached
  int count = 0;
  ReadCache blocks;
};

CachedHandles& Cached() {
  static CachedHandles cached;
  return cached;
}

// The position of a cached handle, or nullptr when the handle is not cached.
int64_t* CachedPosition(Handle handle) {
  CachedHandles& c = Cached();
  if (handle < 0 || static_cast<size_t>(handle) >= c.position.size()) return nullptr;
  int64_t& pos = c.position[static_cast<size_t>(handle)];
  return pos < 0 ? nullptr : &pos;
}

// Offsets beyond this go to the file uncached (the block keys hold 40 bits).
constexpr int64_t kCachedLimit = int64_t{1} << 50;

// The most one miss reads ahead of what was asked: the rest of its blocks.
constexpr size_t kFillBlocks = 16;

uint16_t ReadCode(int err) {
  return err == EIO ? kDiskReadError : CodeFromErrno(err);
}

// Reads up to count bytes at offset, looping on short transfers; done < count
// only at the end of the file.
uint16_t ReadAt(Handle handle, unsigned char* out, size_t count, int64_t offset, size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = ::pread(handle, out + done, count - done,
                        static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ReadCode(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return kOk;
}

// Read on a cached handle: the cached bytes, and for the first byte the cache
// lacks one read of whole blocks from the file, which the cache keeps.
uint16_t CachedRead(Handle handle, int64_t& pos, unsigned char* out, size_t count, size_t& done) {
  ReadCache& cache = Cached().blocks;
  constexpr auto kBlock = static_cast<int64_t>(ReadCache::kBlockBytes);
  static std::vector<unsigned char> fill;
  uint16_t code = kOk;
  while (done < count) {
    const int64_t at = pos + static_cast<int64_t>(done);
    if (at + static_cast<int64_t>(count - done) > kCachedLimit) {
      size_t got = 0;
      code = ReadAt(handle, out + done, count - done, at, got);
      done += got;
      break;
    }
    done += cache.Get(handle, at, out + done, count - done);
    if (done == count) break;
    const int64_t next = pos + static_cast<int64_t>(done);
    const int64_t first = next / kBlock;
    const int64_t last = (pos + static_cast<int64_t>(count) - 1) / kBlock;
    const auto blocks = static_cast<size_t>(std::min<int64_t>(last - first + 1, kFillBlocks));
    fill.resize(blocks * ReadCache::kBlockBytes);
    size_t got = 0;
    code = ReadAt(handle, fill.data(), fill.size(), first * kBlock, got);
    if (code != kOk) break;
    cache.Fill(handle, first, fill.data(), got);
    const auto skip = static_cast<size_t>(next - first * kBlock);
    if (got <= skip) break;  // the file ends before the position
    const size_t n = std::min(got - skip, count - done);
    std::memcpy(out + done, fill.data() + skip, n);
    done += n;
    if (got < fill.size()) break;  // the file ends within what was read
  }
  pos += static_cast<int64_t>(done);
  return code;
}

// Write on a cached handle: straight to the file at the position, then the
// cache takes the bytes; after a failed or short write it forgets the range.
uint16_t CachedWrite(Handle handle, int64_t& pos, const unsigned char* in, size_t count,
                     size_t& done) {
  uint16_t code = kOk;
  while (done < count) {
    ssize_t n = ::pwrite(handle, in + done, count - done,
                         static_cast<off_t>(pos + static_cast<int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done == 0) code = errno == EIO ? kDiskWriteError : CodeFromErrno(errno);
      break;  // a short write; the caller sees done < count
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  ReadCache& cache = Cached().blocks;
  if (pos + static_cast<int64_t>(count) <= kCachedLimit && done == count) {
    cache.Update(handle, pos, in, count);
  } else if (pos < kCachedLimit) {
    cache.Drop(handle, pos, std::min(count, static_cast<size_t>(kCachedLimit - pos)));
  }
  pos += static_cast<int64_t>(done);
  return code;
}

uint16_t OpenWith(std::string_view path, int flags, Handle& handle, FileOp op) {
  handle = kNoHandle;
  if (uint16_t fault = TakeFault(op)) return fault;
  std::string host = HostPath(path);
  int fd;
  do {
    fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return CodeFromErrno(errno);
  handle = fd;
  return kOk;
}

}  // namespace

uint16_t Create(std::string_view path, Handle& handle) {
  return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC, handle, FileOp::kCreate);
}

uint16_t Open(std::string_view path, OpenMode mode, Handle& handle) {
  int flags = mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  uint16_t code = OpenWith(path, flags, handle, FileOp::kOpen);
  if (code == kOk) {
    // DOS opens files only; a directory is "access denied".
    struct stat st;
    if (::fstat(handle, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(handle);
      handle = kNoHandle;
      return kAccessDenied;
    }
  }
  return code;
}

uint16_t OpenAppend(std::string_view path, Handle& handle) {
  return OpenWith(path, O_WRONLY | O_CREAT | O_APPEND, handle, FileOp::kOpen);
}

void EnableReadCache(Handle handle) {
  if (handle < 0 || CachedPosition(handle) != nullptr) return;
  off_t pos = ::lseek(handle, 0, SEEK_CUR);
  if (pos < 0) return;  // a pipe or device: nothing to position, nothing to cache
  CachedHandles& c = Cached();
  if (static_cast<size_t>(handle) >= c.position.size()) {
    c.position.resize(static_cast<size_t>(handle) + 1, -1);
  }
  c.position[static_cast<size_t>(handle)] = static_cast<int64_t>(pos);
  ++c.count;
}

bool HasReadCache(Handle handle) {
  return CachedPosition(handle) != nullptr;
}

uint16_t Read(Handle handle, void* buffer, size_t count, size_t& done) {
  done = 0;
  if (uint16_t fault = TakeFault(FileOp::kRead)) return fault;
  auto* out = static_cast<unsigned char*>(buffer);
  if (int64_t* pos = CachedPosition(handle)) return CachedRead(handle, *pos, out, count, done);
  while (done < count) {
    ssize_t n = ::read(handle, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EIO ? kDiskReadError : CodeFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return kOk;
}

uint16_t Write(Handle handle, const void* buffer, size_t count, size_t& done) {
  done = 0;
  if (uint16_t fault = TakeFault(FileOp::kWrite)) return fault;
  const auto* in = static_cast<const unsigned char*>(buffer);
  if (int64_t* pos = CachedPosition(handle)) return CachedWrite(handle, *pos, in, count, done);
  while (done < count) {
    ssize_t n = ::write(handle, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done > 0) return kOk;  // a short write; the caller sees done < count
      return errno == EIO ? kDiskWriteError : CodeFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return kOk;
}

uint16_t Seek(Handle handle, int64_t offset, SeekFrom from, int64_t* new_position) {
  if (uint16_t fault = TakeFault(FileOp::kSeek)) return fault;
  if (int64_t* pos = CachedPosition(handle)) {
    int64_t base = 0;
    if (from == SeekFrom::kCurrent) {
      base = *pos;
    } else if (from == SeekFrom::kEnd) {
      if (uint16_t code = FileSize(handle, base)) return code;
    }
    if (offset < 0 && base < -offset) return kInvalidFunction;
    *pos = base + offset;
    if (new_position) *new_position = *pos;
    return kOk;
  }
  int whence = from == SeekFrom::kStart     ? SEEK_SET
               : from == SeekFrom::kCurrent ? SEEK_CUR
                                            : SEEK_END;
  off_t pos = ::lseek(handle, static_cast<off_t>(offset), whence);
  if (pos < 0) return errno == EINVAL ? kInvalidFunction : CodeFromErrno(errno);
  if (new_position) *new_position = static_cast<int64_t>(pos);
  return kOk;
}

uint16_t FileSize(Handle handle, int64_t& size) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return CodeFromErrno(errno);
  size = static_cast<int64_t>(st.st_size);
  return kOk;
}

uint16_t Close(Handle handle) {
  if (int64_t* pos = CachedPosition(handle)) {
    // The number may come back from the next open, for another file.
    *pos = -1;
    CachedHandles& c = Cached();
    c.blocks.DropHandle(handle);
    if (--c.count == 0) c.blocks.Clear();
  }
  if (uint16_t fault = TakeFault(FileOp::kClose)) {
    ::close(handle);
    return fault;
  }
  if (::close(handle) != 0 && errno != EINTR) return CodeFromErrno(errno);
  return kOk;
}

uint16_t Commit(Handle handle) {
  if (uint16_t fault = TakeFault(FileOp::kCommit)) return fault;
  if (::fsync(handle) != 0) {
    // Pipes and character devices cannot be synced; there is nothing to commit.
    if (errno == EINVAL || errno == EROFS) return kOk;
    return errno == EIO ? kDiskWriteError : CodeFromErrno(errno);
  }
  return kOk;
}

uint16_t Erase(std::string_view path) {
  if (uint16_t fault = TakeFault(FileOp::kErase)) return fault;
  std::string host = HostPath(path);
  struct stat st;
  if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kAccessDenied;
  if (::unlink(host.c_str()) != 0) return CodeFromErrno(errno);
  return kOk;
}

uint16_t MakeDir(std::string_view path) {
  if (uint16_t fault = TakeFault(FileOp::kMakeDir)) return fault;
  std::string host = HostPath(path);
  if (::mkdir(host.c_str(), 0777) != 0) return CodeFromErrno(errno);
  return kOk;
}

uint16_t CommitDirectory(std::string_view path) {
  std::string host = HostPath(path.empty() ? std::string_view(".") : path);
  int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return CodeFromErrno(errno);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) return CodeFromErrno(err);
  return kOk;
}

bool FileExists(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsDirectory(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint16_t SetFileDateTime(Handle handle, uint16_t dos_date, uint16_t dos_time) {
  struct tm t = {};
  t.tm_year = 80 + (dos_date >> 9);
  t.tm_mon = ((dos_date >> 5) & 0x0F) - 1;
  t.tm_mday = dos_date & 0x1F;
  t.tm_hour = dos_time >> 11;
  t.tm_min = (dos_time >> 5) & 0x3F;
  t.tm_sec = (dos_time & 0x1F) * 2;
  t.tm_isdst = -1;
  time_t when = ::mktime(&t);
  if (when == static_cast<time_t>(-1)) return kInvalidFunction;
  struct timespec times[2];
  times[0].tv_sec = when;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (::futimens(handle, times) != 0) return CodeFromErrno(errno);
  return kOk;
}

std::string CurrentDir() {
  std::vector<char> buffer(PATH_MAX + 1);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

uint16_t GetDiskSpace(DiskSpace& space) {
  space = {};
  struct statvfs vfs;
  if (::statvfs(".", &vfs) != 0) return CodeFromErrno(errno);
  space.free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  space.total_bytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return kOk;
}

}  // namespace dos

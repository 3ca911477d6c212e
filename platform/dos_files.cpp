// The DOS file services on POSIX calls, with errno turned into DOS codes, and
// the calls that go through whichever services are installed.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

namespace dos {

// Turns DOS-style file calls into host calls and host failures into DOS codes. A caller uses the
// free functions at the end, which hand each file call to the object Files() picks at that moment;
// by default this is HostFileServices, whose methods do the system calls. Paths pass through
// HostPath here before they reach the host, and a failing errno becomes a code through
// CodeFromErrno. The results share one state beside the code: a per-thread errno for LastErrno.
std::string HostPath(std::string_view dos_path) {
  std::string path(dos_path);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Several errno values share one code, so the code alone can't tell them apart: an existing name,
// a directory and a read-only disk all give 5. A missing directory within a path is ENOENT as well
// and so gives 2, not 3. EIO has no case because its code depends on the direction; the transfer
// methods test for it before they come here. Values not listed give 1.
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

// Kept per thread, so a failure in one thread doesn't replace the errno another is about to
// report. A successful call doesn't clear it; it means something only right after a failure that
// noted it.
thread_local int last_errno = 0;

// The DOS code for errno, noting errno for LastErrno.
uint16_t Failed(int err) {
  last_errno = err;
  return CodeFromErrno(err);
}

// Clears handle first, so a failed open can't leave the caller with an old number. An open
// interrupted by a signal is tried again, and O_CLOEXEC keeps the descriptor out of programs
// started by exec.
uint16_t OpenWith(std::string_view path, int flags, Handle& handle) {
  handle = kNoHandle;
  std::string host = HostPath(path);
  int fd;
  do {
    fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failed(errno);
  handle = fd;
  return kOk;
}

}  // namespace

uint16_t HostFileServices::Create(std::string_view path, Handle& handle) {
  return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC, handle);
}

// A name already taken fails with EEXIST, which arrives as kAccessDenied. CreateFresh relies on
// that code, together with FileExists, to tell a name clash from other errors and try another
// name.
uint16_t HostFileServices::CreateNew(std::string_view path, Handle& handle) {
  return OpenWith(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, handle);
}

uint16_t HostFileServices::Open(std::string_view path, OpenMode mode, Handle& handle) {
  int flags = mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  uint16_t code = OpenWith(path, flags, handle);
  if (code == kOk) {
    // DOS opens files only; a directory is "access denied".
    struct stat st;
    // Opening a directory for reading succeeds on the host, so the type is checked on the open
    // descriptor; checking the path beforehand would leave time for it to change.
    if (::fstat(handle, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(handle);
      // The number is closed and the host may give it to the next open, so the caller must not
      // keep it.
      handle = kNoHandle;
      return kAccessDenied;
    }
  }
  return code;
}

// With O_APPEND the host moves to the end before each write, so an earlier Seek has no effect on
// where Write puts its bytes. The handle is write-only: a Read on it fails with EBADF, giving
// kInvalidHandle.
uint16_t HostFileServices::OpenAppend(std::string_view path, Handle& handle) {
  return OpenWith(path, O_WRONLY | O_CREAT | O_APPEND, handle);
}

// Loops because one read may return less than asked, as from a pipe. For count 16 on a file with
// 10 bytes left, the first pass gets 10, the second gets 0 and ends the loop: done is 10 and the
// code kOk. On an error done still tells how many bytes arrived before it.
uint16_t HostFileServices::Read(Handle handle, void* buffer, size_t count, size_t& done) {
  done = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (done < count) {
    ssize_t n = ::read(handle, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      last_errno = errno;
      return errno == EIO ? kDiskReadError : CodeFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return kOk;
}

// Success needs two checks by the caller: kOk and done equal to count. If 60 of 100 bytes go out
// and the next pass fails with ENOSPC, the answer is kOk with done 60, and LastErrno gives ENOSPC.
// An error code comes back only when nothing was written.
uint16_t HostFileServices::Write(Handle handle, const void* buffer, size_t count, size_t& done) {
  done = 0;
  const auto* in = static_cast<const unsigned char*>(buffer);
  while (done < count) {
    ssize_t n = ::write(handle, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      last_errno = errno;
      if (done > 0) return kOk;  // a short write; the caller sees done < count
      return errno == EIO ? kDiskWriteError : CodeFromErrno(errno);
    }
    if (n == 0) {
      last_errno = ENOSPC;  // nothing more was taken: the disk is full
      break;
    }
    done += static_cast<size_t>(n);
  }
  return kOk;
}

uint16_t HostFileServices::ReadAt(Handle handle, int64_t offset, void* buffer, size_t count,
                                  size_t& done) {
  done = 0;
  // The sum offset + done below is computed unsigned, so a negative offset is refused before it
  // gets there.
  if (offset < 0) return kInvalidFunction;
  auto* out = static_cast<unsigned char*>(buffer);
  while (done < count) {
    ssize_t n = ::pread(handle, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EIO ? kDiskReadError : CodeFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return kOk;
}

// Uses the same short-write rule as Write, but leaves the file position alone, so it can be mixed
// with Read, Write and Seek on one handle.
uint16_t HostFileServices::WriteAt(Handle handle, int64_t offset, const void* buffer, size_t count,
                                   size_t& done) {
  done = 0;
  if (offset < 0) return kInvalidFunction;
  const auto* in = static_cast<const unsigned char*>(buffer);
  while (done < count) {
    ssize_t n = ::pwrite(handle, in + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      last_errno = errno;
      if (done > 0) return kOk;  // a short write; the caller sees done < count
      return errno == EIO ? kDiskWriteError : CodeFromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return kOk;
}

// Offset may be negative from the current position or the end: -10 from the end of a 100-byte file
// gives 90. A result before the start is refused with kInvalidFunction; one past the end is
// allowed. new_position may be null and is written only on success.
uint16_t HostFileServices::Seek(Handle handle, int64_t offset, SeekFrom from,
                                int64_t* new_position) {
  int whence = from == SeekFrom::kStart     ? SEEK_SET
               : from == SeekFrom::kCurrent ? SEEK_CUR
                                            : SEEK_END;
  off_t pos = ::lseek(handle, static_cast<off_t>(offset), whence);
  if (pos < 0) return errno == EINVAL ? kInvalidFunction : CodeFromErrno(errno);
  if (new_position) *new_position = static_cast<int64_t>(pos);
  return kOk;
}

uint16_t HostFileServices::FileSize(Handle handle, int64_t& size) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return CodeFromErrno(errno);
  size = static_cast<int64_t>(st.st_size);
  return kOk;
}

// Doesn't move the file position. A size beyond the present end lengthens the file with zero
// bytes.
uint16_t HostFileServices::Truncate(Handle handle, int64_t size) {
  if (size < 0) return kInvalidFunction;
  int rc = 0;
  do {
    rc = ::ftruncate(handle, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return errno == EIO ? kDiskWriteError : CodeFromErrno(errno);
  return kOk;
}

uint16_t HostFileServices::Close(Handle handle) {
  // An interrupted close counts as done: Linux has already released the descriptor, and a second
  // close could hit a file another thread has just opened under the same number.
  if (::close(handle) != 0 && errno != EINTR) return CodeFromErrno(errno);
  return kOk;
}

uint16_t HostFileServices::Commit(Handle handle) {
  if (::fsync(handle) != 0) {
    // Pipes and character devices cannot be synced; there is nothing to commit.
    if (errno == EINVAL || errno == EROFS) return kOk;
    return errno == EIO ? kDiskWriteError : CodeFromErrno(errno);
  }
  return kOk;
}

uint16_t HostFileServices::Erase(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  // lstat looks at the name itself, so a link to a directory is not taken for a directory and the
  // link is removed. If lstat fails, unlink below reports the reason.
  if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kAccessDenied;
  if (::unlink(host.c_str()) != 0) return CodeFromErrno(errno);
  return kOk;
}

uint16_t HostFileServices::Rename(std::string_view from, std::string_view to) {
  if (::rename(HostPath(from).c_str(), HostPath(to).c_str()) != 0) return Failed(errno);
  return kOk;
}

uint16_t HostFileServices::Exchange(std::string_view a, std::string_view b) {
  if (::renameat2(AT_FDCWD, HostPath(a).c_str(), AT_FDCWD, HostPath(b).c_str(), RENAME_EXCHANGE) !=
      0) {
    // A file system or kernel without the swap answers one of these.
    const int err = errno;
    // These answers mean "not available here", so errno isn't noted for LastErrno and the caller
    // can fall back to another way.
    if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
      return kInvalidFunction;
    }
    return Failed(err);
  }
  return kOk;
}

// Makes one level only: a missing parent gives kFileNotFound, and a name that exists gives
// kAccessDenied.
uint16_t HostFileServices::MakeDir(std::string_view path) {
  std::string host = HostPath(path);
  if (::mkdir(host.c_str(), 0777) != 0) return CodeFromErrno(errno);
  return kOk;
}

uint16_t HostFileServices::CommitDirectory(std::string_view path) {
  // An empty path stands for the current directory, since open refuses an empty name.
  std::string host = HostPath(path.empty() ? std::string_view(".") : path);
  int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return CodeFromErrno(errno);
  int rc = ::fsync(fd);
  // Saved before close, which may change errno.
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) return CodeFromErrno(err);
  return kOk;
}

// Follows links, so a link whose target is missing answers false. Anything that isn't a directory
// counts, devices and pipes included.
bool HostFileServices::FileExists(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostFileServices::IsDirectory(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Unpacks the packed words: the date holds years since 1980 in 7 bits, month in 4 and day in 5;
// the time holds hours in 5, minutes in 6 and two-second units in 5. Date 0x5A21 gives 45, 1, 1,
// or 1 January 2025; time 0x6C2F gives 13, 33, 15, or 13:33:30.
uint16_t HostFileServices::SetFileDateTime(Handle handle, uint16_t dos_date, uint16_t dos_time) {
  struct tm t = {};
  t.tm_year = 80 + (dos_date >> 9);
  t.tm_mon = ((dos_date >> 5) & 0x0F) - 1;
  t.tm_mday = dos_date & 0x1F;
  t.tm_hour = dos_time >> 11;
  t.tm_min = (dos_time >> 5) & 0x3F;
  t.tm_sec = (dos_time & 0x1F) * 2;
  // Lets mktime work out whether summer time applies on that date; the 0 from the initialiser
  // would claim it never does.
  t.tm_isdst = -1;
  time_t when = ::mktime(&t);
  if (when == static_cast<time_t>(-1)) return kInvalidFunction;
  struct timespec times[2];
  times[0].tv_sec = when;
  times[0].tv_nsec = 0;
  // futimens takes the access time first and the modification time second; both get the same
  // value.
  times[1] = times[0];
  if (::futimens(handle, times) != 0) return CodeFromErrno(errno);
  return kOk;
}

std::string CurrentDir() {
  std::vector<char> buffer(PATH_MAX + 1);
  // The buffer doubles while the path doesn't fit. Another failure, such as a current directory
  // that has been removed, gives an empty string.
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
  // f_bavail counts the blocks an ordinary user may take, without those reserved for root, and
  // both counts are in units of f_frsize: 1000 blocks of 4096 give 4,096,000 bytes. The cast makes
  // the product 64 bits wide.
  space.free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  space.total_bytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return kOk;
}

namespace {

FileServices*& Installed() {
  static FileServices* installed = nullptr;
  return installed;
}

}  // namespace

HostFileServices& HostFiles() {
  static HostFileServices host;
  return host;
}

// Looked up anew on each call, so a handle opened before UseFileServices goes to the newly
// installed object afterwards. Switch only when no handles are open, or install an object that
// understands the host's handles.
FileServices& Files() {
  FileServices* installed = Installed();
  return installed ? *installed : HostFiles();
}

void UseFileServices(FileServices* services) {
  Installed() = services;
}

uint16_t Create(std::string_view path, Handle& handle) {
  return Files().Create(path, handle);
}
uint16_t Open(std::string_view path, OpenMode mode, Handle& handle) {
  return Files().Open(path, mode, handle);
}
uint16_t OpenAppend(std::string_view path, Handle& handle) {
  return Files().OpenAppend(path, handle);
}
uint16_t Read(Handle handle, void* buffer, size_t count, size_t& done) {
  return Files().Read(handle, buffer, count, done);
}
uint16_t Write(Handle handle, const void* buffer, size_t count, size_t& done) {
  return Files().Write(handle, buffer, count, done);
}
uint16_t Seek(Handle handle, int64_t offset, SeekFrom from, int64_t* new_position) {
  return Files().Seek(handle, offset, from, new_position);
}
uint16_t ReadAt(Handle handle, int64_t offset, void* buffer, size_t count, size_t& done) {
  return Files().ReadAt(handle, offset, buffer, count, done);
}
uint16_t WriteAt(Handle handle, int64_t offset, const void* buffer, size_t count, size_t& done) {
  return Files().WriteAt(handle, offset, buffer, count, done);
}
uint16_t FileSize(Handle handle, int64_t& size) {
  return Files().FileSize(handle, size);
}
uint16_t Truncate(Handle handle, int64_t size) {
  return Files().Truncate(handle, size);
}
uint16_t Close(Handle handle) {
  return Files().Close(handle);
}
uint16_t Commit(Handle handle) {
  return Files().Commit(handle);
}
uint16_t Erase(std::string_view path) {
  return Files().Erase(path);
}
uint16_t CreateNew(std::string_view path, Handle& handle) {
  return Files().CreateNew(path, handle);
}
uint16_t Rename(std::string_view from, std::string_view to) {
  return Files().Rename(from, to);
}
uint16_t Exchange(std::string_view a, std::string_view b) {
  return Files().Exchange(a, b);
}
// Reads this file's own value rather than asking Files(), so an installed object affects it only
// where it passes calls on to the host services.
int LastErrno() {
  return last_errno;
}
uint16_t MakeDir(std::string_view path) {
  return Files().MakeDir(path);
}
uint16_t CommitDirectory(std::string_view path) {
  return Files().CommitDirectory(path);
}
bool FileExists(std::string_view path) {
  return Files().FileExists(path);
}
bool IsDirectory(std::string_view path) {
  return Files().IsDirectory(path);
}
uint16_t SetFileDateTime(Handle handle, uint16_t dos_date, uint16_t dos_time) {
  return Files().SetFileDateTime(handle, dos_date, dos_time);
}

}  // namespace dos

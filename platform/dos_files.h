// File and system services as the programs expect them from DOS: handles,
// DOS error codes (0 = success) and DOS-style paths ("\" is a separator).
// Nothing above platform/ calls the operating system's file functions. The
// file calls go through one FileServices object, the host's unless a program
// or test installs another (a test's fails chosen calls).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

using Handle = int;
inline constexpr Handle kNoHandle = -1;

// DOS error codes the layer reports (errno is mapped to these).
inline constexpr uint16_t kOk = 0;
inline constexpr uint16_t kInvalidFunction = 1;
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kNotEnoughMemory = 8;
inline constexpr uint16_t kDiskReadError = 100;
inline constexpr uint16_t kDiskWriteError = 101;

enum class OpenMode { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class SeekFrom { kStart = 0, kCurrent = 1, kEnd = 2 };

// The host path for a DOS-style path: every "\" becomes "/".
std::string HostPath(std::string_view dos_path);

// The DOS code for an errno value.
uint16_t CodeFromErrno(int err);

// The file services as one interface, each call answering a DOS code.
class FileServices {
 public:
  virtual ~FileServices() = default;
  virtual uint16_t Create(std::string_view path, Handle& handle) = 0;
  virtual uint16_t CreateNew(std::string_view path, Handle& handle) = 0;
  virtual uint16_t Open(std::string_view path, OpenMode mode, Handle& handle) = 0;
  virtual uint16_t OpenAppend(std::string_view path, Handle& handle) = 0;
  virtual uint16_t Read(Handle handle, void* buffer, size_t count, size_t& done) = 0;
  virtual uint16_t Write(Handle handle, const void* buffer, size_t count, size_t& done) = 0;
  virtual uint16_t Seek(Handle handle, int64_t offset, SeekFrom from, int64_t* new_position) = 0;
  virtual uint16_t ReadAt(Handle handle, int64_t offset, void* buffer, size_t count,
                          size_t& done) = 0;
  virtual uint16_t WriteAt(Handle handle, int64_t offset, const void* buffer, size_t count,
                           size_t& done) = 0;
  virtual uint16_t FileSize(Handle handle, int64_t& size) = 0;
  virtual uint16_t Truncate(Handle handle, int64_t size) = 0;
  virtual uint16_t Close(Handle handle) = 0;
  virtual uint16_t Commit(Handle handle) = 0;
  virtual uint16_t Erase(std::string_view path) = 0;
  virtual uint16_t Rename(std::string_view from, std::string_view to) = 0;
  // Swaps the two files' names at once; services that cannot answer
  // kInvalidFunction, and the caller does it another way.
  virtual uint16_t Exchange(std::string_view, std::string_view) { return kInvalidFunction; }
  virtual uint16_t MakeDir(std::string_view path) = 0;
  virtual uint16_t CommitDirectory(std::string_view path) = 0;
  virtual bool FileExists(std::string_view path) = 0;
  virtual bool IsDirectory(std::string_view path) = 0;
  virtual uint16_t SetFileDateTime(Handle handle, uint16_t dos_date, uint16_t dos_time) = 0;
};

// The services on the host's POSIX calls, with errno turned into DOS codes.
class HostFileServices : public FileServices {
 public:
  uint16_t Create(std::string_view path, Handle& handle) override;
  uint16_t CreateNew(std::string_view path, Handle& handle) override;
  uint16_t Open(std::string_view path, OpenMode mode, Handle& handle) override;
  uint16_t OpenAppend(std::string_view path, Handle& handle) override;
  uint16_t Read(Handle handle, void* buffer, size_t count, size_t& done) override;
  uint16_t Write(Handle handle, const void* buffer, size_t count, size_t& done) override;
  uint16_t Seek(Handle handle, int64_t offset, SeekFrom from, int64_t* new_position) override;
  uint16_t ReadAt(Handle handle, int64_t offset, void* buffer, size_t count, size_t& done) override;
  uint16_t WriteAt(Handle handle, int64_t offset, const void* buffer, size_t count,
                   size_t& done) override;
  uint16_t FileSize(Handle handle, int64_t& size) override;
  uint16_t Truncate(Handle handle, int64_t size) override;
  uint16_t Close(Handle handle) override;
  uint16_t Commit(Handle handle) override;
  uint16_t Erase(std::string_view path) override;
  uint16_t Rename(std::string_view from, std::string_view to) override;
  uint16_t Exchange(std::string_view a, std::string_view b) override;
  uint16_t MakeDir(std::string_view path) override;
  uint16_t CommitDirectory(std::string_view path) override;
  bool FileExists(std::string_view path) override;
  bool IsDirectory(std::string_view path) override;
  uint16_t SetFileDateTime(Handle handle, uint16_t dos_date, uint16_t dos_time) override;
};

// The services every call below goes through; the host's until others are
// installed. UseFileServices(nullptr) puts the host's back. The caller keeps
// the installed object alive while it is in use.
FileServices& Files();
void UseFileServices(FileServices* services);
HostFileServices& HostFiles();

// Creates a file (or truncates an existing one) and opens it for reading and
// writing. Mode 0666 less the umask.
uint16_t Create(std::string_view path, Handle& handle);
// Creates a file that does not exist yet, never through a link, and opens it
// for reading and writing (mode 0666 less the umask); an existing name, a
// link included, is refused (kAccessDenied).
uint16_t CreateNew(std::string_view path, Handle& handle);
// Opens an existing file. kWrite and kReadWrite never create it.
uint16_t Open(std::string_view path, OpenMode mode, Handle& handle);
// Opens a file for appending, creating it when missing (the printer file).
uint16_t OpenAppend(std::string_view path, Handle& handle);
// Reads up to count bytes; done < count only at the end of the file.
uint16_t Read(Handle handle, void* buffer, size_t count, size_t& done);
// Writes count bytes; a write that transfers nothing reports kDiskWriteError.
uint16_t Write(Handle handle, const void* buffer, size_t count, size_t& done);
uint16_t Seek(Handle handle, int64_t offset, SeekFrom from, int64_t* new_position = nullptr);
// Positioned transfers: read or write at offset in one system call each (more
// only when the system transfers less), without moving the file position.
// An injected seek fault stands for a failed positioning, as with Seek.
uint16_t ReadAt(Handle handle, int64_t offset, void* buffer, size_t count, size_t& done);
uint16_t WriteAt(Handle handle, int64_t offset, const void* buffer, size_t count, size_t& done);
uint16_t FileSize(Handle handle, int64_t& size);
// Cuts the file to its first size bytes (what DOS does with a write of no
// bytes at that position).
uint16_t Truncate(Handle handle, int64_t size);
uint16_t Close(Handle handle);
// Puts the file's contents and length on disk while it stays open (fsync).
uint16_t Commit(Handle handle);
uint16_t Erase(std::string_view path);
// Renames from over to; a file or link at to is replaced, never followed.
uint16_t Rename(std::string_view from, std::string_view to);
// Swaps the names of two files at once (kInvalidFunction where the file
// system cannot).
uint16_t Exchange(std::string_view a, std::string_view b);
// The host's errno of the last call that failed, for messages that say why
// in the host's words ("No space left on device") where the DOS code says
// less (101).
int LastErrno();
uint16_t MakeDir(std::string_view path);
bool FileExists(std::string_view path);
bool IsDirectory(std::string_view path);
// Puts a directory's entries (files just created or erased) on disk.
uint16_t CommitDirectory(std::string_view path);
// Sets the modification time of an open file from a DOS date and time word.
uint16_t SetFileDateTime(Handle handle, uint16_t dos_date, uint16_t dos_time);

// The absolute path of the current directory, as the host reports it.
std::string CurrentDir();

struct DiskSpace {
  uint64_t free_bytes = 0;
  uint64_t total_bytes = 0;
};
// Free and total space of the file system that holds the current directory.
uint16_t GetDiskSpace(DiskSpace& space);

}  // namespace dos

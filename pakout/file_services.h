// The file services PAKOUT needs from DOS, as an interface: the program runs on
// the host's files (HostFileServices), tests and fuzz targets on files in memory.
// Every call answers with a DOS error code (0 = success), as the DOS calls do.
// This is PAKOUT's own seam rather than the engine's injected file faults: it
// stands for a whole file system (the tests' and fuzz targets' files live only
// in memory behind it, with counted calls), not for failures injected into
// real files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos_files.h"
#include "platform/relative_files.h"

namespace pakout {

// PAKOUT's own code, beyond DOS's: the name is a FIFO, a device or a socket,
// not a file that can be read as an archive.
inline constexpr uint16_t kNotARegularFile = 1930;

class FileServices {
 public:
  virtual ~FileServices() = default;

  // Opens an existing file for reading (deny-none sharing); kNotARegularFile
  // for a FIFO, a device or a socket, which is not opened at all.
  virtual uint16_t Open(std::string_view path, dos::Handle& handle) = 0;
  // Reads up to count bytes; done < count only at the end of the file.
  virtual uint16_t Read(dos::Handle handle, void* buffer, size_t count, size_t& done) = 0;
  virtual uint16_t Write(dos::Handle handle, const void* buffer, size_t count, size_t& done) = 0;
  virtual uint16_t Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from,
                        int64_t* new_position) = 0;
  // Sets the modification time of an open file from a DOS date and time word.
  virtual uint16_t SetFileDateTime(dos::Handle handle, uint16_t dos_date, uint16_t dos_time) = 0;
  virtual uint16_t Close(dos::Handle handle) = 0;
  // Puts bytes held back by a buffering layer into the file.
  virtual uint16_t Flush(dos::Handle /*handle*/) { return dos::kOk; }

  // Output goes into a tree below the current directory, one name at a time
  // inside an open directory (dos::kCurrentDirectory at the top); no call
  // follows a symbolic link that stands at the name it is given.

  // Opens the directory name inside dir, making it when missing and make is
  // set: dos::kSymbolicLink when a link stands there, kAccessDenied for
  // something else that is no directory, kFileNotFound when missing (make
  // not set). The handle is closed with Close.
  virtual uint16_t OpenDirectory(dos::Handle dir, std::string_view name, bool make,
                                 dos::Handle& handle) = 0;
  // Creates the new file name inside dir for writing; dos::kFileExists when the
  // name is taken.
  virtual uint16_t CreateNew(dos::Handle dir, std::string_view name, dos::Handle& handle) = 0;
  // Renames from to to inside dir, replacing a file, link or FIFO called to.
  virtual uint16_t Rename(dos::Handle dir, std::string_view from, std::string_view to) = 0;
  virtual uint16_t Erase(dos::Handle dir, std::string_view name) = 0;
  // True when anything (a file, a directory, a link) has the name inside dir.
  virtual bool Exists(dos::Handle dir, std::string_view name) = 0;
};

// The host's files through the platform layer.
class HostFileServices : public FileServices {
 public:
  uint16_t Open(std::string_view path, dos::Handle& handle) override;
  uint16_t Read(dos::Handle handle, void* buffer, size_t count, size_t& done) override;
  uint16_t Write(dos::Handle handle, const void* buffer, size_t count, size_t& done) override;
  uint16_t Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from,
                int64_t* new_position) override;
  uint16_t SetFileDateTime(dos::Handle handle, uint16_t dos_date, uint16_t dos_time) override;
  uint16_t Close(dos::Handle handle) override;
  uint16_t OpenDirectory(dos::Handle dir, std::string_view name, bool make,
                         dos::Handle& handle) override;
  uint16_t CreateNew(dos::Handle dir, std::string_view name, dos::Handle& handle) override;
  uint16_t Rename(dos::Handle dir, std::string_view from, std::string_view to) override;
  uint16_t Erase(dos::Handle dir, std::string_view name) override;
  bool Exists(dos::Handle dir, std::string_view name) override;
};

}  // namespace pakout

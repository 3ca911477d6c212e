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

namespace pakout {

class FileServices {
 public:
  virtual ~FileServices() = default;

  // Opens an existing file for reading (deny-none sharing).
  virtual uint16_t Open(std::string_view path, dos::Handle& handle) = 0;
  // Creates a file with normal attributes, or truncates an existing one.
  virtual uint16_t Create(std::string_view path, dos::Handle& handle) = 0;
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
  virtual uint16_t MakeDir(std::string_view path) = 0;
  virtual bool IsDirectory(std::string_view path) = 0;
};

// The host's files through the platform layer.
class HostFileServices : public FileServices {
 public:
  uint16_t Open(std::string_view path, dos::Handle& handle) override;
  uint16_t Create(std::string_view path, dos::Handle& handle) override;
  uint16_t Read(dos::Handle handle, void* buffer, size_t count, size_t& done) override;
  uint16_t Write(dos::Handle handle, const void* buffer, size_t count, size_t& done) override;
  uint16_t Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from,
                int64_t* new_position) override;
  uint16_t SetFileDateTime(dos::Handle handle, uint16_t dos_date, uint16_t dos_time) override;
  uint16_t Close(dos::Handle handle) override;
  uint16_t MakeDir(std::string_view path) override;
  bool IsDirectory(std::string_view path) override;
};

}  // namespace pakout

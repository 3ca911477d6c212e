// File services on files held in memory, for tests and fuzz targets: no disk,
// names with "\" or "/" alike (repeated ones as one), directories opened one
// name at a time as the program walks them, counted, and the failures a test
// asks for.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pakout/file_services.h"

namespace pakout_test {

class MemoryFiles : public pakout::FileServices {
 public:
  struct File {
    std::vector<uint8_t> data;
    uint64_t size = 0;  // bytes written, also when data is not kept
    bool dated = false;
    uint16_t dos_date = 0;
    uint16_t dos_time = 0;
  };

  // Adds or replaces a file.
  void Put(const std::string& name, std::vector<uint8_t> data);
  void AddDirectory(const std::string& name) { directories_.insert(Normal(name)); }
  // A name that stands for a symbolic link: never opened as a directory.
  void AddLink(const std::string& name) { links_.insert(Normal(name)); }
  // A name that stands for a FIFO or a device: opening it is refused.
  void AddSpecial(const std::string& name) { specials_.insert(Normal(name)); }
  bool Has(const std::string& name) const { return files_.count(Normal(name)) != 0; }
  const File& Get(const std::string& name) const { return files_.at(Normal(name)); }
  const std::map<std::string, File>& files() const { return files_; }
  const std::set<std::string>& directories() const { return directories_; }

  // When false, written bytes are counted but not kept (fuzzing).
  bool keep_data = true;
  // The next this many opens fail with kAccessDenied.
  int failing_opens = 0;
  // Reads of the named file fail with kDiskReadError after this many bytes.
  std::string failing_read_file;
  uint64_t read_fails_after = 0;
  // Writes fail with kDiskWriteError after this many bytes in all.
  uint64_t write_fails_after = UINT64_MAX;
  int opens = 0;
  int reads = 0;
  int writes = 0;
  // Directories opened (each making one when it is missing counts once).
  int directory_opens = 0;
  int renames = 0;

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

 private:
  struct OpenFile {
    std::string name;
    int64_t position = 0;
  };
  static std::string Normal(std::string_view path);
  bool ParentExists(const std::string& name) const;
  // The path of name inside the open directory dir, or false for a handle
  // that is none.
  bool PathIn(dos::Handle dir, std::string_view name, std::string& path) const;

  std::map<std::string, File> files_;
  std::set<std::string> directories_;
  std::set<std::string> links_;
  std::set<std::string> specials_;
  std::map<dos::Handle, OpenFile> open_;
  std::map<dos::Handle, std::string> open_directories_;
  dos::Handle next_handle_ = 5;
  uint64_t total_written_ = 0;
};

}  // namespace pakout_test

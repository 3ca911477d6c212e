// Buffering beneath PAKOUT's small reads and writes: the walk reads the archive
// in pieces of at most 512 bytes and writes output in blocks of 8,193, which
// this layer gathers into large transfers so that a big member costs few calls.
#pragma once

#include <cstdint>
#include <vector>

#include "pakout/file_services.h"

namespace pakout {

// Wraps another FileServices. One handle at a time has read-ahead (the archive)
// and one has write-behind (the member being written). Buffered output reaches
// the file before that handle's date is set, before it is repositioned and when
// it is closed; a failure found then is the answer of that call.
class BufferedFileServices : public FileServices {
 public:
  static constexpr size_t kReadAhead = 64 * 1024;
  static constexpr size_t kWriteBehind = 256 * 1024;

  explicit BufferedFileServices(FileServices& base);
  ~BufferedFileServices() override;

  uint16_t Open(std::string_view path, dos::Handle& handle) override;
  uint16_t Read(dos::Handle handle, void* buffer, size_t count, size_t& done) override;
  uint16_t Write(dos::Handle handle, const void* buffer, size_t count, size_t& done) override;
  uint16_t Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from,
                int64_t* new_position) override;
  uint16_t SetFileDateTime(dos::Handle handle, uint16_t dos_date, uint16_t dos_time) override;
  uint16_t Close(dos::Handle handle) override;
  uint16_t Flush(dos::Handle handle) override;
  uint16_t OpenDirectory(dos::Handle dir, std::string_view name, bool make,
                         dos::Handle& handle) override;
  uint16_t CreateNew(dos::Handle dir, std::string_view name, dos::Handle& handle) override;
  uint16_t Rename(dos::Handle dir, std::string_view from, std::string_view to) override;
  uint16_t Erase(dos::Handle dir, std::string_view name) override;
  bool Exists(dos::Handle dir, std::string_view name) override { return base_.Exists(dir, name); }

 private:
  // Hands the read-ahead back: the base file is moved to the logical position.
  uint16_t DropReadAhead();
  uint16_t FlushWrites();

  FileServices& base_;
  // Read side: bytes [read_pos_, read_end_) of read_buf_ are the file's bytes
  // from the logical position on; the base file stands at the end of them.
  dos::Handle read_handle_ = dos::kNoHandle;
  std::vector<uint8_t> read_buf_;
  size_t read_pos_ = 0;
  size_t read_end_ = 0;
  // Write side: write_len_ bytes wait for write_handle_.
  dos::Handle write_handle_ = dos::kNoHandle;
  std::vector<uint8_t> write_buf_;
  size_t write_len_ = 0;
};

}  // namespace pakout

// Read-ahead and write-behind over another FileServices.
#include "pakout/buffered_file_services.h"

#include <algorithm>
#include <cstring>

namespace pakout {

// Both buffers get their full size once and keep it; Read and Write take their limits from size().
// The base is held by reference and must outlive this object, whose destructor may still write to
// it.
BufferedFileServices::BufferedFileServices(FileServices& base)
    : base_(base), read_buf_(kReadAhead), write_buf_(kWriteBehind) {}

BufferedFileServices::~BufferedFileServices() {
  // A destructor has no answer to give, so a caller that must know whether the last bytes arrived
  // closes or flushes the handle first.
  FlushWrites();
}

uint16_t BufferedFileServices::Open(std::string_view path, dos::Handle& handle) {
  return base_.Open(path, handle);
}

uint16_t BufferedFileServices::DropReadAhead() {
  if (read_handle_ == dos::kNoHandle) return dos::kOk;
  dos::Handle handle = read_handle_;
  // With read_pos_ 100 and read_end_ 512, 412 bytes are unread and the base file is moved back by
  // 412. The state is cleared before that move, so a failed seek leaves no stale bytes behind.
  size_t unread = read_end_ - read_pos_;
  read_handle_ = dos::kNoHandle;
  read_pos_ = read_end_ = 0;
  if (unread == 0) return dos::kOk;
  return base_.Seek(handle, -static_cast<int64_t>(unread), dos::SeekFrom::kCurrent, nullptr);
}

uint16_t BufferedFileServices::FlushWrites() {
  if (write_handle_ == dos::kNoHandle || write_len_ == 0) return dos::kOk;
  size_t done = 0;
  uint16_t code = base_.Write(write_handle_, write_buf_.data(), write_len_, done);
  // A short write that reports success is turned into an error here, since the rest would
  // otherwise be lost unnoticed.
  if (code == dos::kOk && done < write_len_) code = dos::kDiskWriteError;
  // Emptied on failure too: the failure is reported once and the same bytes are not written again
  // by a later flush.
  write_len_ = 0;
  return code;
}

uint16_t BufferedFileServices::Read(dos::Handle handle, void* buffer, size_t count, size_t& done) {
  done = 0;
  if (handle != read_handle_) {
    if (uint16_t code = DropReadAhead()) return code;
    read_handle_ = handle;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  while (done < count) {
    if (read_pos_ == read_end_) {
      size_t want = count - done;
      // Reached only with the buffer used up, so order is kept. Of 70,000 bytes asked with 100
      // buffered, 100 are copied and the other 69,900 go straight to the caller, as that is at
      // least 65,536.
      if (want >= read_buf_.size()) {
        // A large read gains nothing from the buffer.
        size_t got = 0;
        uint16_t code = base_.Read(handle, out + done, want, got);
        done += got;
        return code;
      }
      size_t got = 0;
      uint16_t code = base_.Read(handle, read_buf_.data(), read_buf_.size(), got);
      read_pos_ = 0;
      read_end_ = got;
      if (code != dos::kOk) return code;
      // Nothing read means the end of the file: the answer is kOk with done below count.
      if (got == 0) break;
    }
    size_t n = std::min(count - done, read_end_ - read_pos_);
    std::memcpy(out + done, read_buf_.data() + read_pos_, n);
    read_pos_ += n;
    done += n;
  }
  return dos::kOk;
}

uint16_t BufferedFileServices::Write(dos::Handle handle, const void* buffer, size_t count,
                                     size_t& done) {
  done = 0;
  if (handle != write_handle_) {
    if (uint16_t code = FlushWrites()) return code;
    write_handle_ = handle;
  }
  // Blocks of 8,193 bytes fit 31 times (253,983); the 32nd would pass 262,144, so the buffer is
  // flushed and that block starts it anew.
  if (write_len_ + count > write_buf_.size()) {
    if (uint16_t code = FlushWrites()) return code;
    if (count >= write_buf_.size()) return base_.Write(handle, buffer, count, done);
  }
  std::memcpy(write_buf_.data() + write_len_, buffer, count);
  write_len_ += count;
  // Means accepted, not yet written: a disk error may only show in a later call.
  done = count;
  return dos::kOk;
}

uint16_t BufferedFileServices::Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from,
                                    int64_t* new_position) {
  if (handle == write_handle_) {
    // The waiting bytes belong at the old position, so they must go out before the file is moved.
    if (uint16_t code = FlushWrites()) return code;
  }
  if (handle == read_handle_ && from == dos::SeekFrom::kCurrent) {
    // A move within the bytes already read ahead needs no call.
    int64_t target = static_cast<int64_t>(read_pos_) + offset;
    // A target equal to read_end_ is allowed and just leaves the buffer used up. Moves backwards
    // work too, as far as the buffer's first byte.
    if (target >= 0 && target <= static_cast<int64_t>(read_end_)) {
      read_pos_ = static_cast<size_t>(target);
      if (new_position == nullptr) return dos::kOk;
      // The base file stands at the end of the buffer, so the unread bytes are taken off its
      // position: at 512 with 362 unread, the answer is 150.
      int64_t base_position = 0;
      uint16_t code = base_.Seek(handle, 0, dos::SeekFrom::kCurrent, &base_position);
      if (code == dos::kOk) {
        *new_position = base_position - static_cast<int64_t>(read_end_ - read_pos_);
      }
      return code;
    }
    // Beyond the buffer: a move relative to the base file's own position.
    offset -= static_cast<int64_t>(read_end_ - read_pos_);
    // From read_pos_ 100 of 512, a move of 1,000 becomes 588 from the base's 512, which lands on
    // 1,100.
    read_handle_ = dos::kNoHandle;
    read_pos_ = read_end_ = 0;
    return base_.Seek(handle, offset, from, new_position);
  }
  if (handle == read_handle_) {
    // A move from the start or end doesn't depend on where the base file stands, so the read-ahead
    // is dropped without moving back first.
    read_handle_ = dos::kNoHandle;
    read_pos_ = read_end_ = 0;
  }
  return base_.Seek(handle, offset, from, new_position);
}

uint16_t BufferedFileServices::SetFileDateTime(dos::Handle handle, uint16_t dos_date,
                                               uint16_t dos_time) {
  if (handle == write_handle_) {
    // Writing after the date is set would stamp the file with the current time again.
    if (uint16_t code = FlushWrites()) return code;
  }
  return base_.SetFileDateTime(handle, dos_date, dos_time);
}

uint16_t BufferedFileServices::Close(dos::Handle handle) {
  uint16_t flushed = dos::kOk;
  if (handle == write_handle_) {
    flushed = FlushWrites();
    // Handle numbers can be reused, so both sides forget this one. The file is closed even when
    // the flush failed, and the flush's error is the one returned.
    write_handle_ = dos::kNoHandle;
  }
  if (handle == read_handle_) {
    read_handle_ = dos::kNoHandle;
    read_pos_ = read_end_ = 0;
  }
  uint16_t code = base_.Close(handle);
  return flushed != dos::kOk ? flushed : code;
}

uint16_t BufferedFileServices::Flush(dos::Handle handle) {
  if (handle != write_handle_) return dos::kOk;
  return FlushWrites();
}

uint16_t BufferedFileServices::OpenDirectory(dos::Handle dir, std::string_view name, bool make,
                                             dos::Handle& handle) {
  return base_.OpenDirectory(dir, name, make, handle);
}

uint16_t BufferedFileServices::CreateNew(dos::Handle dir, std::string_view name,
                                         dos::Handle& handle) {
  return base_.CreateNew(dir, name, handle);
}

// Waiting bytes are tied to a handle, not a name, so a rename needs no flush.
uint16_t BufferedFileServices::Rename(dos::Handle dir, std::string_view from, std::string_view to) {
  return base_.Rename(dir, from, to);
}

uint16_t BufferedFileServices::Erase(dos::Handle dir, std::string_view name) {
  return base_.Erase(dir, name);
}

}  // namespace pakout

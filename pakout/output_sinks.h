// Where the output of a member goes when it goes to no file: nowhere (--test,
// and members read through to find their end), or standard output (--pipe).
// Two handles stand for them beneath the buffering layer; every other call
// goes to the files below.
#pragma once

#include "pakout/file_services.h"
#include "pakout/message_out.h"

namespace pakout {

inline constexpr dos::Handle kDiscardOutput = -300;
inline constexpr dos::Handle kPipeOutput = -301;

class OutputSinks : public FileServices {
 public:
  // pipe receives what is written to kPipeOutput (nullptr: nothing does).
  OutputSinks(FileServices& base, MessageOut* pipe) : base_(base), pipe_(pipe) {}

  uint16_t Open(std::string_view path, dos::Handle& handle) override {
    return base_.Open(path, handle);
  }
  uint16_t Read(dos::Handle handle, void* buffer, size_t count, size_t& done) override {
    return base_.Read(handle, buffer, count, done);
  }
  uint16_t Write(dos::Handle handle, const void* buffer, size_t count, size_t& done) override;
  uint16_t Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from,
                int64_t* new_position) override {
    return base_.Seek(handle, offset, from, new_position);
  }
  uint16_t SetFileDateTime(dos::Handle handle, uint16_t dos_date, uint16_t dos_time) override {
    return IsSink(handle) ? dos::kOk : base_.SetFileDateTime(handle, dos_date, dos_time);
  }
  uint16_t Close(dos::Handle handle) override {
    return IsSink(handle) ? dos::kOk : base_.Close(handle);
  }
  uint16_t Flush(dos::Handle handle) override {
    return IsSink(handle) ? dos::kOk : base_.Flush(handle);
  }
  uint16_t OpenDirectory(dos::Handle dir, std::string_view name, bool make,
                         dos::Handle& handle) override {
    return base_.OpenDirectory(dir, name, make, handle);
  }
  uint16_t CreateNew(dos::Handle dir, std::string_view name, dos::Handle& handle) override {
    return base_.CreateNew(dir, name, handle);
  }
  uint16_t Rename(dos::Handle dir, std::string_view from, std::string_view to) override {
    return base_.Rename(dir, from, to);
  }
  uint16_t Erase(dos::Handle dir, std::string_view name) override { return base_.Erase(dir, name); }
  bool Exists(dos::Handle dir, std::string_view name) override { return base_.Exists(dir, name); }

 private:
  static bool IsSink(dos::Handle h) { return h == kDiscardOutput || h == kPipeOutput; }

  FileServices& base_;
  MessageOut* pipe_;
};

}  // namespace pakout

// File services for tests: every call goes to the host's services, but the
// chosen ones fail with a chosen DOS code, so that error paths can be driven
// without a broken disk. An object installs itself for as long as it lives.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos_files.h"

namespace dos_test {

enum class FileOp {
  kCreate,
  kOpen,
  kRead,
  kWrite,
  kSeek,
  kClose,
  kCommit,
  kErase,
  kMakeDir,
  kRename
};

class FaultyFiles : public dos::FileServices {
 public:
  FaultyFiles() { dos::UseFileServices(this); }
  ~FaultyFiles() override { dos::UseFileServices(nullptr); }
  FaultyFiles(const FaultyFiles&) = delete;
  FaultyFiles& operator=(const FaultyFiles&) = delete;

  // The skip-th next call of op (0 = the very next) fails with code, once.
  void Inject(FileOp op, uint16_t code, int skip = 0) { pending_.push_back({op, code, skip}); }
  void Clear() { pending_.clear(); }
  // Counts one call of op as the file services do: the code it fails with,
  // or 0.
  uint16_t Take(FileOp op) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      if (it->op != op) continue;
      if (it->skip > 0) {
        --it->skip;
        return 0;
      }
      uint16_t code = it->code;
      pending_.erase(it);
      return code;
    }
    return 0;
  }

  uint16_t Create(std::string_view path, dos::Handle& handle) override {
    handle = dos::kNoHandle;
    if (uint16_t fault = Take(FileOp::kCreate)) return fault;
    return host().Create(path, handle);
  }
  uint16_t CreateNew(std::string_view path, dos::Handle& handle) override {
    handle = dos::kNoHandle;
    if (uint16_t fault = Take(FileOp::kCreate)) return fault;
    return host().CreateNew(path, handle);
  }
  uint16_t Open(std::string_view path, dos::OpenMode mode, dos::Handle& handle) override {
    handle = dos::kNoHandle;
    if (uint16_t fault = Take(FileOp::kOpen)) return fault;
    return host().Open(path, mode, handle);
  }
  uint16_t OpenAppend(std::string_view path, dos::Handle& handle) override {
    handle = dos::kNoHandle;
    if (uint16_t fault = Take(FileOp::kOpen)) return fault;
    return host().OpenAppend(path, handle);
  }
  uint16_t Read(dos::Handle handle, void* buffer, size_t count, size_t& done) override {
    done = 0;
    if (uint16_t fault = Take(FileOp::kRead)) return fault;
    return host().Read(handle, buffer, count, done);
  }
  uint16_t Write(dos::Handle handle, const void* buffer, size_t count, size_t& done) override {
    done = 0;
    if (uint16_t fault = Take(FileOp::kWrite)) return fault;
    return host().Write(handle, buffer, count, done);
  }
  uint16_t Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from,
                int64_t* new_position) override {
    if (uint16_t fault = Take(FileOp::kSeek)) return fault;
    return host().Seek(handle, offset, from, new_position);
  }
  // A positioned transfer fails at a seek fault (its positioning) as well as
  // at a read or write fault.
  uint16_t ReadAt(dos::Handle handle, int64_t offset, void* buffer, size_t count,
                  size_t& done) override {
    done = 0;
    if (uint16_t fault = Take(FileOp::kSeek)) return fault;
    if (uint16_t fault = Take(FileOp::kRead)) return fault;
    return host().ReadAt(handle, offset, buffer, count, done);
  }
  uint16_t WriteAt(dos::Handle handle, int64_t offset, const void* buffer, size_t count,
                   size_t& done) override {
    done = 0;
    if (uint16_t fault = Take(FileOp::kSeek)) return fault;
    if (uint16_t fault = Take(FileOp::kWrite)) return fault;
    return host().WriteAt(handle, offset, buffer, count, done);
  }
  uint16_t FileSize(dos::Handle handle, int64_t& size) override {
    return host().FileSize(handle, size);
  }
  // A cut is a write of the file's length.
  uint16_t Truncate(dos::Handle handle, int64_t size) override {
    if (uint16_t fault = Take(FileOp::kWrite)) return fault;
    return host().Truncate(handle, size);
  }
  // A failed close still releases the handle, as DOS does.
  uint16_t Close(dos::Handle handle) override {
    uint16_t fault = Take(FileOp::kClose);
    uint16_t code = host().Close(handle);
    return fault ? fault : code;
  }
  uint16_t Commit(dos::Handle handle) override {
    if (uint16_t fault = Take(FileOp::kCommit)) return fault;
    return host().Commit(handle);
  }
  uint16_t Erase(std::string_view path) override {
    if (uint16_t fault = Take(FileOp::kErase)) return fault;
    return host().Erase(path);
  }
  uint16_t Rename(std::string_view from, std::string_view to) override {
    if (uint16_t fault = Take(FileOp::kRename)) return fault;
    return host().Rename(from, to);
  }
  // A swap of names counts as a rename; with exchange off, the services
  // cannot swap, as some file systems cannot.
  uint16_t Exchange(std::string_view a, std::string_view b) override {
    if (!exchange) return dos::kInvalidFunction;
    if (uint16_t fault = Take(FileOp::kRename)) return fault;
    return host().Exchange(a, b);
  }
  bool exchange = true;
  uint16_t MakeDir(std::string_view path) override {
    if (uint16_t fault = Take(FileOp::kMakeDir)) return fault;
    return host().MakeDir(path);
  }
  uint16_t CommitDirectory(std::string_view path) override { return host().CommitDirectory(path); }
  bool FileExists(std::string_view path) override { return host().FileExists(path); }
  bool IsDirectory(std::string_view path) override { return host().IsDirectory(path); }
  uint16_t SetFileDateTime(dos::Handle handle, uint16_t dos_date, uint16_t dos_time) override {
    return host().SetFileDateTime(handle, dos_date, dos_time);
  }

 private:
  struct Pending {
    FileOp op;
    uint16_t code;
    int skip;
  };
  static dos::HostFileServices& host() { return dos::HostFiles(); }
  std::vector<Pending> pending_;
};

}  // namespace dos_test

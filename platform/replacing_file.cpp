// The replacing file on the DOS file services: a new file beside the final
// name, written, then put on disk and renamed; or, for a device or FIFO that
// the user named, the stream written as it is.
#include "platform/replacing_file.h"

#include <cerrno>
#include <cstring>

#include "platform/fresh_file.h"
#include "platform/named_target.h"

namespace platform {
namespace {

// Always answers false, so a caller can return it directly. An err of 0 is reported as EIO, so a
// failure that left no errno still gets a reason.
bool Fail(std::string* why, const std::string& what, int err) {
  if (why) *why = what + ": " + std::strerror(err ? err : EIO);
  return false;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  Abandon();
}

bool ReplacingFile::Open(std::string_view path, std::string* why) {
  Abandon();
  shown_ = dos::HostPath(path);
  final_ = std::string(path);
  error_ = 0;
  host_errno_ = 0;
  if (dos::CreateFresh(path, temp_, handle_) != dos::kOk) {
    return Fail(why, "cannot write " + shown_, dos::LastErrno());
  }
  return true;
}

bool ReplacingFile::OpenNamed(std::string_view path, std::string* why) {
  Abandon();
  dos::NamedTarget target;
  std::string reason;
  if (!dos::ResolveNamedTarget(path, target, reason)) {
    if (why) *why = reason;
    return false;
  }
  if (target.kind == dos::TargetKind::kReplace) {
    if (!Open(target.path, why)) return false;
    // Open put the resolved target's path in shown_; once it has succeeded, later messages name
    // the path as the user gave it.
    shown_ = std::string(path);
    return true;
  }
  shown_ = std::string(path);
  final_.clear();
  error_ = 0;
  host_errno_ = 0;
  if (dos::OpenNamedStream(target, handle_) != dos::kOk) {
    return Fail(why, "cannot write " + shown_, dos::LastErrno());
  }
  return true;
}

bool ReplacingFile::Write(const void* bytes, size_t count) {
  // The first failure sticks: later writes are refused, so nothing is appended after a gap, and
  // Commit will not put the file in place.
  if (handle_ == dos::kNoHandle || error_) return false;
  size_t done = 0;
  uint16_t code = dos::Write(handle_, bytes, count, done);
  // A short write counts as a failure even when the service answers kOk: 1000 bytes done of 4096
  // asked becomes kDiskWriteError.
  if (code == dos::kOk && done < count) code = dos::kDiskWriteError;
  if (code != dos::kOk) {
    error_ = code;
    // Kept now because Commit reports it only later, after other calls may have changed the last
    // errno.
    host_errno_ = dos::LastErrno();
    return false;
  }
  return true;
}

bool ReplacingFile::Commit(std::string* why) {
  if (handle_ == dos::kNoHandle) return Fail(why, "cannot write " + shown_, EBADF);
  if (error_) {
    const int err = host_errno_;
    Abandon();
    return Fail(why, "cannot write " + shown_, err);
  }
  const dos::Handle handle = handle_;
  // Given up before the close or rename, so that whatever their outcome, a later Abandon cannot
  // close the same handle again; a second Commit fails with EBADF.
  handle_ = dos::kNoHandle;
  if (temp_.empty()) {  // a device or FIFO
    if (dos::Close(handle) != dos::kOk)
      return Fail(why, "cannot write " + shown_, dos::LastErrno());
    return true;
  }
  if (dos::PutInPlace(handle, temp_, final_) != dos::kOk) {
    return Fail(why, "cannot replace " + shown_, dos::LastErrno());
  }
  return true;
}

void ReplacingFile::Abandon() {
  if (!temp_.empty()) {
    dos::DropFresh(handle_, temp_);
  } else if (handle_ != dos::kNoHandle) {
    dos::Close(handle_);
  }
  handle_ = dos::kNoHandle;
}

}  // namespace platform

// Buffered text-file reading and writing with the runtime-error rule.
#include "platform/text_file.h"

#include <cstdio>
#include <cstdlib>

#include "platform/fresh_file.h"
#include "platform/named_target.h"
#include "platform/process_exit.h"

namespace textfile {
namespace {

// Reads and writes text files through memory buffers and turns failed file operations into a
// runtime error that ends the program. Reading goes through Peek, which calls Fill when the buffer
// is used up and stops at a byte 1Ah. A writer gathers text in pending_, Flush hands it to the
// file, and Close settles where it ends up: a non-empty temp_ means a new file must still take the
// name in final_. RuntimeError hands the failure to installed_ending when one is set.
RuntimeEnding installed_ending = nullptr;

}  // namespace

void SetRuntimeEnding(RuntimeEnding ending) {
  installed_ending = ending;
}

[[noreturn]] void RuntimeError(uint16_t code, std::string_view place) {
  RuntimeError(RuntimeFailure{code, place, {}, false, 0});
}

[[noreturn]] void RuntimeError(const RuntimeFailure& failure) {
  if (installed_ending) {
    installed_ending(failure);
    std::abort();  // an ending that returns is a fault of the program
  }
  const uint16_t code = failure.code;
  const std::string_view place = failure.place;
  platform::RunExitHandlers();
  std::fprintf(stderr, "Runtime error %u at %.*s.\n", static_cast<unsigned>(code),
               static_cast<int>(place.size()), place.data());
  std::fflush(nullptr);
  // std::exit does not unwind the stack, so destructors of local readers and writers do not run;
  // cleanup has to happen before this, as in Fail.
  std::exit(code);
}

TextReader::~TextReader() {
  if (IsOpen()) dos::Close(handle_);
}

uint16_t TextReader::Open(std::string_view path, std::string_view place) {
  if (IsOpen()) Close();
  place_ = std::string(place);
  pos_ = len_ = 0;
  read_total_ = 0;
  ended_ = false;
  return dos::Open(path, dos::OpenMode::kRead, handle_);
}

void TextReader::OpenChecked(std::string_view path, std::string_view place) {
  if (uint16_t code = Open(path, place)) RuntimeError(code, place_);
}

void TextReader::Fill() {
  pos_ = 0;
  len_ = 0;
  // An unopened reader counts as ended, so reading from it gives the end of the data and no
  // runtime error.
  if (ended_ || !IsOpen()) {
    ended_ = true;
    return;
  }
  size_t done = 0;
  if (uint16_t code = dos::Read(handle_, buffer_, sizeof buffer_, done)) RuntimeError(code, place_);
  len_ = done;
  read_total_ += static_cast<int64_t>(done);
  if (done == 0) ended_ = true;
}

int TextReader::Peek() {
  if (pos_ >= len_) Fill();
  if (pos_ >= len_) return -1;
  auto byte = static_cast<uint8_t>(buffer_[pos_]);
  // pos_ stays on the 1Ah and len_ is cut back to it. With AB, 1Ah, C the C is not handed out: a
  // further Peek finds the buffer used up, and ended_ keeps Fill from reading on.
  if (byte == 0x1A) {
    ended_ = true;
    len_ = pos_;
    return -1;
  }
  return byte;
}

// The view points into buffer_ and holds only until the next Fill, so it must be used before Peek
// is called again. An ending CR or LF is left unread at pos_.
std::string_view TextReader::NextRun(int& stop) {
  stop = Peek();
  if (stop < 0) return {};
  const size_t from = pos_;
  while (pos_ < len_) {
    const auto byte = static_cast<uint8_t>(buffer_[pos_]);
    if (byte == '\r' || byte == '\n') {
      stop = byte;
      return std::string_view(buffer_ + from, pos_ - from);
    }
    if (byte == 0x1A) {  // the end of the file's data
      ended_ = true;
      len_ = pos_;
      break;
    }
    ++pos_;
  }
  stop = -1;  // the buffer is used up (or the data ended): the caller asks again
  return std::string_view(buffer_ + from, pos_ - from);
}

bool TextReader::AtEnd() {
  return Peek() < 0;
}

bool TextReader::Rewind() {
  if (!IsOpen() || dos::Seek(handle_, 0, dos::SeekFrom::kStart) != dos::kOk) return false;
  pos_ = len_ = 0;
  read_total_ = 0;
  ended_ = false;
  return true;
}

int64_t TextReader::Size() const {
  int64_t size = 0;
  if (!IsOpen() || dos::FileSize(handle_, size) != dos::kOk) return -1;
  return size;
}

bool TextReader::ReadLine(std::string& line, size_t max_chars) {
  line.clear();
  int c = Peek();
  if (c < 0) return false;
  while (c >= 0) {
    ++pos_;
    if (c == '\n') break;
    if (c == '\r') {
      // This Peek may refill the buffer, so a CR that is the last byte of one block still pairs
      // with an LF that starts the next.
      if (Peek() == '\n') ++pos_;
      break;
    }
    // Characters past the limit are read but dropped: with max_chars 4, ABCDEF gives ABCD and the
    // next call starts on the following line.
    if (line.size() < max_chars) line.push_back(static_cast<char>(c));
    c = Peek();
  }
  return true;
}

uint16_t TextReader::Close() {
  if (!IsOpen()) return dos::kOk;
  uint16_t code = dos::Close(handle_);
  handle_ = dos::kNoHandle;
  return code;
}

void TextReader::CloseChecked(std::string_view place) {
  if (uint16_t code = Close()) RuntimeError(code, place);
}

TextWriter::~TextWriter() {
  // A file written anew but never closed keeps the old one in its place.
  if (!temp_.empty()) {
    dos::DropFresh(handle_, temp_);
  } else if (IsOpen()) {
    dos::Close(handle_);
  }
}

void TextWriter::Fail(uint16_t code) {
  // Read first, since the cleanup below may change it.
  const int host_errno = dos::LastErrno();
  if (!temp_.empty()) {
    dos::DropFresh(handle_, temp_);
    handle_ = dos::kNoHandle;
  }
  RuntimeError(RuntimeFailure{code, place_, path_, true, host_errno});
}

void TextWriter::Create(std::string_view path, std::string_view place) {
  place_ = std::string(place);
  path_ = final_ = std::string(path);
  pending_.clear();
  if (uint16_t code = dos::CreateFresh(path, temp_, handle_)) Fail(code);
}

bool TextWriter::CreateNamed(std::string_view path, std::string_view place, std::string& why) {
  dos::NamedTarget target;
  if (!dos::ResolveNamedTarget(path, target, why)) return false;
  if (target.kind == dos::TargetKind::kReplace) {
    Create(target.path, place);
    // Create stored the resolved target in both names. Messages show the path as the user gave it,
    // while final_ keeps the target for Close.
    path_ = std::string(path);
    return true;
  }
  place_ = std::string(place);
  path_ = std::string(path);
  pending_.clear();
  if (uint16_t code = dos::OpenNamedStream(target, handle_)) Fail(code);
  return true;
}

void TextWriter::Append(std::string_view path, std::string_view place) {
  place_ = std::string(place);
  pending_.clear();
  path_ = std::string(path);
  if (uint16_t code = dos::OpenAppend(path, handle_)) Fail(code);
}

void TextWriter::Adopt(dos::Handle handle, std::string_view place) {
  place_ = std::string(place);
  pending_.clear();
  handle_ = handle;
}

void TextWriter::Write(std::string_view text) {
  if (!IsOpen()) RuntimeError(103, place_);  // "File not open"
  pending_.append(text);
  // The size is checked after the text is added whole: 8190 waiting bytes and 10 new ones go out
  // as one write of 8200.
  if (pending_.size() >= 8192) Flush();
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextWriter::Flush() {
  if (!IsOpen() || pending_.empty()) return;
  size_t done = 0;
  uint16_t code = dos::Write(handle_, pending_.data(), pending_.size(), done);
  // A write that takes only part of the bytes but gives no error code, say 8000 of 8192, counts as
  // a disk error.
  if (code == 0 && done < pending_.size()) code = dos::kDiskWriteError;
  pending_.clear();
  if (code) Fail(code);
}

void TextWriter::Close() {
  if (!IsOpen()) return;
  Flush();
  if (!temp_.empty()) {
    const dos::Handle handle = handle_;
    // Cleared before the outcome is known, so the writer counts as closed even when PutInPlace
    // fails.
    handle_ = dos::kNoHandle;
    if (uint16_t code = dos::PutInPlace(handle, temp_, final_)) {
      RuntimeError(RuntimeFailure{code, place_, path_, true, dos::LastErrno()});
    }
    return;
  }
  uint16_t code = dos::Close(handle_);
  handle_ = dos::kNoHandle;
  if (code) Fail(code);
}

}  // namespace textfile

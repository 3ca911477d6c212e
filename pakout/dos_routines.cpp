// The DOS file routines and their error line.
#include "pakout/dos_routines.h"

#include "pakout/member_name.h"

namespace pakout {

// Turns the result codes of FileServices into what the extraction code works with: a usable value,
// or a negative one after the failure has been recorded. Open, OpenDirectory, CreateTemporary and
// Rename first store a current name, and Check puts that name into its error line. A failing Read,
// Write or Seek is therefore reported under the name stored last, whichever handle it was given.
std::string DosErrorReason(uint16_t code) {
  switch (code) {
    case dos::kFileNotFound:
      return "file not found";
    case dos::kPathNotFound:
      return "dir not found";
    case dos::kTooManyOpenFiles:
      return "too many open files";
    case dos::kAccessDenied:
      return "access denied";
    case kNotARegularFile:
      return "not a regular file";
    default:
      return std::to_string(code);
  }
}

DosRoutines::DosRoutines(FileServices& files, MessageOut& screen)
    : files_(files), screen_(screen) {}

// The cast matters where char is signed: without it, bytes from 80h up would compare as negative
// and be stripped too. Leading blanks stay.
void DosRoutines::SetCurrentName(std::string_view name) {
  // Trailing blanks and control characters are no part of a DOS name.
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) name.remove_suffix(1);
  current_name_ = name.empty() ? std::string("Nul") : std::string(name);
}

// Success leaves last_error_ as it was. ExtractMember compares errors_reported_ before and after a
// member, so one failure counted here keeps that member from counting as extracted.
bool DosRoutines::Check(uint16_t code) {
  if (code == dos::kOk) return true;
  last_error_ = code;
  ++errors_reported_;
  screen_.Line(" DOS error [" + DosErrorReason(code) + "] on file [" + ShownName(current_name_) +
               "] ");
  return false;
}

dos::Handle DosRoutines::Open(std::string_view name) {
  SetCurrentName(name);
  dos::Handle handle = dos::kNoHandle;
  uint16_t code = files_.Open(name, handle);
  // Check is bypassed, so the code is kept but no line is written or counted.
  if (code != dos::kOk) {
    last_error_ = code;
    return -1;
  }
  return handle;
}

dos::Handle DosRoutines::OpenDirectory(dos::Handle dir, std::string_view component, bool make,
                                       std::string_view path) {
  SetCurrentName(path);
  dos::Handle handle = dos::kNoHandle;
  uint16_t code = files_.OpenDirectory(dir, component, make, handle);
  // Tested before Check, which would write a line and count an error for it.
  if (code == dos::kSymbolicLink) return kThroughLink;
  // Only a directory above can be missing, which DOS reports as such.
  if (code == dos::kFileNotFound) code = dos::kPathNotFound;
  return Check(code) ? handle : -1;
}

dos::Handle DosRoutines::CreateTemporary(dos::Handle dir, std::string_view name,
                                         std::string& temporary) {
  SetCurrentName(name);
  // A name no member is likely to have; should one have it, the next is tried.
  constexpr int kAttempts = 100;
  uint16_t code = dos::kOk;
  for (int i = 0; i < kAttempts; ++i) {
    temporary = ".pakout-" + std::to_string(i) + ".tmp";
    dos::Handle handle = dos::kNoHandle;
    code = files_.CreateNew(dir, temporary, handle);
    if (code == dos::kOk) return handle;
    // Only a taken name is worth another try: if .pakout-0.tmp exists, .pakout-1.tmp follows. When
    // all 100 are taken, code is still kFileExists after the loop.
    if (code != dos::kFileExists) break;
  }
  if (code == dos::kFileNotFound) code = dos::kPathNotFound;
  if (code == dos::kFileExists) code = dos::kAccessDenied;
  Check(code);
  return -1;
}

int DosRoutines::Rename(dos::Handle dir, std::string_view from, std::string_view to,
                        std::string_view name) {
  SetCurrentName(name);
  uint16_t code = files_.Rename(dir, from, to);
  // DosErrorReason has no words for kFileExists and would show a bare number.
  if (code == dos::kFileExists) code = dos::kAccessDenied;
  return Check(code) ? 0 : -1;
}

void DosRoutines::Erase(dos::Handle dir, std::string_view file) {
  // The result is dropped because ExtractMember also erases names that may not exist, which must
  // not count as an error.
  files_.Erase(dir, file);
}

int64_t DosRoutines::Read(dos::Handle handle, void* buffer, size_t count) {
  size_t done = 0;
  if (!Check(files_.Read(handle, buffer, count, done))) {
    ++input_errors_;
    return -1;
  }
  return static_cast<int64_t>(done);
}

int64_t DosRoutines::Write(dos::Handle handle, const void* buffer, size_t count) {
  size_t done = 0;
  uint16_t code = files_.Write(handle, buffer, count, done);
  // A call can succeed and still write less, say 1000 of 4096 bytes; that becomes an error here.
  if (code == dos::kOk && done < count) code = dos::kDiskWriteError;
  if (!Check(code)) return -1;
  return static_cast<int64_t>(done);
}

int DosRoutines::Flush(dos::Handle handle) {
  return Check(files_.Flush(handle)) ? 0 : -1;
}

int64_t DosRoutines::Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from) {
  int64_t position = 0;
  if (!Check(files_.Seek(handle, offset, from, &position))) {
    ++input_errors_;
    return -1;
  }
  return position;
}

int DosRoutines::SetDateTime(dos::Handle handle, uint16_t dos_date, uint16_t dos_time) {
  return Check(files_.SetFileDateTime(handle, dos_date, dos_time)) ? 0 : -1;
}

void DosRoutines::Close(dos::Handle handle) {
  files_.Close(handle);
}

}  // namespace pakout

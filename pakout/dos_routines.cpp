// The DOS file routines and their error line.
#include "pakout/dos_routines.h"

namespace pakout {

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
    default:
      return std::to_string(code);
  }
}

DosRoutines::DosRoutines(FileServices& files, MessageOut& screen)
    : files_(files), screen_(screen) {}

void DosRoutines::SetCurrentName(std::string_view name) {
  // Trailing blanks and control characters are no part of a DOS name.
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) name.remove_suffix(1);
  current_name_ = name.empty() ? std::string("Nul") : std::string(name);
}

bool DosRoutines::Check(uint16_t code) {
  if (code == dos::kOk) return true;
  last_error_ = code;
  ++errors_reported_;
  screen_.Line(" DOS error [" + DosErrorReason(code) + "] on file [" + current_name_ + "] ");
  return false;
}

dos::Handle DosRoutines::Open(std::string_view name) {
  SetCurrentName(name);
  dos::Handle handle = dos::kNoHandle;
  uint16_t code = files_.Open(name, handle);
  if (code != dos::kOk) {
    last_error_ = code;
    return -1;
  }
  return handle;
}

dos::Handle DosRoutines::Create(std::string_view name) {
  SetCurrentName(name);
  dos::Handle handle = dos::kNoHandle;
  uint16_t code = files_.Create(name, handle);
  // Creating makes the file itself, so "not found" can only mean a directory
  // of the path is missing, which DOS reports as such.
  if (code == dos::kFileNotFound) code = dos::kPathNotFound;
  return Check(code) ? handle : -1;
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

int DosRoutines::MakeDir(std::string_view name) {
  SetCurrentName(name);
  uint16_t code = files_.MakeDir(name);
  if (code == dos::kOk || files_.IsDirectory(name)) return 0;
  if (code == dos::kFileNotFound) code = dos::kPathNotFound;
  return Check(code) ? 0 : -1;
}

}  // namespace pakout

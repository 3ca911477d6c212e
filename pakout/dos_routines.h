// PAKOUT's DOS file routines: create, read, write, reposition and set-date
// report a failure with the line " DOS error [reason] on file [name] " and
// answer -1; open and close report nothing. The name in that line is the one
// most recently given to an open or create (the current name), with control
// characters shown as "?".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pakout/file_services.h"
#include "pakout/message_out.h"

namespace pakout {

// The reason shown for a DOS error code: the four common ones in words, any
// other in decimal.
std::string DosErrorReason(uint16_t code);

class DosRoutines {
 public:
  DosRoutines(FileServices& files, MessageOut& screen);

  // The handle, or -1 when the file cannot be opened (nothing is written).
  dos::Handle Open(std::string_view name);
  // The handle of the directory component inside dir (made when missing and
  // make is set), or -1 after the error line, or kThroughLink (no line) when
  // a symbolic link stands at the name. path names the directory in the line.
  dos::Handle OpenDirectory(dos::Handle dir, std::string_view component, bool make,
                            std::string_view path);
  // A new file inside dir under a name of its own, given back in temporary:
  // the handle, or -1 after the error line, which names name (the file it
  // will become).
  dos::Handle CreateTemporary(dos::Handle dir, std::string_view name, std::string& temporary);
  // Renames from over to inside dir: 0, or -1 after the error line, which
  // names name.
  int Rename(dos::Handle dir, std::string_view from, std::string_view to, std::string_view name);
  // Removes a file inside dir; nothing is written on a failure.
  void Erase(dos::Handle dir, std::string_view file);
  // The number of bytes read (fewer only at the end of the file), or -1.
  int64_t Read(dos::Handle handle, void* buffer, size_t count);
  // The number of bytes written, or -1; a short write is a failure.
  int64_t Write(dos::Handle handle, const void* buffer, size_t count);
  // Puts buffered output into the file: 0, or -1 (a write failure).
  int Flush(dos::Handle handle);
  // The new position, or -1.
  int64_t Seek(dos::Handle handle, int64_t offset, dos::SeekFrom from);
  // 0, or -1.
  int SetDateTime(dos::Handle handle, uint16_t dos_date, uint16_t dos_time);
  void Close(dos::Handle handle);

  static constexpr dos::Handle kThroughLink = -2;

  // The code of the last call that failed (also of a failed open).
  uint16_t last_error() const { return last_error_; }
  // How many error lines have been written.
  int errors_reported() const { return errors_reported_; }
  // How many reads or repositionings failed: PAKOUT reads and moves in the
  // archive only, so these say the archive could not be read.
  int input_errors() const { return input_errors_; }
  const std::string& current_name() const { return current_name_; }
  // The files beneath, for reads that report no failure of their own.
  FileServices& files() { return files_; }

 private:
  void SetCurrentName(std::string_view name);
  // Writes the error line for code (when not 0); true when the call succeeded.
  bool Check(uint16_t code);

  FileServices& files_;
  MessageOut& screen_;
  std::string current_name_ = "Nul";
  uint16_t last_error_ = dos::kOk;
  int errors_reported_ = 0;
  int input_errors_ = 0;
};

}  // namespace pakout

// A file written whole beside its final name and put in its place only when
// it is complete: a new file (platform/fresh_file.h), put on disk, then
// renamed over the old one. A reader sees the old file or the new one, never
// a part of either; a link at the final name is replaced, never followed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace platform {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // a file never committed is removed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Starts the new file for PATH (a DOS-style path; "\" separates), a file
  // the program names itself.
  bool Open(std::string_view path, std::string* why);
  // The same for a path the user named (platform/named_target.h): a regular
  // file, or the one a link leads to, is replaced; a device or FIFO is
  // written into; "-" is standard output; anything else is refused.
  bool OpenNamed(std::string_view path, std::string* why);
  // Appends bytes; a failure is kept and reported by Commit.
  bool Write(const void* bytes, size_t count);
  // Puts the file on disk and renames it over PATH (or closes the stream).
  bool Commit(std::string* why);
  // Removes the new file; PATH stays as it was.
  void Abandon();

 private:
  dos::Handle handle_ = dos::kNoHandle;
  uint16_t error_ = 0;
  int host_errno_ = 0;
  std::string shown_;  // the path as named, for messages
  std::string final_, temp_;
};

}  // namespace platform

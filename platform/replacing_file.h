// A file written whole beside its final name and put in its place only when
// it is complete: a temporary file, put on disk, then renamed over the old
// one. A reader sees the old file or the new one, never a part of either.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // a file never committed is removed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates PATH.tmp (a DOS-style path; "\" separates).
  bool Open(std::string_view path, std::string* why);
  // Appends bytes; a failure is kept and reported by Commit.
  bool Write(const void* bytes, size_t count);
  // Puts the file on disk and renames it over PATH.
  bool Commit(std::string* why);
  // Removes the temporary file; PATH stays as it was.
  void Abandon();

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string path_, temp_;
};

}  // namespace platform

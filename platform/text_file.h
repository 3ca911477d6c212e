// Text files as the programs use them: lines ended by CR LF, a byte 1Ah ends
// reading, a file to be written is written anew and takes its name only when
// it is whole. A failing operation on a checked text file ends the program
// with "Runtime error N at PLACE." and the DOS error number as exit code,
// after the exit handlers have run (so the terminal is restored before the
// line is written to standard error); a program may install its own ending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace textfile {

// What failed, for a program's own ending of a runtime error.
struct RuntimeFailure {
  uint16_t code = 0;       // the DOS error
  std::string_view place;  // the routine, as the runtime error names it
  std::string_view path;   // the file, when one is known
  bool writing = false;
  int host_errno = 0;  // the host's reason, 0 when unknown
};

// Ends the program: runs the exit handlers, writes "Runtime error <code> at
// <place>." and a line end to standard error, exits with code. With an
// ending installed, that runs instead (and must not return).
[[noreturn]] void RuntimeError(uint16_t code, std::string_view place);
[[noreturn]] void RuntimeError(const RuntimeFailure& failure);
using RuntimeEnding = void (*)(const RuntimeFailure& failure);
void SetRuntimeEnding(RuntimeEnding ending);

// Reads lines from a text file through a buffer of its own.
class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();

  // Opens the file for reading; the DOS code, 0 on success. A later read
  // error is a runtime error at place.
  uint16_t Open(std::string_view path, std::string_view place = "TextReader");
  // As Open, but a failure is a runtime error at place.
  void OpenChecked(std::string_view path, std::string_view place);
  bool IsOpen() const { return handle_ != dos::kNoHandle; }

  // Reads the next line into line, keeping at most max_chars characters and
  // skipping the rest of a longer line. A line ends at CR LF, at LF alone, or
  // at the end of the file; a byte 1Ah ends the file. Answers false (line
  // empty) when nothing is left to read. A read error is a runtime error at
  // the place given when the file was opened.
  bool ReadLine(std::string& line, size_t max_chars = SIZE_MAX);
  // Reads the next line as ReadLine does, handing it to piece in runs of
  // the buffer instead of keeping it, so that a line of any length costs no
  // memory (line ends are not handed over). False when nothing is left.
  template <typename Piece>
  bool ReadLinePieces(Piece&& piece);
  // True when no further line can be read.
  bool AtEnd();
  // Goes back to the file's first byte, for a job that reads a file twice;
  // false (nothing changed) when the file cannot be positioned, as a pipe.
  bool Rewind();
  // The bytes read through so far, and the file's size (-1 when unknown).
  int64_t BytesRead() const { return read_total_ - static_cast<int64_t>(len_ - pos_); }
  int64_t Size() const;

  uint16_t Close();
  void CloseChecked(std::string_view place);

 private:
  // The run of the buffer from pos_ up to the next CR, LF or the end of the
  // data; the byte that ends it (-1 at the end) in stop.
  std::string_view NextRun(int& stop);

  // The next byte, or -1 at the end of the data (physical end or 1Ah).
  int Peek();
  void Fill();

  dos::Handle handle_ = dos::kNoHandle;
  std::string place_ = "TextReader";
  char buffer_[8192];
  size_t pos_ = 0;
  size_t len_ = 0;
  int64_t read_total_ = 0;
  bool ended_ = false;
};

// Writes a text file through a buffer of its own; every failure is a runtime
// error at the place given to Create.
class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter();

  // Writes the file anew: a new file beside it, which Close renames over
  // it (a link there is replaced, never followed). Until then, and after
  // any failure, the old file stays as it was.
  void Create(std::string_view path, std::string_view place);
  // Opens a path the user named as other tools do (platform/named_target.h):
  // a regular file replaced as Create does, a device or FIFO written into,
  // "-" standard output. False with why when the path cannot take output.
  bool CreateNamed(std::string_view path, std::string_view place, std::string& why);
  // Opens a device or file for appending, creating it when missing.
  void Append(std::string_view path, std::string_view place);
  // Takes over an open handle (the printer device); Close closes it.
  void Adopt(dos::Handle handle, std::string_view place);
  bool IsOpen() const { return handle_ != dos::kNoHandle; }

  void Write(std::string_view text);
  // Writes text followed by CR LF.
  void WriteLine(std::string_view text = {});
  // Hands everything written so far to the file.
  void Flush();
  // Puts everything on disk; a file written anew then takes its name.
  void Close();

 private:
  [[noreturn]] void Fail(uint16_t code);

  dos::Handle handle_ = dos::kNoHandle;
  std::string place_;
  std::string path_;   // as the caller named it, for messages
  std::string final_;  // the name a file written anew takes at Close
  std::string temp_;   // the new file while one is being written
  std::string pending_;
};

template <typename Piece>
bool TextReader::ReadLinePieces(Piece&& piece) {
  if (Peek() < 0) return false;
  for (;;) {
    int stop = -1;
    std::string_view run = NextRun(stop);
    if (!run.empty()) piece(run);
    if (stop == '\n') {
      ++pos_;
      return true;
    }
    if (stop == '\r') {
      ++pos_;
      if (Peek() == '\n') ++pos_;
      return true;
    }
    if (Peek() < 0) return true;  // the end of the data ends the line
  }
}

}  // namespace textfile

// The engine's error codes and texts, and EngineFatal: the stop after any
// engine error but a failed open. The engine writes the VACCESS.ERR log and
// hands the rest to the handler the program installed (POSTROLL shows the
// error box, postroll-tool writes to standard error, tests throw or record).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

// The exit code of a stop through EngineFatal (the BSD "internal software
// error"), so that whoever started the program knows it did not end well.
inline constexpr int kEngineFatalExitCode = 70;

// DOS and I/O result codes the engine reports itself.
inline constexpr uint16_t kDiskReadError = 100;  // a slot at or past the end of the file
inline constexpr uint16_t kDiskWriteError = 101;
inline constexpr uint16_t kFileNotOpen = 103;
// The engine's own codes.
inline constexpr uint16_t kRecordTooLarge = 1000;
inline constexpr uint16_t kRecordTooSmall = 1001;
inline constexpr uint16_t kKeyTooLong = 1002;
inline constexpr uint16_t kRecordSizeMismatch = 1003;
inline constexpr uint16_t kPageSizeMismatch = 1004;
inline constexpr uint16_t kNoPageStackMemory = 1005;
inline constexpr uint16_t kIndexDamaged = 1006;
inline constexpr uint16_t kDataFileDamaged = 1007;

// The message text for a code; empty for a code without one.
std::string_view ErrorText(uint16_t code);

// What a fatal stop hands to the installed handler once the log is written.
struct FatalReport {
  uint16_t error = 0;          // EngineError
  std::string_view text;       // "1003: Data File created with different record size"
  std::string_view file_name;  // empty when no file is involved
  int32_t record = 0;
  bool logged = false;  // VACCESS.ERR holds the whole log
};
// Shows or records a fatal stop. When it returns, the program ends with
// kEngineFatalExitCode; a test's handler may throw instead.
using FatalHandler = std::function<void(const FatalReport&)>;

// Installs the handler every later fatal stop calls; an empty one (the
// default) leaves the log alone to tell what happened.
void SetFatalHandler(FatalHandler handler);

// Logs EngineError with the file name (empty for none) and record number
// involved, calls the installed handler and ends the program with
// kEngineFatalExitCode. Nothing is written back or closed first.
[[noreturn]] void EngineFatal(std::string_view file_name, int32_t record);

}  // namespace engine

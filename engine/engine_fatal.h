// The engine's error codes and texts, and EngineFatal: the stop after any
// engine error but a failed open, with the VACCESS.ERR log and the error box.
#pragma once

#include <cstdint>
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

// Shows and logs EngineError with the file name (empty for none) and record
// number involved, waits for a key and ends the program with
// kEngineFatalExitCode. Nothing is written back or closed first.
[[noreturn]] void EngineFatal(std::string_view file_name, int32_t record);

}  // namespace engine

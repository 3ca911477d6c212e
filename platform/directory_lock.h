// One writer per data directory: an advisory lock on a small file in the
// directory, held for as long as the program runs. A second POSTROLL, or a
// postroll-tool command that changes lists, finds it taken and stops before
// it touches any file.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kLockFileName = ".postroll.lock";

// Takes the lock of the directory dir ("." for the current one). Answers
// true when this process holds it now; false with a message in *why when
// another process holds it or it cannot be taken. The lock lasts until the
// process ends.
bool LockDataDirectory(std::string_view dir, std::string* why);

}  // namespace platform

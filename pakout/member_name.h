// Member names as PAKOUT uses them: the DOS form of the name, the test that it
// stays inside the current directory, and the form shown on the screen.
#pragma once

#include <string>
#include <string_view>

namespace pakout {

// The name as DOS takes it: up to the first NUL, without trailing blanks and
// control characters.
std::string DosName(std::string_view raw);

// True for a name ending in a directory separator ("/" or "\"): a directory
// entry, not a file.
bool IsDirectoryEntry(std::string_view name);

// True when creating the name would reach outside the current directory: it
// starts at the root or a drive ("/x", "\x", "C:x"), or a part of it is "..".
bool LeavesCurrentDirectory(std::string_view name);

// The name for the screen, with control characters shown as "?" so that a name
// cannot drive the terminal.
std::string ShownName(std::string_view name);

}  // namespace pakout

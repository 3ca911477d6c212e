// Member names as PAKOUT uses them: the DOS form of the name, the test that it
// stays inside the current directory, and the form shown on the screen.
#pragma once

#include <cstdint>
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

// The longest part of a name (between separators) that a file system takes.
inline constexpr size_t kMaxNamePart = 255;
// True when a part of the name is longer than kMaxNamePart bytes.
bool HasLongPart(std::string_view name);

// The file name for a member's stored name: its DOS form, in UTF-8. A name
// is in code page 437 unless the member's flag bit 11 says it is UTF-8
// already; CP437's letters and signs from 80h up become their UTF-8 form,
// the bytes below stay as they are.
std::string MemberFileName(std::string_view raw, uint16_t flags);

// A UTF-8 name for the screen, with control characters (C0, DEL and C1) and
// bytes that are not UTF-8 shown as "?", so that a name cannot drive the
// terminal.
std::string ShownName(std::string_view name);

}  // namespace pakout

// File services relative to an open directory, for a program that writes a
// tree of files below the current directory and must never follow a symbolic
// link on the way: each call takes one name (no separators) inside a directory
// handle, and no call follows a link that stands at that name.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_files.h"

namespace dos {

// The current directory as a directory handle.
inline constexpr Handle kCurrentDirectory = -100;

// DOS's code for "file exists" (a create that must make a new file).
inline constexpr uint16_t kFileExists = 80;
// Our own code, beyond DOS's: the name is a symbolic link.
inline constexpr uint16_t kSymbolicLink = 1921;

// Opens the directory name inside dir, making it first when it is missing and
// make is set. kSymbolicLink when a link stands at the name (whatever it
// points to); kAccessDenied when something other than a directory does;
// kFileNotFound when it is missing and make is not set.
uint16_t OpenDirectoryAt(Handle dir, std::string_view name, bool make, Handle& handle);

// Creates a new file name inside dir for writing (mode 0666 less the umask);
// kFileExists when anything, a link included, already has the name.
uint16_t CreateNewAt(Handle dir, std::string_view name, Handle& handle);

// Gives the file from (inside dir) the name to (inside dir), in one step,
// replacing whatever non-directory has that name: a link or a FIFO there is
// replaced itself, never followed or opened.
uint16_t RenameAt(Handle dir, std::string_view from, std::string_view to);

// Removes the file name inside dir (a link itself, not what it points to).
uint16_t EraseAt(Handle dir, std::string_view name);

}  // namespace dos

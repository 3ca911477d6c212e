// Files written anew: a new file of a name nobody can guess, made beside the
// final one (never through a link, never onto a file that exists), put on
// disk and renamed over the final name only when it is whole. A failure
// leaves the old file as it was; a link at the final name is replaced by the
// new file, never followed.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace dos {

// Creates the new file beside path (a DOS-style path); temp receives its
// name. Until PutInPlace or DropFresh it is removed should the program end.
uint16_t CreateFresh(std::string_view path, std::string& temp, Handle& handle);

// Puts the file on disk, closes it and renames it over path; on failure the
// new file is removed and path is as it was.
uint16_t PutInPlace(Handle handle, std::string& temp, std::string_view path);

// Closes and removes a new file that was not finished.
void DropFresh(Handle handle, std::string& temp);

// For a file that is written as it goes and must be readable however the
// program ends (a log): removes the file or link that has the name, then
// creates a new file there, never through a link (a link put there in
// between makes the create fail).
uint16_t CreateAnew(std::string_view path, Handle& handle);

// A scratch file for a job's own use: made beside path as CreateFresh makes
// a new file, its name removed at once, so that it is gone when the handle
// is closed or the program ends in any way, a kill included.
uint16_t CreateScratch(std::string_view path, Handle& handle);

// The name CreateFresh gives a new file for path: the same directory and
// name, a random part and ".tmp".
std::string FreshNameFor(std::string_view path);

}  // namespace dos

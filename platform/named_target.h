// Where output to a path that the user named goes, as other tools write it:
// a regular file (or a link to one: the file it leads to) or a name not yet
// taken is replaced whole through a new file beside it; a character device
// or a FIFO is written into, in order, and never removed or replaced; "-" is
// standard output; anything else (a directory, a socket, a block device, a
// link that leads nowhere) is refused with the reason.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace dos {

enum class TargetKind {
  kReplace,         // a new file put in place of path when whole
  kWriteInto,       // a device or FIFO, opened for writing as it is
  kStandardOutput,  // "-"
};

struct NamedTarget {
  TargetKind kind = TargetKind::kReplace;
  std::string path;  // kReplace: the file to replace (a link's own target)
};

// Finds what path names; false with why ("x is a directory") when it is
// nothing output can go to, or its directory does not exist.
bool ResolveNamedTarget(std::string_view path, NamedTarget& target, std::string& why);

// Opens a kWriteInto or kStandardOutput target for writing (standard output
// as a handle of its own, so closing it leaves the program's open).
uint16_t OpenNamedStream(const NamedTarget& target, Handle& handle);

}  // namespace dos

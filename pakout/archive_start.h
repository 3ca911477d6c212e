// Finding the first member of an archive that does not start with one, such as
// a self-extracting archive with a program in front: the end record's central
// directory names where the first local header lies.
#pragma once

#include <cstdint>

#include "pakout/dos_routines.h"

namespace pakout {

// The position of the first local header, or -1 when the end record and the
// central directory do not lead to one.
int64_t FindFirstLocalHeader(DosRoutines& dos, dos::Handle archive);

}  // namespace pakout

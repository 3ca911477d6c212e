// Finding the first member of an archive that does not start with one, such as
// a self-extracting archive with a program in front: the end record's central
// directory names where the first local header lies.
#pragma once

#include <cstdint>

#include "pakout/dos_routines.h"

namespace pakout {

struct ArchiveStart {
  // The position of the first local header, or -1 when the end record and
  // the central directory do not lead to one.
  int64_t first_local_header = -1;
  // Whether an end record was found at all.
  bool end_record_found = false;
};

ArchiveStart FindFirstLocalHeader(DosRoutines& dos, dos::Handle archive);

}  // namespace pakout

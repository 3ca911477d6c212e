// The archive walk: from the first byte, record after record by signature,
// extracting each member at its local header. The central directory is read
// past, never used; the end record ends the walk.
#pragma once

#include "pakout/dos_routines.h"
#include "pakout/message_out.h"

namespace pakout {

// Walks the open archive; true when every member met was extracted whole and
// the walk ended at the end record or the end of the file.
bool WalkArchive(DosRoutines& dos, dos::Handle archive, MessageOut& screen);

}  // namespace pakout

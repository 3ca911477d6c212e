// Repairing a data file after a run that did not close it: the deleted-slot
// chain is rebuilt from the slots' status fields (0 in a live record, a chain
// link in a deleted one), so that no later AddRec can reuse a live slot.
#pragma once

#include "engine/data_file.h"

namespace store {

// Whether the header's deleted-slot chain can be followed: no chain (-1), or
// a head inside the file whose slot holds a link, not a live record's 0. A
// header from a copy taken while a program ran, or from a backup of another
// moment, can name a live slot: the next AddRec would then stop the program.
bool FreeChainHeadSound(engine::RecordFile& file);

// Links every deleted slot into a fresh chain (lowest slot first) and writes
// the header. The file is open; live records are not touched.
void RebuildFreeChain(engine::RecordFile& file);

}  // namespace store

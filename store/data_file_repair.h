// Repairing a data file after a run that did not close it: the deleted-slot
// chain is rebuilt from the slots' status fields (0 in a live record, a chain
// link in a deleted one), so that no later AddRec can reuse a live slot.
#pragma once

#include "engine/data_file.h"

namespace store {

// Links every deleted slot into a fresh chain (lowest slot first) and writes
// the header. The file is open; live records are not touched.
void RebuildFreeChain(engine::RecordFile& file);

}  // namespace store

// Repairing a data file after a run that did not close it: the deleted-slot
// chain is rebuilt from the slots' status fields (0 in a live record, a chain
// link in a deleted one), so that no later AddRec can reuse a live slot; and
// the bytes of a slot that a full disk left half written are cut off.
#pragma once

#include "engine/data_file.h"

namespace store {

// Whether the header's deleted-slot chain can be followed: no chain (-1), or
// a head inside the file whose slot holds a link, not a live record's 0. A
// header from a copy taken while a program ran, or from a backup of another
// moment, can name a live slot: the next AddRec would then stop the program.
bool FreeChainHeadSound(engine::RecordFile& file);

// Cuts the file back to its last whole slot. An append that the disk had no
// room for leaves part of a slot at the end; its AddRec stopped the program,
// so the slot never held a record, and the slots before it are whole. Left
// there, the file's length is not header plus whole slots until the next
// append happens to cover it. The file is open.
void CutPartialSlot(engine::RecordFile& file);

// Cuts a partial slot, links every deleted slot into a fresh chain (lowest
// slot first) and writes the header. The file is open; live records are not
// touched.
void RebuildFreeChain(engine::RecordFile& file);

}  // namespace store

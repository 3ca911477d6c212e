// The record tail: QueueRec of a record after the last slot of a data file
// leaves its bytes here, and records that follow one another there are
// written together, one write for up to kTailBytes, instead of one write
// each. They go out before any other transfer of that file (a read, a write
// over a slot, the header at a flush or close, a run of slots read), when a
// record of another file or one that does not follow comes, and when the
// tail is full. The file's SlotCount counts them from the start, so that
// every answer stays what one write per record gives. Records waiting at a
// fatal stop or a hard stop are lost, as the changed index pages in the page
// stack are: what was flushed stays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/index_page.h"

namespace engine {

struct RecordFile;

// Room for 131 records of 497 bytes.
inline constexpr size_t kTailBytes = size_t{64} << 10;

struct RecordTail {
  RecordFile* owner = nullptr;  // nullptr while nothing waits
  DataRef first = 0;            // the slot of the first record waiting
  int32_t count = 0;
  uint8_t bytes[kTailBytes];
};

// Takes the record for slot when it is the slot after the file's last one
// on disk and after the records waiting (the tail writes and starts again
// for another file); false when the caller must write it itself, after
// WriteTail.
bool TailRecord(RecordFile& file, DataRef slot, const void* record);
// Writes the file's waiting records, if it has any.
void WriteTail(RecordFile& file);
// Forgets every record waiting (start-up, a fatal stop).
void ForgetTail();
// Forgets the file's waiting records (a control block bound again without a
// close: its records have no file left to go to).
void ForgetTailOf(const RecordFile& file);

}  // namespace engine

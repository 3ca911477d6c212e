// The record tail: appended records of one data file gathered and written
// together.
#include "engine/record_tail.h"

#include <cstring>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "platform/dos_files.h"

namespace engine {
namespace {

RecordTail* TheTail() {
  EngineState& e = Engine();
  return e.buffers ? &e.buffers->Tail : nullptr;
}

void WriteOut(RecordTail& tail, RecordFile& file) {
  // The records' own writes, as one.
  TraceScope trace("PutRec");
  const int32_t first = tail.first;
  const size_t bytes = static_cast<size_t>(tail.count) * file.RecSize;
  // Emptied first: a failed write ends in a fatal stop, which must find
  // nothing left to write.
  tail.owner = nullptr;
  tail.count = 0;
  size_t done = 0;
  uint16_t code = file.Handle == dos::kNoHandle
                      ? kFileNotOpen
                      : dos::WriteAt(file.Handle, static_cast<int64_t>(first) * file.RecSize,
                                     tail.bytes, bytes, done);
  if (code == 0 && done < bytes) code = kDiskWriteError;
  StoreResult(code);
  CheckResult(file, first);
  NoteWritten(file, static_cast<int64_t>(first) * file.RecSize, bytes);
}

}  // namespace

bool TailRecord(RecordFile& file, DataRef slot, const void* record) {
  RecordTail* tail = TheTail();
  if (tail == nullptr || file.Handle == dos::kNoHandle) return false;
  const size_t size = file.RecSize;
  if (tail->owner == &file && tail->first + tail->count == slot &&
      static_cast<size_t>(tail->count + 1) * size <= kTailBytes) {
    std::memcpy(tail->bytes + static_cast<size_t>(tail->count) * size, record, size);
    ++tail->count;
    return true;
  }
  // Another file's records, or records this one does not follow: they go
  // out first (their file is still open: every close writes them).
  if (tail->owner != nullptr) WriteOut(*tail, *tail->owner);
  // Only the slot after the last one on disk starts a tail.
  if (slot != file.SlotCount - 1 || size > kTailBytes) return false;
  tail->owner = &file;
  tail->first = slot;
  tail->count = 1;
  std::memcpy(tail->bytes, record, size);
  return true;
}

void WriteTail(RecordFile& file) {
  RecordTail* tail = TheTail();
  if (tail != nullptr && tail->owner == &file && tail->count > 0) WriteOut(*tail, file);
}

void ForgetTailOf(const RecordFile& file) {
  RecordTail* tail = TheTail();
  if (tail != nullptr && tail->owner == &file) {
    tail->owner = nullptr;
    tail->count = 0;
  }
}

void ForgetTail() {
  if (RecordTail* tail = TheTail()) {
    tail->owner = nullptr;
    tail->count = 0;
  }
}

}  // namespace engine

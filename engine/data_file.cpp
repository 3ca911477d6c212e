// The data file operations: the header slot, record transfers of one slot
// each (one positioned read or write, no separate seek; appended records
// through the record tail), and the deleted-slot chain.
#include "engine/data_file.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/file_layout.h"
#include "engine/record_tail.h"
#include "platform/write_behind.h"

namespace engine {
namespace {

// Where slot ref starts.
int64_t SlotOffset(const RecordFile& file, DataRef ref) {
  // The widening comes before the multiplication: slot 10,000,000 of 497 bytes starts at
  // 4,970,000,000, which 32 bits cannot hold.
  return static_cast<int64_t>(ref) * file.RecSize;
}

// Loads the header fields from slot 0 and SlotCount from the file length.
void LoadHeader(RecordFile& file) {
  uint8_t* scratch = Buffers().ScratchRec;
  // RecSize must already hold the caller's size, since GetRec takes its transfer length from it;
  // kMinRecSize makes even the smallest slot cover the header fields.
  GetRec(file, 0, scratch);
  const FileHeader header = DecodeHeader(scratch);
  file.FreeHead = header.FreeHead;
  file.FreeCount = header.FreeCount;
  file.RootRef = header.RootRef;
  int64_t size = 0;
  StoreResult(dos::FileSize(file.Handle, size));
  CheckResult(file, 0);
  // The division drops an incomplete last slot: 1050 bytes at 100 per slot count as 10 slots.
  file.SlotCount = static_cast<int32_t>(size / file.RecSize);
  // The slots are positioned by the size the caller gave; the stored one is
  // kept so that a mismatch can be reported.
  file.RecSize = header.RecSize;
}

}  // namespace

uint16_t BindFile(RecordFile& file, std::string_view name, bool create) {
  // The record tail knows a file by its control block's address, so its tie to this block has to
  // go before the block is wiped and bound to another file.
  ForgetTailOf(file);
  file = RecordFile{};
  // Refused before Assign, which would cut the name silently; the block stays cleared, without a
  // handle.
  if (name.size() > kMaxFileName) return dos::kPathNotFound;
  file.Name.Assign(name);
  return create ? dos::Create(name, file.Handle)
                : dos::Open(name, dos::OpenMode::kReadWrite, file.Handle);
}

void WriteHeaderSlot(RecordFile& file) {
  uint8_t* scratch = Buffers().ScratchRec;
  // ScratchRec is shared and may still hold an earlier record; clearing it keeps those bytes out
  // of the slot behind the header fields.
  std::memset(scratch, 0, kSlotBytes);
  EncodeHeader({file.FreeHead, file.FreeCount, file.RootRef, file.RecSize}, scratch);
  PutRec(file, 0, scratch);
}

void MakeFile(RecordFile& file, std::string_view name, uint16_t rec_size) {
  EngineState& e = Engine();
  e.error = 0;
  TraceScope trace("MakeFile");
  e.error = BindFile(file, name, /*create=*/true);
  if (e.error != 0) {
    e.ok = false;
    return;
  }
  if (rec_size > MaxDataRecSize) {
    StoreResult(kRecordTooLarge);
  } else if (rec_size < kMinRecSize) {
    StoreResult(kRecordTooSmall);
  }
  CheckResult(file, 0);
  file.FreeHead = -1;
  file.FreeCount = 0;
  file.RootRef = 0;
  file.RecSize = rec_size;
  // RecSize has to be set by now, because PutRec takes both offset and length from it.
  WriteHeaderSlot(file);
  file.SlotCount = 1;
  e.ok = true;
}

void OpenFile(RecordFile& file, std::string_view name, uint16_t rec_size) {
  EngineState& e = Engine();
  TraceScope trace("OpenFile");
  e.error = BindFile(file, name, /*create=*/false);
  if (e.error != 0) {
    e.ok = false;
    return;
  }
  e.ok = true;
  if (rec_size > MaxDataRecSize) {
    StoreResult(kRecordTooLarge);
  } else if (rec_size < kMinRecSize) {
    StoreResult(kRecordTooSmall);
  }
  CheckResult(file, 0);
  file.RecSize = rec_size;
  LoadHeader(file);
  // LoadHeader has replaced RecSize with the stored size: a file made with 120 and opened with 100
  // arrives here as 120 against 100.
  if (file.RecSize != rec_size) FailWith(file, 0, kRecordSizeMismatch);
}

void CloseFile(RecordFile& file) {
  TraceScope trace("CloseFile");
  WriteTail(file);
  WriteHeaderSlot(file);
  const uint16_t code = dos::Close(file.Handle);
  // Cleared before the result is checked, so that even after a failed close the block keeps no
  // stale handle and later transfers report kFileNotOpen.
  file.Handle = dos::kNoHandle;
  file.WrittenBytes = 0;
  StoreResult(code);
  CheckResult(file, 0);
}

void FlushFile(RecordFile& file) {
  TraceScope trace("FlushFile");
  // The header goes first so that the commit covers it; its PutRec also writes out the records
  // waiting in the tail.
  WriteHeaderSlot(file);
  StoreResult(dos::Commit(file.Handle));
  CheckResult(file, 0);
  file.WrittenBytes = 0;  // all of it is on disk
}

DataRef TakeFreeSlot(RecordFile& file, uint16_t damage_code) {
  // A closed file has no slots to give (slot 0 would be its header).
  if (file.Handle == dos::kNoHandle) FailWith(file, 0, kFileNotOpen);
  // The slot is counted before it is written: with SlotCount 5 the caller gets slot 5 and the
  // count becomes 6, so the PutRec that follows does not raise it again.
  if (file.FreeHead == -1) return file.SlotCount++;
  const DataRef slot = file.FreeHead;
  // The chain holds slots of this file only, never the header.
  if (slot < 1 || slot >= file.SlotCount) FailWith(file, 0, damage_code);
  uint8_t* scratch = Buffers().ScratchRec;
  GetRec(file, slot, scratch);
  const DataRef next = ChainLink(scratch);
  // -1 ends the chain. A link to the slot itself would hand out the same slot again and again.
  if (next != -1 && (next < 1 || next >= file.SlotCount || next == slot)) {
    FailWith(file, slot, damage_code);
  }
  file.FreeHead = next;
  --file.FreeCount;
  return slot;
}

// The record must not lie in ScratchRec: taking a slot from the deleted chain reads that slot into
// it before the record is written.
void AddRec(RecordFile& file, DataRef& ref, const void* record) {
  TraceScope trace("AddRec");
  const DataRef slot = TakeFreeSlot(file, kDataFileDamaged);
  PutRec(file, slot, record);
  ref = slot;
}

void QueueRec(RecordFile& file, DataRef& ref, const void* record) {
  TraceScope trace("AddRec");
  const DataRef slot = TakeFreeSlot(file, kDataFileDamaged);
  if (!TailRecord(file, slot, record)) PutRec(file, slot, record);
  ref = slot;
}

void DeleteRec(RecordFile& file, DataRef ref) {
  TraceScope trace("DeleteRec");
  uint8_t* scratch = Buffers().ScratchRec;
  SetChainLink(scratch, file.FreeHead);
  // The link is written before FreeHead moves. With FreeHead 7, deleting slot 4 stores 7 in it and
  // makes 4 the head; the next TakeFreeSlot returns 4 and restores 7.
  PutRec(file, ref, scratch);
  file.FreeHead = ref;
  ++file.FreeCount;
}

void GetRec(RecordFile& file, DataRef ref, void* record) {
  TraceScope trace("GetRec");
  // The slot asked for may still be waiting in the tail and not yet be in the file.
  WriteTail(file);
  size_t done = 0;
  uint16_t code = file.Handle == dos::kNoHandle
                      ? kFileNotOpen
                      : dos::ReadAt(file.Handle, SlotOffset(file, ref), record, file.RecSize, done);
  // A read past the end of the file can succeed with too few bytes, so the count is checked as
  // well as the code.
  if (code == 0 && done < file.RecSize) code = kDiskReadError;
  StoreResult(code);
  CheckResult(file, ref);
}

int32_t ReadSlots(RecordFile& file, int32_t first, int32_t count, void* to, int32_t needed) {
  TraceScope trace("GetRec");
  WriteTail(file);
  const size_t size = file.RecSize;
  size_t done = 0;
  uint16_t code = file.Handle == dos::kNoHandle
                      ? kFileNotOpen
                      : dos::ReadAt(file.Handle, SlotOffset(file, first), to,
                                    static_cast<size_t>(count) * size, done);
  const int32_t whole = static_cast<int32_t>(done / size);
  // With first 10 and needed 12, three whole slots must arrive; two give 2 >= 2, an error.
  if (code == 0 && needed - first >= whole) code = kDiskReadError;
  StoreResult(code);
  CheckResult(file, needed);
  return whole;
}

void PutRec(RecordFile& file, DataRef ref, const void* record) {
  TraceScope trace("PutRec");
  WriteTail(file);
  size_t done = 0;
  const int64_t offset = SlotOffset(file, ref);
  uint16_t code = file.Handle == dos::kNoHandle
                      ? kFileNotOpen
                      : dos::WriteAt(file.Handle, offset, record, file.RecSize, done);
  if (code == 0 && done < file.RecSize) code = kDiskWriteError;
  StoreResult(code);
  CheckResult(file, ref);
  NoteWritten(file, offset, file.RecSize);
  if (ref >= file.SlotCount) file.SlotCount = ref + 1;
}

// A few megabytes: the requests stay few (one per eight thousand records
// changed here and there), and the disk is never far behind.
constexpr int64_t kWriteBehindBytes = int64_t{4} << 20;

void NoteWritten(RecordFile& file, int64_t offset, size_t bytes) {
  const int64_t end = offset + static_cast<int64_t>(bytes);
  // Zero WrittenBytes marks the range as empty, so resetting the count alone starts a new one.
  // Writes of 100 bytes at 1000 and 5000 give a count of 200 and the range 1000 to 5100.
  if (file.WrittenBytes == 0) {
    file.WrittenFrom = offset;
    file.WrittenTo = end;
  } else {
    file.WrittenFrom = std::min(file.WrittenFrom, offset);
    file.WrittenTo = std::max(file.WrittenTo, end);
  }
  file.WrittenBytes += static_cast<int64_t>(bytes);
  if (file.WrittenBytes < kWriteBehindBytes) return;
  dos::StartCommitBehind(file.Handle, file.WrittenFrom, file.WrittenTo - file.WrittenFrom);
  file.WrittenBytes = 0;
}

void AppendRecs(RecordFile& file, const void* records, int32_t count) {
  TraceScope trace("AppendRecs");
  WriteTail(file);
  if (count <= 0) return;
  const size_t bytes = static_cast<size_t>(count) * file.RecSize;
  size_t done = 0;
  // Taken after WriteTail, so the block lands behind any records that were waiting. With SlotCount
  // 10 and count 3 it fills slots 10 to 12, and SlotCount becomes 13 only once the write has
  // passed its check.
  const int64_t offset = SlotOffset(file, file.SlotCount);
  uint16_t code = file.Handle == dos::kNoHandle
                      ? kFileNotOpen
                      : dos::WriteAt(file.Handle, offset, records, bytes, done);
  if (code == 0 && done < bytes) code = kDiskWriteError;
  StoreResult(code);
  CheckResult(file, file.SlotCount);
  NoteWritten(file, offset, bytes);
  file.SlotCount += count;
}

}  // namespace engine

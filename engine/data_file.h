// Data files: fixed-length record slots after a header slot, with a chain of
// deleted slots that AddRec reuses last-in first-out. Index files are data
// files whose records are B-tree pages (key_index.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/counted_string.h"
#include "engine/file_layout.h"
#include "engine/index_page.h"
#include "platform/dos_files.h"

namespace engine {

inline constexpr uint16_t kMinRecSize = kHeaderFieldBytes;  // slot 0 holds the header
// File names are kept whole up to this length; a longer one is refused as a
// path DOS could not find, never cut to name some other file.
inline constexpr size_t kMaxFileName = 255;

// The control block of one open data file. The caller owns it; the engine
// clears and fills it in MakeFile and OpenFile. The counters stay readable
// after CloseFile.
struct RecordFile {
  dos::Handle Handle = dos::kNoHandle;
  CountedString<kMaxFileName> Name;  // as the caller gave it; the fatal log shows it
  int32_t FreeHead = -1;             // first deleted slot; -1 when there is none
  int32_t FreeCount = 0;             // slots on the deleted chain
  int32_t RootRef = 0;               // 0 in a data file; an index's root page
  uint16_t RecSize = 0;              // bytes per slot
  int32_t SlotCount = 0;             // slots in the file, header and deleted ones included
  // What was written since the disk was last asked to start on it: the
  // bytes, and the range of the file they lie in (NoteWritten).
  int64_t WrittenBytes = 0;
  int64_t WrittenFrom = 0, WrittenTo = 0;
};

// Creates the file (emptying an existing one) with a fresh header slot.
// EngineOk false when DOS cannot create it; fatal for a record size outside 14-497.
void MakeFile(RecordFile& file, std::string_view name, uint16_t rec_size);
// Opens an existing file and loads its header. EngineOk false when DOS cannot
// open it; fatal when it was made with another record size.
void OpenFile(RecordFile& file, std::string_view name, uint16_t rec_size);
// Writes the header slot and closes the file.
void CloseFile(RecordFile& file);
// Writes the header slot and puts the file on disk; the file stays open.
void FlushFile(RecordFile& file);
// Stores RecSize bytes of record in a free slot and returns its number.
void AddRec(RecordFile& file, DataRef& ref, const void* record);
// AddRec for runs of adds (an import): a record that goes after the last
// slot may wait in the record tail (record_tail.h) and reach the file with
// the ones after it, at the latest before the file's next other transfer or
// its flush or close. A hard stop loses what waits there. The tail knows the
// file by the control block's address, so a block with records waiting
// stays where it is until then.
void QueueRec(RecordFile& file, DataRef& ref, const void* record);
// Puts a live record's slot at the head of the deleted chain.
void DeleteRec(RecordFile& file, DataRef ref);
// Reads RecSize bytes of slot ref (1 to SlotCount - 1, deleted slots included).
void GetRec(RecordFile& file, DataRef ref, void* record);
// Writes RecSize bytes over slot ref; at SlotCount the file grows by a slot.
void PutRec(RecordFile& file, DataRef ref, const void* record);
// Writes count records of RecSize bytes each, one after another, after the
// file's last slot in one write (the deleted chain is not looked at); they
// take the slots from SlotCount on.
void AppendRecs(RecordFile& file, const void* records, int32_t count);
// Slots in the file, the header included.
inline int32_t RecSlots(const RecordFile& file) {
  return file.SlotCount;
}
// Live records: slots less deleted ones less the header.
inline int32_t LiveRecs(const RecordFile& file) {
  return file.SlotCount - file.FreeCount - 1;
}

// Internal steps shared with the index files.
// Writes FreeHead, FreeCount, RootRef and RecSize to slot 0.
void WriteHeaderSlot(RecordFile& file);
// Binds the name and opens (or creates) the file: the DOS result, unchecked.
uint16_t BindFile(RecordFile& file, std::string_view name, bool create);
// Reads up to count slots from first on in one transfer, as GetRec reads
// one (under its name, the record tail written first): the file may end
// sooner, but slot needed, one of them, must come whole, or the stop is fatal
// for it. Answers the whole slots read.
int32_t ReadSlots(RecordFile& file, int32_t first, int32_t count, void* to, int32_t needed);
// Counts a successful write of bytes at offset. Every few megabytes the
// range written meanwhile is handed to the write-behind thread
// (platform/write_behind.h), so that the disk works on a long run of
// changes while it goes on and the next commit waits less.
void NoteWritten(RecordFile& file, int64_t offset, size_t bytes);
// Takes the head of the deleted chain (reading its link) or appends a slot;
// a link that cannot be right ends in EngineFatal with damage_code.
DataRef TakeFreeSlot(RecordFile& file, uint16_t damage_code);

}  // namespace engine

// Index files as files: making, opening, flushing, closing and removing them.
// An index file is a data file whose record size is the page size.
#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/file_layout.h"
#include "engine/key_buffer.h"
#include "engine/key_index.h"
#include "engine/page_stack.h"
#include "engine/tree_merge.h"
#include "platform/write_behind.h"

namespace engine {

void MakeIndex(KeyIndex& index, std::string_view name, uint8_t key_len, int dup_flag) {
  TraceScope trace("MakeIndex");
  // Slots and waiting entries still held for this block would pass for the
  // new file's.
  ForgetPages(index);
  DropKeys(index);
  index = KeyIndex{};
  index.Entries = 0;
  const uint16_t page_size = PageSize(key_len);
  uint16_t code = BindFile(index.File, name, /*create=*/true);
  if (code == 0 && key_len > MaxKeyLen) code = kKeyTooLong;
  StoreResult(code);
  CheckResult(index.File, 0);
  index.File.FreeHead = -1;
  index.File.FreeCount = 0;
  index.File.RootRef = 0;
  index.File.RecSize = page_size;
  WriteHeaderSlot(index.File);
  index.File.SlotCount = 1;
  Engine().ok = true;
  index.AllowDup = dup_flag != 0;
  index.KeyLen = key_len;
}

void OpenIndex(KeyIndex& index, std::string_view name, uint8_t key_len, int dup_flag) {
  EngineState& e = Engine();
  TraceScope trace("OpenIndex");
  const uint16_t page_size = PageSize(key_len);
  ForgetPages(index);
  DropKeys(index);
  index = KeyIndex{};
  e.error = BindFile(index.File, name, /*create=*/false);
  e.ok = e.error == 0;
  if (!e.ok) return;
  if (key_len > MaxKeyLen) FailWith(index.File, 0, kKeyTooLong);
  RecordFile& file = index.File;
  file.RecSize = page_size;
  uint8_t* scratch = Buffers().ScratchRec;
  GetRec(file, 0, scratch);
  const FileHeader header = DecodeHeader(scratch);
  file.FreeHead = header.FreeHead;
  file.FreeCount = header.FreeCount;
  file.RootRef = header.RootRef;
  int64_t size = 0;
  StoreResult(dos::FileSize(file.Handle, size));
  CheckResult(file, 0);
  file.SlotCount = static_cast<int32_t>(size / page_size);
  if (header.RecSize != page_size) FailWith(file, 0, kPageSizeMismatch);
  index.AllowDup = dup_flag != 0;
  index.KeyLen = key_len;
  index.Root = file.RootRef;
  index.Depth = 0;
}

void CloseIndex(KeyIndex& index) {
  TraceScope trace("CloseIndex");
  ApplyKeys(index);
  DropPages(index);
  CloseFile(index.File);
  RemoveMergeSpare(index);
}

void FlushIndex(KeyIndex& index) {
  TraceScope trace("FlushIndex");
  ApplyKeys(index);
  DropPages(index, /*keep_clean=*/true);
  FlushFile(index.File);
  RemoveMergeSpare(index);
}

void FlushTogether(std::span<RecordFile* const> files, std::span<KeyIndex* const> indexes) {
  // The data files first: the disk starts on them while the indexes take
  // their waiting entries.
  for (RecordFile* file : files) {
    TraceScope trace("FlushFile");
    WriteHeaderSlot(*file);
    // On the write-behind thread: queueing a long run of changes can take
    // the kernel a while, and the merges need not wait for it.
    dos::StartCommitBehind(file->Handle, 0, 0);
    file->WrittenBytes = 0;
  }
  for (KeyIndex* index : indexes) {
    TraceScope trace("FlushIndex");
    ApplyKeys(*index);
  }
  for (KeyIndex* index : indexes) {
    TraceScope trace("FlushIndex");
    DropPages(*index, /*keep_clean=*/true);
    TraceScope file_trace("FlushFile");
    WriteHeaderSlot(index->File);
    dos::StartCommitBehind(index->File.Handle, 0, 0);
    index->File.WrittenBytes = 0;
  }
  for (RecordFile* file : files) {
    TraceScope trace("FlushFile");
    StoreResult(dos::Commit(file->Handle));
    CheckResult(*file, 0);
  }
  for (KeyIndex* index : indexes) {
    TraceScope trace("FlushIndex");
    TraceScope file_trace("FlushFile");
    StoreResult(dos::Commit(index->File.Handle));
    CheckResult(index->File, 0);
  }
  for (KeyIndex* index : indexes) RemoveMergeSpare(*index);
}

void RemoveIndex(KeyIndex& index) {
  // The file goes: its waiting entries need not go in first.
  DropKeys(index);
  CloseIndex(index);
  // Not checked here: the next checked DOS result takes it up.
  Engine().pending_error = dos::Erase(index.File.Name.View());
}

}  // namespace engine

// The data file repairs: the cut of a partial slot (one length change) and
// the free-chain rebuild (one read of every slot, one write per deleted slot).
#include "store/data_file_repair.h"

#include <vector>

#include "engine/engine_state.h"
#include "engine/file_layout.h"
#include "engine/operation_trace.h"
#include "platform/dos_files.h"

namespace store {

// Tests and rebuilds the chain of deleted slots that starts at the header's FreeHead. The test
// looks at the head alone, while the rebuild reads every slot and ignores the old links.
bool FreeChainHeadSound(engine::RecordFile& file) {
  const int32_t head = file.FreeHead;
  if (head == -1) return true;
  if (head < 1 || head >= engine::RecSlots(file)) return false;
  std::vector<uint8_t> slot(file.RecSize);
  engine::GetRec(file, head, slot.data());
  return !engine::SlotIsLive(slot.data());
}

void CutPartialSlot(engine::RecordFile& file) {
  // Named in the fatal log as the engine's own operations are.
  engine::TraceScope trace("CutPartialSlot");
  int64_t size = 0;
  engine::StoreResult(dos::FileSize(file.Handle, size));
  engine::CheckResult(file, 0);
  // The whole slots are counted from the length itself, so that nothing
  // whole is cut whatever the open file believes.
  const int64_t whole = size / file.RecSize * file.RecSize;
  if (whole == size) return;
  const auto first_cut = static_cast<int32_t>(whole / file.RecSize);
  engine::StoreResult(dos::Truncate(file.Handle, whole));
  engine::CheckResult(file, first_cut);
  engine::StoreResult(dos::Commit(file.Handle));
  engine::CheckResult(file, first_cut);
}

void RebuildFreeChain(engine::RecordFile& file) {
  CutPartialSlot(file);
  std::vector<uint8_t> slot(file.RecSize);
  int32_t head = -1;
  int32_t count = 0;
  for (int32_t n = engine::RecSlots(file) - 1; n >= 1; --n) {
    engine::GetRec(file, n, slot.data());
    if (engine::SlotIsLive(slot.data())) continue;
    engine::SetChainLink(slot.data(), head);
    engine::PutRec(file, n, slot.data());
    head = n;
    ++count;
  }
  file.FreeHead = head;
  file.FreeCount = count;
  engine::FlushFile(file);
}

}  // namespace store

// The free-chain rebuild: one read of every slot, one write per deleted slot.
#include "store/data_file_repair.h"

#include <vector>

#include "engine/file_layout.h"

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

void RebuildFreeChain(engine::RecordFile& file) {
  std::vector<uint8_t> slot(file.RecSize);
  int32_t head = -1;
  int32_t count = 0;
  // Going downwards puts the lowest slot at the head: with 3 and 5 deleted, 5 gets link -1, 3 gets
  // link 5, and FreeHead becomes 3.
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

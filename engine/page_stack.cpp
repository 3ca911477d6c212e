// The page stack's steps: fetch with least-recently-used replacement and
// write-back to the owner's file, allocation of new pages, dropping an
// index's pages at flush and close, and freeing pages into the deleted chain.
#include "engine/page_stack.h"

#include <cstring>

#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"

namespace engine {
namespace {

// Moves slot number n (1-26) to the most recently used end.
void Touch(PageStack& stack, uint16_t n) {
  uint16_t* order = stack.UseOrder;
  int at = 0;
  while (order[at] != n) ++at;
  std::memmove(order + at, order + at + 1, (kPageSlots - 1 - at) * sizeof order[0]);
  order[kPageSlots - 1] = n;
}

// Writes a dirty slot's page to its own owner's file, in that file's layout.
void WriteBack(PageSlot& slot) {
  if (!slot.Dirty) return;
  KeyIndex& owner = *slot.Owner;
  uint8_t* raw = Buffers().Transfer;
  EncodePage(slot.Page, owner.KeyLen, raw);
  PutRec(owner.File, slot.PageNo, raw);
  slot.Dirty = false;
}

// The least recently used slot, written back and ready for another page.
PageSlot& TakeLeastRecent(PageStack& stack) {
  PageSlot& slot = stack.Slots[stack.UseOrder[0] - 1];
  if (slot.Owner) WriteBack(slot);
  return slot;
}

}  // namespace

PageStack& Pages() {
  return Buffers().Pages;
}

void ResetPageStack(PageStack& stack) {
  std::memset(static_cast<void*>(&stack), 0, sizeof stack);
  for (int i = 0; i < kPageSlots; ++i) {
    stack.Slots[i].Owner = nullptr;
    stack.UseOrder[i] = static_cast<uint16_t>(i + 1);
  }
}

PageSlot& FetchPage(KeyIndex& index, int32_t page_no) {
  PageStack& stack = Pages();
  // Most fetches ask again for the page used last (a walk within a leaf);
  // it is already at the end of the use order.
  PageSlot& last = stack.Slots[stack.UseOrder[kPageSlots - 1] - 1];
  if (last.Owner == &index && last.PageNo == page_no) return last;
  for (int i = 0; i < kPageSlots; ++i) {
    PageSlot& slot = stack.Slots[i];
    if (slot.Owner == &index && slot.PageNo == page_no) {
      Touch(stack, static_cast<uint16_t>(i + 1));
      return slot;
    }
  }
  if (index.File.Handle == dos::kNoHandle) FailWith(index.File, page_no, kFileNotOpen);
  // Page numbers come from child links, the root and the position; one that
  // is not a page of this file means the index is damaged.
  if (page_no < 1 || page_no >= index.File.SlotCount) FailWith(index.File, page_no, kIndexDamaged);
  const uint16_t n = stack.UseOrder[0];
  PageSlot& slot = TakeLeastRecent(stack);
  slot.Owner = nullptr;
  uint8_t* raw = Buffers().Transfer;
  GetRec(index.File, page_no, raw);
  DecodePage(raw, index.KeyLen, slot.Page);
  if (PageFault(slot.Page, index.KeyLen, page_no, index.File.SlotCount)) {
    FailWith(index.File, page_no, kIndexDamaged);
  }
  slot.Owner = &index;
  slot.PageNo = page_no;
  slot.Dirty = false;
  Touch(stack, n);
  return slot;
}

PageSlot& AllocPage(KeyIndex& index) {
  PageStack& stack = Pages();
  const uint16_t n = stack.UseOrder[0];
  PageSlot& slot = TakeLeastRecent(stack);
  slot.Owner = nullptr;
  const int32_t page_no = TakeFreeSlot(index.File, kIndexDamaged);
  slot.Owner = &index;
  slot.PageNo = page_no;
  slot.Dirty = false;
  Touch(stack, n);
  return slot;
}

void DropPages(KeyIndex& index) {
  for (PageSlot& slot : Pages().Slots) {
    if (slot.Owner != &index) continue;
    WriteBack(slot);
    slot.Owner = nullptr;
  }
  index.File.RootRef = index.Root;
}

void ForgetPages(const KeyIndex& index) {
  if (!Engine().buffers) return;
  for (PageSlot& slot : Pages().Slots) {
    if (slot.Owner != &index) continue;
    slot.Owner = nullptr;
    slot.Dirty = false;
  }
}

void FreePage(KeyIndex& index, int32_t page_no) {
  DeleteRec(index.File, page_no);
  for (PageSlot& slot : Pages().Slots) {
    if (slot.Owner == &index && slot.PageNo == page_no) {
      slot.Owner = nullptr;
      slot.Dirty = false;
    }
  }
}

}  // namespace engine

// The page stack's steps: lookup by (index, page number) through a hash
// table, fetch with least-recently-used replacement and write-back to the
// owner's file, allocation of new (zeroed) pages, writing back an index's
// pages at flush and close, freeing pages into the deleted chain, and lending
// the page memory to a reindex.
#include "engine/page_stack.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_fatal.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "platform/dos_files.h"

namespace engine {
namespace {

// Pages read ahead of a walk (FetchPageAhead): pages First to First + Count - 1
// of Owner's file, in its layout, as they were read. None is in a slot while
// it is used from here, and whatever writes, frees or drops one forgets them.
struct AheadPages {
  const KeyIndex* Owner = nullptr;
  int32_t First = 0;
  int32_t Count = 0;
  uint8_t Bytes[kReadAheadPages * kSlotBytes];
};
AheadPages ahead;

void ForgetAhead() {
  ahead.Owner = nullptr;
  ahead.Count = 0;
}
void ForgetAheadOf(const KeyIndex& index) {
  if (ahead.Owner == &index) ForgetAhead();
}
void ForgetAheadPage(const KeyIndex& index, int32_t page_no) {
  if (ahead.Owner == &index && page_no >= ahead.First && page_no - ahead.First < ahead.Count) {
    ForgetAhead();
  }
}
// The file's bytes of page page_no when they were read ahead, else nullptr.
const uint8_t* AheadBytes(const KeyIndex& index, int32_t page_no) {
  if (ahead.Owner != &index || page_no < ahead.First || page_no - ahead.First >= ahead.Count) {
    return nullptr;
  }
  return ahead.Bytes + static_cast<size_t>(page_no - ahead.First) * index.File.RecSize;
}

// Buckets for n slots: a power of two, at least twice n.
uint32_t BucketCount(int slots) {
  uint32_t n = 1;
  while (n < 2u * static_cast<uint32_t>(slots)) n <<= 1;
  return n;
}

uint32_t BucketOf(const PageStack& stack, const KeyIndex* owner, int32_t page_no) {
  uint64_t h = reinterpret_cast<uintptr_t>(owner) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint32_t>(page_no) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  return static_cast<uint32_t>(h) & stack.BucketMask;
}

PageSlot& SlotNo(PageStack& stack, uint32_t n) {
  return stack.Slots[n - 1];
}

// The use order: unlink slot n and put it at the most recently used end.
void Touch(PageStack& stack, uint32_t n) {
  if (stack.Newest == n) return;
  const uint32_t older = stack.Older[n], newer = stack.Newer[n];
  if (older)
    stack.Newer[older] = newer;
  else
    stack.Oldest = newer;
  stack.Older[newer] = older;  // newer is not 0: n is not the newest
  stack.Older[n] = stack.Newest;
  stack.Newer[n] = 0;
  stack.Newer[stack.Newest] = n;
  stack.Newest = n;
}

void Link(PageStack& stack, uint32_t n) {
  const PageSlot& slot = SlotNo(stack, n);
  const uint32_t b = BucketOf(stack, slot.Owner, slot.PageNo);
  stack.NextInBucket[n] = stack.Buckets[b];
  stack.Buckets[b] = n;
}

// Takes slot n (owned) out of its lookup chain and empties it.
void Unlink(PageStack& stack, uint32_t n) {
  PageSlot& slot = SlotNo(stack, n);
  uint32_t* at = &stack.Buckets[BucketOf(stack, slot.Owner, slot.PageNo)];
  while (*at != n) at = &stack.NextInBucket[*at];
  *at = stack.NextInBucket[n];
  stack.NextInBucket[n] = 0;
  slot.Owner = nullptr;
  slot.Dirty = false;
}

uint32_t Lookup(const PageStack& stack, const KeyIndex* owner, int32_t page_no) {
  for (uint32_t n = stack.Buckets[BucketOf(stack, owner, page_no)]; n != 0;
       n = stack.NextInBucket[n]) {
    const PageSlot& slot = stack.Slots[n - 1];
    if (slot.Owner == owner && slot.PageNo == page_no) return n;
  }
  return 0;
}

uint32_t NumberOf(const PageStack& stack, const PageSlot& slot) {
  return static_cast<uint32_t>(&slot - stack.Slots.data()) + 1;
}

// Writes a dirty slot's page to its own owner's file, in that file's layout.
void WriteBack(PageSlot& slot) {
  if (!slot.Dirty) return;
  KeyIndex& owner = *slot.Owner;
  ForgetAheadPage(owner, slot.PageNo);
  uint8_t* raw = Buffers().Transfer;
  EncodePage(slot.Page, owner.KeyLen, raw);
  PutRec(owner.File, slot.PageNo, raw);
  slot.Dirty = false;
}

// The least recently used slot, written back, emptied, and made the most
// recently used one.
uint32_t TakeLeastRecent(PageStack& stack) {
  const uint32_t n = stack.Oldest;
  PageSlot& slot = SlotNo(stack, n);
  if (slot.Owner) {
    WriteBack(slot);
    Unlink(stack, n);
  }
  Touch(stack, n);
  return n;
}

// Gives an empty slot to page page_no of the index.
void Claim(PageStack& stack, uint32_t n, KeyIndex& index, int32_t page_no) {
  PageSlot& slot = SlotNo(stack, n);
  slot.Owner = &index;
  slot.PageNo = page_no;
  slot.Dirty = false;
  Link(stack, n);
}

}  // namespace

size_t PageStackBytes(int slots) {
  const size_t n = static_cast<size_t>(slots);
  return n * sizeof(PageSlot) + 3 * (n + 1) * sizeof(uint32_t) +
         BucketCount(slots) * sizeof(uint32_t);
}

int DefaultPageSlots() {
  int n = 1;
  while (PageStackBytes(n + 1) <= kPageCacheBudget) ++n;
  return n;
}

size_t SpareBytes(int slots, size_t key_buffer_bytes) {
  const bool enough =
      key_buffer_bytes >= kLentBytes || static_cast<size_t>(slots) * sizeof(PageSlot) >= kLentBytes;
  return enough ? 0 : kLentBytes;
}

PageStack& Pages() {
  return Buffers().Pages;
}

void ResetPageStack(PageStack& stack, bool slots_zero) {
  ForgetAhead();
  const uint32_t n = static_cast<uint32_t>(stack.Slots.size());
  for (PageSlot& slot : slots_zero ? std::span<PageSlot>() : stack.Slots) {
    slot.Owner = nullptr;
    slot.PageNo = 0;
    slot.Dirty = false;
  }
  for (uint32_t i = 0; i <= n; ++i) {
    stack.Older[i] = i > 0 ? i - 1 : 0;
    stack.Newer[i] = i > 0 && i < n ? i + 1 : 0;
    stack.NextInBucket[i] = 0;
  }
  stack.Oldest = n > 0 ? 1 : 0;
  stack.Newest = n;
  std::memset(stack.Buckets, 0, (stack.BucketMask + 1) * sizeof(uint32_t));
}

namespace {

// Pages page_no and up to limit - 1 of those that follow it in the walk
// order, when they lie next to it in the file and in no slot: their number.
int RunAhead(const PageStack& stack, const KeyIndex& index, int32_t page_no,
             const IndexPage& parent, int child, int direction, int limit) {
  int run = 1;
  for (int c = child + direction; run < limit && c >= 0 && c <= parent.ItemCount; c += direction) {
    const int32_t next = page_no + direction * run;
    if (parent.Child(c) != next || next < 1 || next >= index.File.SlotCount) break;
    if (Lookup(stack, &index, next) != 0) break;
    ++run;
  }
  return run;
}

// Reads pages first to first + run - 1 of the index in one transfer into the
// read-ahead pages; a failure is reported for page page_no (one of them) as
// its own read reports it, and so is a file that ends before page_no does.
void ReadAhead(KeyIndex& index, int32_t first, int run, int32_t page_no) {
  ForgetAhead();
  const int32_t whole = ReadSlots(index.File, first, run, ahead.Bytes, page_no);
  ahead.Owner = &index;
  ahead.First = first;
  ahead.Count = whole;
}

PageSlot& FetchOrRead(KeyIndex& index, int32_t page_no, const IndexPage* parent, int child,
                      int direction) {
  PageStack& stack = Pages();
  if (stack.Lent) FailWith(index.File, page_no, kNoPageStackMemory);
  // Most fetches ask again for the page used last (a walk within a leaf);
  // it is already at the end of the use order.
  PageSlot& last = SlotNo(stack, stack.Newest);
  if (last.Owner == &index && last.PageNo == page_no) return last;
  if (const uint32_t hit = Lookup(stack, &index, page_no)) {
    Touch(stack, hit);
    return SlotNo(stack, hit);
  }
  if (index.File.Handle == dos::kNoHandle) FailWith(index.File, page_no, kFileNotOpen);
  // Page numbers come from child links, the root and the position; one that
  // is not a page of this file means the index is damaged.
  if (page_no < 1 || page_no >= index.File.SlotCount) FailWith(index.File, page_no, kIndexDamaged);
  const int limit =
      std::min(kReadAheadPages, static_cast<int>(stack.Slots.size()) / kReadAheadShare);
  const int run = parent != nullptr && limit > 1 && AheadBytes(index, page_no) == nullptr
                      ? RunAhead(stack, index, page_no, *parent, child, direction, limit)
                      : 1;
  const uint32_t n = TakeLeastRecent(stack);
  PageSlot& slot = SlotNo(stack, n);
  // The slot's old page, written back just now, may have been one read ahead.
  const uint8_t* raw = run > 1 ? nullptr : AheadBytes(index, page_no);
  if (run > 1) {
    const int32_t first = direction > 0 ? page_no : page_no - (run - 1);
    ReadAhead(index, first, run, page_no);
    raw = AheadBytes(index, page_no);
  } else if (raw == nullptr) {
    uint8_t* transfer = Buffers().Transfer;
    GetRec(index.File, page_no, transfer);
    raw = transfer;
  }
  DecodePage(raw, index.KeyLen, slot.Page);
  if (PageFault(slot.Page, index.KeyLen, page_no, index.File.SlotCount)) {
    FailWith(index.File, page_no, kIndexDamaged);
  }
  Claim(stack, n, index, page_no);
  return slot;
}

}  // namespace

PageSlot& FetchPage(KeyIndex& index, int32_t page_no) {
  return FetchOrRead(index, page_no, nullptr, 0, 0);
}

PageSlot& FetchPageAhead(KeyIndex& index, int32_t page_no, const IndexPage& parent, int child,
                         int direction) {
  return FetchOrRead(index, page_no, &parent, child, direction);
}

const PageSlot* CachedPage(const KeyIndex& index, int32_t page_no) {
  EngineState& e = Engine();
  if (!e.buffers || e.buffers->Pages.Lent) return nullptr;
  const PageStack& stack = e.buffers->Pages;
  const uint32_t n = Lookup(stack, &index, page_no);
  return n ? &stack.Slots[n - 1] : nullptr;
}

PageSlot* NewestPage(const KeyIndex& index, int32_t page_no) {
  return NewestPageOf(Pages(), index, page_no);
}

PageSlot& AllocPage(KeyIndex& index) {
  PageStack& stack = Pages();
  if (stack.Lent) FailWith(index.File, 0, kNoPageStackMemory);
  const uint32_t n = TakeLeastRecent(stack);
  const int32_t page_no = TakeFreeSlot(index.File, kIndexDamaged);
  ForgetAheadPage(index, page_no);
  PageSlot& slot = SlotNo(stack, n);
  // What a new page holds never depends on which slot it was given.
  std::memset(static_cast<void*>(&slot.Page), 0, sizeof slot.Page);
  Claim(stack, n, index, page_no);
  return slot;
}

void DropPages(KeyIndex& index, bool keep_clean) {
  ForgetAheadOf(index);
  PageStack& stack = Pages();
  // Lent memory holds no page: lending emptied every slot.
  for (PageSlot& slot : stack.Lent ? std::span<PageSlot>() : stack.Slots) {
    if (slot.Owner != &index) continue;
    WriteBack(slot);
    if (!keep_clean) Unlink(stack, NumberOf(stack, slot));
  }
  index.File.RootRef = index.Root;
}

void ForgetPages(const KeyIndex& index) {
  ForgetAheadOf(index);
  EngineState& e = Engine();
  if (!e.buffers || e.buffers->Pages.Lent) return;
  PageStack& stack = e.buffers->Pages;
  for (PageSlot& slot : stack.Slots) {
    if (slot.Owner == &index) Unlink(stack, NumberOf(stack, slot));
  }
}

void FreePage(KeyIndex& index, int32_t page_no) {
  ForgetAheadPage(index, page_no);
  DeleteRec(index.File, page_no);
  PageStack& stack = Pages();
  if (const uint32_t n = Lookup(stack, &index, page_no)) Unlink(stack, n);
}

std::span<uint8_t> LendPageMemory() {
  EngineBuffers& b = Buffers();
  PageStack& stack = b.Pages;
  if (stack.Lent) FailWith({}, 0, kNoPageStackMemory);
  ForgetAhead();
  ApplyEveryKey();
  for (PageSlot& slot : stack.Slots) {
    if (!slot.Owner) continue;
    WriteBack(slot);
    Unlink(stack, NumberOf(stack, slot));
  }
  stack.Lent = true;
  if (b.Keys.bytes >= kLentBytes) return {b.Keys.memory.get(), kLentBytes};
  if (b.spare) return {b.spare.get(), kLentBytes};
  return {reinterpret_cast<uint8_t*>(stack.Slots.data()), kLentBytes};
}

void ReturnPageMemory() {
  EngineBuffers& b = Buffers();
  PageStack& stack = b.Pages;
  if (!stack.Lent) return;
  stack.Lent = false;
  // The key buffer was empty when lent and keeps nothing in its memory
  // between entries.
  if (b.Keys.bytes >= kLentBytes || b.spare) return;
  // The borrower wrote over the first slots: empty them again (the lookup
  // table and the use order were kept apart from the slots).
  const size_t touched = (kLentBytes + sizeof(PageSlot) - 1) / sizeof(PageSlot);
  for (size_t i = 0; i < touched && i < stack.Slots.size(); ++i) {
    stack.Slots[i].Owner = nullptr;
    stack.Slots[i].PageNo = 0;
    stack.Slots[i].Dirty = false;
  }
}

}  // namespace engine

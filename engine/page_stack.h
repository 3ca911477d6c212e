// The page stack: page buffers shared by every open index, replaced least
// recently used first. How many there are is chosen at engine start-up (the
// default fills a fixed memory budget); they are reserved then and nothing is
// reserved later. A page is found by a hashed lookup on (index, page number)
// and the use order is a doubly linked list, so a hit, a miss and a touch each
// take constant time whatever the slot count. Changed pages reach their files
// only when their slot is reused or their index is flushed or closed. Every
// index operation reaches pages through these steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/index_page.h"

namespace engine {

struct KeyIndex;

// The slot count of the machine the file formats were made for; tests that
// count on it start the engine with it.
inline constexpr int kClassicPageSlots = 26;

struct PageSlot {
  IndexPage Page;
  KeyIndex* Owner;  // nullptr for an empty slot
  int32_t PageNo;
  bool Dirty;
};

// What the page stack may take of memory by default: slots, use order and
// lookup table together. The key buffer (key_buffer.h) takes most of the
// engine's memory instead: a run of adds into indexes far larger than any
// page stack reads and writes fewer pages the more entries each pass sorts,
// while a tree's upper pages and the leaves of one pass fit in these slots.
// With the rest of the program (terminal, buffers, the sort of a reindex,
// which borrows the key buffer) the engine stays inside 16 MiB.
inline constexpr size_t kPageCacheBudget = size_t{3} << 20;

// Bytes the page stack of n slots takes, bookkeeping included.
size_t PageStackBytes(int slots);
// The slot count that fills kPageCacheBudget.
int DefaultPageSlots();

struct PageStack {
  std::span<PageSlot> Slots;
  // The use order, as links between slot numbers (1 to Slots.size(); 0 ends
  // the list): Older[n] and Newer[n] are slot n's neighbours. Index 0 unused.
  uint32_t* Older = nullptr;
  uint32_t* Newer = nullptr;
  uint32_t Oldest = 0;  // the least recently used slot
  uint32_t Newest = 0;  // the most recently used slot
  // The lookup: bucket heads and per-slot chain links (slot numbers, 0 ends).
  uint32_t* Buckets = nullptr;
  uint32_t* NextInBucket = nullptr;
  uint32_t BucketMask = 0;
  bool Lent = false;  // the slots' memory is lent out (LendPageMemory)
};

// The engine's page stack (reserved at start-up).
PageStack& Pages();
// Every slot empty, the use order 1 to n, the lookup table empty. Page bytes
// are left as they are: a slot's page is always set in full before use.
// slots_zero: the slots are known to be all zeros already (fresh from the
// system), and are not touched, so that they take no memory until used.
void ResetPageStack(PageStack& stack, bool slots_zero = false);

// The slot holding page page_no of the index, read from the file when no slot
// has it. The reference stays good only until the next FetchPage or AllocPage
// could replace the slot (it is then the most recently used one, so the next
// single fetch never takes it).
PageSlot& FetchPage(KeyIndex& index, int32_t page_no);
// FetchPage for a walk about to go on from page_no to the pages after it
// among the children of parent (child numbers child + direction, child + 2 *
// direction, ...: direction +1 forward, -1 backward). When page_no has to come
// from the file, those of them that lie next to it there, in that order
// (page_no + direction, page_no + 2 * direction, ...) and are in no slot, come
// in the same read, up to kReadAheadPages pages in all. They are kept as the
// file holds them and take a slot only when fetched, as a page read then
// would; anything that writes, frees or drops one of them forgets them first.
// A failed read is fatal for page_no, as its own read would be.
PageSlot& FetchPageAhead(KeyIndex& index, int32_t page_no, const IndexPage& parent, int child,
                         int direction);
// The most pages one read of FetchPageAhead takes in, and the page stack's
// share of that: a stack of n slots reads at most n / kReadAheadShare pages
// at once (and one at a time below 2 * kReadAheadShare slots), so that pages
// read ahead never crowd out a tree's upper pages in a small stack.
inline constexpr int kReadAheadPages = 16;
inline constexpr int kReadAheadShare = 32;

// The slot holding page page_no of the index, or nullptr; no file access and
// no change of the use order.
const PageSlot* CachedPage(const KeyIndex& index, int32_t page_no);
// The slot of page page_no of the index when it is the most recently used one
// (the page a walk within a leaf asks for again), else nullptr; no file
// access, no change of the use order, nullptr while the memory is lent.
PageSlot* NewestPage(const KeyIndex& index, int32_t page_no);
// NewestPage on a given stack, for callers that hold the engine's already.
inline PageSlot* NewestPageOf(PageStack& stack, const KeyIndex& index, int32_t page_no) {
  if (stack.Lent || stack.Newest == 0) return nullptr;
  PageSlot& last = stack.Slots[stack.Newest - 1];
  return last.Owner == &index && last.PageNo == page_no ? &last : nullptr;
}
// A slot for a new page of the index (a freed page reused or a slot appended);
// its PageNo is the new number and its page is all zeros, whatever the slot
// held before.
PageSlot& AllocPage(KeyIndex& index);
inline void MarkDirty(PageSlot& slot) {
  slot.Dirty = true;
}
// Writes back the index's changed pages and stores Root in RootRef. With
// keep_clean the pages stay in their slots, clean (a flush: nothing else
// writes the files while the directory is held); otherwise the slots are
// emptied (a close).
void DropPages(KeyIndex& index, bool keep_clean = false);
// Empties the index's slots without writing them (a block about to be reused).
void ForgetPages(const KeyIndex& index);
// Puts the page on the index file's deleted chain at once and empties its slot.
void FreePage(KeyIndex& index, int32_t page_no);

// The block of bytes LendPageMemory gives.
inline constexpr size_t kLentBytes = size_t{9} << 20;
// Bytes start-up reserves beside n slots and a key buffer of
// key_buffer_bytes so that kLentBytes can be lent.
size_t SpareBytes(int slots, size_t key_buffer_bytes);

// Lends kLentBytes of the engine's memory (the key buffer's when it is large
// enough, else the slots' when they are, else a spare block reserved at
// start-up for this): every entry waiting in the key buffer goes in and every
// dirty page of every index is written back first, and every slot emptied.
// The block is the borrower's until ReturnPageMemory; no page may be fetched
// and no key buffered meanwhile.
std::span<uint8_t> LendPageMemory();
void ReturnPageMemory();

}  // namespace engine

// The page stack: 26 page buffers shared by every open index, replaced least
// recently used first. Changed pages reach their files only when their slot
// is reused or their index is flushed or closed. Every index operation reaches
// pages through these steps.
#pragma once

#include <cstdint>

#include "engine/index_page.h"

namespace engine {

struct KeyIndex;

inline constexpr int kPageSlots = 26;

struct PageSlot {
  IndexPage Page;
  KeyIndex* Owner;  // nullptr for an empty slot
  int32_t PageNo;
  bool Dirty;
};

struct PageStack {
  PageSlot Slots[kPageSlots];
  // Slot numbers (1-26) from least to most recently used.
  uint16_t UseOrder[kPageSlots];
};

// The engine's page stack (reserved at start-up).
PageStack& Pages();
// Every slot empty and zeroed, the use order 1 to 26.
void ResetPageStack(PageStack& stack);

// The slot holding page page_no of the index, read from the file when no slot
// has it. The reference stays good only until the next FetchPage or AllocPage
// could replace the slot (it is then the most recently used one, so the next
// single fetch never takes it).
PageSlot& FetchPage(KeyIndex& index, int32_t page_no);
// A slot for a new page of the index (a freed page reused or a slot appended);
// its PageNo is the new number, its contents are whatever the slot held.
PageSlot& AllocPage(KeyIndex& index);
inline void MarkDirty(PageSlot& slot) {
  slot.Dirty = true;
}
// Writes back the index's changed pages, empties its slots, stores Root in RootRef.
void DropPages(KeyIndex& index);
// Empties the index's slots without writing them (a block about to be reused).
void ForgetPages(const KeyIndex& index);
// Puts the page on the index file's deleted chain at once and empties its slot.
void FreePage(KeyIndex& index, int32_t page_no);

}  // namespace engine

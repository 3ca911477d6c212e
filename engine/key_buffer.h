// The key buffer: QueueKey into an index that allows duplicates leaves the
// entry here instead of inserting it at once, and the entries wait until the
// next other operation on that index, or until the buffer is full. They then
// go in sorted by key and DataRef, one by one through the ordinary insertion,
// so that a run of adds reads and writes each leaf about once instead of once
// per key. QueueDeleteKey leaves removals here the same way; they go out
// sorted, one by one through the ordinary deletion. A run large beside its
// tree goes in by writing the tree again instead (tree_merge.h); when the
// buffer is full, such a run is written out to a spill run instead
// (key_spill.h) and waits there with the rest of the index's entries. An
// index's waiting entries are all insertions or all removals: work of the
// other kind first applies what waits, so that the two kinds keep their
// order. Nothing reads an index while it has entries waiting, so every
// answer stays what one-key-at-a-time insertion would give; the tree holds
// the same entries in the same order, though its pages may split at other
// places than in arrival order. The memory is reserved at start-up and
// shared by all indexes; entries waiting at a fatal stop or a hard stop are
// lost as the changed pages in the page stack are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/counted_string.h"
#include "engine/index_page.h"
#include "engine/key_spill.h"

namespace engine {

struct KeyIndex;

// What start-up reserves for the buffer unless told otherwise: 9.5 MiB, no
// less than the 9 MiB a rebuild borrows (kLentBytes), and with the page stack
// and the rest of a program inside 16 MiB.
inline constexpr size_t kKeyBufferBytes = size_t{19} << 19;
// How many indexes may have entries waiting at once; a QueueKey into one
// more index inserts at once.
inline constexpr int kBufferedIndexes = 16;

// An index with entries waiting; its number in chains tags its entries.
enum class KeyWork : uint8_t { kInsert, kRemove };
struct KeyChain {
  KeyIndex* index = nullptr;  // nullptr: a free place
  KeyWork work = KeyWork::kInsert;
  KeySpill spill;  // its entries written out when the buffer was full
};

struct KeyBuffer {
  std::unique_ptr<uint8_t[]> memory;
  size_t bytes = 0;  // as reserved; 0 turns the buffer off
  // The entries, one after another from the start: the DataRef, the key
  // length and the key.
  uint8_t* arena = nullptr;
  size_t arena_bytes = 0;
  size_t used = 0;
  // Every entry waiting, in arrival order: its index's place in chains in the
  // top 8 bits, its offset in the arena (a multiple of 4) over 4 in the low
  // 24. An index's entries are sorted here when they go in; the room also
  // bounds the entries the arena takes in all.
  uint32_t* order = nullptr;
  uint32_t order_capacity = 0;
  uint32_t entries = 0;
  KeyChain chains[kBufferedIndexes];
  int chain_count = 0;
};

// Reserves bytes for the buffer (0: none); false when the heap cannot give
// them. The buffer starts empty.
bool ReserveKeyBuffer(KeyBuffer& buffer, size_t bytes);
// Forgets every entry waiting, in the buffer and in spill runs (start-up, a
// fatal stop).
void EmptyKeyBuffer(KeyBuffer& buffer);

// Takes the entry for the index when the index allows duplicates, the buffer
// is on and the index file has more pages than an eighth of the page stack's
// slots; false when the caller must insert (or remove) it itself. The key is
// already cut to the index's key length.
bool BufferKey(KeyIndex& index, DataRef ref, const KeyString& key, KeyWork work = KeyWork::kInsert);
// Applies the index's waiting entries, in the buffer and in spill runs, if
// it has any; EngineOk is left as it was.
void ApplyKeys(KeyIndex& index);
// ApplyKeys of every index with entries waiting.
void ApplyEveryKey();
// Forgets the index's waiting entries (a block made, opened or removed).
void DropKeys(const KeyIndex& index);

}  // namespace engine

namespace engine {

// The insertion itself (key_insert.cpp): AddKey without the buffer.
void InsertKey(KeyIndex& index, DataRef ref, const KeyString& key);
// The removal itself (key_delete.cpp): DeleteKey without the buffer; whether
// an entry was removed (EngineOk says the same).
bool RemoveKey(KeyIndex& index, DataRef& ref, const KeyString& key);

}  // namespace engine

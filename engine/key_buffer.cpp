// The key buffer: entries waiting in a shared arena, tagged with their
// index, and their insertion in entry order when the index is used or the
// arena is full.
#include "engine/key_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "engine/tree_merge.h"

namespace engine {
namespace {

// An entry: DataRef (4 bytes), key length (1), the key; entries start on
// 4-byte boundaries.
constexpr size_t kEntryHead = 5;
// What an order word keeps of the offset, and where its tag starts.
constexpr int kTagShift = 24;
constexpr uint32_t kOffsetMask = (uint32_t{1} << kTagShift) - 1;
// The arena's largest size: offsets over 4 fit in kTagShift bits.
constexpr size_t kMostArenaBytes = size_t{4} << kTagShift;

size_t EntryBytes(size_t key_len) {
  return (kEntryHead + key_len + 3) & ~size_t{3};
}

uint32_t OffsetOf(uint32_t word) {
  return (word & kOffsetMask) << 2;
}

uint32_t TagOf(uint32_t word) {
  return word >> kTagShift;
}

DataRef RefOf(const uint8_t* entry) {
  DataRef ref;
  std::memcpy(&ref, entry, sizeof ref);
  return ref;
}

// The entry's key, into key; its DataRef is the answer.
DataRef ReadEntry(const uint8_t* entry, KeyString& key) {
  key.len = entry[4];
  std::memcpy(key.chars, entry + kEntryHead, key.len);
  return RefOf(entry);
}

// Entries of a window (see ApplyKeys): a power of two, and few enough that
// the leaves of one window stay in the page stack beside the pages above
// them: at most an eighth as many as the stack has slots, and no more than
// 1,024.
constexpr int kMostWindowBits = 10;

int WindowBits() {
  const size_t slots = Engine().buffers->Pages.Slots.size();
  int bits = 0;
  while (bits < kMostWindowBits && (size_t{2} << bits) <= slots / 4) ++bits;
  return bits;
}

uint32_t BitReversed(uint32_t j, int bits) {
  uint32_t r = 0;
  for (int b = 0; b < bits; ++b) r |= ((j >> b) & 1u) << (bits - 1 - b);
  return r;
}

KeyBuffer* TheBuffer() {
  EngineState& e = Engine();
  return e.buffers ? &e.buffers->Keys : nullptr;
}

int ChainOf(const KeyBuffer& buffer, const KeyIndex& index) {
  for (int i = 0; i < kBufferedIndexes; ++i) {
    if (buffer.chains[i].index == &index) return i;
  }
  return -1;
}

// The entry order of one index's waiting entries: key, then DataRef, as
// SearchPage places them in an index with duplicates.
struct EntryLess {
  const uint8_t* arena;
  bool operator()(uint32_t a, uint32_t b) const {
    const uint8_t* ea = arena + OffsetOf(a);
    const uint8_t* eb = arena + OffsetOf(b);
    const size_t la = ea[4], lb = eb[4];
    const int c = std::memcmp(ea + kEntryHead, eb + kEntryHead, la < lb ? la : lb);
    if (c != 0) return c < 0;
    if (la != lb) return la < lb;
    return RefOf(ea) < RefOf(eb);
  }
};

// Moves the entries of chain c to the end of order, takes them out of the
// count and frees the chain's place; how many they were. The arena is free
// again once no index has entries waiting.
uint32_t TakeChain(KeyBuffer& buffer, int c) {
  uint32_t* end = buffer.order + buffer.entries;
  uint32_t* mine = std::partition(
      buffer.order, end, [c](uint32_t word) { return TagOf(word) != static_cast<uint32_t>(c); });
  const uint32_t n = static_cast<uint32_t>(end - mine);
  buffer.entries -= n;
  buffer.chains[c] = KeyChain{};
  if (--buffer.chain_count == 0) {
    buffer.used = 0;
    buffer.entries = 0;
  }
  return n;
}

// A run of at least a sixty-fourth as many entries as the tree holds goes
// in by writing the tree again (tree_merge.h). The one-by-one insertion of
// the run costs less at that share alone, but it splits leaves into slots at
// the file's end, and every later run and walk pays for leaves out of order;
// with runs of a million-entry tree, a sixty-fourth did better than a
// sixteenth or a thirty-second and no worse than a hundred-and-twenty-eighth.
constexpr int64_t kMergeShare = 64;

bool WorthMerging(KeyIndex& index, uint32_t n) {
  const int64_t run = int64_t{n} * kMergeShare;
  if (index.Entries < 0) {
    // Every page but the root holds at least 25 entries: a tree of this many
    // pages is surely too large to count through.
    const int64_t pages = index.File.SlotCount - 1 - index.File.FreeCount;
    if (pages > 1 && run < (pages - 1) * kMinFill) return false;
  }
  return run >= TreeEntries(index);
}

bool SameEntry(const uint8_t* a, const uint8_t* b) {
  return a[4] == b[4] && RefOf(a) == RefOf(b) &&
         std::memcmp(a + kEntryHead, b + kEntryHead, a[4]) == 0;
}

// The sorted entries written into the tree in one pass, when that pays and
// the run fits the tree; equal entries are taken once (a second removal
// counts as missed, as it would one by one). False when the caller must
// apply them one by one: the first n words of order (n may have fallen).
bool MergeEntries(KeyIndex& index, const uint8_t* arena, uint32_t* order, uint32_t& n,
                  KeyWork work) {
  if (n == 0 || !WorthMerging(index, n)) return false;
  uint32_t kept = 0, twice = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (kept > 0 && SameEntry(arena + OffsetOf(order[kept - 1]), arena + OffsetOf(order[i]))) {
      ++twice;
      continue;
    }
    order[kept++] = order[i];
  }
  SortedRun run;
  run.count = kept;
  run.entry = [arena, order, kept](uint32_t i, DataRef& ref, KeyString& key) {
    // In key order the entries lie all over the arena.
    if (i + 8 < kept) __builtin_prefetch(arena + OffsetOf(order[i + 8]));
    ref = ReadEntry(arena + OffsetOf(order[i]), key);
  };
  // The equal entries are gone from order: one by one, they would change
  // nothing more than the one kept does, but the second removals would miss.
  n = kept;
  if (work == KeyWork::kRemove) index.MissedDeletes += twice;
  return MergeRunIntoTree(index, run, work == KeyWork::kRemove);
}

}  // namespace

bool ReserveKeyBuffer(KeyBuffer& buffer, size_t bytes) {
  buffer = KeyBuffer{};
  if (bytes == 0) return true;
  // Not touched until used, so that an unused buffer takes no memory.
  buffer.memory.reset(new (std::nothrow) uint8_t[bytes]);
  if (!buffer.memory) return false;
  buffer.bytes = bytes;
  // An eighth sorts: one offset per 32 bytes of buffer, about as many
  // entries as keys of 20 characters (32 bytes an entry) fill the arena with;
  // shorter keys make the buffer full at that count.
  buffer.order_capacity = static_cast<uint32_t>(bytes / 32);
  buffer.order = reinterpret_cast<uint32_t*>(buffer.memory.get());
  buffer.arena = buffer.memory.get() + size_t{buffer.order_capacity} * sizeof(uint32_t);
  buffer.arena_bytes =
      std::min(bytes - size_t{buffer.order_capacity} * sizeof(uint32_t), kMostArenaBytes);
  return true;
}

void EmptyKeyBuffer(KeyBuffer& buffer) {
  for (KeyChain& chain : buffer.chains) chain = KeyChain{};
  buffer.chain_count = 0;
  buffer.used = 0;
  buffer.entries = 0;
}

bool BufferKey(KeyIndex& index, DataRef ref, const KeyString& key, KeyWork work) {
  KeyBuffer* buffer = TheBuffer();
  // Not while the memory is lent (LendPageMemory).
  if (buffer == nullptr || buffer->bytes == 0 || !index.AllowDup || Engine().buffers->Pages.Lent) {
    return false;
  }
  // An index of up to an eighth as many pages as the page stack has slots
  // stays in it whole beside a few others: an entry goes in at once without
  // a file access, and sorting would only cost.
  if (static_cast<size_t>(index.File.SlotCount) <= Engine().buffers->Pages.Slots.size() / 8) {
    return false;
  }
  const size_t len = key.Length();
  const size_t size = EntryBytes(len);
  if (buffer->used + size > buffer->arena_bytes || buffer->entries >= buffer->order_capacity) {
    ApplyEveryKey();
  }
  int c = ChainOf(*buffer, index);
  if (c >= 0 && buffer->chains[c].work != work) {
    ApplyKeys(index);
    c = -1;
  }
  if (c < 0) {
    if (buffer->chain_count == kBufferedIndexes) return false;
    for (c = 0; buffer->chains[c].index != nullptr; ++c) {
    }
    buffer->chains[c] = KeyChain{&index, work};
    ++buffer->chain_count;
  }
  const uint32_t at = static_cast<uint32_t>(buffer->used);
  uint8_t* entry = buffer->arena + at;
  std::memcpy(entry, &ref, sizeof ref);
  entry[4] = static_cast<uint8_t>(len);
  std::memcpy(entry + kEntryHead, key.chars, len);
  buffer->order[buffer->entries++] = static_cast<uint32_t>(c) << kTagShift | at >> 2;
  buffer->used += size;
  return true;
}

void ApplyKeys(KeyIndex& index) {
  KeyBuffer* buffer = TheBuffer();
  if (buffer == nullptr || buffer->chain_count == 0) return;
  const int c = ChainOf(*buffer, index);
  if (c < 0) return;
  const KeyWork work = buffer->chains[c].work;
  // The entries leave the count before the insertions, so that a fatal stop
  // among them leaves nothing behind to be applied twice. The insertions add
  // nothing to the buffer, so the entries stay where they are meanwhile.
  uint32_t n = TakeChain(*buffer, c);
  const uint8_t* arena = buffer->arena;
  uint32_t* order = buffer->order + buffer->entries;
  std::sort(order, order + n, EntryLess{arena});
  EngineState& e = Engine();
  const bool ok = e.ok;
  if (MergeEntries(index, arena, order, n, work)) {
    e.ok = ok;
    return;
  }
  KeyString key;
  if (work == KeyWork::kRemove) {
    // In key order: each leaf is reached once, and a page that falls below
    // its least fill is mended from the neighbour that comes next.
    constexpr uint32_t kAhead = 8;
    for (uint32_t i = 0; i < n; ++i) {
      if (i + kAhead < n) __builtin_prefetch(arena + OffsetOf(order[i + kAhead]));
      DataRef ref = ReadEntry(arena + OffsetOf(order[i]), key);
      if (!RemoveKey(index, ref, key)) ++index.MissedDeletes;
    }
    e.ok = ok;
    return;
  }
  // Windows of sorted entries one after another, each in bit-reversed order
  // within itself: the leaves a window reaches stay in the page stack while
  // it goes in, and the entries do not come in rising order, which would
  // leave every split page with its lower 25 items for good (half-full
  // leaves where a run fills a tree).
  const int bits = WindowBits();
  const uint32_t window = uint32_t{1} << bits;
  // Entries are fetched a few insertions ahead: in this order they lie all
  // over the arena.
  constexpr uint32_t kAhead = 4;
  for (uint32_t from = 0; from < n; from += window) {
    const uint32_t size = std::min(window, n - from);
    for (uint32_t j = 0; j < window; ++j) {
      const uint32_t next = BitReversed((j + kAhead) & (window - 1), bits);
      if (next < size) __builtin_prefetch(arena + OffsetOf(order[from + next]));
      const uint32_t i = BitReversed(j, bits);
      if (i >= size) continue;
      const DataRef ref = ReadEntry(arena + OffsetOf(order[from + i]), key);
      // An entry equal to one already held (the same key and DataRef) is
      // refused here as AddKey would have refused it.
      InsertKey(index, ref, key);
    }
  }
  e.ok = ok;
}

void ApplyEveryKey() {
  KeyBuffer* buffer = TheBuffer();
  if (buffer == nullptr) return;
  for (int c = 0; c < kBufferedIndexes && buffer->chain_count > 0; ++c) {
    if (KeyIndex* index = buffer->chains[c].index) ApplyKeys(*index);
  }
}

void DropKeys(const KeyIndex& index) {
  KeyBuffer* buffer = TheBuffer();
  if (buffer == nullptr || buffer->chain_count == 0) return;
  if (const int c = ChainOf(*buffer, index); c >= 0) TakeChain(*buffer, c);
}

}  // namespace engine

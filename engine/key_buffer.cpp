// The key buffer: entries waiting in a shared arena, tagged with their
// index, and their insertion in entry order when the index is used or the
// arena is full, or their way out to spill runs (key_spill.h) when it is.
#include "engine/key_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/engine_state.h"
#include "engine/key_entry.h"
#include "engine/key_index.h"
#include "engine/key_spill.h"
#include "engine/tree_merge.h"

namespace engine {
namespace {

// The arena's largest size: offsets over 4 fit below an order word's tag,
// which starts at kTagShift (key_entry.h).
constexpr size_t kMostArenaBytes = size_t{4} << kTagShift;

uint32_t TagOf(uint32_t word) {
  return word >> kTagShift;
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

// The entry order of one index's waiting entries.
struct EntryLess {
  const uint8_t* arena;
  bool operator()(uint32_t a, uint32_t b) const {
    return EntryBefore(arena + OffsetOf(a), arena + OffsetOf(b));
  }
};

// Moves the entries of chain c waiting in the buffer to the end of order
// and takes them out of the count; they come back sorted, without equal
// entries (a second removal counts as missed, as it would one by one).
SortedWords TakeWaiting(KeyBuffer& buffer, int c, KeyIndex& index) {
  uint32_t* end = buffer.order + buffer.entries;
  uint32_t* mine = std::partition(
      buffer.order, end, [c](uint32_t word) { return TagOf(word) != static_cast<uint32_t>(c); });
  const uint32_t n = static_cast<uint32_t>(end - mine);
  buffer.entries -= n;
  std::sort(mine, end, EntryLess{buffer.arena});
  uint32_t kept = 0, twice = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (kept > 0 &&
        SameEntry(buffer.arena + OffsetOf(mine[kept - 1]), buffer.arena + OffsetOf(mine[i]))) {
      ++twice;
      continue;
    }
    mine[kept++] = mine[i];
  }
  if (buffer.chains[c].work == KeyWork::kRemove) index.MissedDeletes += twice;
  return SortedWords{buffer.arena, mine, kept};
}

// Frees chain c's place, handing its spill to the caller. The arena is free
// again once no index has entries waiting.
KeySpill FreeChain(KeyBuffer& buffer, int c) {
  const KeySpill spill = buffer.chains[c].spill;
  buffer.chains[c] = KeyChain{};
  if (--buffer.chain_count == 0) {
    buffer.used = 0;
    buffer.entries = 0;
  }
  return spill;
}

// Closes a spill taken from its chain however the caller leaves.
struct SpillCloser {
  KeySpill spill;
  ~SpillCloser() { CloseSpill(spill); }
};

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

// The waiting entries, the words and the spill's runs, put into the index:
// in one pass over the tree where that pays and they fit, else one by one.
void ApplyWaiting(KeyIndex& index, KeyWork work, const SortedWords& words, const KeySpill& spill) {
  const bool remove = work == KeyWork::kRemove;
  const uint32_t total = words.count + spill.entries;
  if (total == 0) return;
  if (WorthMerging(index, total)) {
    WaitingEntries entries(spill, words, index.File);
    SortedRun run;
    run.count = total;
    run.next = [&entries](DataRef& ref, KeyString& key) { entries.Next(ref, key); };
    if (MergeRunIntoTree(index, run, remove)) return;
  }
  WaitingEntries entries(spill, words, index.File);
  DataRef ref = 0;
  KeyString key;
  if (remove) {
    // In key order: each leaf is reached once, and a page that falls below
    // its least fill is mended from the neighbour that comes next.
    while (entries.Next(ref, key)) {
      if (!RemoveKey(index, ref, key)) ++index.MissedDeletes;
    }
    return;
  }
  // Windows of sorted entries one after another, each in bit-reversed order
  // within itself: the leaves a window reaches stay in the page stack while
  // it goes in, and the entries do not come in rising order, which would
  // leave every split page with its lower 25 items for good (half-full
  // leaves where a run fills a tree).
  const int bits = WindowBits();
  const uint32_t window = uint32_t{1} << bits;
  struct Pending {
    DataRef ref;
    KeyString key;
  };
  std::vector<Pending> pending(std::min(window, total));
  for (uint32_t from = 0; from < total; from += window) {
    const uint32_t size = std::min(window, total - from);
    for (uint32_t i = 0; i < size; ++i) entries.Next(pending[i].ref, pending[i].key);
    for (uint32_t j = 0; j < window; ++j) {
      const uint32_t i = BitReversed(j, bits);
      if (i >= size) continue;
      // An entry equal to one already held (the same key and DataRef) is
      // refused here as AddKey would have refused it.
      InsertKey(index, pending[i].ref, pending[i].key);
    }
  }
}

// When the buffer is full: each index's entries in the buffer are written
// out as a spill run where a merge would take them, else applied with what
// the index has waiting. The buffer is then empty.
void SpillEveryKey(KeyBuffer& buffer) {
  EngineState& e = Engine();
  const bool ok = e.ok;
  for (int c = 0; c < kBufferedIndexes; ++c) {
    KeyChain& chain = buffer.chains[c];
    if (chain.index == nullptr) continue;
    KeyIndex& index = *chain.index;
    const SortedWords words = TakeWaiting(buffer, c, index);
    if (words.count == 0) continue;
    if (WorthMerging(index, chain.spill.entries + words.count) &&
        AddSpillRun(chain.spill, index.File.Name.View(), words)) {
      continue;
    }
    const KeyWork work = chain.work;
    SpillCloser spill{FreeChain(buffer, c)};
    ApplyWaiting(index, work, words, spill.spill);
  }
  buffer.used = 0;
  buffer.entries = 0;
  e.ok = ok;
}

}  // namespace

bool ReserveKeyBuffer(KeyBuffer& buffer, size_t bytes) {
  EmptyKeyBuffer(buffer);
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
  for (KeyChain& chain : buffer.chains) {
    CloseSpill(chain.spill);
    chain = KeyChain{};
  }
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
  const size_t size = EntryBytes(key.Length());
  if (buffer->used + size > buffer->arena_bytes || buffer->entries >= buffer->order_capacity) {
    SpillEveryKey(*buffer);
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
    buffer->chains[c] = KeyChain{&index, work, KeySpill{}};
    ++buffer->chain_count;
  }
  const uint32_t at = static_cast<uint32_t>(buffer->used);
  WriteEntry(buffer->arena + at, ref, key);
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
  // The entries leave the buffer before they go in, so that a fatal stop
  // among them leaves nothing behind to be applied twice. Applying adds
  // nothing to the buffer, so the entries stay where they are meanwhile.
  const SortedWords words = TakeWaiting(*buffer, c, index);
  SpillCloser spill{FreeChain(*buffer, c)};
  EngineState& e = Engine();
  const bool ok = e.ok;
  ApplyWaiting(index, work, words, spill.spill);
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
  const int c = ChainOf(*buffer, index);
  if (c < 0) return;
  uint32_t* end = buffer->order + buffer->entries;
  buffer->entries = static_cast<uint32_t>(
      std::partition(buffer->order, end,
                     [c](uint32_t word) { return TagOf(word) != static_cast<uint32_t>(c); }) -
      buffer->order);
  KeySpill spill = FreeChain(*buffer, c);
  CloseSpill(spill);
}

}  // namespace engine

// The key buffer: entries waiting in a shared arena, chained per index, and
// their insertion in entry order when the index is used or the arena is full.
#include "engine/key_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/engine_state.h"
#include "engine/key_index.h"

namespace engine {
namespace {

constexpr uint32_t kChainEnd = UINT32_MAX;
// An entry: next (4 bytes), DataRef (4), key length (1), the key; entries
// start on 4-byte boundaries.
constexpr size_t kEntryHead = 9;

size_t EntryBytes(size_t key_len) {
  return (kEntryHead + key_len + 3) & ~size_t{3};
}

uint32_t NextOf(const uint8_t* entry) {
  uint32_t next;
  std::memcpy(&next, entry, sizeof next);
  return next;
}

void SetNext(uint8_t* entry, uint32_t next) {
  std::memcpy(entry, &next, sizeof next);
}

DataRef RefOf(const uint8_t* entry) {
  DataRef ref;
  std::memcpy(&ref, entry + 4, sizeof ref);
  return ref;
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

KeyChain* ChainOf(KeyBuffer& buffer, const KeyIndex& index) {
  for (int i = 0; i < buffer.chain_count; ++i) {
    if (buffer.chains[i].index == &index) return &buffer.chains[i];
  }
  return nullptr;
}

// The entry order of one index's waiting entries: key, then DataRef, as
// SearchPage places them in an index with duplicates.
struct EntryLess {
  const uint8_t* arena;
  bool operator()(uint32_t a, uint32_t b) const {
    const uint8_t* ea = arena + a;
    const uint8_t* eb = arena + b;
    const size_t la = ea[8], lb = eb[8];
    const int c = std::memcmp(ea + kEntryHead, eb + kEntryHead, la < lb ? la : lb);
    if (c != 0) return c < 0;
    if (la != lb) return la < lb;
    return RefOf(ea) < RefOf(eb);
  }
};

void RemoveChain(KeyBuffer& buffer, KeyChain* chain) {
  *chain = buffer.chains[buffer.chain_count - 1];
  buffer.chains[buffer.chain_count - 1] = KeyChain{};
  if (--buffer.chain_count == 0) {
    buffer.used = 0;
    buffer.entries = 0;
  }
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
      std::min<size_t>(bytes - size_t{buffer.order_capacity} * sizeof(uint32_t), size_t{kChainEnd});
  return true;
}

void EmptyKeyBuffer(KeyBuffer& buffer) {
  for (KeyChain& chain : buffer.chains) chain = KeyChain{};
  buffer.chain_count = 0;
  buffer.used = 0;
  buffer.entries = 0;
}

bool BufferKey(KeyIndex& index, DataRef ref, const KeyString& key) {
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
  KeyChain* chain = ChainOf(*buffer, index);
  if (chain == nullptr) {
    if (buffer->chain_count == kBufferedIndexes) return false;
    chain = &buffer->chains[buffer->chain_count++];
    *chain = KeyChain{&index, kChainEnd, kChainEnd, 0};
  }
  const uint32_t at = static_cast<uint32_t>(buffer->used);
  uint8_t* entry = buffer->arena + at;
  SetNext(entry, kChainEnd);
  std::memcpy(entry + 4, &ref, sizeof ref);
  entry[8] = static_cast<uint8_t>(len);
  std::memcpy(entry + kEntryHead, key.chars, len);
  if (chain->count == 0) {
    chain->head = at;
  } else {
    SetNext(buffer->arena + chain->tail, at);
  }
  chain->tail = at;
  ++chain->count;
  buffer->used += size;
  ++buffer->entries;
  return true;
}

void ApplyKeys(KeyIndex& index) {
  KeyBuffer* buffer = TheBuffer();
  if (buffer == nullptr || buffer->chain_count == 0) return;
  KeyChain* chain = ChainOf(*buffer, index);
  if (chain == nullptr) return;
  uint32_t n = 0;
  for (uint32_t at = chain->head; n < chain->count; at = NextOf(buffer->arena + at)) {
    buffer->order[n++] = at;
  }
  // The chain goes before the insertions, so that a fatal stop among them
  // leaves no chain behind to be applied twice. The insertions add nothing
  // to the buffer, so the entries stay where they are meanwhile.
  const uint8_t* arena = buffer->arena;
  uint32_t* order = buffer->order;
  RemoveChain(*buffer, chain);
  std::sort(order, order + n, EntryLess{arena});
  EngineState& e = Engine();
  const bool ok = e.ok;
  KeyString key;
  // Windows of sorted entries one after another, each in bit-reversed order
  // within itself: the leaves a window reaches stay in the page stack while
  // it goes in, and the entries do not come in rising order, which would
  // leave every split page with its lower 25 items for good (half-full
  // leaves where a run fills a tree).
  const int bits = WindowBits();
  const uint32_t window = uint32_t{1} << bits;
  for (uint32_t from = 0; from < n; from += window) {
    const uint32_t size = std::min(window, n - from);
    for (uint32_t j = 0; j < window; ++j) {
      const uint32_t i = BitReversed(j, bits);
      if (i >= size) continue;
      const uint8_t* entry = arena + order[from + i];
      key.len = entry[8];
      std::memcpy(key.chars, entry + kEntryHead, key.len);
      // An entry equal to one already held (the same key and DataRef) is
      // refused here as AddKey would have refused it.
      InsertKey(index, RefOf(entry), key);
    }
  }
  e.ok = ok;
}

void ApplyEveryKey() {
  KeyBuffer* buffer = TheBuffer();
  if (buffer == nullptr) return;
  while (buffer->chain_count > 0) ApplyKeys(*buffer->chains[0].index);
}

void DropKeys(const KeyIndex& index) {
  KeyBuffer* buffer = TheBuffer();
  if (buffer == nullptr || buffer->chain_count == 0) return;
  if (KeyChain* chain = ChainOf(*buffer, index)) RemoveChain(*buffer, chain);
}

}  // namespace engine

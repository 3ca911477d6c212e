// The engine-wide state, its start-up, and the error check that follows every
// DOS operation.
#include "engine/engine_state.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/data_file.h"
#include "engine/engine_fatal.h"

namespace engine {

// The state is built on the first call and then shared, so it can be used before EngineStartUp has
// reserved any buffers.
EngineState& Engine() {
  static EngineState state;
  return state;
}

TraceScope::TraceScope(const char* name) {
  Engine().trace.Push(name);
}
TraceScope::~TraceScope() {
  Engine().trace.Pop();
}

// The blocks held through this deleter come from calloc, so they must go back through free, not
// delete.
void FreeWithCFree::operator()(void* p) const {
  std::free(p);
}

size_t EngineMemoryNeed(int page_slots, size_t key_buffer_bytes) {
  return sizeof(EngineBuffers) + PageStackBytes(page_slots) +
         SpareBytes(page_slots, key_buffer_bytes) + key_buffer_bytes;
}

namespace {

// Reserves the buffers for n page slots; nullptr when the heap cannot give them.
std::unique_ptr<EngineBuffers> Reserve(int n, size_t key_buffer_bytes) {
  std::unique_ptr<EngineBuffers> b(new (std::nothrow) EngineBuffers);
  if (!b) return nullptr;
  b->slot_count = n;
  b->slot_memory.reset(
      static_cast<PageSlot*>(std::calloc(static_cast<size_t>(n), sizeof(PageSlot))));
  // What PageStackBytes allows beyond the slots, counted in 32-bit words and less the three link
  // arrays of n + 1 entries, is the number of buckets. BucketMask below is buckets - 1, which
  // works as a bit mask only when that number is a power of two.
  const size_t buckets =
      (PageStackBytes(n) - static_cast<size_t>(n) * sizeof(PageSlot)) / sizeof(uint32_t) -
      3 * (static_cast<size_t>(n) + 1);
  b->links.reset(new (std::nothrow) uint32_t[3 * (static_cast<size_t>(n) + 1) + buckets]);
  const size_t spare = SpareBytes(n, key_buffer_bytes);
  if (spare > 0) b->spare.reset(static_cast<uint8_t*>(std::calloc(spare, 1)));
  // A null spare is a failure only when spare bytes were asked for. Returning here frees whatever
  // was already reserved, since b owns it.
  if (!b->slot_memory || !b->links || (spare > 0 && !b->spare)) return nullptr;
  if (!ReserveKeyBuffer(b->Keys, key_buffer_bytes)) return nullptr;
  PageStack& stack = b->Pages;
  stack.Slots = std::span<PageSlot>(b->slot_memory.get(), static_cast<size_t>(n));
  // One allocation holds four arrays in a row. With n = 4, Older starts at entry 0, Newer at 5,
  // NextInBucket at 10 and Buckets at 15.
  stack.Older = b->links.get();
  stack.Newer = stack.Older + n + 1;
  stack.NextInBucket = stack.Newer + n + 1;
  stack.Buckets = stack.NextInBucket + n + 1;
  stack.BucketMask = static_cast<uint32_t>(buckets - 1);
  return b;
}

}  // namespace

void EngineStartUp(size_t free_memory, int page_slots, size_t key_buffer_bytes) {
  EngineState& e = Engine();
  e.ok = true;
  e.error = 0;
  e.pending_error = 0;
  e.trace.Clear();
  const int n = page_slots > 0 ? page_slots : DefaultPageSlots();
  const bool enough = free_memory >= EngineMemoryNeed(n, key_buffer_bytes);
  bool fresh = false;
  // A repeated start-up with the same sizes keeps its buffers and only resets them.
  if (enough &&
      (!e.buffers || e.buffers->slot_count != n || e.buffers->Keys.bytes != key_buffer_bytes)) {
    // Spill runs of the old buffer have scratch files open.
    if (e.buffers) EmptyKeyBuffer(e.buffers->Keys);
    // The old buffers are freed before the new ones are reserved, so the heap need not hold both
    // at once.
    e.buffers.reset();
    e.buffers = Reserve(n, key_buffer_bytes);
    fresh = true;
  }
  if (!enough || !e.buffers) {
    e.error = kNoPageStackMemory;
    EngineFatal({}, 0);
  }
  e.buffers->Pages.Lent = false;
  // Only slots fresh from calloc are known to be zero; kept ones still hold earlier pages.
  ResetPageStack(e.buffers->Pages, /*slots_zero=*/fresh);
  EmptyKeyBuffer(e.buffers->Keys);
  ForgetTail();
  std::memset(e.buffers->ScratchRec, 0, sizeof e.buffers->ScratchRec);
  std::memset(e.buffers->Transfer, 0, sizeof e.buffers->Transfer);
}

EngineBuffers& Buffers() {
  EngineState& e = Engine();
  if (!e.buffers) {
    // An engine operation before start-up: there is no page stack to use.
    e.error = kNoPageStackMemory;
    EngineFatal({}, 0);
  }
  return *e.buffers;
}

void StoreResult(uint16_t code) {
  EngineState& e = Engine();
  // The pending code counts only when the new one is 0: pending 2 with code 0 stores 2, with code
  // 5 stores 5. It is cleared either way, so it is taken up at most once.
  if (code == 0) code = e.pending_error;
  e.pending_error = 0;
  e.error = code;
}

void CheckResult(const RecordFile& file, int32_t record) {
  if (Engine().error != 0) EngineFatal(file.Name.View(), record);
}

[[noreturn]] void FailWith(const RecordFile& file, int32_t record, uint16_t code) {
  // The code must be stored first, because EngineFatal is not passed it and logs EngineError.
  Engine().error = code;
  EngineFatal(file.Name.View(), record);
}

}  // namespace engine

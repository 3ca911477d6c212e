// The engine-wide state shared by all open files: the success flag, the error
// code, the operation trace, the page stack and ScratchRec, and the handler a
// fatal error is handed to. It is the one global of the engine; start-up
// reserves its buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/engine_fatal.h"
#include "engine/index_page.h"
#include "engine/key_buffer.h"
#include "engine/operation_trace.h"
#include "engine/page_stack.h"
#include "engine/record_tail.h"

namespace engine {

struct RecordFile;

struct FreeWithCFree {
  void operator()(void* p) const;
};

// Everything the engine reserves at start-up.
struct EngineBuffers {
  PageStack Pages;
  int slot_count = 0;
  // The slots come zeroed from the system, so that slots never used take no
  // memory until they are.
  std::unique_ptr<PageSlot, FreeWithCFree> slot_memory;
  std::unique_ptr<uint32_t[]> links;              // use order, lookup chains and buckets
  std::unique_ptr<uint8_t, FreeWithCFree> spare;  // lent when slots and key buffer are small
  uint8_t ScratchRec[kSlotBytes] = {};            // header slots and deleted-slot links
  uint8_t Transfer[kSlotBytes] = {};              // a page in its file layout on its way in or out
  KeyBuffer Keys;
  RecordTail Tail;
};

// The memory the engine reserves at start-up with n page slots and a key
// buffer of key_buffer_bytes.
size_t EngineMemoryNeed(int page_slots, size_t key_buffer_bytes = kKeyBufferBytes);

struct EngineState {
  bool ok = true;              // EngineOk
  uint16_t error = 0;          // EngineError
  uint16_t pending_error = 0;  // a DOS result left unchecked (RemoveIndex's erase)
  OperationTrace trace;
  FatalHandler fatal_handler;  // installed by the program; kept across start-ups
  std::unique_ptr<EngineBuffers> buffers;
};

EngineState& Engine();
// The reserved buffers; fatal (1005) before start-up has reserved them.
EngineBuffers& Buffers();

// The flag callers test right after the operations that define it.
inline bool EngineOk() {
  return Engine().ok;
}
// The code of the error just detected; 0 when none.
inline uint16_t EngineError() {
  return Engine().error;
}

// Runs once before the program's own start-up (tests run it per case; it
// empties the page stack again). free_memory is what the heap can give; with
// less than the engine's buffers need the program stops with code 1005
// (install the fatal handler first). page_slots is the size of the page
// stack; 0 takes DefaultPageSlots(). key_buffer_bytes is the key buffer's
// memory; 0 turns the buffer off (every AddKey inserts at once).
void EngineStartUp(size_t free_memory = std::numeric_limits<size_t>::max(), int page_slots = 0,
                   size_t key_buffer_bytes = kKeyBufferBytes);

// The steps after each DOS operation: the result becomes EngineError (an
// unchecked earlier result is taken first), and a non-zero code is fatal with
// the file's name and the record number involved.
void StoreResult(uint16_t code);
void CheckResult(const RecordFile& file, int32_t record);
// Ends the program for an impossible file content or size.
[[noreturn]] void FailWith(const RecordFile& file, int32_t record, uint16_t code);

}  // namespace engine

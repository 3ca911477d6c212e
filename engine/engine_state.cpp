// The engine-wide state, its start-up, and the error check that follows every
// DOS operation.
#include "engine/engine_state.h"

#include <cstring>
#include <new>

#include "engine/data_file.h"
#include "engine/engine_fatal.h"

namespace engine {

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

void EngineStartUp(size_t free_memory) {
  EngineState& e = Engine();
  e.ok = true;
  e.error = 0;
  e.pending_error = 0;
  e.trace.Clear();
  if (free_memory >= sizeof(EngineBuffers) && !e.buffers) {
    e.buffers.reset(new (std::nothrow) EngineBuffers);
  }
  if (free_memory < sizeof(EngineBuffers) || !e.buffers) {
    e.error = kNoPageStackMemory;
    EngineFatal({}, 0);
  }
  ResetPageStack(e.buffers->Pages);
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
  if (code == 0) code = e.pending_error;
  e.pending_error = 0;
  e.error = code;
}

void CheckResult(const RecordFile& file, int32_t record) {
  if (Engine().error != 0) EngineFatal(file.Name.View(), record);
}

[[noreturn]] void FailWith(const RecordFile& file, int32_t record, uint16_t code) {
  Engine().error = code;
  EngineFatal(file.Name.View(), record);
}

}  // namespace engine

// How much memory the program could still reserve, as the status panel
// reports it (on DOS: the largest free block of the heap).
#pragma once

#include <cstdint>

namespace platform {

// The memory the host says is available to new allocations, in bytes.
uint64_t AvailableMemory();

}  // namespace platform

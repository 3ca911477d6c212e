// The three decoders written out step by step as the method descriptions give
// them: a bit reader that fetches one byte at a time, a stack for strings, a
// walk over sorted code entries, the whole output kept. Slow and plain, they
// are the oracle that the program's decoders are compared against.
#pragma once

#include <cstdint>
#include <vector>

namespace pakout_test {

struct ReferenceResult {
  std::vector<uint8_t> output;
  bool damaged = false;  // stopped on data that no valid stream holds
};

ReferenceResult ReferenceUnshrink(const std::vector<uint8_t>& data, uint32_t size);
ReferenceResult ReferenceExpand(const std::vector<uint8_t>& data, uint32_t size, int factor);
ReferenceResult ReferenceExplode(const std::vector<uint8_t>& data, uint32_t size, uint16_t flags);

}  // namespace pakout_test

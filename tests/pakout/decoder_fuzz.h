// The decoder fuzz targets' common part: the input is a header of three bytes
// (a variant byte, the member's size as 16 bits) and the compressed data. The
// program decodes it as a one-member archive and must give exactly the bytes,
// and the same verdict on damage, as the step-by-step decoder.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "tests/pakout/reference_decoders.h"
#include "tests/pakout/run_pakout.h"

namespace pakout_test {

struct FuzzInput {
  uint8_t variant = 0;
  uint32_t size = 0;
  Bytes data;
};

inline bool SplitFuzzInput(const uint8_t* data, size_t size, FuzzInput& input) {
  if (size < 3) return false;
  input.variant = data[0];
  input.size = static_cast<uint32_t>(data[1] | data[2] << 8);
  input.data.assign(data + 3, data + size);
  return true;
}

inline void ExpectSameAsReference(uint16_t method, uint16_t flags, const FuzzInput& input,
                                  const ReferenceResult& expected) {
  Decoded d = DecodeMember(method, flags, input.data, input.size);
  bool damaged = d.screen.find("damaged data:") != std::string::npos;
  if (d.output != expected.output || damaged != expected.damaged) std::abort();
}

}  // namespace pakout_test

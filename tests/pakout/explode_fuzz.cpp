// Fuzz target: Explode, all four flag variants, against the step-by-step
// decoder.
#include "tests/pakout/decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pakout_test::FuzzInput input;
  if (!pakout_test::SplitFuzzInput(data, size, input)) return 0;
  uint16_t flags = static_cast<uint16_t>((input.variant % 4) * 2);
  pakout_test::ExpectSameAsReference(6, flags, input,
                                     pakout_test::ReferenceExplode(input.data, input.size, flags));
  return 0;
}

// Fuzz target: Unshrink against the step-by-step decoder.
#include "tests/pakout/decoder_fuzz.h"

// Input that SplitFuzzInput turns down is passed over; otherwise method 1 with flags 0 must agree
// with ReferenceUnshrink on the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pakout_test::FuzzInput input;
  if (!pakout_test::SplitFuzzInput(data, size, input)) return 0;
  pakout_test::ExpectSameAsReference(1, 0, input,
                                     pakout_test::ReferenceUnshrink(input.data, input.size));
  return 0;
}

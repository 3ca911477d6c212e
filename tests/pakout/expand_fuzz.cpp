// Fuzz target: Expand, factors 1 to 4, against the step-by-step decoder.
#include "tests/pakout/decoder_fuzz.h"

// Variant modulo 4 gives factors 1 to 4, sent as methods 2 to 5; shorter inputs than the header
// are passed over without a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pakout_test::FuzzInput input;
  if (!pakout_test::SplitFuzzInput(data, size, input)) return 0;
  int factor = 1 + input.variant % 4;
  pakout_test::ExpectSameAsReference(static_cast<uint16_t>(factor + 1), 0, input,
                                     pakout_test::ReferenceExpand(input.data, input.size, factor));
  return 0;
}

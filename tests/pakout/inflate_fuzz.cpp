// Fuzz target: any bytes as a raw deflate stream, decoded by zlib and by our
// deflate64 decoder in its plain mode, and once more as deflate64. Where zlib
// finds a whole stream, ours must give the same bytes, and use as many input
// bytes; nothing may crash or read out of bounds.
#include <cstdint>
#include <cstdlib>

#include "tests/pakout/memory_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> input(data, data + size);
  // The first byte chooses the size of the input pieces.
  const size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
  pakout_test::MemoryStream zlib(input, piece), ours(input, piece), wide(input, piece);
  zlib.output_cap = ours.output_cap = wide.output_cap = 1 << 22;
  const pakout::StreamEnd z = pakout::Inflate(zlib);
  const pakout::StreamEnd o = pakout::Inflate64(ours, false);
  pakout::Inflate64(wide, true);
  if (z == pakout::StreamEnd::kEnd) {
    if (o != pakout::StreamEnd::kEnd || ours.output != zlib.output || ours.used() != zlib.used()) {
      std::abort();
    }
  }
  return 0;
}

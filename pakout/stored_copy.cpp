// Method 0: every compressed byte goes to the output unchanged, a block at a time.
#include "pakout/decoders.h"

namespace pakout {

void CopyStored(Member& member) {
  const uint8_t* bytes = nullptr;
  while (size_t count = member.FetchBlock(bytes)) member.EmitBytes(bytes, count);
}

}  // namespace pakout

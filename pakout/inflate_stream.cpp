// Method 8 through zlib's inflate on a raw stream (no zlib header or
// trailer: windowBits -15).
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "pakout/stream_decoder.h"

namespace pakout {

StreamEnd Inflate(StreamIo& io) {
  constexpr size_t kOutSize = 64 * 1024;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return StreamEnd::kNoMemory;
  std::unique_ptr<uint8_t[]> out(new uint8_t[kOutSize]);
  const uint8_t* piece = nullptr;
  size_t piece_left = 0;  // bytes of the piece not yet handed to zlib
  bool wants_input = true;
  StreamEnd end;
  for (;;) {
    if (z.avail_in == 0 && piece_left == 0 && wants_input) {
      piece_left = io.Input(piece);
      if (piece_left == 0) {
        end = StreamEnd::kTruncated;
        break;
      }
    }
    if (z.avail_in == 0 && piece_left > 0) {
      size_t n = std::min<size_t>(piece_left, UINT_MAX);
      z.next_in = const_cast<Bytef*>(piece);
      z.avail_in = static_cast<uInt>(n);
      piece += n;
      piece_left -= n;
    }
    z.next_out = out.get();
    z.avail_out = kOutSize;
    int rc = inflate(&z, Z_NO_FLUSH);
    size_t produced = kOutSize - z.avail_out;
    if (produced > 0) {
      io.Output(out.get(), produced);
      if (io.Stopped()) {
        end = StreamEnd::kStopped;
        break;
      }
    }
    if (rc == Z_STREAM_END) {
      io.Unused(z.avail_in + piece_left);
      end = StreamEnd::kEnd;
      break;
    }
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) {
      end = StreamEnd::kDamaged;
      break;
    }
    if (rc == Z_MEM_ERROR) {
      end = StreamEnd::kNoMemory;
      break;
    }
    // Z_OK, or Z_BUF_ERROR (no progress without more input): a full output
    // buffer means more may come before new input is needed.
    wants_input = z.avail_out != 0;
  }
  inflateEnd(&z);
  return end;
}

}  // namespace pakout

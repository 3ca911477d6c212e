// Method 12 through libbz2: the member's data is a whole bzip2 stream.
#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "pakout/stream_decoder.h"

namespace pakout {

// Pulls compressed pieces from io and hands back up to 64 KB of decoded bytes per round, until
// libbz2 ends the stream or fails, or io stops it. Output goes out before the return code is
// looked at, so bytes decoded ahead of an error still reach io.
StreamEnd Bunzip2(StreamIo& io) {
  constexpr size_t kOutSize = 64 * 1024;
  bz_stream bz{};
  if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) return StreamEnd::kNoMemory;
  std::unique_ptr<char[]> out(new char[kOutSize]);
  const uint8_t* piece = nullptr;
  size_t piece_left = 0;
  bool wants_input = true;
  StreamEnd end;
  for (;;) {
    if (bz.avail_in == 0 && piece_left == 0 && wants_input) {
      piece_left = io.Input(piece);
      if (piece_left == 0) {
        end = StreamEnd::kTruncated;
        break;
      }
    }
    if (bz.avail_in == 0 && piece_left > 0) {
      // avail_in is an unsigned int, so a longer piece goes in by parts.
      size_t n = std::min<size_t>(piece_left, UINT_MAX);
      bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(piece));
      bz.avail_in = static_cast<unsigned>(n);
      piece += n;
      piece_left -= n;
    }
    bz.next_out = out.get();
    bz.avail_out = kOutSize;
    int rc = BZ2_bzDecompress(&bz);
    size_t produced = kOutSize - bz.avail_out;
    if (produced > 0) {
      io.Output(reinterpret_cast<const uint8_t*>(out.get()), produced);
      if (io.Stopped()) {
        end = StreamEnd::kStopped;
        break;
      }
    }
    if (rc == BZ_STREAM_END) {
      io.Unused(bz.avail_in + piece_left);
      end = StreamEnd::kEnd;
      break;
    }
    if (rc == BZ_MEM_ERROR) {
      end = StreamEnd::kNoMemory;
      break;
    }
    if (rc != BZ_OK) {
      end = StreamEnd::kDamaged;
      break;
    }
    // A full buffer may leave decoded bytes inside libbz2; asking io for input then could report a
    // complete stream as truncated.
    wants_input = bz.avail_out != 0;
  }
  BZ2_bzDecompressEnd(&bz);
  return end;
}

}  // namespace pakout

// Method 14 through liblzma. The member's data opens with a header of its own:
// the LZMA SDK version (2 bytes), the size of the properties (2 bytes, 5 in
// every known archive) and the properties (lc/lp/pb byte and the dictionary
// size), then the raw LZMA1 stream.
#include <lzma.h>

#include <algorithm>
#include <memory>

#include "pakout/stream_decoder.h"

namespace pakout {
namespace {

constexpr size_t kPropertiesSize = 5;
constexpr size_t kHeaderSize = 4 + kPropertiesSize;
// A dictionary need not be larger than the output; for a stream of unknown
// size it is held to this much (a stream that reaches further back is
// reported damaged, never decoded wrongly).
constexpr uint32_t kMaxUnsizedDictionary = 1u << 30;

// Sets the options from the properties; false when they are invalid. size is
// the uncompressed size, < 0 when the end mark ends the stream.
bool DecodeProperties(const uint8_t* p, int64_t size, lzma_options_lzma& options) {
  unsigned d = p[0];
  if (d >= 9 * 5 * 5) return false;
  lzma_lzma_preset(&options, 6);
  options.lc = d % 9;
  d /= 9;
  options.lp = d % 5;
  options.pb = d / 5;
  if (options.lc + options.lp > LZMA_LCLP_MAX) return false;
  uint32_t dictionary = static_cast<uint32_t>(p[1]) | static_cast<uint32_t>(p[2]) << 8 |
                        static_cast<uint32_t>(p[3]) << 16 | static_cast<uint32_t>(p[4]) << 24;
  uint64_t limit = size >= 0 ? static_cast<uint64_t>(size) : kMaxUnsizedDictionary;
  dictionary = static_cast<uint32_t>(std::min<uint64_t>(dictionary, limit));
  options.dict_size = std::max<uint32_t>(dictionary, LZMA_DICT_SIZE_MIN);
  // The end mark is also allowed after a known size. (A stream with the end
  // mark is not decoded through a known size: liblzma 5.4.1 then takes a
  // mark that arrives in two pieces for damage.)
  options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  lzma_set_ext_size(options, size >= 0 ? static_cast<uint64_t>(size) : UINT64_MAX);
  return true;
}

}  // namespace

StreamEnd Unlzma(StreamIo& io, bool end_marker, int64_t size) {
  if (end_marker) size = -1;
  const uint8_t* piece = nullptr;
  size_t piece_left = 0;

  // The header, which may arrive split over pieces.
  uint8_t header[kHeaderSize];
  size_t have = 0;
  while (have < kHeaderSize) {
    if (piece_left == 0 && (piece_left = io.Input(piece)) == 0) return StreamEnd::kTruncated;
    size_t n = std::min(piece_left, kHeaderSize - have);
    std::copy(piece, piece + n, header + have);
    have += n;
    piece += n;
    piece_left -= n;
  }
  size_t properties_size = header[2] | header[3] << 8;
  lzma_options_lzma options{};
  if (properties_size != kPropertiesSize || !DecodeProperties(header + 4, size, options)) {
    return StreamEnd::kDamaged;
  }
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_stream s = LZMA_STREAM_INIT;
  lzma_ret init = lzma_raw_decoder(&s, filters);
  if (init != LZMA_OK) {
    return init == LZMA_MEM_ERROR ? StreamEnd::kNoMemory : StreamEnd::kDamaged;
  }

  constexpr size_t kOutSize = 64 * 1024;
  std::unique_ptr<uint8_t[]> out(new uint8_t[kOutSize]);
  s.next_in = piece;
  s.avail_in = piece_left;
  bool wants_input = piece_left == 0;
  StreamEnd end;
  for (;;) {
    if (s.avail_in == 0 && wants_input) {
      s.avail_in = io.Input(s.next_in);
      if (s.avail_in == 0) {
        end = StreamEnd::kTruncated;
        break;
      }
    }
    s.next_out = out.get();
    s.avail_out = kOutSize;
    lzma_ret rc = lzma_code(&s, LZMA_RUN);
    size_t produced = kOutSize - s.avail_out;
    if (produced > 0) {
      io.Output(out.get(), produced);
      if (io.Stopped()) {
        end = StreamEnd::kStopped;
        break;
      }
    }
    if (rc == LZMA_STREAM_END) {
      io.Unused(s.avail_in);
      end = StreamEnd::kEnd;
      break;
    }
    if (rc == LZMA_MEM_ERROR) {
      end = StreamEnd::kNoMemory;
      break;
    }
    if (rc != LZMA_OK && rc != LZMA_BUF_ERROR) {
      end = StreamEnd::kDamaged;
      break;
    }
    wants_input = s.avail_out != 0;
  }
  lzma_end(&s);
  return end;
}

}  // namespace pakout

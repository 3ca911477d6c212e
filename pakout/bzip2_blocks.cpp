// The marks are found by looking at every bit position (bits run from the most
// significant of each byte). A block's data can hold the mark's 48 bits by
// chance; such a false cut makes blocks that fail their CRC, and the stream is
// then decoded as one.
#include "pakout/bzip2_blocks.h"

#include <bzlib.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

namespace pakout {
namespace {

constexpr uint64_t kBlockMark = 0x314159265359;
constexpr uint64_t kEndMark = 0x177245385090;
constexpr uint64_t kMask48 = (uint64_t{1} << 48) - 1;

// The bits [from, from + count) of data, most significant first, as a number.
uint64_t Bits(const uint8_t* data, uint64_t from, int count) {
  uint64_t v = 0;
  for (int i = 0; i < count; ++i) {
    const uint64_t bit = from + static_cast<uint64_t>(i);
    v = v << 1 | ((data[bit >> 3] >> (7 - (bit & 7))) & 1);
  }
  return v;
}

// Appends bits to a byte vector, most significant first.
class BitSink {
 public:
  explicit BitSink(std::vector<uint8_t>& out) : out_(out) {}
  void Put(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) PutBit((value >> i) & 1);
  }
  // Copies the bits [from, to) of data.
  void Copy(const uint8_t* data, uint64_t from, uint64_t to) {
    while (from < to && (from & 7) != 0) PutBit((data[from >> 3] >> (7 - (from & 7))) & 1), ++from;
    if (filled_ == 0) {
      // Byte-aligned on both sides: whole bytes at once.
      while (from + 8 <= to) {
        out_.push_back(data[from >> 3]);
        from += 8;
      }
    } else {
      while (from + 8 <= to) {
        const uint8_t b = data[from >> 3];
        acc_ = static_cast<uint8_t>(acc_ | b >> filled_);
        out_.push_back(acc_);
        acc_ = static_cast<uint8_t>(b << (8 - filled_));
        from += 8;
      }
    }
    while (from < to) PutBit((data[from >> 3] >> (7 - (from & 7))) & 1), ++from;
  }
  void Finish() {
    if (filled_ > 0) out_.push_back(acc_);
    filled_ = 0;
    acc_ = 0;
  }

 private:
  void PutBit(uint64_t bit) {
    acc_ = static_cast<uint8_t>(acc_ | bit << (7 - filled_));
    if (++filled_ == 8) {
      out_.push_back(acc_);
      acc_ = 0;
      filled_ = 0;
    }
  }
  std::vector<uint8_t>& out_;
  uint8_t acc_ = 0;
  int filled_ = 0;
};

// Decodes one stream made of a single block; false when libbz2 refuses it or
// it gives more than max_output bytes.
bool DecodeOne(const std::vector<uint8_t>& stream, uint64_t max_output, std::vector<uint8_t>& out) {
  bz_stream bz{};
  if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) return false;
  bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(stream.data()));
  bz.avail_in = static_cast<unsigned>(stream.size());
  bool ok = false;
  for (;;) {
    const size_t had = out.size();
    out.resize(had + 256 * 1024);
    bz.next_out = reinterpret_cast<char*>(out.data() + had);
    bz.avail_out = 256 * 1024;
    const int rc = BZ2_bzDecompress(&bz);
    out.resize(out.size() - bz.avail_out);
    if (out.size() > max_output) break;
    if (rc == BZ_STREAM_END) {
      ok = true;
      break;
    }
    if (rc != BZ_OK || (bz.avail_in == 0 && bz.avail_out != 0)) break;
  }
  BZ2_bzDecompressEnd(&bz);
  return ok;
}

}  // namespace

bool Bunzip2Blocks(const uint8_t* data, size_t size, uint64_t max_output,
                   std::vector<uint8_t>& output, size_t& used) {
  if (size < 4 + 10 || data[0] != 'B' || data[1] != 'Z' || data[2] != 'h' || data[3] < '1' ||
      data[3] > '9') {
    return false;
  }
  // The marks: the bit positions where blocks start, and the end's.
  std::vector<uint64_t> starts;
  uint64_t end = 0;
  uint64_t window = 0;
  for (size_t i = 4; i < size && end == 0; ++i) {
    window = window << 8 | data[i];
    if (i < 4 + 5) continue;  // six bytes make the first 48 bits
    for (int shift = 7; shift >= 0; --shift) {
      const uint64_t v = (window >> shift) & kMask48;
      const uint64_t at = (static_cast<uint64_t>(i) + 1) * 8 - static_cast<uint64_t>(shift) - 48;
      if (v == kBlockMark && (starts.empty() || at >= starts.back() + 48)) {
        starts.push_back(at);
      } else if (v == kEndMark && !starts.empty()) {
        end = at;
        break;
      }
    }
  }
  if (starts.size() < 2 || end == 0 || starts.front() != 32 || end + 80 > uint64_t{size} * 8) {
    return false;
  }
  const uint32_t stream_crc = static_cast<uint32_t>(Bits(data, end + 48, 32));

  // Each block as a stream of its own, decoded on as many threads as help.
  const size_t blocks = starts.size();
  starts.push_back(end);
  std::vector<std::vector<uint8_t>> outputs(blocks);
  std::vector<uint32_t> crcs(blocks);
  auto decode = [&](size_t k) {
    std::vector<uint8_t> stream = {'B', 'Z', 'h', data[3]};
    stream.reserve(static_cast<size_t>((starts[k + 1] - starts[k]) / 8 + 20));
    crcs[k] = static_cast<uint32_t>(Bits(data, starts[k] + 48, 32));
    BitSink sink(stream);
    sink.Copy(data, starts[k], starts[k + 1]);
    sink.Put(kEndMark, 48);
    sink.Put(crcs[k], 32);  // the CRC of a stream of one block is the block's
    sink.Finish();
    return DecodeOne(stream, max_output, outputs[k]);
  };
  const size_t threads =
      std::min<size_t>(blocks, std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)));
  std::vector<std::future<bool>> running;
  bool ok = true;
  std::atomic<size_t> next{0};
  for (size_t t = 0; t < threads; ++t) {
    running.push_back(std::async(std::launch::async, [&] {
      bool all = true;
      for (;;) {
        const size_t k = next.fetch_add(1);
        if (k >= blocks) break;
        all = decode(k) && all;
      }
      return all;
    }));
  }
  for (auto& r : running) ok = r.get() && ok;
  if (!ok) return false;

  uint32_t combined = 0;
  uint64_t total = 0;
  for (size_t k = 0; k < blocks; ++k) {
    combined = (combined << 1 | combined >> 31) ^ crcs[k];
    total += outputs[k].size();
  }
  if (combined != stream_crc || total > max_output) return false;
  output.clear();
  output.reserve(static_cast<size_t>(total));
  for (const auto& o : outputs) output.insert(output.end(), o.begin(), o.end());
  used = static_cast<size_t>((end + 80 + 7) / 8);
  return true;
}

}  // namespace pakout

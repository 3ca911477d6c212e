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
constexpr unsigned kDecodeStep = 256 * 1024;  // output room given to libbz2 at a time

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
    out.resize(had + kDecodeStep);
    bz.next_out = reinterpret_cast<char*>(out.data() + had);
    bz.avail_out = kDecodeStep;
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

namespace {

enum class BlockResult { kOk, kFailed, kTooLarge };

// The bits [from, to) of data (a block from its mark on) as a stream of one
// block, with the stream header of level.
std::vector<uint8_t> BlockStream(const uint8_t* data, uint8_t level, uint64_t from, uint64_t to,
                                 uint32_t crc) {
  std::vector<uint8_t> stream = {'B', 'Z', 'h', level};
  stream.reserve(static_cast<size_t>((to - from) / 8 + 20));
  BitSink sink(stream);
  sink.Copy(data, from, to);
  sink.Put(kEndMark, 48);
  sink.Put(crc, 32);
  sink.Finish();
  return stream;
}

BlockResult DecodeCapped(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out) {
  out.clear();
  // The room the decoder may fill, once: growing would double it.
  out.reserve(kMaxBlockOutput + kDecodeStep);
  if (DecodeOne(stream, kMaxBlockOutput, out)) return BlockResult::kOk;
  return out.size() > kMaxBlockOutput ? BlockResult::kTooLarge : BlockResult::kFailed;
}

// Decodes a stream of one block straight to io: false when it does not decode.
bool DecodeTo(const std::vector<uint8_t>& stream, StreamIo& io, bool& stopped) {
  bz_stream bz{};
  if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) return false;
  bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(stream.data()));
  bz.avail_in = static_cast<unsigned>(stream.size());
  std::vector<char> out(256 * 1024);
  bool ok = false;
  for (;;) {
    bz.next_out = out.data();
    bz.avail_out = static_cast<unsigned>(out.size());
    const int rc = BZ2_bzDecompress(&bz);
    const size_t produced = out.size() - bz.avail_out;
    if (produced > 0) {
      io.Output(reinterpret_cast<const uint8_t*>(out.data()), produced);
      if (io.Stopped()) {
        stopped = true;
        break;
      }
    }
    if (rc == BZ_STREAM_END) {
      ok = true;
      break;
    }
    if (rc != BZ_OK || (bz.avail_in == 0 && bz.avail_out != 0)) break;
  }
  BZ2_bzDecompressEnd(&bz);
  return ok;
}

// The input already taken, then the rest of io's: for the decoder of a
// stream as one.
class Replay : public StreamIo {
 public:
  Replay(StreamIo& io, std::vector<uint8_t> taken) : io_(io), taken_(std::move(taken)) {}
  size_t Input(const uint8_t*& bytes) override {
    if (!given_) {
      given_ = true;
      if (!taken_.empty()) {
        bytes = taken_.data();
        return taken_.size();
      }
    }
    return io_.Input(bytes);
  }
  void Unused(size_t count) override { io_.Unused(count); }
  void Output(const uint8_t* bytes, size_t count) override { io_.Output(bytes, count); }
  bool Stopped() const override { return io_.Stopped(); }

 private:
  StreamIo& io_;
  std::vector<uint8_t> taken_;
  bool given_ = false;
};

}  // namespace

StreamEnd Bunzip2InBlocks(StreamIo& io) {
  std::vector<uint8_t> buf;  // input taken and not yet passed on
  bool input_done = false;
  auto more = [&] {
    const uint8_t* piece = nullptr;
    const size_t n = input_done ? 0 : io.Input(piece);
    if (n == 0) {
      input_done = true;
      return false;
    }
    buf.insert(buf.end(), piece, piece + n);
    return true;
  };
  while (buf.size() < 10 && more()) {
  }
  if (buf.size() < 10 || buf[0] != 'B' || buf[1] != 'Z' || buf[2] != 'h' || buf[3] < '1' ||
      buf[3] > '9') {
    Replay replay(io, std::move(buf));
    return Bunzip2(replay);
  }
  const uint8_t level = buf[3];
  // The bit positions in buf of the blocks not yet passed on, and of the end
  // mark once found (-1 before).
  std::vector<uint64_t> marks;
  int64_t end = -1;
  size_t scan = 4;  // the next byte of buf to look at
  uint64_t window = 0;
  size_t window_bytes = 0;
  auto scan_new = [&] {
    for (; scan < buf.size() && end < 0; ++scan) {
      window = window << 8 | buf[scan];
      if (++window_bytes < 6) continue;
      for (int shift = 7; shift >= 0; --shift) {
        const uint64_t v = (window >> shift) & kMask48;
        const uint64_t at =
            (static_cast<uint64_t>(scan) + 1) * 8 - static_cast<uint64_t>(shift) - 48;
        if (v == kBlockMark && (marks.empty() || at >= marks.back() + 48)) {
          marks.push_back(at);
        } else if (v == kEndMark && (marks.empty() || at >= marks.back() + 48)) {
          end = static_cast<int64_t>(at);
          break;
        }
      }
    }
  };
  // Complete blocks: those whose next mark has been found.
  auto complete = [&] {
    return end >= 0 ? marks.size() : (marks.empty() ? size_t{0} : marks.size() - 1);
  };
  auto segment_end = [&](size_t i) {
    return i + 1 < marks.size() ? marks[i + 1] : static_cast<uint64_t>(end);
  };
  uint32_t combined = 0;
  bool first = true;
  constexpr int kMaxJoins = 2;
  int joins = 0;  // of the first block not passed on
  const size_t threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
  for (;;) {
    scan_new();
    while (((end < 0 && complete() < kBlocksInFlight) ||
            (end >= 0 && buf.size() * 8 < static_cast<uint64_t>(end) + 80)) &&
           more()) {
      scan_new();
    }
    if (first) {
      first = false;
      if (marks.empty() || marks.front() != 32) {
        // Not a stream of blocks as written: decoded as one.
        Replay replay(io, std::move(buf));
        return Bunzip2(replay);
      }
    }
    size_t n = complete();
    if (n == 0) {
      if (end >= 0) break;
      return StreamEnd::kTruncated;
    }
    std::vector<std::vector<uint8_t>> outputs(n);
    std::vector<BlockResult> results(n, BlockResult::kFailed);
    std::vector<uint32_t> crcs(n);
    auto decode = [&](size_t k) {
      crcs[k] = static_cast<uint32_t>(Bits(buf.data(), marks[k] + 48, 32));
      results[k] = DecodeCapped(BlockStream(buf.data(), level, marks[k], segment_end(k), crcs[k]),
                                outputs[k]);
    };
    {
      std::atomic<size_t> next{0};
      std::vector<std::thread> running;
      for (size_t t = 0; t < std::min(threads, n); ++t) {
        running.emplace_back([&] {
          for (size_t k; (k = next.fetch_add(1)) < n;) decode(k);
        });
      }
      for (std::thread& t : running) t.join();
    }
    size_t passed = 0;
    while (passed < n) {
      const size_t i = passed;
      if (results[i] == BlockResult::kFailed) {
        // A block with a false mark is whole again after one join (two, were
        // there two false marks in it); one that still fails is damaged.
        if (joins >= kMaxJoins) return StreamEnd::kDamaged;
        if (i + 1 >= n) {
          // The last complete block: joined with what follows next round.
          if (end >= 0 || input_done) return StreamEnd::kDamaged;
          break;
        }
        // A false mark cut it: the two pieces are one block.
        marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        outputs.erase(outputs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        results.erase(results.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        crcs.erase(crcs.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        --n;
        ++joins;
        decode(i);
        continue;
      }
      joins = 0;
      if (results[i] == BlockResult::kTooLarge) {
        bool stopped = false;
        const bool ok = DecodeTo(BlockStream(buf.data(), level, marks[i], segment_end(i), crcs[i]),
                                 io, stopped);
        if (stopped) return StreamEnd::kStopped;
        if (!ok) return StreamEnd::kDamaged;
      } else {
        io.Output(outputs[i].data(), outputs[i].size());
        if (io.Stopped()) return StreamEnd::kStopped;
      }
      std::vector<uint8_t>().swap(outputs[i]);
      combined = (combined << 1 | combined >> 31) ^ crcs[i];
      ++passed;
    }
    // The bytes before the first block not passed on are no longer needed.
    marks.erase(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(passed));
    if (!marks.empty()) {
      const size_t drop = static_cast<size_t>(marks.front() / 8);
      buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(drop));
      for (uint64_t& m : marks) m -= drop * 8;
      if (end >= 0) end -= static_cast<int64_t>(drop * 8);
      scan -= drop;
    }
  }
  if (buf.size() * 8 < static_cast<uint64_t>(end) + 80) return StreamEnd::kTruncated;
  if (static_cast<uint32_t>(Bits(buf.data(), static_cast<uint64_t>(end) + 48, 32)) != combined) {
    return StreamEnd::kDamaged;
  }
  const size_t used = static_cast<size_t>((static_cast<uint64_t>(end) + 80 + 7) / 8);
  io.Unused(buf.size() - used);
  return StreamEnd::kEnd;
}

}  // namespace pakout

// Method 9, deflate64: the deflate format (blocks stored, with the fixed codes
// or with codes of their own; literals, and lengths with distances back into
// the output) with three differences: the window is 64 KiB, length code 285
// has base 3 and 16 extra bits, and the distance codes 30 and 31 exist, with
// 14 extra bits and the bases 32,769 and 49,153. The same decoder reads plain
// deflate when asked.
//
// Codes are looked up in tables indexed by the next bits of the input: a root
// table of the first kRoot bits, and below it, for the codes longer than that,
// subtables of the remaining bits. Each entry holds what the code stands for,
// so that a literal or a length costs one lookup.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "pakout/stream_decoder.h"

namespace pakout {
namespace {

// --- Table entries: bits 0-4 the bits to drop, 5-9 the extra bits that
// follow, 10-12 the kind, 16-31 the value (a literal, a base, or for a link
// the subtable's place).
enum Kind : uint32_t {
  kLiteral = 0,
  kBase = 1 << 10,  // a length or a distance: base + extra bits
  kEndOfBlock = 2 << 10,
  kLink = 3 << 10,  // the code goes on in a subtable of `extra` bits
  kInvalid = 4 << 10,
};
constexpr uint32_t kKindMask = 7 << 10;

constexpr uint32_t MakeEntry(uint32_t kind, uint32_t value, uint32_t extra, uint32_t drop) {
  return kind | value << 16 | extra << 5 | drop;
}
constexpr uint32_t Drop(uint32_t e) {
  return e & 31;
}
constexpr uint32_t Extra(uint32_t e) {
  return (e >> 5) & 31;
}
constexpr uint32_t Value(uint32_t e) {
  return e >> 16;
}

constexpr int kMaxCodeBits = 15;
constexpr int kLitLenSymbols = 288;
constexpr int kDistanceSymbols = 32;
constexpr int kCodeLengthSymbols = 19;

// What a symbol of each alphabet stands for, without its code length.
struct Alphabet {
  std::array<uint32_t, kLitLenSymbols> literal_length;
  std::array<uint32_t, kDistanceSymbols> distance;
};

Alphabet MakeAlphabet(bool deflate64) {
  Alphabet a;
  for (uint32_t s = 0; s < 256; ++s) a.literal_length[s] = MakeEntry(kLiteral, s, 0, 0);
  a.literal_length[256] = MakeEntry(kEndOfBlock, 0, 0, 0);
  // Lengths 3 to 10 have no extra bits; then four codes for each number of
  // extra bits from 1 to 5.
  uint32_t base = 3;
  for (uint32_t s = 257; s < 285; ++s) {
    uint32_t extra = s < 265 ? 0 : (s - 261) / 4;
    a.literal_length[s] = MakeEntry(kBase, base, extra, 0);
    base += 1u << extra;
  }
  a.literal_length[285] = deflate64 ? MakeEntry(kBase, 3, 16, 0) : MakeEntry(kBase, 258, 0, 0);
  a.literal_length[286] = a.literal_length[287] = MakeEntry(kInvalid, 0, 0, 0);
  // Distances 1 to 4 have no extra bits; then two codes for each number of
  // extra bits from 1 to 13 (deflate64: to 14).
  base = 1;
  for (uint32_t s = 0; s < kDistanceSymbols; ++s) {
    uint32_t extra = s < 4 ? 0 : (s - 2) / 2;
    bool exists = s < 30 || deflate64;
    a.distance[s] = exists ? MakeEntry(kBase, base, extra, 0) : MakeEntry(kInvalid, 0, 0, 0);
    base += 1u << extra;
  }
  return a;
}

const Alphabet& AlphabetFor(bool deflate64) {
  static const Alphabet plain = MakeAlphabet(false);
  static const Alphabet wide = MakeAlphabet(true);
  return deflate64 ? wide : plain;
}

class CodeTable {
 public:
  explicit CodeTable(int root) : root_(root) {}

  // Builds the table for the code lengths of count symbols; meaning[s] is the
  // entry of symbol s without its bit counts (nullptr: the symbol itself as
  // a literal). False for lengths that no prefix code has (more codes of a
  // length than there is room for). Codes left unused by an incomplete set
  // stay invalid.
  bool Build(const uint8_t* lengths, int count, const uint32_t* meaning) {
    int per_length[kMaxCodeBits + 1] = {};
    for (int s = 0; s < count; ++s) ++per_length[lengths[s]];
    per_length[0] = 0;
    int room = 1;
    int max_length = 0;
    for (int n = 1; n <= kMaxCodeBits; ++n) {
      room = room * 2 - per_length[n];
      if (room < 0) return false;
      if (per_length[n] > 0) max_length = n;
    }
    const int sub_bits = std::max(0, max_length - root_);
    const uint32_t invalid = MakeEntry(kInvalid, 0, 0, 0);
    entries_.assign(size_t{1} << root_, invalid);
    std::vector<int32_t> subtable(size_t{1} << root_, -1);

    uint32_t next_code[kMaxCodeBits + 2] = {};
    uint32_t code = 0;
    for (int n = 1; n <= kMaxCodeBits; ++n) {
      code = (code + static_cast<uint32_t>(per_length[n - 1])) << 1;
      next_code[n] = code;
    }
    for (int s = 0; s < count; ++s) {
      const int length = lengths[s];
      if (length == 0) continue;
      // Codes are sent most significant bit first; the bits are read least
      // significant first, so the table is indexed by the reversed code.
      uint32_t c = next_code[length]++;
      uint32_t reversed = 0;
      for (int i = 0; i < length; ++i) reversed |= ((c >> i) & 1) << (length - 1 - i);
      const uint32_t what =
          meaning ? meaning[s] : MakeEntry(kLiteral, static_cast<uint32_t>(s), 0, 0);
      if (length <= root_) {
        const uint32_t e = what | static_cast<uint32_t>(length);
        for (uint32_t i = reversed; i < (1u << root_); i += 1u << length) {
          entries_[i] = e;
        }
        continue;
      }
      const uint32_t prefix = reversed & ((1u << root_) - 1);
      if (subtable[prefix] < 0) {
        subtable[prefix] = static_cast<int32_t>(entries_.size());
        entries_[prefix] = MakeEntry(kLink, static_cast<uint32_t>(entries_.size()),
                                     static_cast<uint32_t>(sub_bits), static_cast<uint32_t>(root_));
        entries_.resize(entries_.size() + (size_t{1} << sub_bits), invalid);
      }
      const uint32_t base = static_cast<uint32_t>(subtable[prefix]);
      const int rest = length - root_;
      const uint32_t e = what | static_cast<uint32_t>(rest);
      for (uint32_t i = reversed >> root_; i < (1u << sub_bits); i += 1u << rest) {
        entries_[base + i] = e;
      }
    }
    return true;
  }

  const uint32_t* data() const { return entries_.data(); }
  uint32_t root_mask() const { return (1u << root_) - 1; }
  int root() const { return root_; }

 private:
  int root_;
  std::vector<uint32_t> entries_;
};

class Inflater {
 public:
  Inflater(StreamIo& io, bool deflate64)
      : io_(io),
        alphabet_(AlphabetFor(deflate64)),
        max_distance_codes_(deflate64 ? 32 : 30),
        window_(new uint8_t[kWindowBuffer + kSlack]),
        literal_length_(kLitLenRoot),
        distance_(kDistanceRoot),
        code_length_(7) {}

  StreamEnd Run() {
    for (;;) {
      if (!Need(3)) return StreamEnd::kTruncated;
      const uint32_t final_block = Take(1);
      const uint32_t type = Take(2);
      StreamEnd result;
      switch (type) {
        case 0:
          result = StoredBlock();
          break;
        case 1:
          result = FixedCodes() ? CodedBlock() : StreamEnd::kDamaged;
          break;
        case 2:
          result = DynamicCodes();
          if (result == StreamEnd::kEnd) result = CodedBlock();
          break;
        default:
          return StreamEnd::kDamaged;
      }
      if (result != StreamEnd::kEnd) return result;
      if (final_block) break;
    }
    if (!Flush()) return StreamEnd::kStopped;
    // Whole bytes gathered but not used, and the rest of the piece.
    io_.Unused(static_cast<size_t>(std::max(0, bit_count_ - pad_bits_) / 8) +
               static_cast<size_t>(in_end_ - in_));
    return StreamEnd::kEnd;
  }

 private:
  static constexpr size_t kWindow = 64 * 1024;
  static constexpr size_t kMaxMatch = 3 + 65535;
  static constexpr size_t kWindowBuffer = 1 << 20;
  // Room past the end for copies done eight bytes at a time.
  static constexpr size_t kSlack = 64;
  static constexpr size_t kFullAt = kWindowBuffer - kMaxMatch;
  static constexpr int kLitLenRoot = 10;
  static constexpr int kDistanceRoot = 8;

  // --- Bits. bit_buf_ holds bit_count_ bits, the next in bit 0. Past the end
  // of the input, zero bytes are added and counted in pad_bits_; having used
  // more bits than were real means the input was cut short.

  [[gnu::always_inline]] void Refill() {
    if (in_end_ - in_ >= 8) {
      uint64_t word;
      std::memcpy(&word, in_, 8);
      const int take = (63 - bit_count_) >> 3;
      word &= (uint64_t{1} << (take * 8)) - 1;
      bit_buf_ |= word << bit_count_;
      in_ += take;
      bit_count_ += take * 8;
      return;
    }
    RefillSlowly();
  }

  void RefillSlowly() {
    while (bit_count_ <= 56) {
      if (in_ == in_end_) {
        if (!ended_) {
          const uint8_t* bytes = nullptr;
          size_t n = io_.Input(bytes);
          if (n > 0) {
            in_ = bytes;
            in_end_ = bytes + n;
            if (n >= 8 && bit_count_ <= 56) {
              Refill();
              return;
            }
            continue;
          }
          ended_ = true;
        }
        // Zero bytes in place of the missing input.
        bit_count_ += 8;
        pad_bits_ += 8;
        continue;
      }
      bit_buf_ |= uint64_t{*in_++} << bit_count_;
      bit_count_ += 8;
    }
  }

  // True when n bits (at most 56) are at hand, all of them real.
  bool Need(int n) {
    if (bit_count_ < n) Refill();
    return bit_count_ - pad_bits_ >= n;
  }
  bool CutShort() const { return pad_bits_ > bit_count_; }
  [[gnu::always_inline]] uint32_t Peek(int n) const {
    return static_cast<uint32_t>(bit_buf_ & ((uint64_t{1} << n) - 1));
  }
  [[gnu::always_inline]] void Drop(int n) {
    bit_buf_ >>= n;
    bit_count_ -= n;
  }
  uint32_t Take(int n) {
    uint32_t v = Peek(n);
    Drop(n);
    return v;
  }
  // Decodes one entry of table; the caller has at least 15 bits at hand.
  [[gnu::always_inline]] uint32_t Decode(const CodeTable& table) {
    const uint32_t* t = table.data();
    uint32_t e = t[bit_buf_ & table.root_mask()];
    if ((e & kKindMask) == kLink) {
      Drop(table.root());
      e = t[Value(e) + Peek(static_cast<int>(Extra(e)))];
    }
    Drop(static_cast<int>(::pakout::Drop(e)));
    return e;
  }

  // --- Output.

  bool Flush() {
    if (pos_ > flushed_) io_.Output(window_.get() + flushed_, pos_ - flushed_);
    flushed_ = pos_;
    return !io_.Stopped();
  }
  // Makes room for a block of up to kMaxMatch bytes; false when the output
  // is to stop.
  bool MakeRoom() {
    if (!Flush()) return false;
    std::memmove(window_.get(), window_.get() + pos_ - kWindow, kWindow);
    pos_ = flushed_ = kWindow;
    return true;
  }

  // --- Blocks.

  StreamEnd StoredBlock() {
    // The rest of the current byte is dropped; then LEN and its complement.
    Drop(bit_count_ % 8);
    if (!Need(32)) return StreamEnd::kTruncated;
    const uint32_t length = Take(16);
    const uint32_t complement = Take(16);
    if ((length ^ 0xFFFF) != complement) return StreamEnd::kDamaged;
    if (pos_ > kFullAt && !MakeRoom()) return StreamEnd::kStopped;
    uint32_t left = length;
    // First the whole bytes already gathered, then straight from the input.
    while (left > 0 && bit_count_ >= 8) {
      if (bit_count_ - pad_bits_ < 8) return StreamEnd::kTruncated;
      window_[pos_++] = static_cast<uint8_t>(Take(8));
      --left;
    }
    while (left > 0) {
      if (in_ == in_end_) {
        const uint8_t* bytes = nullptr;
        size_t n = ended_ ? 0 : io_.Input(bytes);
        if (n == 0) {
          ended_ = true;
          return StreamEnd::kTruncated;
        }
        in_ = bytes;
        in_end_ = bytes + n;
      }
      size_t n = std::min<size_t>(left, static_cast<size_t>(in_end_ - in_));
      std::memcpy(window_.get() + pos_, in_, n);
      pos_ += n;
      in_ += n;
      left -= static_cast<uint32_t>(n);
    }
    return StreamEnd::kEnd;
  }

  bool FixedCodes() {
    uint8_t lengths[kLitLenSymbols + kDistanceSymbols];
    std::fill(lengths, lengths + 144, 8);
    std::fill(lengths + 144, lengths + 256, 9);
    std::fill(lengths + 256, lengths + 280, 7);
    std::fill(lengths + 280, lengths + 288, 8);
    std::fill(lengths + 288, lengths + 320, 5);
    return literal_length_.Build(lengths, kLitLenSymbols, alphabet_.literal_length.data()) &&
           distance_.Build(lengths + kLitLenSymbols, kDistanceSymbols, alphabet_.distance.data());
  }

  StreamEnd DynamicCodes() {
    static constexpr uint8_t kOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};
    if (!Need(14)) return StreamEnd::kTruncated;
    const int literal_count = static_cast<int>(Take(5)) + 257;
    const int distance_count = static_cast<int>(Take(5)) + 1;
    const int code_length_count = static_cast<int>(Take(4)) + 4;
    if (literal_count > 286 || distance_count > max_distance_codes_) return StreamEnd::kDamaged;
    uint8_t code_lengths[kCodeLengthSymbols] = {};
    for (int i = 0; i < code_length_count; ++i) {
      if (!Need(3)) return StreamEnd::kTruncated;
      code_lengths[kOrder[i]] = static_cast<uint8_t>(Take(3));
    }
    if (!code_length_.Build(code_lengths, kCodeLengthSymbols, nullptr)) return StreamEnd::kDamaged;

    uint8_t lengths[kLitLenSymbols + kDistanceSymbols] = {};
    const int total = literal_count + distance_count;
    for (int i = 0; i < total;) {
      if (!Need(7 + 7)) {
        // Near the end of the input: what remains may still be enough.
        if (bit_count_ - pad_bits_ <= 0) return StreamEnd::kTruncated;
      }
      const uint32_t e = Decode(code_length_);
      if ((e & kKindMask) != kLiteral) return StreamEnd::kDamaged;
      const uint32_t symbol = Value(e);
      int repeat = 0;
      uint8_t value = 0;
      if (symbol < 16) {
        lengths[i++] = static_cast<uint8_t>(symbol);
      } else if (symbol == 16) {
        if (i == 0) return StreamEnd::kDamaged;
        value = lengths[i - 1];
        repeat = 3 + static_cast<int>(Take(2));
      } else if (symbol == 17) {
        repeat = 3 + static_cast<int>(Take(3));
      } else {
        repeat = 11 + static_cast<int>(Take(7));
      }
      if (CutShort()) return StreamEnd::kTruncated;
      if (i + repeat > total) return StreamEnd::kDamaged;
      for (; repeat > 0; --repeat) lengths[i++] = value;
    }
    if (lengths[256] == 0) return StreamEnd::kDamaged;  // no way to end the block
    if (!literal_length_.Build(lengths, literal_count, alphabet_.literal_length.data()) ||
        !distance_.Build(lengths + literal_count, distance_count, alphabet_.distance.data())) {
      return StreamEnd::kDamaged;
    }
    return StreamEnd::kEnd;
  }

  StreamEnd CodedBlock() {
    uint8_t* const w = window_.get();
    for (;;) {
      if (pos_ > kFullAt && !MakeRoom()) return StreamEnd::kStopped;
      if (bit_count_ < 32) Refill();
      uint32_t e = Decode(literal_length_);
      uint32_t kind = e & kKindMask;
      if (kind == kLiteral) {
        w[pos_++] = static_cast<uint8_t>(Value(e));
        if (pad_bits_ > 0 && CutShort()) return StreamEnd::kTruncated;
        continue;
      }
      if (kind != kBase) {
        if (pad_bits_ > 0 && CutShort()) return StreamEnd::kTruncated;
        return kind == kEndOfBlock ? StreamEnd::kEnd : StreamEnd::kDamaged;
      }
      const int length_extra = static_cast<int>(Extra(e));
      const size_t length = Value(e) + Peek(length_extra);
      Drop(length_extra);
      if (bit_count_ < 29) Refill();
      e = Decode(distance_);
      if ((e & kKindMask) != kBase) {
        return pad_bits_ > 0 && CutShort() ? StreamEnd::kTruncated : StreamEnd::kDamaged;
      }
      const int distance_extra = static_cast<int>(Extra(e));
      const size_t distance = Value(e) + Peek(distance_extra);
      Drop(distance_extra);
      if (pad_bits_ > 0 && CutShort()) return StreamEnd::kTruncated;
      if (distance > pos_) return StreamEnd::kDamaged;  // before the stream's first byte
      Copy(w + pos_, distance, length);
      pos_ += length;
    }
  }

  // Copies length bytes from distance back; the copy may overlap what it
  // writes, and may write up to kSlack bytes past its end.
  [[gnu::always_inline]] static void Copy(uint8_t* dst, size_t distance, size_t length) {
    const uint8_t* src = dst - distance;
    if (distance >= 8) {
      // Eight bytes at a time never read a byte this copy has yet to write.
      for (size_t i = 0; i < length; i += 8) std::memcpy(dst + i, src + i, 8);
    } else if (distance == 1) {
      std::memset(dst, src[0], length);
    } else {
      for (size_t i = 0; i < length; ++i) dst[i] = src[i];
    }
  }

  StreamIo& io_;
  const Alphabet& alphabet_;
  const int max_distance_codes_;
  std::unique_ptr<uint8_t[]> window_;
  size_t pos_ = 0;      // the next output byte's place in window_
  size_t flushed_ = 0;  // window_ up to here has gone to the output
  CodeTable literal_length_;
  CodeTable distance_;
  CodeTable code_length_;

  uint64_t bit_buf_ = 0;
  int bit_count_ = 0;
  int pad_bits_ = 0;
  bool ended_ = false;
  const uint8_t* in_ = nullptr;
  const uint8_t* in_end_ = nullptr;
};

}  // namespace

StreamEnd Inflate64(StreamIo& io, bool deflate64) {
  std::unique_ptr<Inflater> inflater(new Inflater(io, deflate64));
  return inflater->Run();
}

}  // namespace pakout

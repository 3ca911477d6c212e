// Method 1, shrinking: LZW codes of 9 to 13 bits, least significant bit first.
// Code 256 escapes: 256,1 widens the codes by one bit, 256,2 frees every string
// code in use that is no other such code's prefix. New codes take the lowest
// free number.
//
// A code's string is what its prefix chain says at the time it is read: when a
// prefix is freed and defined anew, the strings built on it change with it. So
// every string is rebuilt by following its chain. To place the bytes without a
// stack, each code keeps the length its string had when it was defined; the
// walk writes the bytes into the output buffer from the end backwards, checks
// that length against the chain, and falls back to gathering the string on a
// stack when they differ.
#include <algorithm>
#include <array>
#include <bit>

#include "pakout/decoders.h"
#include "pakout/member_cursor.h"

namespace pakout {
namespace {

constexpr int kEscape = 256;
constexpr int kFirstStringCode = 257;
constexpr int kCodeLimit = 8192;  // no code of this number or above is defined
constexpr int kTableSize = 8193;
constexpr int kMaxCodeSize = 13;
constexpr int16_t kFree = -1;
// The prefix entry of the single bytes' codes. Their prefix is never followed
// (a chain ends at a code below 257) and never compared but with kFree; being
// outside the tables, it ends a placed walk that reaches a single byte early.
constexpr int16_t kByteCodePrefix = 0x7FFE;
// A free code that a partial clear unmarks: kFree without its top (mark) bit.
constexpr int16_t kUnmarkedFree = 0x7FFF;

class ShrinkTables {
 public:
  ShrinkTables() {
    prefix.fill(kFree);
    suffix.fill(0);
    length.fill(1);
    for (int c = 255; c >= 0; --c) {
      prefix[c] = kByteCodePrefix;
      suffix[c] = static_cast<uint8_t>(c);
    }
    free_bits_.fill(0);
    for (int c = kFirstStringCode; c < kCodeLimit; ++c) SetFree(c, true);
  }

  // The lowest free code from `from` on, kCodeLimit when there is none.
  int NextFree(int from) const {
    int word = from >> 6;
    uint64_t bits = from < kCodeLimit ? free_bits_[word] & (~uint64_t{0} << (from & 63)) : 0;
    while (bits == 0) {
      if (++word >= kCodeLimit / 64) return kCodeLimit;
      bits = free_bits_[word];
    }
    return (word << 6) + std::countr_zero(bits);
  }

  void Define(int code, int previous, uint8_t last, uint16_t string_length) {
    prefix[code] = static_cast<int16_t>(previous);
    suffix[code] = last;
    length[code] = string_length;
    SetFree(code, false);
  }

  // Frees the codes from 257 below next_free that no code in that range has as
  // its prefix. False when a prefix lies outside the tables.
  //
  // The method marks every code of the range, unmarks each prefix of a code in
  // the range, and frees what stays marked. Here a code's "unmarked" is a stamp
  // of this clear; a free code outside the range that is unmarked takes the
  // value the mark bit leaves behind, 7FFFh, and is no longer free.
  bool PartialClear(int next_free) {
    ++clear_stamp_;
    // Without branches on the prefix, whose kind varies from code to code:
    // stamping a single byte's code as well does no harm.
    for (int code = kFirstStringCode; code < next_free; ++code) {
      uint16_t p = static_cast<uint16_t>(prefix[code]);
      if (p >= kTableSize) return false;
      referenced_[p] = clear_stamp_;
      if (p >= next_free && prefix[p] == kFree) {
        prefix[p] = kUnmarkedFree;
        SetFree(p, false);
      }
    }
    int code = kFirstStringCode;
    while (code < next_free) {
      // One word of free_bits_ at a time.
      int word = code >> 6;
      int word_end = std::min(next_free, (word + 1) << 6);
      uint64_t freed = 0;
      for (; code < word_end; ++code) {
        uint32_t unreferenced = referenced_[code] != clear_stamp_;
        // kFree is all ones: or-ing it in frees the code.
        prefix[code] = static_cast<int16_t>(prefix[code] | -static_cast<int16_t>(unreferenced));
        freed |= uint64_t{unreferenced} << (code & 63);
      }
      free_bits_[word] |= freed;
    }
    return true;
  }

  // The prefix of each code, kFree for an undefined one.
  std::array<int16_t, kTableSize> prefix;
  std::array<uint8_t, kTableSize> suffix;
  // The length of each string when its code was defined: a hint for placing
  // its bytes, checked by every walk.
  std::array<uint16_t, kTableSize> length;
  // A string is gathered here from its last byte backwards to the top.
  std::array<uint8_t, kTableSize> stack;

 private:
  void SetFree(int code, bool free) {
    uint64_t bit = uint64_t{1} << (code & 63);
    free_bits_[code >> 6] = free ? free_bits_[code >> 6] | bit : free_bits_[code >> 6] & ~bit;
  }

  // One bit per code from 0 to 8,191: set when the code is free.
  std::array<uint64_t, kCodeLimit / 64> free_bits_;

  // referenced_[c] == clear_stamp_: c is a prefix within the current clear.
  std::array<uint32_t, kTableSize> referenced_{};
  uint32_t clear_stamp_ = 0;
};

// Writes the string of code into out[0, length) by its prefix chain. False,
// with nothing promised about out, when the chain is not `length` long or
// leaves the tables.
[[gnu::always_inline]] inline bool PlaceString(const ShrinkTables& t, int code, size_t length,
                                               uint8_t* out) {
  for (size_t i = length - 1; i > 0; --i) {
    // One test for a free code, a code outside the tables, and a single
    // byte's code met before the chain's end (see kByteCodePrefix).
    uint16_t p = static_cast<uint16_t>(t.prefix[code]);
    if (p >= kTableSize) return false;
    out[i] = t.suffix[code];
    code = p;
  }
  if (code >= kFirstStringCode) return false;
  out[0] = t.suffix[code];
  return true;
}

// Emits the string of code by its prefix chain (length is the expected
// length, a hint), followed by extra when add_extra is set; first_byte
// becomes the string's first byte and length its true length (with extra).
// False, with the member failed, when the chain leaves the tables.
[[gnu::always_inline]] inline bool WalkString(ShrinkTables& t, MemberCursor& in, int code,
                                              size_t& length, bool add_extra, uint8_t& first_byte) {
  const size_t total = length + (add_extra ? 1 : 0);
  uint8_t* out = in.OutPosition();
  if (total <= in.OutRoom() && PlaceString(t, code, length, out)) {
    if (add_extra) out[length] = first_byte;
    first_byte = out[0];
    in.Advance(total);
    length = total;
    return true;
  }
  // The string as the chain gives it, gathered backwards on the stack.
  int top = kTableSize;
  if (add_extra) t.stack[--top] = first_byte;
  int c = code;
  while (c >= kFirstStringCode) {
    uint16_t p = static_cast<uint16_t>(t.prefix[c]);
    if (p >= kTableSize || top == 1) {
      // A free code inside a chain, a prefix outside the tables, or a chain
      // longer than any string: no valid stream leads here.
      in.Fail(MemberFault::kDamaged);
      return false;
    }
    t.stack[--top] = t.suffix[c];
    c = p;
  }
  first_byte = t.suffix[c];
  t.stack[--top] = first_byte;
  length = static_cast<size_t>(kTableSize - top);
  in.EmitBytes(t.stack.data() + top, length);
  return true;
}

}  // namespace

void Unshrink(Member& member) {
  ShrinkTables t;
  MemberCursor in(member);
  int code_size = 9;
  int next_free = kFirstStringCode;
  const int64_t size = in.UncompressedSize();

  int code = static_cast<int>(in.TakeBits(code_size));
  if (in.EndOfData()) return;
  in.EmitByte(static_cast<uint8_t>(code));
  int previous = code;
  uint8_t first_byte = static_cast<uint8_t>(code);
  size_t previous_length = 1;  // the bytes the last step produced

  for (;;) {
    code = static_cast<int>(in.TakeBits(code_size));
    if (in.EndOfData()) return;
    while (code == kEscape) {
      int subcode = static_cast<int>(in.TakeBits(code_size));
      if (subcode == 1) {
        if (code_size == kMaxCodeSize) {
          if (!in.EndOfData()) in.Fail(MemberFault::kDamaged);
          return;
        }
        ++code_size;
      } else if (subcode == 2) {
        if (!t.PartialClear(next_free)) {
          in.Fail(MemberFault::kDamaged);
          return;
        }
        next_free = t.NextFree(kFirstStringCode);
      }
      code = static_cast<int>(in.TakeBits(code_size));
      if (in.EndOfData()) return;
    }

    const int incoming = code;
    size_t length;
    if (t.prefix[code] == kFree) {
      // The code this very step defines: the previous string followed by its
      // own first byte.
      length = previous_length;
      if (!WalkString(t, in, previous, length, true, first_byte)) return;
    } else {
      length = t.length[code];
      if (!WalkString(t, in, code, length, false, first_byte)) return;
    }
    if (in.OutTotal() > size) {
      // More output than the member holds: valid streams end at its size.
      in.Fail(MemberFault::kDamaged);
      return;
    }

    if (next_free < kCodeLimit) {
      t.Define(next_free, previous, first_byte,
               static_cast<uint16_t>(std::min<size_t>(previous_length + 1, 0xFFFF)));
      next_free = t.NextFree(next_free + 1);
    }
    previous = incoming;
    previous_length = length;
  }
}

}  // namespace pakout

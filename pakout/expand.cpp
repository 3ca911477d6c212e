// Methods 2 to 5, reducing: a first stage that codes each byte through the
// follower set of the byte before it, and a second stage where 90h escapes a
// run-length and distance pair copied from the output buffer.
#include <array>

#include "pakout/decoders.h"
#include "pakout/member_cursor.h"

namespace pakout {
namespace {

constexpr uint8_t kEscapeByte = 0x90;

// The number of bits of a follower index into a set of n entries (n >= 1).
constexpr int FollowerIndexBits(int n) {
  int bits = 1;
  while (bits < 8 && (1 << bits) < n) ++bits;
  return bits;
}

struct FollowerSet {
  uint8_t count = 0;
  uint8_t index_bits = 0;
  std::array<uint8_t, 64> followers{};
};

}  // namespace

void Expand(Member& m, int factor) {
  MemberCursor member(m);
  std::array<FollowerSet, 256> sets;
  for (int b = 255; b >= 0; --b) {
    FollowerSet& set = sets[b];
    set.count = static_cast<uint8_t>(member.TakeBits(6));
    set.index_bits = static_cast<uint8_t>(FollowerIndexBits(set.count));
    for (int i = 0; i < set.count; ++i) set.followers[i] = static_cast<uint8_t>(member.TakeBits(8));
  }

  const uint32_t length_mask = 0xFFu >> factor;
  const int distance_shift = 8 - factor;
  const int64_t size = member.UncompressedSize();
  int state = 0;
  uint32_t v = 0;
  uint32_t length = 0;
  uint8_t last = 0;

  while (!member.EndOfData() && member.OutTotal() < size) {
    // First stage.
    const FollowerSet& set = sets[last];
    uint8_t c;
    if (set.count == 0) {
      c = static_cast<uint8_t>(member.TakeBits(8));
    } else {
      uint32_t bits = member.PeekBits(9);
      if (bits & 1) {
        c = static_cast<uint8_t>(bits >> 1);
        member.DropBits(9);
      } else {
        // An index past the set's count reads a follower slot left at 0.
        c = set.followers[(bits >> 1) & ((1u << set.index_bits) - 1)];
        member.DropBits(1 + set.index_bits);
      }
    }
    if (member.EndOfData()) return;
    last = c;

    // Second stage.
    switch (state) {
      case 0:
        if (c == kEscapeByte) {
          state = 1;
        } else {
          member.EmitByte(c);
        }
        break;
      case 1:
        if (c == 0) {
          member.EmitByte(kEscapeByte);
          state = 0;
        } else {
          v = c;
          length = v & length_mask;
          state = length == length_mask ? 2 : 3;
        }
        break;
      case 2:
        length += c;
        state = 3;
        break;
      default: {
        uint32_t distance = (v >> distance_shift) * 256 + c + 1;
        member.CopyBack(distance, length + 3);
        state = 0;
        break;
      }
    }
  }
}

}  // namespace pakout

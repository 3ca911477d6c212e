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

// The follower sets, laid out so that one byte costs two independent loads:
// by_index[b][j] is the follower that the index bits j (read as six bits,
// those above the set's index width ignored) select after byte b.
struct FollowerTables {
  std::array<std::array<uint8_t, 64>, 256> by_index;
  // The bits a follower of b takes (the flag bit and the index), 0 when b's
  // set is empty.
  std::array<uint8_t, 256> follower_bits;
};

// First stage: the byte after last. An empty set sends the byte as 8 bits;
// otherwise a 1 bit comes before 8 bits of the byte, a 0 bit before the index
// of a follower. Chosen without branches, as the kind varies from byte to byte.
[[gnu::always_inline]] inline uint8_t NextByte(MemberCursor& member, const FollowerTables& tables,
                                               uint8_t& last) {
  uint32_t bits = member.PeekBits(9);
  uint8_t plain = static_cast<uint8_t>(bits);
  uint8_t flagged = static_cast<uint8_t>(bits >> 1);
  uint8_t follower = tables.by_index[last][(bits >> 1) & 63];
  bool literal = bits & 1;
  int follower_bits = tables.follower_bits[last];
  uint8_t c = follower_bits == 0 ? plain : literal ? flagged : follower;
  int n = follower_bits == 0 ? 8 : literal ? 9 : follower_bits;
  member.DropBits(n);
  last = c;
  return c;
}

}  // namespace

void Expand(Member& m, int factor) {
  MemberCursor member(m);
  FollowerTables tables;
  for (int b = 255; b >= 0; --b) {
    int count = static_cast<int>(member.TakeBits(6));
    std::array<uint8_t, 64> followers{};  // an index past the count reads 0
    for (int i = 0; i < count; ++i) followers[i] = static_cast<uint8_t>(member.TakeBits(8));
    int width = FollowerIndexBits(count);
    for (int j = 0; j < 64; ++j) tables.by_index[b][j] = followers[j & ((1 << width) - 1)];
    tables.follower_bits[b] = static_cast<uint8_t>(count == 0 ? 0 : 1 + width);
  }

  uint8_t last = 0;
  // Second stage. A sequence 90h V [L] D is read straight through: it emits
  // nothing until its end, so the loop's size test can wait for that.
  const uint32_t length_mask = 0xFFu >> factor;
  const int distance_shift = 8 - factor;
  const int64_t size = member.UncompressedSize();
  while (!member.EndOfData() && member.OutTotal() < size) {
    uint8_t c = NextByte(member, tables, last);
    if (member.EndOfData()) return;
    if (c != kEscapeByte) {
      member.EmitByte(c);
      continue;
    }
    c = NextByte(member, tables, last);
    if (member.EndOfData()) return;
    if (c == 0) {
      member.EmitByte(kEscapeByte);
      continue;
    }
    const uint32_t v = c;
    uint32_t length = v & length_mask;
    if (length == length_mask) {
      c = NextByte(member, tables, last);
      if (member.EndOfData()) return;
      length += c;
    }
    c = NextByte(member, tables, last);
    if (member.EndOfData()) return;
    uint32_t distance = (v >> distance_shift) * 256 + c + 1;
    member.CopyBack(distance, length + 3);
  }
}

}  // namespace pakout

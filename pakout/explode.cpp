// Method 6, imploding: a sliding dictionary of 4 or 8 KB (flag bit 1) with
// Shannon-Fano coded match lengths and distances; literals are coded by a third
// tree when flag bit 2 is set, else sent as plain bytes.
#include "pakout/decoders.h"
#include "pakout/member_cursor.h"
#include "pakout/shannon_fano_tree.h"
#include "pakout/zip_records.h"

namespace pakout {

void Explode(Member& m) {
  MemberCursor member(m);
  const bool big_dictionary = (member.Flags() & flag::kImplodeBigWindow) != 0;
  const bool literal_tree = (member.Flags() & flag::kImplodeLiteralTree) != 0;
  const int low_distance_bits = big_dictionary ? 7 : 6;
  const uint32_t min_length = literal_tree ? 3 : 2;

  // Data that runs out is a short member, found by its size; anything else
  // that no valid stream holds is damage.
  auto damaged = [&member] {
    if (!member.EndOfData()) member.Fail(MemberFault::kDamaged);
  };

  ShannonFanoTree literals, lengths, distances;
  if ((literal_tree && !literals.Read(member, 256)) || !lengths.Read(member, 64) ||
      !distances.Read(member, 64)) {
    damaged();
    return;
  }

  const ShannonFanoTree::Decoder literal_code = literals.decoder();
  const ShannonFanoTree::Decoder length_code = lengths.decoder();
  const ShannonFanoTree::Decoder distance_code = distances.decoder();
  const int64_t size = member.UncompressedSize();
  while (!member.EndOfData() && member.OutTotal() < size) {
    uint32_t bits = member.PeekBits(9);
    if (bits & 1) {
      int literal;
      if (literal_tree) {
        member.DropBits(1);
        literal = literal_code.Decode(member);
      } else {
        member.DropBits(9);
        literal = static_cast<int>(bits >> 1);
      }
      if (literal < 0) {
        damaged();
        return;
      }
      // A literal made of bits past the end of the data is no literal.
      if (member.EndOfData()) return;
      member.EmitByte(static_cast<uint8_t>(literal));
    } else {
      member.DropBits(1);
      uint32_t low = member.TakeBits(low_distance_bits);
      int high = distance_code.Decode(member);
      int length_value = high < 0 ? -1 : length_code.Decode(member);
      if (length_value < 0) {
        damaged();
        return;
      }
      uint32_t distance = (static_cast<uint32_t>(high) << low_distance_bits) + low;
      uint32_t length = static_cast<uint32_t>(length_value) + min_length;
      if (length_value == 63) length += member.TakeBits(8);
      if (member.EndOfData()) return;
      // The copy starts distance + 1 bytes back.
      member.CopyBack(distance + 1, length);
    }
  }
}

}  // namespace pakout

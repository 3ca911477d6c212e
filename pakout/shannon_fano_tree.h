// A Shannon-Fano code tree of the imploding method (256 literals, 64 lengths or
// 64 distances): read from its compact description, with codes assigned as the
// format prescribes, and decoded through a lookup table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pakout/member_cursor.h"

namespace pakout {

class ShannonFanoTree {
 public:
  struct Entry {
    uint16_t code = 0;  // bit-reversed, to match bits gathered lowest first
    uint8_t value = 0;
    uint8_t length = 0;  // 1 to 16
  };

  // Reads a description for a tree of capacity entries. False when the
  // description gives more entries than the tree holds.
  bool Read(MemberCursor& member, int capacity);
  // What decoding needs, to be held in registers while a decoder runs.
  struct Decoder {
    const uint16_t* table;
    int table_bits;
    int max_length;
    const ShannonFanoTree* tree;

    // The next value, or -1 when the bits match no code. Inlined, so that the
    // decoder's cursor stays in registers.
    [[gnu::always_inline]] int Decode(MemberCursor& member) const {
      uint16_t hit = table[member.PeekBits(table_bits)];
      if (hit == 0) hit = tree->DecodeLong(member.PeekBits(16));
      if (hit == 0) {
        member.DropBits(max_length);
        return -1;
      }
      member.DropBits(hit >> 8);
      return hit & 0xFF;
    }
  };
  Decoder decoder() const { return {table_.data(), table_bits_, max_length_, this}; }

  // The entry for codes longer than the table, found by the walk itself from
  // the next 16 bits: value | length << 8, or 0 when none matches.
  uint16_t DecodeLong(uint32_t bits) const;

 private:
  static constexpr int kMaxTableBits = 12;

  void AssignCodes();
  void BuildTable();

  // The entries sorted by bit length, then by value.
  std::vector<Entry> sorted_;
  int max_length_ = 0;
  // first_of_length_[L] is the index in sorted_ of the first entry of length L.
  std::array<uint16_t, 18> first_of_length_{};
  // Indexed by the next table_bits_ bits: value | length << 8 of the entry the
  // code walk would find within that many bits, or 0 when none lies there.
  int table_bits_ = 1;
  std::vector<uint16_t> table_;
};

}  // namespace pakout

// Reading and decoding the imploding method's Shannon-Fano trees.
//
// Decoding is defined as a walk over the sorted entries while bits are gathered
// one by one: with L bits gathered, the first entry of bit length L whose whole
// 16-bit code equals them is the value. The lookup table gives the same answer:
// for each pattern of the next table_bits_ bits it holds the entry found at the
// smallest L, and longer codes fall back to the walk itself.
#include "pakout/shannon_fano_tree.h"

namespace pakout {

bool ShannonFanoTree::Read(MemberCursor& member, int capacity) {
  std::array<uint8_t, 256> lengths{};
  int count = 0;
  int descriptions = static_cast<int>(member.TakeBits(8)) + 1;
  for (int i = 0; i < descriptions; ++i) {
    int length = static_cast<int>(member.TakeBits(4)) + 1;
    int repeat = static_cast<int>(member.TakeBits(4)) + 1;
    if (count + repeat > capacity) return false;
    for (int j = 0; j < repeat; ++j) lengths[count++] = static_cast<uint8_t>(length);
  }

  // Sort by length, then by value: entries arrive in value order, so a stable
  // pass per length suffices.
  std::array<int, 18> per_length{};
  for (int k = 0; k < count; ++k) ++per_length[lengths[k]];
  first_of_length_[1] = 0;
  for (int length = 1; length <= 16; ++length) {
    first_of_length_[length + 1] =
        static_cast<uint16_t>(first_of_length_[length] + per_length[length]);
  }
  sorted_.assign(count, Entry{});
  std::array<uint16_t, 18> next = first_of_length_;
  max_length_ = 0;
  for (int k = 0; k < count; ++k) {
    Entry& e = sorted_[next[lengths[k]]++];
    e.value = static_cast<uint8_t>(k);
    e.length = lengths[k];
    if (e.length > max_length_) max_length_ = e.length;
  }
  AssignCodes();
  BuildTable();
  return true;
}

void ShannonFanoTree::AssignCodes() {
  // From the last sorted entry to the first; carries out of 16 bits are lost.
  uint16_t code = 0;
  uint16_t increment = 0;
  int last_length = 0;
  for (size_t i = sorted_.size(); i-- > 0;) {
    Entry& e = sorted_[i];
    code = static_cast<uint16_t>(code + increment);
    if (e.length != last_length) {
      last_length = e.length;
      increment = static_cast<uint16_t>(1u << (16 - e.length));
    }
    uint16_t reversed = 0;
    for (int bit = 0; bit < 16; ++bit) {
      if (code & (1u << bit)) reversed |= static_cast<uint16_t>(1u << (15 - bit));
    }
    e.code = reversed;
  }
}

void ShannonFanoTree::BuildTable() {
  table_bits_ = max_length_ < kMaxTableBits ? max_length_ : kMaxTableBits;
  const uint32_t table_size = 1u << table_bits_;
  table_.assign(table_size, 0);
  // Shorter codes first, and within a length the earlier entry first: the
  // first entry to claim a slot is the one the walk would reach first.
  for (const Entry& e : sorted_) {
    if (e.length > table_bits_) break;
    // A code with bits set above its length never equals L gathered bits.
    if (e.code >> e.length) continue;
    uint16_t hit = static_cast<uint16_t>(e.value | e.length << 8);
    for (uint32_t slot = e.code; slot < table_size; slot += 1u << e.length) {
      if (table_[slot] == 0) table_[slot] = hit;
    }
  }
}

uint16_t ShannonFanoTree::DecodeLong(uint32_t bits) const {
  for (int length = table_bits_ + 1; length <= max_length_; ++length) {
    uint32_t gathered = bits & ((1u << length) - 1);
    for (int i = first_of_length_[length]; i < first_of_length_[length + 1]; ++i) {
      if (sorted_[i].code == gathered) return static_cast<uint16_t>(sorted_[i].value | length << 8);
    }
  }
  // The entries ran out.
  return 0;
}

}  // namespace pakout

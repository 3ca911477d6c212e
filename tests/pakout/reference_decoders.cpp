// Step-by-step decoders. Where the methods leave damaged data open, they stop
// as the program does: a code size above 13, a prefix chain that leaves the
// tables or outgrows the stack, shrunk output beyond the member's size, a tree
// description with too many entries, or bits that match no code.
#include "tests/pakout/reference_decoders.h"

#include <algorithm>
#include <array>

namespace pakout_test {
namespace {

// The member's bit input: bytes fetched one at a time; past the end the last
// byte stays current and its bits are taken again from the lowest.
class BitInput {
 public:
  // Holds only a reference, so the vector must outlive the reader.
  explicit BitInput(const std::vector<uint8_t>& data) : data_(data) {}
  bool end_of_data() const { return end_of_data_; }

  // Bits come lowest first, and the first one taken is the lowest of the value: from the byte
  // 0x35, Take(4) gives 5 and the next Take(4) gives 3. The end flag rises only when a bit is
  // needed beyond the last byte, so a value that ends exactly on that byte still counts.
  uint32_t Take(int n) {
    uint32_t value = 0;
    uint32_t weight = 1;
    for (int i = 0; i < n; ++i) {
      if (left_ > 0) {
        mask_ <<= 1;
        --left_;
      } else {
        if (pos_ < data_.size()) {
          current_ = data_[pos_++];
        } else {
          end_of_data_ = true;
        }
        mask_ = 1;
        left_ = 7;
      }
      if (current_ & mask_) value += weight;
      weight <<= 1;
    }
    return value;
  }

 private:
  const std::vector<uint8_t>& data_;
  size_t pos_ = 0;
  bool end_of_data_ = false;
  uint8_t current_ = 0;
  uint8_t mask_ = 0;
  int left_ = 0;
};

// The output with its history: positions before the first byte read as 0.
struct Output {
  std::vector<uint8_t> bytes;
  int64_t total() const { return static_cast<int64_t>(bytes.size()); }
  void Copy(int64_t from, uint32_t length) {
    // Going byte by byte lets the source run into bytes this same call appends: starting at the
    // last byte with length 5 repeats it five times.
    for (uint32_t i = 0; i < length; ++i, ++from) bytes.push_back(from < 0 ? 0 : bytes[from]);
  }
};

}  // namespace

// In prefix, -1 marks a free code and 0 a single byte; other entries name the code of the string
// they extend. Reaching size does not end the loop: it runs until the data ends or proves damaged.
ReferenceResult ReferenceUnshrink(const std::vector<uint8_t>& data, uint32_t size) {
  ReferenceResult r;
  BitInput in(data);
  std::array<int16_t, 8193> prefix;
  std::array<uint8_t, 8193> suffix{};
  prefix.fill(-1);
  for (int c = 255; c >= 0; --c) {
    prefix[c] = 0;
    suffix[c] = static_cast<uint8_t>(c);
  }
  std::vector<uint8_t> stack;
  int code_size = 9;
  int next_free = 257;
  // Gives 8192 when no code is free, which stops further additions.
  auto lowest_free = [&](int from) {
    while (from < 8192 && prefix[from] != -1) ++from;
    return from;
  };

  int code = static_cast<int>(in.Take(code_size));
  if (in.end_of_data()) return r;
  r.output.push_back(static_cast<uint8_t>(code));
  int previous = code;
  uint8_t first = static_cast<uint8_t>(code);
  for (;;) {
    code = static_cast<int>(in.Take(code_size));
    if (in.end_of_data()) return r;
    while (code == 256) {
      int sub = static_cast<int>(in.Take(code_size));
      if (sub == 1) {
        if (code_size == 13) {
          // If the bits of this control code were themselves past the end, the data was cut short,
          // not damaged.
          r.damaged = !in.end_of_data();
          return r;
        }
        ++code_size;
      } else if (sub == 2) {
        // Partial clear: mark every entry, unmark those that another entry extends, then free what
        // is still marked. With 257 extending 65 and 258 extending 257, only 258 is freed and
        // becomes next_free.
        for (int c = 257; c < next_free; ++c) prefix[c] = static_cast<int16_t>(prefix[c] | 0x8000);
        for (int c = 257; c < next_free; ++c) {
          int p = static_cast<uint16_t>(prefix[c]) & 0x7FFF;
          if (p >= 257) {
            if (p > 8192) {
              r.damaged = true;
              return r;
            }
            prefix[p] = static_cast<int16_t>(static_cast<uint16_t>(prefix[p]) & 0x7FFF);
          }
        }
        for (int c = 257; c < next_free; ++c) {
          if (static_cast<uint16_t>(prefix[c]) & 0x8000) prefix[c] = -1;
        }
        next_free = lowest_free(257);
      }
      code = static_cast<int>(in.Take(code_size));
      if (in.end_of_data()) return r;
    }
    const int incoming = code;
    stack.clear();
    // A code not in the table stands for the previous string plus its own first byte. That byte
    // goes on the stack first because the stack is output backwards. Codes 65, 257 at the start
    // give "A", then "AA", and 257 is then added as 65 plus "A".
    if (prefix[code] == -1) {
      stack.push_back(first);
      code = previous;
    }
    while (code >= 257) {
      int p = prefix[code];
      // A code freed by a clear may still be the previous one and so become its own prefix; the
      // stack limit ends such a loop.
      if (p < 0 || p > 8192 || stack.size() == 8193) {
        r.damaged = true;
        return r;
      }
      stack.push_back(suffix[code]);
      code = p;
    }
    if (stack.size() == 8193) {
      r.damaged = true;
      return r;
    }
    first = suffix[code];
    stack.push_back(first);
    r.output.insert(r.output.end(), stack.rbegin(), stack.rend());
    if (r.output.size() > size) {
      r.damaged = true;
      return r;
    }
    if (next_free < 8192) {
      prefix[next_free] = static_cast<int16_t>(previous);
      suffix[next_free] = first;
      next_free = lowest_free(next_free + 1);
    }
    // The code as read, since code itself has been walked down to the root of the string.
    previous = incoming;
  }
}

ReferenceResult ReferenceExpand(const std::vector<uint8_t>& data, uint32_t size, int factor) {
  ReferenceResult r;
  BitInput in(data);
  std::array<std::array<uint8_t, 64>, 256> followers{};
  std::array<int, 256> counts{};
  // The sets are stored from byte 255 down to 0. A count has 6 bits, so at most 63 followers.
  for (int b = 255; b >= 0; --b) {
    counts[b] = static_cast<int>(in.Take(6));
    for (int i = 0; i < counts[b]; ++i) followers[b][i] = static_cast<uint8_t>(in.Take(8));
  }
  auto index_bits = [](int n) {
    return n <= 2 ? 1 : n <= 4 ? 2 : n <= 8 ? 3 : n <= 16 ? 4 : n <= 32 ? 5 : n <= 64 ? 6 : 7;
  };
  const uint32_t mask = 0xFFu >> factor;
  Output out;
  int state = 0;
  uint32_t v = 0;
  uint32_t length = 0;
  uint8_t last = 0;
  // The last copy may run past size; ReferenceCrc cuts the excess.
  while (!in.end_of_data() && out.total() < size) {
    uint8_t c;
    if (counts[last] == 0) {
      c = static_cast<uint8_t>(in.Take(8));
    } else if (in.Take(1)) {
      c = static_cast<uint8_t>(in.Take(8));
    } else {
      // With 3 followers the index has 2 bits and may be 3; the zeroed array then yields 0.
      c = followers[last][in.Take(index_bits(counts[last]))];
    }
    if (in.end_of_data()) break;
    // Bytes that encode a copy also select the next follower set, not just literal output.
    last = c;
    switch (state) {
      case 0:
        if (c == 0x90) {
          state = 1;
        } else {
          out.bytes.push_back(c);
        }
        break;
      case 1:
        if (c == 0) {
          out.bytes.push_back(0x90);
          state = 0;
        } else {
          v = c;
          length = v & mask;
          state = length == mask ? 2 : 3;
        }
        break;
      case 2:
        length += c;
        state = 3;
        break;
      default:
        // The upper factor bits of v extend the distance. With factor 2, v = 0x85 and c = 0x10,
        // the length is 5 and the distance 2 * 256 + 16 + 1 = 529, so 8 bytes are copied.
        out.Copy(out.total() - ((v >> (8 - factor)) * 256 + c + 1), length + 3);
        state = 0;
        break;
    }
  }
  r.output = std::move(out.bytes);
  return r;
}

namespace {

struct TreeEntry {
  uint16_t code;
  int value;
  int length;
};

// Reads a tree of capacity entries; false when the description overruns it.
bool ReadTree(BitInput& in, int capacity, std::vector<TreeEntry>& entries) {
  entries.clear();
  int bytes = static_cast<int>(in.Take(8)) + 1;
  for (int i = 0; i < bytes; ++i) {
    int length = static_cast<int>(in.Take(4)) + 1;
    int count = static_cast<int>(in.Take(4)) + 1;
    for (int j = 0; j < count; ++j) {
      if (static_cast<int>(entries.size()) == capacity) return false;
      entries.push_back({0, static_cast<int>(entries.size()), length});
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const TreeEntry& a, const TreeEntry& b) {
    return a.length != b.length ? a.length < b.length : a.value < b.value;
  });
  // Codes are assigned from the longest entry back, aligned to the top of 16 bits. Lengths 1, 2, 2
  // for values 0, 1, 2 give 0x8000, 0x4000 and 0.
  uint16_t code = 0;
  uint16_t increment = 0;
  int last_length = 0;
  for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
    code = static_cast<uint16_t>(code + increment);
    if (entries[i].length != last_length) {
      last_length = entries[i].length;
      increment = static_cast<uint16_t>(1u << (16 - last_length));
    }
    // Reversed so that the first bit read is bit 0, as DecodeTree gathers it: 0x4000 becomes 2.
    uint16_t reversed = 0;
    for (int b = 0; b < 16; ++b) {
      if (code & (1u << b)) reversed = static_cast<uint16_t>(reversed | (1u << (15 - b)));
    }
    entries[i].code = reversed;
  }
  return true;
}

// The walk: gather a bit, skip the shorter entries, compare those of the
// length gathered; -1 when the entries run out.
int DecodeTree(BitInput& in, const std::vector<TreeEntry>& entries) {
  uint32_t gathered = 0;
  int count = 0;
  size_t i = 0;
  for (;;) {
    gathered |= in.Take(1) << count;
    ++count;
    while (i < entries.size() && entries[i].length < count) ++i;
    // i never moves back, which relies on the entries being sorted by length.
    for (; i < entries.size() && entries[i].length == count; ++i) {
      if (entries[i].code == gathered) return entries[i].value;
    }
    if (i == entries.size()) return -1;
  }
}

}  // namespace

ReferenceResult ReferenceExplode(const std::vector<uint8_t>& data, uint32_t size, uint16_t flags) {
  ReferenceResult r;
  BitInput in(data);
  const bool big = flags & 2;
  const bool literal_tree = flags & 4;
  std::vector<TreeEntry> literals, lengths, distances;
  // The trees must be read in this order, the literal tree only when its flag is set.
  if ((literal_tree && !ReadTree(in, 256, literals)) || !ReadTree(in, 64, lengths) ||
      !ReadTree(in, 64, distances)) {
    r.damaged = !in.end_of_data();
    return r;
  }
  Output out;
  while (!in.end_of_data() && out.total() < size) {
    if (in.Take(1)) {
      int literal = literal_tree ? DecodeTree(in, literals) : static_cast<int>(in.Take(8));
      if (literal < 0) {
        r.damaged = !in.end_of_data();
        break;
      }
      if (in.end_of_data()) break;
      out.bytes.push_back(static_cast<uint8_t>(literal));
    } else {
      uint32_t low = in.Take(big ? 7 : 6);
      int high = DecodeTree(in, distances);
      // After a failed distance no length is read.
      int length_value = high < 0 ? -1 : DecodeTree(in, lengths);
      if (length_value < 0) {
        r.damaged = !in.end_of_data();
        break;
      }
      // With big set, high = 2 and low = 5 give 261, and the copy starts 262 bytes back.
      uint32_t distance = static_cast<uint32_t>(high) * (big ? 128 : 64) + low;
      uint32_t length = static_cast<uint32_t>(length_value) + (literal_tree ? 3 : 2);
      if (length_value == 63) length += in.Take(8);
      // Checked before copying, so a match built from bits past the end adds nothing.
      if (in.end_of_data()) break;
      out.Copy(out.total() - distance - 1, length);
    }
  }
  r.output = std::move(out.bytes);
  return r;
}

}  // namespace pakout_test

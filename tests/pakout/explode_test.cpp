// Explode: streams made with uniform trees for both flag bits (the variants no
// real archive in the corpus has), the numbers the method turns on (shortest
// matches, the 321-byte copy, distance 8,191), tree descriptions with long
// codes, damaged trees, and random streams against the step-by-step decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/pakout/reference_decoders.h"
#include "tests/pakout/run_pakout.h"

namespace pakout_test {
namespace {

// An imploded stream. Its trees are uniform: every entry of a tree of 2^L
// entries has length L, and the codes come out as value k sent as 2^L - 1 - k,
// most significant bit first.
class ImplodeStream {
 public:
  explicit ImplodeStream(uint16_t flags, bool write_trees = true) : flags_(flags) {
    if (!write_trees) return;
    if (literal_tree()) UniformTree(8);
    UniformTree(6);  // lengths
    UniformTree(6);  // distances
  }
  // A tree description as bytes: the count, then each byte low nibble first.
  ImplodeStream& Description(const std::vector<uint8_t>& bytes) {
    bits_.Put(static_cast<uint32_t>(bytes.size() - 1), 8);
    for (uint8_t b : bytes) bits_.Put(b, 8);
    return *this;
  }
  ImplodeStream& UniformTree(int length) {
    int entries = 1 << length;
    return Description(
        std::vector<uint8_t>(entries / 16, static_cast<uint8_t>(0xF0 | (length - 1))));
  }
  ImplodeStream& Literal(uint8_t c) {
    bits_.Put(1, 1);
    if (literal_tree()) {
      bits_.PutReversed(255 - c, 8);
    } else {
      bits_.Put(c, 8);
    }
    return *this;
  }
  ImplodeStream& Text(const std::string& text) {
    for (unsigned char c : text) Literal(c);
    return *this;
  }
  // A match copying length bytes from back bytes before the output position.
  ImplodeStream& Match(uint32_t back, uint32_t length) {
    uint32_t distance = back - 1;
    int low_bits = (flags_ & 2) ? 7 : 6;
    bits_.Put(0, 1);
    bits_.Put(distance & ((1u << low_bits) - 1), low_bits);
    bits_.PutReversed(63 - (distance >> low_bits), 6);
    uint32_t value = length - (literal_tree() ? 3 : 2);
    if (value >= 63) {
      bits_.PutReversed(0, 6);
      bits_.Put(value - 63, 8);
    } else {
      bits_.PutReversed(63 - value, 6);
    }
    return *this;
  }
  ImplodeStream& Bits(uint32_t value, int n) {
    bits_.Put(value, n);
    return *this;
  }
  Bytes Finish() const { return bits_.Finish(); }

 private:
  bool literal_tree() const { return flags_ & 4; }
  uint16_t flags_;
  BitWriter bits_;
};

Decoded Exploded(uint16_t flags, const Bytes& data, uint32_t size) {
  return DecodeMember(6, flags, data, size);
}

std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>(i * 31 % 251);
  return s;
}

TEST(PakoutExplode, BothFlagBits) {
  const std::string p8k = Pattern(8192);
  const std::string p4k = Pattern(4096);
  struct Case {
    const char* what;
    uint16_t flags;
    Bytes stream;
    std::string output;
  } cases[] = {
      {"two trees: plain literals, shortest match 2", 0,
       ImplodeStream(0).Text("AB").Match(2, 2).Finish(), "ABAB"},
      {"three trees: coded literals, shortest match 3", 4,
       ImplodeStream(4).Text("AB").Match(2, 3).Finish(), "ABABA"},
      {"three trees: length 63 and extension 255 copy 321 bytes", 4,
       ImplodeStream(4).Text("A").Match(1, 321).Finish(), std::string(322, 'A')},
      {"two trees: length 63 and extension 255 copy 320 bytes", 2,
       ImplodeStream(2).Text("A").Match(1, 320).Finish(), std::string(321, 'A')},
      {"8 KB: distance value 63, low bits 127: 8,191, from 8,192 back", 2,
       ImplodeStream(2).Text(p8k).Match(8192, 2).Finish(), p8k + p8k.substr(0, 2)},
      {"4 KB: distance value 63, low bits 63: 4,095, from 4,096 back", 4,
       ImplodeStream(4).Text(p4k).Match(4096, 3).Finish(), p4k + p4k.substr(0, 3)},
      {"a match before the first byte gives zeros", 0,
       ImplodeStream(0).Text("xy").Match(5, 4).Finish(), std::string("xy\0\0\0x", 6)},
  };
  for (const Case& c : cases) {
    Decoded d = Exploded(c.flags, c.stream, static_cast<uint32_t>(c.output.size()));
    EXPECT_EQ(Text(d.output), c.output) << c.what;
    EXPECT_NE(d.screen.find("  done.\r\n"), std::string::npos) << c.what << ": " << d.screen;
    EXPECT_EQ(Text(ReferenceExplode(c.stream, 1u << 20, c.flags).output), c.output) << c.what;
  }
}

TEST(PakoutExplode, DescriptionByte2FGivesThreeCodesOf16Bits) {
  // Lengths: 0x2F alone, entries 0, 1, 2 of 16 bits. Codes from the last
  // sorted entry to the first: 2 -> 0, 1 -> 1, 0 -> 2; reversed, value 0 is
  // 4000h, value 1 is 8000h and value 2 is 0.
  ImplodeStream s(0, false);
  s.Description({0x2F}).UniformTree(6);
  s.Text("AB");
  for (uint32_t code : {0x4000u, 0x8000u, 0x0000u}) {
    s.Bits(0, 1).Bits(1, 6).Bits(63, 6);  // a match, distance 2
    s.Bits(code, 16);
  }
  Bytes stream = s.Finish();
  const std::string expected =
      "AB"
      "AB"
      "ABA"
      "BABA";
  Decoded d = Exploded(0, stream, static_cast<uint32_t>(expected.size()));
  EXPECT_EQ(Text(d.output), expected);
  EXPECT_EQ(d.screen, " Explode: OUT ...  done.\r\n");
  EXPECT_EQ(Text(ReferenceExplode(stream, 100, 0).output), expected);
}

TEST(PakoutExplode, DamagedStreams) {
  struct Case {
    const char* what;
    Bytes stream;
    std::string screen;
  } cases[] = {
      {"a length tree of 80 entries",
       ImplodeStream(0, false).Description(std::vector<uint8_t>(5, 0xF5)).UniformTree(6).Finish(),
       " Explode: OUT ...  damaged data: stopped after 0 bytes.\r\n"},
      // 64 lengths of 7 bits fill half the codes: a 1 as the seventh bit
      // matches none.
      {"bits that match no code",
       ImplodeStream(0, false)
           .Description(std::vector<uint8_t>(4, 0xF6))
           .UniformTree(6)
           .Text("A")
           .Bits(0, 1)
           .Bits(0, 6)
           .Bits(63, 6)
           .Bits(0x7F, 7)
           .Finish(),
       " Explode: OUT ...  damaged data: stopped after 1 bytes.\r\n"},
      {"data that ends early", ImplodeStream(0).Text("ABC").Finish(),
       " Explode: OUT ...  damaged: 3 bytes written, 10 expected.\r\n"},
  };
  for (const Case& c : cases) {
    Decoded d = Exploded(0, c.stream, 10);
    EXPECT_EQ(d.screen, c.screen) << c.what;
  }
}

// A tree description that does not overrun its tree: random lengths and
// repeats, most of them making incomplete or over-full codes.
void RandomDescription(std::mt19937& random, BitWriter& bits, int entries) {
  std::vector<uint8_t> bytes;
  int given = 0;
  int stop = random() % 4 == 0 ? static_cast<int>(random() % entries) + 1 : entries;
  while (given < stop && bytes.size() < 256) {
    int count = std::min<int>(1 + static_cast<int>(random() % 16), stop - given);
    int length = random() % 3 == 0 ? 1 + static_cast<int>(random() % 16)
                                   : 4 + static_cast<int>(random() % 6);
    bytes.push_back(static_cast<uint8_t>((count - 1) << 4 | (length - 1)));
    given += count;
  }
  bits.Put(static_cast<uint32_t>(bytes.size() - 1), 8);
  for (uint8_t b : bytes) bits.Put(b, 8);
}

// A description of a complete code: leaves split at random until there are
// as many as entries, their lengths handed to the values in random order.
void CompleteDescription(std::mt19937& random, BitWriter& bits, int entries) {
  std::vector<int> lengths{0};
  while (static_cast<int>(lengths.size()) < entries) {
    size_t pick = random() % lengths.size();
    if (lengths[pick] == 16) continue;
    int length = ++lengths[pick];
    lengths.push_back(length);
  }
  std::shuffle(lengths.begin(), lengths.end(), random);
  std::vector<uint8_t> bytes;
  for (size_t k = 0; k < lengths.size();) {
    size_t run = 1;
    while (k + run < lengths.size() && run < 16 && lengths[k + run] == lengths[k]) ++run;
    bytes.push_back(static_cast<uint8_t>((run - 1) << 4 | (lengths[k] - 1)));
    k += run;
  }
  bits.Put(static_cast<uint32_t>(bytes.size() - 1), 8);
  for (uint8_t b : bytes) bits.Put(b, 8);
}

TEST(PakoutExplode, RandomStreamsMatchTheStepByStepDecoder) {
  std::mt19937 random(3);
  int damaged = 0;
  for (int i = 0; i < 600; ++i) {
    uint16_t flags = static_cast<uint16_t>((i % 4) * 2);
    BitWriter bits;
    if (i % 3 == 1) {
      if (flags & 4) RandomDescription(random, bits, 256);
      RandomDescription(random, bits, 64);
      RandomDescription(random, bits, 64);
    } else if (i % 3 == 2) {
      if (flags & 4) CompleteDescription(random, bits, 256);
      CompleteDescription(random, bits, 64);
      CompleteDescription(random, bits, 64);
    }
    int body = static_cast<int>(random() % 20000);
    for (int k = 0; k < body; ++k) bits.Put(random(), 1 + static_cast<int>(random() % 8));
    Bytes stream = bits.Finish();
    uint32_t size = static_cast<uint32_t>(random() % 30000);
    ReferenceResult expected = ReferenceExplode(stream, size, flags);
    Decoded d = Exploded(flags, stream, size);
    ASSERT_EQ(d.output, expected.output) << "stream " << i << " flags " << flags;
    bool ours = d.screen.find("damaged data:") != std::string::npos;
    ASSERT_EQ(ours, expected.damaged) << "stream " << i << ": " << d.screen;
    damaged += expected.damaged;
  }
  EXPECT_GT(damaged, 30);
  EXPECT_LT(damaged, 570);
}

}  // namespace
}  // namespace pakout_test

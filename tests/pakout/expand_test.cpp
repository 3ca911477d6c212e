// Expand: streams made through follower sets for the cases of the second stage
// (the 90h escape, copies before the first byte, the length extension, the
// farthest distance), the index widths of the first stage, the end at the
// member's size, and random streams against the step-by-step decoder.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tests/pakout/reference_decoders.h"
#include "tests/pakout/run_pakout.h"

namespace pakout_test {
namespace {

// A reduced stream: the follower sets, then first-stage bytes coded through
// the set of the byte before each.
class ReduceStream {
 public:
  explicit ReduceStream(std::map<uint8_t, std::vector<uint8_t>> sets = {})
      : sets_(std::move(sets)) {
    for (int b = 255; b >= 0; --b) {
      const std::vector<uint8_t>& set = Set(static_cast<uint8_t>(b));
      bits_.Put(static_cast<uint32_t>(set.size()), 6);
      for (uint8_t f : set) bits_.Put(f, 8);
    }
  }
  // One first-stage byte.
  ReduceStream& Raw(uint8_t c) {
    const std::vector<uint8_t>& set = Set(last_);
    if (set.empty()) {
      bits_.Put(c, 8);
    } else {
      auto it = std::find(set.begin(), set.end(), c);
      if (it == set.end()) {
        bits_.Put(1, 1);
        bits_.Put(c, 8);
      } else {
        int width = 1;
        while ((1u << width) < set.size()) ++width;
        bits_.Put(0, 1);
        bits_.Put(static_cast<uint32_t>(it - set.begin()), width);
      }
    }
    last_ = c;
    return *this;
  }
  // Bytes of output: 90h is sent as 90h 0.
  ReduceStream& Text(const std::string& text) {
    for (unsigned char c : text) {
      Raw(c);
      if (c == 0x90) Raw(0);
    }
    return *this;
  }
  // A copy as 90h V [L] D; length is the copied length (at least 3).
  ReduceStream& Copy(int factor, uint32_t distance, uint32_t length) {
    uint32_t mask = 0xFFu >> factor;
    uint32_t high = (distance - 1) >> 8;
    uint32_t len = length - 3;
    Raw(0x90);
    Raw(static_cast<uint8_t>(high << (8 - factor) | std::min(len, mask)));
    if (len >= mask) Raw(static_cast<uint8_t>(len - mask));
    Raw(static_cast<uint8_t>((distance - 1) & 0xFF));
    return *this;
  }
  Bytes Finish() const { return bits_.Finish(); }

 private:
  const std::vector<uint8_t>& Set(uint8_t b) {
    static const std::vector<uint8_t> kNone;
    auto it = sets_.find(b);
    return it == sets_.end() ? kNone : it->second;
  }

  std::map<uint8_t, std::vector<uint8_t>> sets_;
  BitWriter bits_;
  uint8_t last_ = 0;
};

Decoded Expanded(int factor, const Bytes& data, uint32_t size) {
  return DecodeMember(static_cast<uint16_t>(factor + 1), 0, data, size);
}

std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('!' + (i * 7) % 90);
  return s;
}

TEST(PakoutExpand, SecondStage) {
  const std::string pattern = Pattern(600);
  struct Case {
    const char* what;
    int factor;
    Bytes stream;
    std::string output;
  } cases[] = {
      {"90h arrives as 90h 0", 4,
       ReduceStream()
           .Text("A\x90"
                 "B")
           .Finish(),
       "A\x90"
       "B"},
      {"a copy before the first byte gives zeros", 4, ReduceStream().Copy(4, 10, 5).Finish(),
       std::string(5, '\0')},
      {"a copy reaching just before the first byte", 4,
       ReduceStream().Text("AB").Copy(4, 3, 5).Finish(), std::string("AB\0AB\0A", 7)},
      {"distance 1, length 5 repeats the last byte", 2,
       ReduceStream().Text("QZ").Copy(2, 1, 5).Finish(), "QZZZZZZ"},
      {"factor 1: a length of 127 takes the next byte", 1,
       ReduceStream().Text("A").Copy(1, 1, 127 + 5 + 3).Finish(), std::string(1 + 135, 'A')},
      {"factor 1: the farthest distance is 512", 1,
       ReduceStream().Text(pattern).Copy(1, 512, 4).Finish(),
       pattern + pattern.substr(600 - 512, 4)},
      {"factor 4: the farthest distance is 4,096", 4,
       ReduceStream().Text(Pattern(5000)).Copy(4, 4096, 6).Finish(),
       Pattern(5000) + Pattern(5000).substr(5000 - 4096, 6)},
  };
  for (const Case& c : cases) {
    Decoded d = Expanded(c.factor, c.stream, static_cast<uint32_t>(c.output.size()));
    EXPECT_EQ(Text(d.output), c.output) << c.what;
    EXPECT_NE(d.screen.find("  done.\r\n"), std::string::npos) << c.what << ": " << d.screen;
    EXPECT_EQ(Text(ReferenceExpand(c.stream, 1u << 20, c.factor).output), c.output) << c.what;
  }
}

TEST(PakoutExpand, FollowerIndexWidths) {
  std::vector<uint8_t> many;
  for (int i = 0; i < 33; ++i) many.push_back(static_cast<uint8_t>('a' + i));
  // After byte 0 (the start) one follower, X: one index bit. After X, 33
  // followers: six index bits. After the 33rd follower no set: 8 plain bits.
  ReduceStream s({{0, {'X'}}, {'X', many}});
  Bytes stream = s.Raw('X').Raw(many[32]).Raw('!').Raw('X').Finish();
  Decoded d = Expanded(3, stream, 4);
  EXPECT_EQ(Text(d.output), std::string("X") + static_cast<char>(many[32]) + "!X");
  EXPECT_EQ(d.screen, "  Expand: OUT ...  done.\r\n");
}

TEST(PakoutExpand, TheMembersSizeEndsIt) {
  // Bits are left in the data; decoding stops at the size.
  Decoded d = Expanded(4, ReduceStream().Text("ABCDE").Finish(), 3);
  EXPECT_EQ(Text(d.output), "ABC");
  EXPECT_EQ(d.screen, "  Expand: OUT ...  done.\r\n");
  // A copy under way when the size is reached is finished: only damaged data
  // goes past the size.
  d = Expanded(4, ReduceStream().Text("A").Copy(4, 1, 5).Finish(), 3);
  EXPECT_EQ(Text(d.output), "AAAAAA");
  EXPECT_EQ(d.screen, "  Expand: OUT ...  damaged: 6 bytes written, 3 expected.\r\n");
}

TEST(PakoutExpand, RandomStreamsMatchTheStepByStepDecoder) {
  std::mt19937 random(2);
  for (int i = 0; i < 400; ++i) {
    int factor = 1 + i % 4;
    Bytes stream;
    if (i % 2) {
      // Pure noise: follower sets and codes as they come.
      stream.resize(20 + random() % 3000);
      for (uint8_t& b : stream) b = static_cast<uint8_t>(random());
    } else {
      std::map<uint8_t, std::vector<uint8_t>> sets;
      for (int b = 0; b < 256; ++b) {
        if (random() % 3 == 0) continue;
        std::vector<uint8_t>& set = sets[static_cast<uint8_t>(b)];
        int n = static_cast<int>(random() % 64);
        for (int k = 0; k < n; ++k) set.push_back(static_cast<uint8_t>(random() % 40 + 'A'));
      }
      ReduceStream s(sets);
      for (int k = 0; k < 2000; ++k) {
        if (random() % 5 == 0) {
          uint32_t max_distance = (0xFFu >> (8 - factor)) * 256 + 256;
          uint32_t length = 3 + random() % 300;
          s.Copy(factor, 1 + random() % max_distance, length);
        } else {
          s.Text(std::string(1, static_cast<char>(random() % 48 + 'A')));
        }
      }
      stream = s.Finish();
    }
    uint32_t size = static_cast<uint32_t>(random() % 40000);
    ReferenceResult expected = ReferenceExpand(stream, size, factor);
    Decoded d = Expanded(factor, stream, size);
    ASSERT_EQ(d.output, expected.output) << "stream " << i << " factor " << factor;
  }
}

}  // namespace
}  // namespace pakout_test

// Unshrink: hand-made streams for the cases the method turns on (a code defined
// in its own step, wider codes, partial clears, a full table), damaged streams,
// and random streams decoded both by the program and step by step.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "tests/pakout/reference_decoders.h"
#include "tests/pakout/run_pakout.h"

namespace pakout_test {
namespace {

// A shrunk stream written code by code at the current code size.
class ShrinkStream {
 public:
  ShrinkStream& Code(uint32_t code) {
    bits_.Put(code, size_);
    return *this;
  }
  ShrinkStream& Text(const std::string& text) {
    for (unsigned char c : text) Code(c);
    return *this;
  }
  // 256,1: the codes after it are one bit wider.
  ShrinkStream& Widen() {
    Code(256).Code(1);
    ++size_;
    return *this;
  }
  // 256,2: the partial clear.
  ShrinkStream& Clear() { return Code(256).Code(2); }
  Bytes Finish() const { return bits_.Finish(); }

 private:
  BitWriter bits_;
  int size_ = 9;
};

constexpr uint32_t kLarge = 1u << 24;

Decoded Unshrunk(const Bytes& data, uint32_t size) {
  return DecodeMember(1, 0, data, size);
}
bool Damaged(const Decoded& d) {
  return d.screen.find("damaged data:") != std::string::npos;
}

TEST(PakoutUnshrink, HandMadeStreams) {
  struct Case {
    const char* what;
    Bytes stream;
    std::string output;
  } cases[] = {
      {"one code", ShrinkStream().Code('A').Finish(), "A"},
      {"a string code", ShrinkStream().Text("AB").Code(257).Finish(), "ABAB"},
      {"the code defined in its own step: previous string plus its first byte",
       ShrinkStream().Text("AB").Code(258).Finish(), "ABBB"},
      {"the same, from the first string", ShrinkStream().Code('A').Code(257).Finish(), "AAA"},
      {"256,1 widens the very next code",
       ShrinkStream().Code('A').Widen().Code('B').Widen().Code(257).Finish(), "ABAB"},
      {"other subcodes are read and ignored",
       ShrinkStream().Code('A').Code(256).Code(7).Code('B').Finish(), "AB"},
      // 257 AB, 258 BA, 259 ABC; the clear keeps 257 (the prefix of 259) and
      // frees 258 and 259, which the next two definitions take again:
      // 258 CC, 259 CCA.
      {"partial clear",
       ShrinkStream().Text("AB").Code(257).Code('C').Clear().Code(258).Code(257).Code(259).Finish(),
       "ABABCCCABCCA"},
  };
  for (const Case& c : cases) {
    Decoded d = Unshrunk(c.stream, static_cast<uint32_t>(c.output.size()));
    EXPECT_EQ(Text(d.output), c.output) << c.what;
    EXPECT_EQ(d.screen, "UnShrink: OUT ...  done.\r\n") << c.what;
    EXPECT_EQ(Text(ReferenceUnshrink(c.stream, kLarge).output), c.output) << c.what;
  }
}

TEST(PakoutUnshrink, FullTableDefinesNothingUntilAClear) {
  // 7,936 steps after the first define every code from 257 to 8,191.
  std::string text;
  for (int i = 0; i < 7937; ++i) text += static_cast<char>('a' + i % 23);
  ShrinkStream s;
  s.Text(text.substr(0, 1));
  for (int i = 0; i < 4; ++i) s.Widen();
  s.Text(text.substr(1));
  // 8,191 is the last code defined: the 7,934th and 7,935th bytes. A clear
  // then frees every code (none is another's prefix); 257 XY, 258 YX and 259
  // XYX (defined by its own step) are defined anew after it.
  s.Code(8191).Code('Z').Code(8191).Code('X').Clear().Code('Y').Code(257).Code(259);
  Bytes stream = s.Finish();
  ReferenceResult expected = ReferenceUnshrink(stream, kLarge);
  ASSERT_FALSE(expected.damaged);
  Decoded d = Unshrunk(stream, static_cast<uint32_t>(expected.output.size()));
  EXPECT_EQ(d.output, expected.output);
  std::string string_8191 = text.substr(7934, 2);
  EXPECT_EQ(Text(d.output), text + string_8191 + "Z" + string_8191 + "X" + "Y" + "XY" + "XYX")
      << "no code was defined by the steps after the table filled";
  EXPECT_EQ(d.screen, "UnShrink: OUT ...  done.\r\n");
}

TEST(PakoutUnshrink, DamagedStreamsStopTheMember) {
  struct Case {
    const char* what;
    Bytes stream;
    std::string output;
  } cases[] = {
      {"a free code whose chain is free too", ShrinkStream().Code(300).Code(300).Finish(), ","},
      {"a code size of 14",
       ShrinkStream().Code('A').Widen().Widen().Widen().Widen().Widen().Code('B').Finish(), "A"},
      // 257 AB is freed with 258 BA; the next definition takes 257 with the
      // previous code, 257 itself, as its prefix.
      {"a prefix chain that loops",
       ShrinkStream().Text("AB").Code(257).Clear().Code('C').Code(257).Finish(), "ABABC"},
  };
  for (const Case& c : cases) {
    Decoded d = Unshrunk(c.stream, kLarge);
    EXPECT_EQ(Text(d.output), c.output) << c.what;
    EXPECT_TRUE(Damaged(d)) << c.what << ": " << d.screen;
    ReferenceResult r = ReferenceUnshrink(c.stream, kLarge);
    EXPECT_TRUE(r.damaged) << c.what;
    EXPECT_EQ(Text(r.output), c.output) << c.what;
  }
  // Output beyond the member's size: valid streams end there.
  Decoded d = Unshrunk(ShrinkStream().Text("ABCDEF").Finish(), 3);
  EXPECT_EQ(d.screen, "UnShrink: OUT ...  damaged data: stopped after 4 bytes.\r\n");
}

// Random streams that go deep: the generator keeps the code table as the
// decoder will have it, so that most codes it sends are defined (or the one
// being defined), with widening, partial clears, and now and then a code or an
// escape at random.
class RandomShrinker {
 public:
  explicit RandomShrinker(uint32_t seed) : random_(seed) {
    prefix_.fill(-1);
    for (int c = 0; c < 256; ++c) prefix_[c] = 0;
  }

  Bytes Stream() {
    int steps = 1 + static_cast<int>(random_() % 4000);
    Send(random_() % 256);
    for (int i = 0; i < steps; ++i) {
      uint32_t r = random_() % 1000;
      if (r < 8 && size_ < 13) {
        s_.Widen();
        ++size_;
      } else if (r < 14) {
        s_.Clear();
        Clear();
      } else if (r < 16) {
        s_.Code(random_() % (1u << size_));  // anything at all
      } else if (r < 500) {
        Send(random_() % 256);
      } else {
        // A defined string code, or the one being defined.
        int code = 257 + static_cast<int>(random_() % 7935);
        while (code < 8192 && prefix_[code] == -1 && code != next_free_) ++code;
        if (code >= 8192 || code >= (1 << size_)) code = static_cast<int>(random_() % 256);
        Send(static_cast<uint32_t>(code));
      }
      if (next_free_ >= (1 << size_) && size_ < 13 && random_() % 4) {
        s_.Widen();
        ++size_;
      }
    }
    return s_.Finish();
  }

 private:
  void Send(uint32_t code) {
    s_.Code(code);
    if (first_) {
      first_ = false;
      return;
    }
    if (next_free_ < 8192) {
      prefix_[next_free_] = 1;
      while (next_free_ < 8192 && prefix_[next_free_] != -1) ++next_free_;
    }
  }
  void Clear() {
    // Which codes the clear frees depends on prefixes this tracker does not
    // keep; it frees a random half, so that later codes hit both kinds.
    for (int c = 257; c < next_free_; ++c) {
      if (random_() % 2) prefix_[c] = -1;
    }
    next_free_ = 257;
    while (next_free_ < 8192 && prefix_[next_free_] != -1) ++next_free_;
  }

  std::mt19937 random_;
  ShrinkStream s_;
  std::array<int, 8193> prefix_;
  int next_free_ = 257;
  int size_ = 9;
  bool first_ = true;
};

TEST(PakoutUnshrink, RandomStreamsMatchTheStepByStepDecoder) {
  std::mt19937 random(1);
  int damaged = 0;
  for (int i = 0; i < 600; ++i) {
    Bytes stream = RandomShrinker(static_cast<uint32_t>(i)).Stream();
    uint32_t size = i % 5 == 0 ? static_cast<uint32_t>(random() % 4000) : kLarge;
    ReferenceResult expected = ReferenceUnshrink(stream, size);
    Decoded d = Unshrunk(stream, size);
    ASSERT_EQ(d.output, expected.output) << "stream " << i;
    ASSERT_EQ(Damaged(d), expected.damaged) << "stream " << i << ": " << d.screen;
    damaged += expected.damaged;
  }
  // Both kinds of stream were met.
  EXPECT_GT(damaged, 50);
  EXPECT_LT(damaged, 550);
}

}  // namespace
}  // namespace pakout_test

// The page conversion and the key order on their own: a decoded page holds
// exactly the file's bytes (nothing past the key length, whatever the slot
// held), encoding it gives the file's bytes back, and the key order is that
// of bytes compared unsigned over the common length, then the length.
#include "engine/index_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace engine_test {
namespace {

using engine::IndexPage;

// The key order as defined, one byte at a time.
int ReferenceOrder(const KeyString& a, const KeyString& b) {
  const size_t common = std::min(a.Length(), b.Length());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<uint8_t>(a.chars[i]), y = static_cast<uint8_t>(b.chars[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.Length() < b.Length() ? -1 : a.Length() > b.Length() ? 1 : 0;
}

int Sign(int c) {
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A key of the given text with tail written into the bytes past its length.
KeyString KeyWithTail(const std::string& text, char tail) {
  KeyString key;
  std::memset(key.chars, tail, sizeof key.chars);
  key.Assign(text);
  return key;
}

struct OrderCase {
  std::string a;
  std::string b;
  int want;  // sign of CompareKeys(a, b)
};

TEST(IndexPageTest, KeyOrderAtEveryWordEdge) {
  const std::string x39(39, 'M'), x40(40, 'M');
  const std::vector<OrderCase> cases = {
      {"", "", 0},
      {"", "A", -1},
      {"A", "", 1},
      {"SMITH", "SMITH", 0},
      {"SMITH", "SMITHS", -1},
      {"ABCDEFG", "ABCDEFH", -1},                    // last byte of the first word
      {"ABCDEFGH", "ABCDEFGI", -1},                  // a word exactly
      {"ABCDEFGHA", "ABCDEFGHB", -1},                // first byte of the second word
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOQ", -1},  // end of the second word
      {x39 + "A", x39 + "B", -1},                    // the last byte of a 40-byte key
      {x40, x39, 1},
      {x39, x40, -1},
      {x40, x40, 0},
      {"\x80", "\x7F", 1},  // bytes compare unsigned
      {"AB\xFF", "AB\x01", 1},
      {std::string(1, '\0'), "", 1},  // a zero byte is a character
  };
  for (const OrderCase& c : cases) {
    // Bytes past the lengths never count, whatever they hold.
    for (const auto& [ta, tb] :
         {std::pair{'\0', '\0'}, {'\xFF', '\0'}, {'\0', '\xFF'}, {'Z', 'A'}}) {
      const KeyString a = KeyWithTail(c.a, ta), b = KeyWithTail(c.b, tb);
      EXPECT_EQ(Sign(engine::CompareKeys(a, b)), c.want) << c.a << " / " << c.b;
      EXPECT_EQ(Sign(engine::CompareKeys(b, a)), -c.want) << c.b << " / " << c.a;
    }
  }
}

TEST(IndexPageTest, KeyOrderMatchesTheByteOrderOnRandomKeys) {
  std::mt19937 rng(7);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int round = 0; round < 200000; ++round) {
    // Few letters and a shared start, so that keys often agree far into them.
    const int shared = pick(41);
    std::string common;
    for (int i = 0; i < shared; ++i) common += static_cast<char>(0x7E + pick(3));
    KeyString a, b;
    for (KeyString* k : {&a, &b}) {
      for (char& ch : k->chars) ch = static_cast<char>(pick(256));
      std::string text = common.substr(0, static_cast<size_t>(pick(shared + 1)));
      while (text.size() < 40 && pick(3) != 0) text += static_cast<char>(0x7E + pick(3));
      k->Assign(text);
    }
    ASSERT_EQ(Sign(engine::CompareKeys(a, b)), ReferenceOrder(a, b)) << a.Str() << " / " << b.Str();
  }
}

TEST(IndexPageTest, DecodeKeepsTheFileBytesAndNothingOfTheSlot) {
  std::mt19937 rng(11);
  for (const int key_len : {0, 1, 7, 8, 9, 15, 21, 30, 38, 39, 40}) {
    const size_t size = engine::PageSize(key_len);
    std::vector<uint8_t> raw(size);
    for (auto& b : raw) b = static_cast<uint8_t>(rng());
    IndexPage page;
    std::memset(static_cast<void*>(&page), 0xA5, sizeof page);  // what the slot held
    engine::DecodePage(raw.data(), key_len, page);
    EXPECT_EQ(page.ItemCount, raw[0]);
    const uint8_t* in = raw.data() + 5;
    for (int i = 1; i <= engine::kPageCapacity; ++i) {
      const engine::PageItem& item = page.Item(i);
      int32_t ref, child;
      std::memcpy(&ref, in, 4);
      std::memcpy(&child, in + 4, 4);
      EXPECT_EQ(item.DataRef, ref) << key_len << " item " << i;
      EXPECT_EQ(item.ChildRef, child) << key_len << " item " << i;
      EXPECT_EQ(item.Key.len, in[8]) << key_len << " item " << i;
      EXPECT_EQ(std::memcmp(item.Key.chars, in + 9, static_cast<size_t>(key_len)), 0)
          << key_len << " item " << i;
      for (int c = key_len; c < engine::MaxKeyLen; ++c)
        EXPECT_EQ(item.Key.chars[c], 0) << key_len << " item " << i << " byte " << c;
      in += key_len + 9;
    }
    std::vector<uint8_t> back(size + 1, 0x5A);
    engine::EncodePage(page, key_len, back.data());
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end() - 1), raw) << key_len;
    EXPECT_EQ(back[size], 0x5A) << key_len;
  }
}

}  // namespace
}  // namespace engine_test

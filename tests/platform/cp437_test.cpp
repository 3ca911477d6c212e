// The CP437 <-> Unicode mapping.
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437Test, EveryPrintableByteRoundTrips) {
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F) continue;
    EXPECT_EQ(cp437::FromUnicode(cp437::ToUnicode(static_cast<uint8_t>(b))), b) << b;
  }
}

TEST(Cp437Test, AccentsAndBoxCharacters) {
  EXPECT_EQ(cp437::FromUtf8("\xC3\xA9\xC3\xBC\xC3\xB1"), "\x82\x81\xA4");  // é ü ñ
  EXPECT_EQ(cp437::ToUtf8("\xC9\xCD\xBB\xF9"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x88\x99");
  EXPECT_EQ(cp437::FromUtf8("a\xE2\x82\xACz"), "az");  // the euro sign has no byte
  EXPECT_EQ(cp437::FromUtf8("\xC3"), "");              // a cut sequence is dropped
}

}  // namespace

// Named character sets to UTF-8, as vCards of version 2.1 give them.
#include "platform/charset_to_utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(CharsetToUtf8Test, KnownSetsConvertUnknownOnesAreRefused) {
  EXPECT_EQ(charset::ToUtf8("Zo\xEB", "ISO-8859-1"), "Zo\xC3\xAB");
  EXPECT_EQ(charset::ToUtf8("\x80", "windows-1252"), "\xE2\x82\xAC");
  EXPECT_EQ(charset::ToUtf8("Zo\xC3\xAB", "utf-8"), "Zo\xC3\xAB");
  EXPECT_EQ(charset::ToUtf8("Zo\xEB", "UTF-8"), std::nullopt);  // not valid in it
  EXPECT_EQ(charset::ToUtf8("x", "NO-SUCH-SET"), std::nullopt);
  EXPECT_EQ(charset::Latin1ToUtf8("Zo\xEB"), "Zo\xC3\xAB");
}

}  // namespace

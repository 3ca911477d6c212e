// UTF-8 to code page 437: letters the code page has keep their byte, others
// are transliterated and listed, bytes that are not UTF-8 become "?"; and
// the UTF-8 test that decides how a file is read. The conversion must not
// depend on the locale the program was started in.
#include "platform/utf8_to_cp437.h"

#include <gtest/gtest.h>

#include <clocale>

#include "platform/cp437.h"

namespace {

TEST(Utf8ToCp437Test, LettersKeptOrTransliterated) {
  struct Case {
    std::string utf8;
    std::string cp437;
    std::vector<std::string> replaced;  // the letters that were, in order
  };
  const Case cases[] = {
      {"Smith", "Smith", {}},
      {"Zo\xC3\xAB", "Zo\x89", {}},  // ë is 89h
      {"Stra\xC3\x9F"
       "e",
       "Stra\xE1"
       "e",
       {}},  // ß stays E1h
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA",
       "L\xA2"
       "dz",
       {"\xC5\x81", "\xC5\xBA"}},                           // Łódź
      {"Dvo\xC5\x99\xC3\xA1k", "Dvor\xA0k", {"\xC5\x99"}},  // Dvořák
      {"5 \xE2\x82\xAC", "5 EUR", {"\xE2\x82\xAC"}},        // one letter, three bytes
      {"\xC5\x92uvre", "OEuvre", {"\xC5\x92"}},
      {"\xE6\xBC\xA2", "?", {"\xE6\xBC\xA2"}},                   // no transliteration
      {"a\tb\r\n", "a\tb\r\n", {}},                              // control characters stay
      {"\xC2\xB0 \xC2\xBD \xE2\x96\x91", "\xF8 \xAB \xB0", {}},  // ° ½ ░ are in the code page
      {"a\xFF"
       "b",
       "a?b",
       {"\\xFF"}},               // not UTF-8
      {"\xC3", "?", {"\\xC3"}},  // cut short
  };
  // Started in the C locale, as the tools are: the result must not change.
  std::setlocale(LC_ALL, "C");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::vector<cp437::Replacement> replaced;
    EXPECT_EQ(cp437::FromUtf8Transliterated(c.utf8, &replaced), c.cp437);
    std::vector<std::string> letters;
    for (const cp437::Replacement& r : replaced) letters.push_back(r.letter);
    EXPECT_EQ(letters, c.replaced);
  }
}

TEST(Utf8ToCp437Test, EveryCodePageLetterComesBackAsItsByte) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string utf8 = cp437::ToUtf8(std::string(1, static_cast<char>(byte)));
    std::vector<cp437::Replacement> replaced;
    EXPECT_EQ(cp437::FromUtf8Transliterated(utf8, &replaced),
              std::string(1, static_cast<char>(byte)))
        << byte;
    EXPECT_TRUE(replaced.empty()) << byte;
  }
  cp437::Letter l = cp437::FromUnicodeTransliterated(0x0141);  // Ł, as a typed letter
  EXPECT_EQ(l.bytes, "L");
  EXPECT_TRUE(l.transliterated);
}

TEST(Utf8ToCp437Test, WhatIsUtf8) {
  struct Case {
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"Zo\xC3\xAB", true},
      {"\xF0\x9F\x98\x80", true},   // a four-byte letter
      {"Zo\x89", false},            // CP437 ë
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong in three bytes
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past 10FFFFh
      {"\xE2\x82", false},          // cut short
      {"\xE2\x28\xA1", false},      // a continuation missing
  };
  for (const Case& c : cases) EXPECT_EQ(cp437::IsUtf8(c.text), c.utf8) << c.text;
}

}  // namespace

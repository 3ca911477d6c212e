// UTF-8 text to code page 437, one character at a time: a character that
// code page 437 has becomes its byte (ß stays E1h), any other is
// transliterated by iconv's CP437//TRANSLIT under a UTF-8 character type
// (Ł becomes L, € EUR), and one that has no transliteration becomes "?".
// Every character that had to be replaced is counted, so that callers can
// say what they did not keep as it came.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cp437 {

// The code page 437 form of one Unicode character.
struct Letter {
  std::string bytes;            // one byte, or what stands for the character
  bool transliterated = false;  // code page 437 lacks the character
};
// Characters below 80h (the control characters included) stay as they are.
Letter FromUnicodeTransliterated(char32_t ch);
// The ASCII transliteration of one character by iconv's ASCII//TRANSLIT
// (ß becomes "ss"), "?" when it has none.
std::string ToAsciiTransliterated(char32_t ch);

// A character that code page 437 lacks, and what stands for it.
struct Replacement {
  std::string letter;  // UTF-8; a byte that is not UTF-8 shows as "\xNN"
  std::string as;      // code page 437
};

// Converts UTF-8 text; each replaced character, and each byte that is not
// part of valid UTF-8 (it becomes "?"), is appended to replaced when given.
std::string FromUtf8Transliterated(std::string_view utf8,
                                   std::vector<Replacement>* replaced = nullptr);

// The next character of UTF-8 text from pos, which moves past it. False for
// a byte that does not start a valid sequence (overlong forms, surrogates
// and values past 10FFFFh included); pos then moves past that byte.
bool NextUtf8(std::string_view text, size_t& pos, char32_t& ch);

// Whether text is valid UTF-8 throughout.
bool IsUtf8(std::string_view text);

}  // namespace cp437

// Code page 437, the character set of the PC's text screen and of every text
// the programs store, and its mapping to and from Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode character that the screen shows for a CP437 byte (control bytes
// 01h-1Fh show as the PC's graphic symbols, 00h as a blank).
char32_t ToUnicode(uint8_t byte);

// The CP437 byte for a Unicode character, or -1 when code page 437 has none.
int FromUnicode(char32_t ch);

// UTF-8 text of a CP437 string, as the screen would show it.
std::string ToUtf8(std::string_view bytes);

// CP437 bytes of UTF-8 text; characters code page 437 lacks are dropped.
std::string FromUtf8(std::string_view utf8);

// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace cp437

// Letters typed into a field that code page 437 lacks, or that a field does
// not take (bytes A9h and up), are transliterated rather than lost: "João"
// is kept as "Joao", "Guðrún" as "Gudrún", ß as "ss". Each key a letter
// becomes also carries the letter as typed, so that a field's whole value
// can keep it. Conversion is by iconv under a UTF-8 character type whatever
// the program's locale (in the C locale iconv answers "?" for every such
// letter).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace typed_letters {

// The CP437 bytes a field receives for a typed character at or above 80h:
// the character itself when CP437 has it below A9h, else its transliteration
// to CP437 (to ASCII when that gives a byte of A9h or above). Empty when
// there is none.
std::string ForField(char32_t ch);

// One key a typed character becomes, and what it stands for in the field's
// whole value: nothing (nullopt) when the byte is the character itself; else
// the character in UTF-8 for the first key of a transliteration and "" for
// the keys after it ("ß" gives 's' with "ß", then 's' with ""). A character
// without any transliteration (a Japanese letter) is one key that shows
// nothing: no byte, only the character typed.
struct FieldKey {
  uint8_t byte;
  std::optional<std::string> typed;
  bool shows = true;  // false: no byte for the field, typed only
};
std::vector<FieldKey> KeysForField(char32_t ch);

// The keys of a UTF-8 text typed character by character (characters below
// 80h are their own keys); invalid bytes are skipped.
std::vector<FieldKey> KeysForText(std::string_view utf8);

// The CP437 text a field shows for a UTF-8 value: the bytes of KeysForText
// that show.
std::string FieldTextFor(std::string_view utf8);

}  // namespace typed_letters

// Letters typed into a field that code page 437 lacks, or that a field does
// not take (bytes A9h and up), are transliterated rather than lost: "João"
// is kept as "Joao", "Guðrún" as "Gudrún", ß as "ss". Conversion is by
// iconv under a UTF-8 character type whatever the program's locale (in the
// C locale iconv answers "?" for every such letter).
#pragma once

#include <string>

namespace typed_letters {

// The CP437 bytes a field receives for a typed character at or above 80h:
// the character itself when CP437 has it below A9h, else its transliteration
// to CP437 (to ASCII when that gives a byte of A9h or above). Empty when
// there is none.
std::string ForField(char32_t ch);

}  // namespace typed_letters

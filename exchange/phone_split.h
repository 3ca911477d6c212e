// A telephone number as people write it, divided into the record's area
// code (10 characters) and number (8); an international one by its ITU
// country code, so that it is never taken for a North American number.
#pragma once

#include <string>
#include <string_view>

namespace exchange {

struct SplitPhone {
  std::string area;
  std::string number;  // may be longer than the record's 8 characters
  // The two parts do not say all that was written (a country code other
  // than 1, an extension): the number as written belongs in the second
  // half, as the whole value of the number field.
  bool keep_whole = false;
};

// In this order, after an extension (";ext=12", in any case) is set aside:
// - "(AREA) NUMBER" gives the text in the parentheses and the rest (so that
//   a number we wrote comes back as it was stored);
// - a number written with "+" or "00" and a country code other than 1:
//   "+", the country code and, when the rest is written in groups, its first
//   group as the area ("+33 1"), the remaining digits without blanks as the
//   number ("23456789"); keep_whole is set;
// - a North American number of 10 digits, or 11 starting with 1 (or "+1"),
//   area code and exchange each starting with 2 to 9, gives the three-digit
//   area code and NNN-NNNN;
// - a number that fits the 8 characters whole has no area code;
// - any other gives its first group of digits as the area code and the rest
//   as the number.
SplitPhone SplitPhoneNumber(std::string_view text);

// The length of the ITU country code that digits start with (1 to 3), or 0
// when they start with none. The codes are prefix-free, so at most one
// matches.
size_t CountryCodeLength(std::string_view digits);

// The number as an export writes it, read back by SplitPhoneNumber as the
// same two parts: "(AREA) NUMBER", or the number alone without an area.
std::string JoinPhoneNumber(std::string_view area, std::string_view number);

}  // namespace exchange

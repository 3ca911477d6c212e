// A telephone number as people write it, divided into the record's area
// code (10 characters) and number (8).
#pragma once

#include <string>
#include <string_view>

namespace exchange {

struct SplitPhone {
  std::string area;
  std::string number;  // may be longer than the record's 8 characters
};

// In this order: "(AREA) NUMBER" gives the text in the parentheses and the
// rest (so that a number we wrote comes back as it was stored); a North
// American number of 10 digits, or 11 starting with 1 (area code and
// exchange each starting with 2 to 9), gives the three-digit area code and
// NNN-NNNN; a number that fits the 8 characters whole has no
// area code; any other gives its first group of digits as the area code and
// the rest as the number.
SplitPhone SplitPhoneNumber(std::string_view text);

// The number as an export writes it, read back by SplitPhoneNumber as the
// same two parts: "(AREA) NUMBER", or the number alone without an area.
std::string JoinPhoneNumber(std::string_view area, std::string_view number);

}  // namespace exchange

// Dividing telephone numbers.
#include "exchange/phone_split.h"

#include <cstring>

#include "exchange/record_fill.h"

namespace exchange {

namespace {

// Tries several readings of a number in turn and returns at the first that fits, so the order of
// the tests decides the result. SplitPhoneNumber works on the trimmed text; the ten-digit reading
// rewrites the number, while the others only cut it or leave it whole. JoinPhoneNumber puts the
// area in parentheses, the form that SplitPhoneNumber tests first.
constexpr size_t kNumberWidth = 8;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

SplitPhone SplitPhoneNumber(std::string_view text) {
  std::string whole = TrimBlanks(text);
  if (whole.empty()) return {};
  if (whole.front() == '(') {
    size_t close = whole.find(')');
    if (close != std::string::npos) {
      return {TrimBlanks(std::string_view(whole).substr(1, close - 1)),
              TrimBlanks(std::string_view(whole).substr(close + 1))};
    }
  }
  std::string digits;
  bool only_phone_characters = true;
  for (char c : whole) {
    if (IsDigit(c)) {
      digits += c;
    } else if (!std::strchr(" +-.()/", c)) {
      only_phone_characters = false;
    }
  }
  // "+1 (212) 555-0100" comes to 11 digits, loses the 1 and ends as "212" and "555-0100". A letter
  // anywhere rules this out, since only the digits would survive the rewriting.
  if (only_phone_characters && digits.size() == 11 && digits.front() == '1') digits.erase(0, 1);
  // North American area codes and exchanges start with 2 to 9.
  if (only_phone_characters && digits.size() == 10 && digits[0] >= '2' && digits[3] >= '2') {
    return {digits.substr(0, 3), digits.substr(3, 3) + "-" + digits.substr(6)};
  }
  // The width counts letters, not the bytes of their UTF-8 form.
  size_t letters = 0;
  for (char c : whole) letters += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  if (letters <= kNumberWidth) return {"", whole};
  // The first group: the characters up to the first separator after a digit.
  size_t end = 0;
  bool seen_digit = false;
  for (; end < whole.size(); ++end) {
    char c = whole[end];
    if (IsDigit(c)) {
      seen_digit = true;
    } else if (seen_digit && std::strchr(" -./)", c)) {
      break;
    }
  }
  // No separator follows a digit, so there is nowhere to divide and the whole text is the number.
  if (end >= whole.size()) return {"", whole};
  // "+44 20 7946 0958" breaks at its first blank: the area is "+44" and the number "20 7946 0958".
  std::string area = whole.substr(0, end);
  std::string rest = whole.substr(end);
  size_t start = rest.find_first_not_of(" -./)");
  return {TrimBlanks(area), start == std::string::npos ? "" : rest.substr(start)};
}

std::string JoinPhoneNumber(std::string_view area, std::string_view number) {
  if (area.empty()) return std::string(number);
  std::string joined = "(" + std::string(area) + ")";
  if (!number.empty()) joined += " " + std::string(number);
  return joined;
}

}  // namespace exchange

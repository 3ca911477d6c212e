// Dividing telephone numbers: the North American split of today, and the
// international one by the ITU country codes, whose list is kept here.
#include "exchange/phone_split.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "exchange/record_fill.h"

namespace exchange {

namespace {

constexpr size_t kNumberWidth = 8;
constexpr size_t kAreaWidth = 10;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The ITU's country codes (E.164). Two-digit codes, and the first two
// digits of the zones whose codes have three; 1 and 7 are the codes of one
// digit. 83 and 89 begin no code.
constexpr std::string_view kTwoDigitCodes[] = {
    "20", "27", "30", "31", "32", "33", "34", "36", "39", "40", "41", "43", "44", "45", "46",
    "47", "48", "49", "51", "52", "53", "54", "55", "56", "57", "58", "60", "61", "62", "63",
    "64", "65", "66", "81", "82", "84", "86", "90", "91", "92", "93", "94", "95", "98"};
constexpr std::string_view kThreeDigitZones[] = {"21", "22", "23", "24", "25", "26", "28", "29",
                                                 "35", "37", "38", "42", "50", "59", "67", "68",
                                                 "69", "80", "85", "87", "88", "96", "97", "99"};

// The runs of digits in text, in order.
std::vector<std::string> DigitGroups(std::string_view text) {
  std::vector<std::string> groups;
  std::string run;
  for (char c : text) {
    if (IsDigit(c)) {
      run += c;
    } else if (!run.empty()) {
      groups.push_back(run);
      run.clear();
    }
  }
  if (!run.empty()) groups.push_back(run);
  return groups;
}

// After the "+" or "00" of an international number: "+", the country code
// and the first group as the area, the remaining digits as the number.
SplitPhone SplitInternational(std::string_view after_prefix, std::string_view code) {
  // Skip the code's digits, whatever separates them.
  size_t at = 0;
  for (size_t seen = 0; at < after_prefix.size() && seen < code.size(); ++at) {
    seen += IsDigit(after_prefix[at]);
  }
  std::vector<std::string> groups = DigitGroups(after_prefix.substr(at));
  SplitPhone split;
  split.keep_whole = true;
  split.area = "+" + std::string(code);
  size_t first = 0;
  if (groups.size() >= 2 && split.area.size() + 1 + groups[0].size() <= kAreaWidth) {
    split.area += " " + groups[0];
    first = 1;
  }
  for (size_t i = first; i < groups.size(); ++i) split.number += groups[i];
  return split;
}

}  // namespace

size_t CountryCodeLength(std::string_view digits) {
  if (digits.empty() || !IsDigit(digits[0]) || digits[0] == '0') return 0;
  if (digits[0] == '1' || digits[0] == '7') return 1;
  if (digits.size() < 2) return 0;
  std::string_view two = digits.substr(0, 2);
  for (std::string_view code : kTwoDigitCodes) {
    if (code == two) return 2;
  }
  for (std::string_view zone : kThreeDigitZones) {
    if (zone == two) return digits.size() >= 3 && IsDigit(digits[2]) ? 3 : 0;
  }
  return 0;
}

SplitPhone SplitPhoneNumber(std::string_view text) {
  std::string written = TrimBlanks(text);
  // An extension (";ext=12", as tel: URIs and vCards write it) has no part
  // of the record of its own; the whole value keeps it.
  bool extension = false;
  std::string lower = written;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  size_t ext = lower.find(";ext=");
  if (ext != std::string::npos) {
    written.resize(ext);
    written = TrimBlanks(written);
    extension = true;
  }
  SplitPhone split = [&]() -> SplitPhone {
    const std::string& whole = written;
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
    // "+CC" or "00CC" with a country code other than 1.
    std::string_view after_prefix;
    if (whole.front() == '+') {
      after_prefix = std::string_view(whole).substr(1);
    } else if (whole.rfind("00", 0) == 0) {
      after_prefix = std::string_view(whole).substr(2);
      digits.erase(0, 2);
    }
    if (!after_prefix.empty()) {
      // A trunk prefix written as "(0)" is not dialled from abroad.
      std::string plain(after_prefix);
      for (size_t at; (at = plain.find("(0)")) != std::string::npos;) plain.replace(at, 3, " ");
      std::vector<std::string> groups = DigitGroups(plain);
      std::string all_digits;
      for (const std::string& g : groups) all_digits += g;
      size_t length = CountryCodeLength(all_digits);
      // A code the list lacks: the first group, up to three digits.
      if (length == 0 && !groups.empty()) length = std::min<size_t>(3, groups.front().size());
      std::string code = all_digits.substr(0, length);
      if (!code.empty() && code != "1") return SplitInternational(plain, code);
    }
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
    if (end >= whole.size()) return {"", whole};
    std::string area = whole.substr(0, end);
    std::string rest = whole.substr(end);
    size_t start = rest.find_first_not_of(" -./)");
    return {TrimBlanks(area), start == std::string::npos ? "" : rest.substr(start)};
  }();
  split.keep_whole |= extension;
  return split;
}

std::string JoinPhoneNumber(std::string_view area, std::string_view number) {
  if (area.empty()) return std::string(number);
  std::string joined = "(" + std::string(area) + ")";
  if (!number.empty()) joined += " " + std::string(number);
  return joined;
}

}  // namespace exchange

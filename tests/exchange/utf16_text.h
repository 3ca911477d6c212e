// UTF-16 files made for the reader tests, as spreadsheets and phones write
// them: little- or big-endian, with or without a byte-order mark. Encoded
// here by hand, so the tests do not lean on the iconv the readers use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace exchange_tests {

enum class Order { kLittle, kBig };

// The UTF-8 text in UTF-16, letters beyond U+FFFF as surrogate pairs.
inline std::string Utf16(std::string_view utf8, Order order, bool mark) {
  std::string out;
  auto unit = [&](uint32_t u) {
    char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += order == Order::kBig ? std::string{high, low} : std::string{low, high};
  };
  if (mark) unit(0xFEFF);
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<uint8_t>(utf8[i]);
    int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    uint32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    i += length;
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace exchange_tests

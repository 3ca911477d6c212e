// Text as the programs store it: one length byte followed by up to N
// characters, N + 1 bytes in all. Bytes past the length have no meaning.
// Every text in records, keys, catalog entries and program state has this form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <size_t N>
struct CountedString {
  static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");
  static constexpr size_t kCapacity = N;

  uint8_t len = 0;
  char chars[N] = {};

  CountedString() = default;
  CountedString(std::string_view text) { Assign(text); }  // NOLINT: texts convert freely

  // Takes at most N characters of text.
  void Assign(std::string_view text) {
    size_t n = std::min(text.size(), N);
    if (n > 0) std::memcpy(chars, text.data(), n);  // an empty view may have no data
    len = static_cast<uint8_t>(n);
  }
  // The text, never longer than N even if the length byte was damaged.
  std::string_view View() const { return std::string_view(chars, std::min<size_t>(len, N)); }
  std::string Str() const { return std::string(View()); }
  size_t Length() const { return std::min<size_t>(len, N); }
  bool Empty() const { return len == 0; }
  void Clear() { len = 0; }

  template <size_t M>
  bool operator==(const CountedString<M>& other) const {
    return View() == other.View();
  }
  bool operator==(std::string_view text) const { return View() == text; }
};
static_assert(sizeof(CountedString<40>) == 41);

// A key as callers pass it to the engine (capacity MaxKeyLen).
using KeyString = CountedString<40>;

// Character sets through iconv.
#include "platform/charset_to_utf8.h"

#include <iconv.h>

#include "platform/cp437.h"

namespace charset {

// Converts text to UTF-8, either through iconv, with a descriptor opened and closed within the
// call, or byte by byte for ISO-8859-1.
std::optional<std::string> ToUtf8(std::string_view text, std::string_view charset) {
  std::string name(charset);
  iconv_t descriptor = iconv_open("UTF-8", name.c_str());
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  std::string out(in.size() * 4 + 16, '\0');
  char* in_at = in.data();
  size_t in_left = in.size();
  char* out_at = out.data();
  size_t out_left = out.size();
  size_t done = iconv(descriptor, &in_at, &in_left, &out_at, &out_left);
  iconv_close(descriptor);
  if (done == static_cast<size_t>(-1) || in_left > 0) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The cast keeps a signed char from turning negative: E9h must become U+00E9, written as C3 A9,
  // not a huge char32_t.
  for (char c : text) cp437::AppendUtf8(out, static_cast<uint8_t>(c));
  return out;
}

}  // namespace charset

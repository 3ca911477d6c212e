// Text in a named character set (ISO-8859-1, windows-1252, UTF-8, ...) to
// UTF-8 through iconv, for files that say which set their text is in, as
// vCards of version 2.1 do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace charset {

// The text in UTF-8, or nothing when iconv does not know the set or the
// text is not valid in it.
std::optional<std::string> ToUtf8(std::string_view text, std::string_view charset);

// Each byte taken as the ISO-8859-1 character of its value.
std::string Latin1ToUtf8(std::string_view text);

}  // namespace charset

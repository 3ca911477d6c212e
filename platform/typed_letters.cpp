// Transliteration of typed letters, by the same iconv conversions that
// import text from other programs.
#include "platform/typed_letters.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/utf8_to_cp437.h"

namespace typed_letters {
namespace {

constexpr int kFirstRefused = 0xA9;  // fields hold bytes up to A8h

bool HasRefusedByte(const std::string& bytes) {
  for (char c : bytes) {
    if (static_cast<uint8_t>(c) >= kFirstRefused) return true;
  }
  return false;
}

// iconv answers "?" for a character it cannot transliterate: nothing then.
std::string Kept(std::string bytes) {
  return bytes == "?" ? std::string() : bytes;
}

}  // namespace

std::string ForField(char32_t ch) {
  int direct = cp437::FromUnicode(ch);
  if (direct >= 0x80 && direct < kFirstRefused) return std::string(1, static_cast<char>(direct));
  std::string bytes = Kept(cp437::FromUnicodeTransliterated(ch).bytes);
  if (HasRefusedByte(bytes)) bytes = Kept(cp437::ToAsciiTransliterated(ch));
  return bytes;
}

}  // namespace typed_letters

// Transliteration of typed letters through iconv.
#include "platform/typed_letters.h"

#include <iconv.h>
#include <locale.h>

#include "platform/cp437.h"

namespace typed_letters {
namespace {

constexpr int kFirstRefused = 0xA9;  // fields hold bytes up to A8h

// The UTF-8 character type that glibc's transliteration tables need, made
// once; nullptr when the host has no such locale.
locale_t Utf8CharacterType() {
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

// One character converted to the given code set with //TRANSLIT; empty when
// iconv fails or can only answer "?".
std::string Transliterate(const char* to_code, char32_t ch) {
  std::string in;
  cp437::AppendUtf8(in, ch);
  locale_t utf8 = Utf8CharacterType();
  locale_t previous = utf8 ? uselocale(utf8) : static_cast<locale_t>(0);
  std::string out;
  iconv_t cd = iconv_open(to_code, "UTF-8");
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    char buffer[32];
    char* in_ptr = in.data();
    size_t in_left = in.size();
    char* out_ptr = buffer;
    size_t out_left = sizeof buffer;
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) &&
        iconv(cd, nullptr, nullptr, &out_ptr, &out_left) != static_cast<size_t>(-1)) {
      out.assign(buffer, out_ptr);
    }
    iconv_close(cd);
  }
  if (utf8) uselocale(previous);
  if (out == "?") out.clear();
  return out;
}

bool HasRefusedByte(const std::string& bytes) {
  for (char c : bytes) {
    if (static_cast<uint8_t>(c) >= kFirstRefused) return true;
  }
  return false;
}

}  // namespace

std::string ForField(char32_t ch) {
  int direct = cp437::FromUnicode(ch);
  if (direct >= 0x80 && direct < kFirstRefused) return std::string(1, static_cast<char>(direct));
  std::string bytes = direct >= 0 ? std::string(1, static_cast<char>(direct))
                                  : Transliterate("CP437//TRANSLIT", ch);
  if (HasRefusedByte(bytes)) bytes = Transliterate("ASCII//TRANSLIT", ch);
  return bytes;
}

}  // namespace typed_letters

// The conversion through iconv. Transliteration follows the character type
// of the locale in force, and the C locale's has none (everything becomes
// "?"), so each conversion runs under a UTF-8 locale of its own, set for
// this thread only while iconv works.
#include "platform/utf8_to_cp437.h"

#include <iconv.h>
#include <locale.h>

#include <cstdio>

#include "platform/cp437.h"

namespace cp437 {
namespace {

// Turns Unicode characters into code page 437 or ASCII bytes, with iconv for those that have no
// direct form. FromUtf8Transliterated walks the text with NextUtf8 and passes each decoded
// character to FromUnicodeTransliterated, which asks FromUnicode first and a Transliterator last.
// There is one Transliterator for each target, built on first use and then kept, so its locale and
// iconv descriptor serve call after call and Of has to reset the descriptor each time.
class Transliterator {
 public:
  explicit Transliterator(const char* to_code) {
    // The first locale the system has is taken. With none of them, locale_ stays 0 and Of converts
    // under the locale already in force.
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      locale_ = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
      if (locale_) break;
    }
    descriptor_ = iconv_open(to_code, "UTF-8");
  }
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;
  ~Transliterator() {
    if (descriptor_ != reinterpret_cast<iconv_t>(-1)) iconv_close(descriptor_);
    if (locale_) freelocale(locale_);
  }

  // iconv's transliteration of one character, or "?" when it has none.
  std::string Of(char32_t ch) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) return "?";
    std::string in;
    AppendUtf8(in, ch);
    char out[32];
    char* in_at = in.data();
    size_t in_left = in.size();
    char* out_at = out;
    size_t out_left = sizeof out;
    locale_t previous = locale_ ? uselocale(locale_) : static_cast<locale_t>(0);
    // Null buffers put the descriptor back into its initial state, so nothing is carried over from
    // the character before, even if that one failed.
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    size_t done = iconv(descriptor_, &in_at, &in_left, &out_at, &out_left);
    if (locale_) uselocale(previous);
    std::string result(out, static_cast<size_t>(out_at - out));
    // An answer longer than the 32 bytes of out makes iconv fail, and the part already written is
    // dropped for "?".
    if (done == static_cast<size_t>(-1) || in_left > 0 || result.empty()) return "?";
    return result;
  }

 private:
  locale_t locale_ = static_cast<locale_t>(0);
  iconv_t descriptor_ = reinterpret_cast<iconv_t>(-1);
};

Transliterator& TheTransliterator() {
  static Transliterator transliterator("CP437//TRANSLIT");
  return transliterator;
}

Transliterator& AsciiTransliterator() {
  static Transliterator transliterator("ASCII//TRANSLIT");
  return transliterator;
}

}  // namespace

Letter FromUnicodeTransliterated(char32_t ch) {
  if (ch < 0x80) return {std::string(1, static_cast<char>(ch)), false};
  int byte = FromUnicode(ch);
  if (byte >= 0) return {std::string(1, static_cast<char>(byte)), false};
  return {TheTransliterator().Of(ch), true};
}

std::string ToAsciiTransliterated(char32_t ch) {
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  return AsciiTransliterator().Of(ch);
}

// Needs pos < text.size(), since the lead byte is read unchecked. ch is set only on success.
bool NextUtf8(std::string_view text, size_t& pos, char32_t& ch) {
  auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = at(pos);
  size_t length = lead < 0x80   ? 1
                  : lead < 0xC2 ? 0
                  : lead < 0xE0 ? 2
                  : lead < 0xF0 ? 3
                  : lead < 0xF5 ? 4
                                : 0;
  // A bad or cut-off sequence costs one byte, not its whole length, so the bytes behind it get
  // their own chance as leads: in C3h 41h the C3h fails and 41h is then read as "A".
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return false;
  }
  // The shift leaves the payload bits of the lead: 1Fh for two bytes, 0Fh for three, 07h for four.
  // For C3h 9Fh that gives 3, and the loop makes it (3 << 6) | 1Fh = DFh, which is ß.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = at(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms of three and four bytes, surrogates and values past
  // 10FFFFh are not UTF-8 (two-byte overlong forms have leads C0h, C1h).
  if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return false;
  }
  pos += length;
  ch = value;
  return true;
}

bool IsUtf8(std::string_view text) {
  size_t pos = 0;
  char32_t ch = 0;
  // Ends for every input, because NextUtf8 moves pos on by at least one byte when it succeeds.
  while (pos < text.size()) {
    if (!NextUtf8(text, pos, ch)) return false;
  }
  return true;
}

std::string FromUtf8Transliterated(std::string_view utf8, std::vector<Replacement>* replaced) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t start = pos;
    char32_t ch = 0;
    if (!NextUtf8(utf8, pos, ch)) {
      out += '?';
      if (replaced) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X",
                      static_cast<unsigned>(static_cast<uint8_t>(utf8[start])));
        replaced->push_back({hex, "?"});
      }
      continue;
    }
    Letter letter = FromUnicodeTransliterated(ch);
    out += letter.bytes;
    if (letter.transliterated && replaced) {
      // NextUtf8 has moved pos past the character, so start to pos spans exactly its UTF-8 bytes.
      replaced->push_back({std::string(utf8.substr(start, pos - start)), letter.bytes});
    }
  }
  return out;
}

}  // namespace cp437

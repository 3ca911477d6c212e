// Transliteration of typed letters, by the same iconv conversions that
// import text from other programs, and the keys that carry the letters as
// typed beside their transliteration.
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

std::vector<FieldKey> KeysForField(char32_t ch) {
  std::vector<FieldKey> keys;
  if (ch < 0x80) {
    keys.push_back({static_cast<uint8_t>(ch), std::nullopt});
    return keys;
  }
  const std::string bytes = ForField(ch);
  if (bytes.size() == 1 && cp437::ToUnicode(static_cast<uint8_t>(bytes[0])) == ch) {
    keys.push_back({static_cast<uint8_t>(bytes[0]), std::nullopt});
    return keys;
  }
  std::string typed;
  cp437::AppendUtf8(typed, ch);
  if (bytes.empty()) {
    keys.push_back({0, typed, false});
    return keys;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    keys.push_back({static_cast<uint8_t>(bytes[i]), i == 0 ? typed : std::string()});
  }
  return keys;
}

std::vector<FieldKey> KeysForText(std::string_view utf8) {
  std::vector<FieldKey> keys;
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t ch = 0;
    if (!cp437::NextUtf8(utf8, pos, ch)) continue;
    for (FieldKey& key : KeysForField(ch)) keys.push_back(std::move(key));
  }
  return keys;
}

std::string FieldTextFor(std::string_view utf8) {
  std::string text;
  for (const FieldKey& key : KeysForText(utf8)) {
    if (key.shows) text.push_back(static_cast<char>(key.byte));
  }
  return text;
}

}  // namespace typed_letters

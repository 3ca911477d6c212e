// Member name handling; "\" and "/" both separate directories, as on DOS.
#include "pakout/member_name.h"

#include "pakout/zip_records.h"
#include "platform/cp437.h"

namespace pakout {
namespace {
bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}
}  // namespace

std::string DosName(std::string_view raw) {
  size_t nul = raw.find('\0');
  // The cut comes before the trim, so blanks that stood in front of the NUL go too: "A.TXT", a
  // blank, NUL and "x" give "A.TXT".
  if (nul != std::string_view::npos) raw = raw.substr(0, nul);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 32) raw.remove_suffix(1);
  return std::string(raw);
}

bool IsDirectoryEntry(std::string_view name) {
  return !name.empty() && IsSeparator(name.back());
}

bool LeavesCurrentDirectory(std::string_view name) {
  if (name.empty()) return false;
  if (IsSeparator(name[0])) return true;
  char first = name[0];
  bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  if (name.size() >= 2 && letter && name[1] == ':') return true;
  size_t start = 0;
  // With <= a name ending in a separator gets one last, empty part; substr accepts a start equal
  // to the size, and end + 1 then ends the loop. For "a/.." the parts run from 0 to 1 and from 2
  // to 4, and the second one matches.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool HasLongPart(std::string_view name) {
  size_t run = 0;
  for (char c : name) {
    // Counts bytes, not characters; a part of exactly 255 passes and the 256th byte fails it.
    run = IsSeparator(c) ? 0 : run + 1;
    if (run > kMaxNamePart) return true;
  }
  return false;
}

std::string MemberFileName(std::string_view raw, uint16_t flags) {
  std::string name = DosName(raw);
  if (flags & flag::kUtf8Name) return name;
  std::string utf8;
  utf8.reserve(name.size());
  for (char c : name) {
    uint8_t b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      utf8 += c;
    } else {
      cp437::AppendUtf8(utf8, cp437::ToUnicode(b));
    }
  }
  return utf8;
}

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  size_t i = 0;
  while (i < name.size()) {
    const uint8_t b = static_cast<uint8_t>(name[i]);
    if (b < 0x80) {
      shown += b < 32 || b == 127 ? '?' : static_cast<char>(b);
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, its value checked for
    // overlong forms, surrogates and the range.
    int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b <= 0xEF ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    // The lead byte's payload bits; each continuation byte adds six. E2 82 AC goes 2, 82h, 20ACh.
    char32_t value = length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    // The length test must hold before the loop, which indexes up to length - 1 bytes past i.
    bool valid = length > 0 && i + static_cast<size_t>(length) <= name.size();
    for (int k = 1; valid && k < length; ++k) {
      uint8_t next = static_cast<uint8_t>(name[i + static_cast<size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      value = value << 6 | (next & 0x3F);
    }
    if (valid) {
      // E0 80 AF would give 2Fh, below 800h, and is refused; two-byte overlong forms already fell
      // out with lead bytes C0h and C1h.
      valid = !(length == 3 && value < 0x800) && !(length == 4 && value < 0x10000) &&
              value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    }
    if (!valid) {
      shown += '?';
      // Only the lead byte is skipped, so a valid character right after it survives: C3 41 shows
      // as "?A".
      ++i;
      continue;
    }
    if (value >= 0x80 && value <= 0x9F) {
      shown += '?';  // a C1 control
    } else {
      shown.append(name.substr(i, static_cast<size_t>(length)));
    }
    i += static_cast<size_t>(length);
  }
  return shown;
}

}  // namespace pakout

// Member name handling; "\" and "/" both separate directories, as on DOS.
#include "pakout/member_name.h"

namespace pakout {
namespace {
bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}
}  // namespace

std::string DosName(std::string_view raw) {
  size_t nul = raw.find('\0');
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
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

std::string ShownName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '?';
  }
  return shown;
}

}  // namespace pakout

// The settings file: read whole, written whole through a replacing file, so
// that a crash mid-write leaves the previous settings intact.
#include "platform/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/dos_files.h"
#include "platform/replacing_file.h"

namespace platform {
namespace {

// Keeps settings as key and value pairs and moves them to and from a text file with one key=value
// per line. LoadSettings passes each parsed line to Set, and SaveSettings writes the pairs through
// a ReplacingFile. Set cleans what it stores, so that a saved line reads back as the same pair.
// Comments and lines without an equals sign are not kept, so loading and then saving drops them.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// Leaving out '=' and '#' keeps a stored key from splitting a line early or turning it into a
// comment.
bool KeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text + ": " + std::strerror(errno);
  return false;
}

}  // namespace

std::string Settings::Get(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

// Characters not allowed in a key are dropped, so "my key" is stored as "mykey"; a key with none
// left sets nothing. Line breaks in the value become spaces, since a value has to fit on one line.
void Settings::Set(std::string_view key, std::string_view value) {
  std::string k;
  for (char c : key) {
    if (KeyChar(c)) k += c;
  }
  if (k.empty()) return;
  std::string v;
  for (char c : value) v += (c == '\n' || c == '\r') ? ' ' : c;
  values_[k] = std::string(Trimmed(v));
}

void Settings::Erase(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

// The settings are emptied first, so old values do not survive a failed load either. A missing
// file counts as success with no settings.
bool LoadSettings(std::string_view path, Settings& settings, std::string* why) {
  settings = Settings();
  std::string host = dos::HostPath(path);
  if (!dos::FileExists(path)) return true;
  std::ifstream in(host, std::ios::binary);
  if (!in) return Fail(why, "cannot read " + host);
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text = Trimmed(line);
    if (text.empty() || text.front() == '#') continue;
    // Only the first equals sign splits the line: "a=b=c" gives key a and value b=c.
    size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    settings.Set(Trimmed(text.substr(0, eq)), Trimmed(text.substr(eq + 1)));
  }
  // The loop ends both at the end of the file and on a read error; only the error sets bad.
  if (in.bad()) return Fail(why, "cannot read " + host);
  return true;
}

bool SaveSettings(std::string_view path, const Settings& settings, std::string* why) {
  std::string text;
  for (const auto& [key, value] : settings.Values()) text += key + "=" + value + "\n";
  ReplacingFile file;
  if (!file.Open(path, why)) return false;
  // The result can be ignored because Commit reports a failed write.
  file.Write(text.data(), text.size());
  return file.Commit(why);
}

}  // namespace platform

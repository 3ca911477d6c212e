// The settings a user chooses on a screen (a label sheet, a print queue, ...)
// in one small text file of "key=value" lines. Every owner keeps its own
// named keys; keys a program does not know are kept when it saves.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

class Settings {
 public:
  // The value of key, or fallback when the file does not have it.
  std::string Get(std::string_view key, std::string_view fallback = {}) const;
  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  // Keys hold letters, digits, '.', '_' and '-'; values are one line.
  void Set(std::string_view key, std::string_view value);
  void Erase(std::string_view key);
  const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// Reads the file; a missing file gives no settings and succeeds. Blank lines,
// lines starting with '#' and lines without '=' are passed over. On a read
// failure answers false with the reason in why.
bool LoadSettings(std::string_view path, Settings& settings, std::string* why = nullptr);

// Writes every setting, one "key=value" line each, to a temporary file beside
// path, puts it on disk and renames it over path: a reader sees the old file
// or the new one, never a part of either.
bool SaveSettings(std::string_view path, const Settings& settings, std::string* why = nullptr);

}  // namespace platform

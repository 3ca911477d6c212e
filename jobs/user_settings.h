// The user's settings file in the data directory, POSTROLL.CFG: what the
// print set-up screen remembers between runs (where labels go, the export
// format), each owner under its own named keys.
#pragma once

#include <string>
#include <string_view>

#include "platform/settings_file.h"

namespace output {

inline constexpr std::string_view kSettingsFile = "POSTROLL.CFG";

// Reads POSTROLL.CFG; a file that is missing or cannot be read gives no
// settings, and every choice its default.
void LoadUserSettings(platform::Settings& settings);

// Writes every setting to POSTROLL.CFG through a temporary file; false with
// the reason when it cannot.
bool SaveUserSettings(const platform::Settings& settings, std::string* why);

}  // namespace output

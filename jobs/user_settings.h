// The user's settings file in the data directory, POSTROLL.CFG: what the
// print set-up screen remembers between runs, under the keys of the set-up's
// table of options (jobs/print_setup.h); other owners' keys are kept.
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

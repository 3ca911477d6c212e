// POSTROLL.CFG on the settings file of platform/, which replaces the file
// whole, so a save that fails leaves the last one as it was.
#include "jobs/user_settings.h"

namespace output {

void LoadUserSettings(platform::Settings& settings) {
  if (!platform::LoadSettings(kSettingsFile, settings)) settings = platform::Settings();
}

bool SaveUserSettings(const platform::Settings& settings, std::string* why) {
  return platform::SaveSettings(kSettingsFile, settings, why);
}

}  // namespace output

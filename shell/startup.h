// From program entry to the main menu: the display, the working directories,
// the catalog with at least one list, the current list's name and its files.
#pragma once

#include "platform/console.h"
#include "shell/session_state.h"

namespace shell {

// Video mode 7 is monochrome; every other mode is colour.
void DetectDisplay(con::Console& console, screen::ScreenState& state);

// Makes sure the catalog exists and names a list (adding the default list to
// an empty one), closes it, then reads the current list's name.
void PrepareCatalog(con::Console& console, SessionState& session);

// The whole start-up; ends with the current list open.
void StartUp(con::Console& console, SessionState& session);

}  // namespace shell

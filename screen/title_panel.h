// The title panel that heads every screen (rows 1-3): the version line, the
// current list's data file and how much of the current drive is free.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/dos_files.h"
#include "screen/screen_state.h"

namespace screen {

// What the panel reports about the drive: the current directory and its
// file system's space.
struct DriveFacts {
  std::string current_dir;
  dos::DiskSpace space;
};
DriveFacts ReadDriveFacts();

// list_path is the current list's path without extension ("POSTROLL\name").
void DrawTitlePanel(con::Console& console, const ScreenState& state, std::string_view list_path);
void DrawTitlePanel(con::Console& console, const ScreenState& state, std::string_view list_path,
                    const DriveFacts& drive);

// The free share as the panel writes it: one decimal, at least two wide.
std::string FreeShareText(const dos::DiskSpace& space);

}  // namespace screen

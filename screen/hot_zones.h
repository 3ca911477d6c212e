// Hot zones: the screen areas a left click turns into a key. Each screen keeps
// its zones as a table of (mouse rows, mouse columns, key) in 0-based text
// cells as the mouse reports them; one lookup serves every screen.
#pragma once

#include <optional>
#include <span>

#include "screen/screen_state.h"

namespace screen {

struct HotZone {
  int first_row, last_row;  // 0-based mouse rows, inclusive
  int first_col, last_col;  // 0-based mouse columns, inclusive
  int key;                  // the key a click there stands for
};

// The key of the first zone that holds the cell, or nothing when none does.
std::optional<int> FindHotZone(std::span<const HotZone> zones, int col, int row);
// The same for the position of the last mouse read.
std::optional<int> FindHotZone(std::span<const HotZone> zones, const MouseState& mouse);

}  // namespace screen

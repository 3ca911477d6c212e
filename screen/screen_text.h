// Writing a screen's words: one text at a position in a colour role, or a
// whole table of them, which is how every screen lays out its fixed texts.
#pragma once

#include <span>
#include <string_view>

#include "platform/console.h"
#include "screen/colours.h"
#include "screen/screen_state.h"

namespace screen {

// A column of kAtCursor continues where the previous text ended, so that a
// hot letter and the rest of its word are two entries of one run.
inline constexpr int kAtCursor = 0;

// One text of a screen, in the coordinates of the window selected.
struct ScreenText {
  int col;
  int row;
  ColourRole role;
  std::string_view text;
};

// Selects the role's colours and writes the text at column, row of the
// current window (at the cursor for kAtCursor).
void WriteAt(con::Console& console, const ScreenState& state, int col, int row, ColourRole role,
             std::string_view text);

// Writes every entry, in order, in the current window.
void DrawScreenTexts(con::Console& console, const ScreenState& state,
                     std::span<const ScreenText> texts);

}  // namespace screen

// The nine colour roles and how each sets the text attribute, in colour and
// in monochrome, through the attribute rules of the text console (foreground
// and background setters, normal, high and low video).
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "screen/screen_state.h"

namespace screen {

enum class ColourRole {
  kNormal,      // form labels' underlines, values, cleared screens
  kHeading,     // frame lines, the title line, headings, messages
  kTitle,       // the version line
  kLabel,       // key-bar words, status labels, help text
  kPanelLabel,  // labels on row 2 of the title panel
  kValue,       // values, file names, counters
  kHotLetter,   // hot letters in key bars
  kClearing,    // selected before the key-bar area is cleared
  kAttention,   // "Press SPACE BAR to continue..."
};

inline constexpr int kColourRoleCount = 9;

// Foreground 0-15; above 15 gives its low four bits plus blink. Any earlier
// blink is dropped, the background kept.
void SetForeground(con::Console& console, int colour);
// Background: only the low three bits count; foreground and blink are kept.
void SetBackground(con::Console& console, int colour);
// The attribute that stood at the cursor when the program started.
void NormalVideo(con::Console& console);
void HighVideo(con::Console& console);  // sets bit 3
void LowVideo(con::Console& console);   // clears bit 3

void SelectColours(con::Console& console, const ScreenState& state, ColourRole role);

}  // namespace screen

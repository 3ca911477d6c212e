// The blinking text cursor, switched through the BIOS cursor shape: an
// underline while the user types, hidden otherwise.
#pragma once

#include "platform/console.h"
#include "screen/screen_state.h"

namespace screen {

// Scan lines 6-7 on a colour display, 12-13 on a monochrome one.
void ShowTextCursor(con::Console& console, const ScreenState& state);
// Start line 20h: bit 5 switches the cursor off.
void HideTextCursor(con::Console& console);

}  // namespace screen

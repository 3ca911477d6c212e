// Cursor shapes for the two kinds of display.
#include "screen/text_cursor.h"

namespace screen {

void ShowTextCursor(con::Console& console, const ScreenState& state) {
  if (state.colour) {
    console.SetCursorShape(6, 7);
  } else {
    console.SetCursorShape(12, 13);
  }
}

void HideTextCursor(con::Console& console) {
  console.SetCursorShape(0x20, 0);
}

}  // namespace screen

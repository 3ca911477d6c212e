// The mouse driver's calls as the screens use them, and the wait for a key or
// a button: the mouse cursor shows only while a screen waits, and is parked on
// the bottom-right cell otherwise.
#pragma once

#include "platform/console.h"
#include "screen/screen_state.h"

namespace screen {

// Sets the present flag, then clears it when the driver answers 0.
void ResetMouse(con::Console& console, MouseState& mouse);
// Shows the mouse cursor, parks it on the bottom-right cell, sets sensitivity.
void ShowMouse(con::Console& console);
// Hides the mouse cursor and parks it.
void HideMouse(con::Console& console);
// 0-based text cell; the driver counts 8 units per cell.
void SetMousePosition(con::Console& console, int col, int row);
void SetMouseSensitivity(con::Console& console);
// Position and button flags of this moment.
void ReadMouse(con::Console& console, MouseState& mouse);

// Returns when a key is waiting or a mouse button is down; at once when there
// is no mouse. The caller tests the button flags first and reads a key only
// when neither is down. A button still held at the next wait acts again.
void WaitForKeyOrClick(con::Console& console, MouseState& mouse);

// Which buttons the last read found down.
enum class Buttons { kNone, kLeft, kRight, kBoth };
Buttons ButtonsDown(const MouseState& mouse);

}  // namespace screen

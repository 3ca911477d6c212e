// Mouse driver calls (reset, show, hide, position, sensitivity, read) and the
// polling wait built on them.
#include "screen/mouse.h"

namespace screen {
namespace {

constexpr int kParkCol = 79, kParkRow = 24;
constexpr int kUnitsPerCell = 8;
constexpr int kSensitivity = 50;
// The double-speed threshold is left at what the set-position call before it
// put in the register: the parked row in driver units.
constexpr int kDoubleSpeedThreshold = kParkRow * kUnitsPerCell;

}  // namespace

void ResetMouse(con::Console& console, MouseState& mouse) {
  mouse.present = true;
  if (console.MouseReset() == 0) mouse.present = false;
}

void ShowMouse(con::Console& console) {
  console.MouseShow();
  SetMousePosition(console, kParkCol, kParkRow);
  SetMouseSensitivity(console);
}

void HideMouse(con::Console& console) {
  console.MouseHide();
  SetMousePosition(console, kParkCol, kParkRow);
}

void SetMousePosition(con::Console& console, int col, int row) {
  console.MouseSetPosition(col * kUnitsPerCell, row * kUnitsPerCell);
}

void SetMouseSensitivity(con::Console& console) {
  console.MouseSetSensitivity(kSensitivity, kSensitivity, kDoubleSpeedThreshold);
}

void ReadMouse(con::Console& console, MouseState& mouse) {
  con::MouseReading r = console.MouseRead();
  mouse.col = r.x / kUnitsPerCell;
  mouse.row = r.y / kUnitsPerCell;
  mouse.left_down = (r.buttons & 1) != 0;
  mouse.right_down = (r.buttons & 2) != 0;
}

// The console's mouse read waits briefly for input itself, so the polling
// loop does not spin.
void WaitForKeyOrClick(con::Console& console, MouseState& mouse) {
  console.Refresh();
  if (!mouse.present) return;
  ResetMouse(console, mouse);
  // A driver that stops answering leaves the flag clear: the caller's key
  // read then waits, and no later wait resets the driver again.
  if (!mouse.present) return;
  ShowMouse(console);
  for (;;) {
    ReadMouse(console, mouse);
    if (console.KeyPressed() || mouse.left_down || mouse.right_down) break;
  }
  HideMouse(console);
}

Buttons ButtonsDown(const MouseState& mouse) {
  if (mouse.left_down && mouse.right_down) return Buttons::kBoth;
  if (mouse.left_down) return Buttons::kLeft;
  if (mouse.right_down) return Buttons::kRight;
  return Buttons::kNone;
}

}  // namespace screen

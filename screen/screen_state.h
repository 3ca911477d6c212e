// The screen toolkit's share of the program-wide state: the colour flag, the
// mouse as last read and today's date in both forms. The program's top owns
// one of these inside its session state.
#pragma once

#include "record_data/today.h"

namespace screen {

struct MouseState {
  bool present = false;
  int col = 0;  // 0-79
  int row = 0;  // 0-24
  bool left_down = false;
  bool right_down = false;
};

struct ScreenState {
  bool colour = true;  // false on a monochrome display (video mode 7)
  MouseState mouse;
  records::Today today;
};

}  // namespace screen

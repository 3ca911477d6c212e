// The screen toolkit's share of the program-wide state: the colour flag, the
// mouse as last read and today's date in both forms. The program's top owns
// one of these inside its session state.
#pragma once

#include "engine/counted_string.h"

namespace screen {

struct MouseState {
  bool present = false;
  int col = 0;  // 0-79
  int row = 0;  // 0-24
  bool left_down = false;
  bool right_down = false;
};

// Today's date as RefreshToday last read it: MM/DD/YYYY and YYYYMMDD.
struct Today {
  CountedString<10> display;
  CountedString<8> sort;
};

struct ScreenState {
  bool colour = true;  // false on a monochrome display (video mode 7)
  MouseState mouse;
  Today today;
};

}  // namespace screen

// The screen toolkit's share of the program-wide state: the colour flag, the
// mouse as last read, today's date in both forms, how the field editor was
// left, the return-to-menu flag and the last key. The program's top owns one
// of these inside its session state.
#pragma once

#include <array>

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

// How the user left the last field edited: at most one flag is set. Goto
// flag 0 stands for F2, flag 5 for F7.
struct EditOutcome {
  bool finished = false;        // Esc
  bool previous_field = false;  // Shift+TAB
  std::array<bool, 6> go_to{};  // F2 to F7
};

struct ScreenState {
  bool colour = true;  // false on a monochrome display (video mode 7)
  MouseState mouse;
  Today today;
  EditOutcome edit;
  bool return_to_menu = false;  // set by a listing choice screen left with R or Esc
  int last_key = 0;
};

}  // namespace screen

// The command reader of the menu-like screens: it waits for a key or a mouse
// button and turns what it gets into one command, by the screen's key-bar
// table and the screen's own rules for the mouse.
#pragma once

#include "platform/console.h"
#include "screen/key_bar_table.h"
#include "screen/screen_state.h"

namespace screen {

// What a mouse event other than a left click on a zone does.
enum class MouseAnswer {
  kShowAgain,  // the screen shows itself again
  kLeave,      // the screen is left, as with a right click's usual meaning
  kAsClick,    // taken as a left click at the same cell
};

struct MouseRules {
  MouseAnswer right_click;   // the right button alone
  MouseAnswer both_buttons;  // both buttons at once
  MouseAnswer missed_click;  // a left click on no zone (kAsClick is kShowAgain here)
  // Whether a 0 with no scan code waiting after it leaves the screen;
  // otherwise the next key read is taken as the scan code.
  bool lone_zero_leaves = false;
};

struct Command {
  enum class Kind {
    kKey,        // code: the key upper-cased, or what the clicked zone stands for
    kExtended,   // code: the scan code of an extended key
    kLeave,      // the mouse (or a lone 0) left the screen
    kShowAgain,  // nothing to do; the screen shows itself again
  };
  Kind kind;
  int code = 0;
};

// Waits for a key or a button (WaitForKeyOrClick) and reads the command.
Command ReadCommand(con::Console& console, MouseState& mouse, const KeyBar& bar,
                    const MouseRules& rules);

}  // namespace screen

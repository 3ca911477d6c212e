// Key codes as the screens compare them, and the two ways screens read keys:
// upper-cased for lookup, and whole at a prompt.
#pragma once

#include "platform/console.h"

namespace screen {

inline constexpr int kBackspace = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kEnter = 0x0D;
inline constexpr int kEsc = 0x1B;
inline constexpr int kSpace = 0x20;
// The key a click on a screen's help cell stands for.
inline constexpr int kHelpCell = 228;

// a to z become A to Z; every other code is left alone.
int UpperCaseKey(int key);

// Reads one key at a prompt and upper-cases it. An extended key is read
// whole, scan code included, and answers 0, so that no half of it is left
// for the next screen to take as a command.
int ReadPromptKey(con::Console& console);

}  // namespace screen

// The short click with which the program marks a message, a prompt or a
// screen that shows itself.
#pragma once

#include "platform/console.h"

namespace screen {

// 440 Hz for 1 ms.
void Beep(con::Console& console);

}  // namespace screen

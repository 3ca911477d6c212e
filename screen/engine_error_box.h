// POSTROLL's face of a fatal engine error: the tone, the double-lined box
// with the error and where the log went, and one key before the program ends.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace screen {

// Sounds the tone, draws the box over rows 18-23 with text ("1003: Data File
// ...") and the log line (written or not), waits for a key, then clears row
// 24 and leaves normal intensity for whatever the terminal shows next.
void ShowEngineErrorBox(con::Console& con, std::string_view text, bool logged);

}  // namespace screen

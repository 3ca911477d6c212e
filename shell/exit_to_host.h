// Leaving the program towards the host menu system: the list is closed and
// MERGEIT.BAT is left in its exit form, which starts the host menu again.
#pragma once

#include "platform/console.h"
#include "shell/session_state.h"

namespace shell {

// Writes MERGEIT.BAT in its exit form: "ECHO OFF>NUL", "CLS", "WPSTART".
void WriteExitBatch();

// Shows the text cursor, clears the screen, closes the list, writes the exit
// batch and ends the program with exit code 0.
[[noreturn]] void ExitToHost(con::Console& console, SessionState& session);

}  // namespace shell

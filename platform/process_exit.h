// Ending the program from anywhere: the handlers registered here (the
// terminal's restore first of all) run before the process exits, on every
// way out that goes through ExitProgram.
#pragma once

#include <functional>

namespace platform {

// Registers a handler; handlers run last registered first, each once.
void AtProgramExit(std::function<void()> handler);

// Runs the handlers, flushes the C streams and ends the process with code.
[[noreturn]] void ExitProgram(int code);

// Runs the handlers without exiting (used by signal paths and tests).
void RunExitHandlers();

}  // namespace platform

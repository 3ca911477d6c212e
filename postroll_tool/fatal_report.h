// postroll-tool's answer to a fatal engine error: one line on standard error
// naming the error, the file and the record, then the engine's exit code.
#pragma once

#include <string>

#include "engine/engine_fatal.h"

namespace tool {

// The line written for a fatal stop (without its newline).
std::string FatalLine(const engine::FatalReport& report);

// Installs the handler that writes FatalLine to standard error.
void InstallFatalReport();

}  // namespace tool

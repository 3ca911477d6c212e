// postroll-tool's answers to a stop: one line on standard error for a fatal
// engine error (the error, the file and the record, then the engine's exit
// code) and for a text file that failed (the file and why, then exit 1).
#pragma once

#include <string>

#include "engine/engine_fatal.h"
#include "platform/text_file.h"

namespace tool {

// The line written for a fatal stop (without its newline).
std::string FatalLine(const engine::FatalReport& report);

// Installs the handler that writes FatalLine to standard error.
void InstallFatalReport();

// A text file that cannot be read or written ends the command with one line
// ("postroll-tool: cannot write x.csv: No space left on device") and exit 1,
// instead of the runtime error that POSTROLL ends with.
std::string RuntimeLine(const textfile::RuntimeFailure& failure);
void InstallRuntimeEnding();

}  // namespace tool

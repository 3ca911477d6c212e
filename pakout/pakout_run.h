// The PAKOUT program without its process: the command line, opening the
// archive, the walk, and the exit code.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pakout/file_services.h"
#include "pakout/message_out.h"
#include "pakout/password_source.h"

namespace pakout {

// Exit codes.
inline constexpr int kExitAllExtracted = 0;  // every member was extracted whole
inline constexpr int kExitNotAll = 1;        // some member was not, members may be missing, or the
                                             // file is no ZIP archive (a line says which)
inline constexpr int kExitCannotStart = 2;   // usage error, or the archive cannot be opened or read

// The archive name for the command-line argument: ".ZIP" is added when the
// last part of the argument (after its last "/" or "\") holds no full stop.
// When no file has that name, the run tries the argument with ".zip".
std::string ArchiveName(const std::string& argument);

// Asks for the password of the named archive: the answer, or nullopt.
using PasswordQuestion = std::function<std::optional<std::string>(const std::string& archive)>;

// Runs PAKOUT with the arguments after the program name (see command_line.h);
// files are created relative to the current directory of files, or below
// the directory -d names. --password-file FILE gives the password of the
// encrypted members; without it, ask is asked (by default: on the terminal,
// when standard input is one). out is standard output: the lines of an
// extraction, a test or a listing, the usage, and the bytes of --pipe;
// errors is standard error: the command line's faults, the patterns that
// matched nothing, and the lines of --pipe and --json.
int RunPakOut(const std::vector<std::string>& arguments, FileServices& files, MessageOut& out,
              MessageOut& errors, const PasswordQuestion& ask = AskPasswordOnTerminal);

// The same with both kinds of message in one place.
inline int RunPakOut(const std::vector<std::string>& arguments, FileServices& files,
                     MessageOut& screen, const PasswordQuestion& ask = AskPasswordOnTerminal) {
  return RunPakOut(arguments, files, screen, screen, ask);
}

}  // namespace pakout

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
// argument holds no full stop anywhere. When no file has that name, the run
// tries the argument with ".zip".
std::string ArchiveName(const std::string& argument);

// Asks for the password of the named archive: the answer, or nullopt.
using PasswordQuestion = std::function<std::optional<std::string>(const std::string& archive)>;

// Runs PAKOUT with the arguments after the program name; files are created
// relative to the current directory of files. The arguments are options,
// then the archive name: --password-file FILE gives the password of the
// encrypted members; without it, ask is asked (by default: on the terminal,
// when standard input is one).
int RunPakOut(const std::vector<std::string>& arguments, FileServices& files, MessageOut& screen,
              const PasswordQuestion& ask = AskPasswordOnTerminal);

}  // namespace pakout

// The PAKOUT program without its process: the command line, opening the
// archive, the walk, and the exit code.
#pragma once

#include <string>
#include <vector>

#include "pakout/file_services.h"
#include "pakout/message_out.h"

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

// Runs PAKOUT with the arguments after the program name; files are created
// relative to the current directory of files.
int RunPakOut(const std::vector<std::string>& arguments, FileServices& files, MessageOut& screen);

}  // namespace pakout

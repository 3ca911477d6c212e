// Where the running program's own file is, so that an installed program
// finds the files installed beside it (../share/postroll) wherever its
// prefix is, or after it was moved.
#pragma once

#include <string>

namespace platform {

// The directory that holds the running program's file (no trailing "/");
// empty when the system cannot say.
std::string ProgramDirectory();

}  // namespace platform

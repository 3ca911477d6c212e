// The program's own path, from /proc/self/exe.
#include "platform/program_path.h"

#include <limits.h>
#include <unistd.h>

namespace platform {

// Reads the /proc/self/exe link and cuts it at the last slash: "/opt/bin/x" gives "/opt/bin", and
// "/x" gives "/".
std::string ProgramDirectory() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string full(path, static_cast<size_t>(n));
  size_t cut = full.rfind('/');
  if (cut == std::string::npos) return {};
  return cut == 0 ? "/" : full.substr(0, cut);
}

}  // namespace platform

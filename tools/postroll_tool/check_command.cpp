// postroll-tool check: one line per fault, exit code 1 when there is one.
#include <cstdio>
#include <string>

#include "tools/postroll_tool/list_check.h"
#include "tools/postroll_tool/tool_commands.h"

namespace tool {

int RunCheck(std::span<char*> args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "postroll-tool check: at most one directory\n");
    return 2;
  }
  std::string dir = args.empty() ? "." : args[0];
  std::vector<std::string> faults = toolcheck::CheckDirectory(dir);
  for (const std::string& fault : faults) std::printf("%s\n", fault.c_str());
  if (faults.empty()) std::printf("%s: no fault found\n", dir.c_str());
  return faults.empty() ? 0 : 1;
}

}  // namespace tool

// postroll-tool check: one line per fault as it is found, after a note on
// each list the last run left open; exit code 1 when there is a fault, and
// when the lists are in use by a running program, which it does not judge.
#include <cstdio>
#include <string>

#include "jobs/list_check.h"
#include "postroll_tool/tool_commands.h"

namespace tool {

int RunCheck(std::span<char*> args) {
  if (args.size() > 1) {
    std::fprintf(stderr, "postroll-tool check: at most one directory\n");
    return 2;
  }
  std::string dir = args.empty() ? "." : args[0];
  long faults = 0;
  auto print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  const bool judged = toolcheck::CheckDirectory(dir, {print, [&](const std::string& line) {
                                                        ++faults;
                                                        print(line);
                                                      }});
  if (!judged) return 1;
  if (faults == 0) std::printf("%s: no fault found\n", dir.c_str());
  return faults == 0 ? 0 : 1;
}

}  // namespace tool

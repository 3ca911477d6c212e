// The commands of postroll-tool: each takes its arguments after the command
// word and answers the process exit code.
#pragma once

#include <span>
#include <string_view>

namespace tool {

struct ToolCommand {
  std::string_view name;
  std::string_view usage;  // the arguments, for the help text
  int (*run)(std::span<char*> args);
};

// check [DIR]: the read-only integrity check.
int RunCheck(std::span<char*> args);

}  // namespace tool

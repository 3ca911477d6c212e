// Running a program as a script would, for the tests of postroll-tool: its
// exit code and what it wrote, standard output and error together or apart.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tool_run {

struct Outcome {
  int code;
  std::string output;  // standard output (and error, unless sent elsewhere)
};

inline Outcome RunCommand(const std::string& command_line, bool with_errors = true) {
  std::string command = command_line + (with_errors ? " 2>&1" : "");
  Outcome outcome{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, n);
  int status = ::pclose(pipe);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace tool_run

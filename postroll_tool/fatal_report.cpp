// The stops of postroll-tool: the engine's fatal stop (it has written
// VACCESS.ERR and ends the program with its exit code once the line is out),
// and a text file that failed, as one line and exit 1.
#include "postroll_tool/fatal_report.h"

#include <cstdio>
#include <cstring>

#include "platform/process_exit.h"

namespace tool {

std::string FatalLine(const engine::FatalReport& report) {
  std::string line =
      "postroll-tool: stopped on an error in the list files: " + std::string(report.text);
  if (!report.file_name.empty()) {
    line +=
        " (" + std::string(report.file_name) + ", record " + std::to_string(report.record) + ")";
  }
  line += report.logged ? "; VACCESS.ERR has the details" : "; VACCESS.ERR could not be written";
  return line;
}

void InstallFatalReport() {
  engine::SetFatalHandler([](const engine::FatalReport& report) {
    std::fprintf(stderr, "%s\n", FatalLine(report).c_str());
    std::fflush(stderr);
  });
}

std::string RuntimeLine(const textfile::RuntimeFailure& failure) {
  std::string line =
      failure.writing ? "postroll-tool: cannot write " : "postroll-tool: cannot read ";
  line += failure.path.empty() ? std::string(failure.place) : dos::HostPath(failure.path);
  line += ": ";
  line += failure.host_errno != 0 ? std::strerror(failure.host_errno)
                                  : "DOS error " + std::to_string(failure.code);
  return line;
}

void InstallRuntimeEnding() {
  textfile::SetRuntimeEnding([](const textfile::RuntimeFailure& failure) {
    const std::string line = RuntimeLine(failure);
    platform::RunExitHandlers();
    std::fprintf(stderr, "%s\n", line.c_str());
    platform::ExitProgram(1);
  });
}

}  // namespace tool

// The fatal stop of postroll-tool: the engine has written VACCESS.ERR and
// ends the program with its exit code once the line is out.
#include "postroll_tool/fatal_report.h"

#include <cstdio>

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

}  // namespace tool

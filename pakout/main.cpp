// PAKOUT: extracts, lists, tests or pipes the members of a ZIP archive. The
// work is in RunPakOut.
#include <string>
#include <vector>

#include "pakout/file_services.h"
#include "pakout/message_out.h"
#include "pakout/pakout_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  pakout::HostFileServices files;
  pakout::StdoutMessages out;
  pakout::StderrMessages errors;
  return pakout::RunPakOut(arguments, files, out, errors);
}

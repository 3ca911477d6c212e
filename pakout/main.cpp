// PAKOUT: extracts every member of a ZIP archive (stored, shrunk, reduced or
// imploded) into the current directory. The work is in RunPakOut.
#include <string>
#include <vector>

#include "pakout/file_services.h"
#include "pakout/message_out.h"
#include "pakout/pakout_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  pakout::HostFileServices files;
  pakout::StdoutMessages screen;
  return pakout::RunPakOut(arguments, files, screen);
}

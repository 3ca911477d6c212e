// POSTROLL's entry: the terminal, the engine, the display, start-up, and the
// main menu, which ends the program.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/engine_state.h"
#include "jobs/printer_port.h"
#include "platform/directory_lock.h"
#include "platform/dos_files.h"
#include "platform/program_path.h"
#include "screen/engine_error_box.h"
#include "screen/help_viewer.h"
#include "shell/hangup.h"
#include "shell/main_menu.h"
#include "shell/session_state.h"
#include "shell/startup.h"
#include "shell/terminal.h"

namespace {

constexpr const char* kUsage =
    "usage: postroll\n"
    "  POSTROLL, the mailing-list manager, takes no arguments: it works on the lists\n"
    "  of the current directory, on an 80x25 terminal (NO_COLOR=1 for monochrome).\n"
    "  Its files go below that directory: NAMEFILE.DTA and .INX (the catalog),\n"
    "  POSTROLL/ (the lists), ASCII/ (exports, imports' log), MERGE/ (merge files),\n"
    "  LABELS/ (label sheets), LPT1 (the printer), POSTROLL.CFG (your settings).\n"
    "  postroll-tool does the same work from scripts; see postroll(1).\n"
    "  --help      this text\n"
    "  --version   the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("postroll %s\n", POSTROLL_VERSION);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr,
                 "usage: %s\n  POSTROLL takes no arguments; it works in the current directory.\n",
                 argv[0]);
    return 2;
  }
  std::string error;
  // One writer per directory: a second POSTROLL would keep headers and pages
  // of its own and garble the files.
  if (!platform::LockDataDirectory(".", &error)) {
    std::fprintf(stderr, "postroll: %s\n", error.c_str());
    return 1;
  }
  static shell::SessionState session;
  std::unique_ptr<con::Console> console =
      shell::OpenTerminal(&error, [](int) { shell::FlushOpenFiles(session.store); });
  if (!console) {
    std::fprintf(stderr, "postroll: %s\n", error.c_str());
    return 1;
  }
  engine::SetFatalHandler([&console](const engine::FatalReport& report) {
    screen::ShowEngineErrorBox(*console, report.text, report.logged);
  });
  // The help file: the data directory's first (the help viewer looks there
  // itself), then the one installed beside this program, wherever its prefix
  // is, then the one of the prefix it was built for.
  const std::string beside = platform::ProgramDirectory() + "/../share/postroll/POSTROLL.HLP";
  if (dos::FileExists(beside)) screen::SetInstalledHelpFile(beside);
  engine::EngineStartUp();
  output::OpenPrinterAtEntry(session.printer);
  shell::DetectDisplay(*console, session.screen);
  shell::StartUp(*console, session);
  shell::MainMenu(*console, session);
}

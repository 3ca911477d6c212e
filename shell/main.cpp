// POSTROLL's entry: the terminal, the engine, the display, start-up, and the
// main menu, which ends the program.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/engine_state.h"
#include "jobs/printer_port.h"
#include "platform/directory_lock.h"
#include "screen/engine_error_box.h"
#include "shell/hangup.h"
#include "shell/main_menu.h"
#include "shell/session_state.h"
#include "shell/startup.h"
#include "shell/terminal.h"

int main(int argc, char** argv) {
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
  engine::EngineStartUp();
  output::OpenPrinterAtEntry(session.printer);
  shell::DetectDisplay(*console, session.screen);
  shell::StartUp(*console, session);
  shell::MainMenu(*console, session);
}

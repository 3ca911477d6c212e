// Opening the terminal console.
#include "shell/terminal.h"

#include "platform/terminal_console.h"

namespace shell {

// Opens the terminal and gives it the hangup handler; when opening fails, the null pointer is
// returned and no handler is set.
std::unique_ptr<con::Console> OpenTerminal(std::string* error,
                                           std::function<void(int signo)> hangup) {
  std::unique_ptr<con::TerminalConsole> terminal = con::TerminalConsole::Open(error);
  if (terminal) terminal->SetHangupHandler(std::move(hangup));
  return terminal;
}

}  // namespace shell

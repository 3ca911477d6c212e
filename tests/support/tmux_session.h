// Runs a program in a private tmux server at 80x25 for end-to-end journeys:
// keys are sent as a user would type them, and the screen is read back.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace journey {

class TmuxSession {
 public:
  // True where tmux can be run at all; journeys skip otherwise.
  static bool Available();

  // Starts command (run by sh) in dir with TERM set; the exit code is kept.
  TmuxSession(const std::string& dir, const std::string& command,
              const std::string& term = "xterm-256color");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // send-keys with tmux key names ("F1", "Escape", "Space") or literal text.
  void Keys(std::string_view names);
  void Text(std::string_view literal);
  // Pastes text into the pane as a terminal does: tmux wraps it in the
  // bracketed-paste marks when the program has turned that mode on.
  void Paste(std::string_view text);
  // The screen as text.
  std::string Screen();
  // From now on, everything the program sends to the terminal is appended to
  // the file at path too, so that a screen shown only for a moment can be
  // found afterwards.
  void LogOutput(const std::string& path);
  // Polls the screen until it shows text; false after the timeout.
  bool WaitFor(std::string_view text,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // Waits for the program to end; its exit code, or -1 after the timeout.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // Kills the tmux server, closing the terminal under the program (SIGHUP).
  void CloseTerminal();
  bool ProgramRunning();

 private:
  std::string Tmux(const std::string& args);
  std::string server_;
  std::string rc_file_;
  std::string pid_file_;
};

}  // namespace journey

namespace journey {
// The processes (other than this one) whose current directory is dir.
std::vector<int> ProcessesIn(const std::string& dir);
// Waits until no process has dir as its current directory (the program has
// ended after its terminal closed); false after the timeout.
bool WaitForNoProcessIn(const std::string& dir,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
}  // namespace journey

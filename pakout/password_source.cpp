// The password file and the terminal question.
#include "pakout/password_source.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace pakout {
namespace {

// The terminal's mode before the question, for a signal that ends the
// program while the question waits: the handler puts it back (tcsetattr is
// safe in a handler), then the signal takes its course. A shell that does
// not restore the terminal itself (dash) would leave it without echo.
termios g_saved_mode{};
volatile sig_atomic_t g_mode_saved = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2};

extern "C" void RestoreTerminalAndEnd(int signal_number) {
  if (g_mode_saved) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
  // The handler was reset to the default as it was called (SA_RESETHAND):
  // the signal sent again ends the program once the handler returns.
  raise(signal_number);
}

// Installs the handler for the signals that are not ignored, for the life of
// the object, and takes the old ones back after.
class TerminalGuard {
 public:
  explicit TerminalGuard(const termios& saved) {
    g_saved_mode = saved;
    g_mode_saved = 1;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = RestoreTerminalAndEnd;
      action.sa_flags = SA_RESETHAND;
      sigemptyset(&action.sa_mask);
      installed_[i] = sigaction(kEndingSignals[i], nullptr, &old_[i]) == 0 &&
                      old_[i].sa_handler != SIG_IGN &&
                      sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
  }
  ~TerminalGuard() {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (installed_[i]) sigaction(kEndingSignals[i], &old_[i], nullptr);
    }
    g_mode_saved = 0;
  }
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

 private:
  struct sigaction old_[std::size(kEndingSignals)]{};
  bool installed_[std::size(kEndingSignals)] = {};
};

}  // namespace

// Gets a password from the first line of a file or from a question on the terminal, and returns it
// without LF or CR LF. An empty string is an answer, which PasswordSource later turns into no
// password; nullopt means that none was obtained. The terminal path saves the input mode, and puts
// it back before returning.
std::optional<std::string> ReadPasswordFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  if (in.bad()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> AskPasswordOnTerminal(const std::string& archive) {
  if (!isatty(STDIN_FILENO)) return std::nullopt;
  // Echo goes off before the question shows, so that no answer typed after
  // it is shown.
  termios saved{};
  const bool have_mode = tcgetattr(STDIN_FILENO, &saved) == 0;
  std::optional<TerminalGuard> guard;
  if (have_mode) {
    guard.emplace(saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  const std::string question = "Password for " + archive + " (empty to skip): ";
  if (write(STDERR_FILENO, question.data(), question.size()) < 0) {
    if (have_mode) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    return std::nullopt;
  }
  std::string answer;
  bool got_line = false;
  char c;
  while (read(STDIN_FILENO, &c, 1) == 1) {
    if (c == '\n') {
      got_line = true;
      break;
    }
    answer.push_back(c);
  }
  if (have_mode) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  if (!have_mode && write(STDERR_FILENO, "\n", 1) < 0) return std::nullopt;
  if (!got_line && answer.empty()) return std::nullopt;
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer;
}

}  // namespace pakout

// The password file and the terminal question.
#include "pakout/password_source.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace pakout {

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
  if (have_mode) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still echoes the Enter key, which ends the question's line; without a saved mode, the
    // newline is written below instead.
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
  // Reading single bytes leaves input after the newline unread.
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

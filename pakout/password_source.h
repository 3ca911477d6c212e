// Where the password of an archive's encrypted members comes from: nowhere,
// the first line of a file, or a question on the terminal that does not echo
// the answer. It is asked for at most once per archive, at its first
// encrypted member; an empty answer means that the encrypted members are
// skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pakout {

class PasswordSource {
 public:
  // Asks is called at most once, for the password or nullopt.
  explicit PasswordSource(std::function<std::optional<std::string>()> ask = nullptr)
      : ask_(std::move(ask)) {}
  static PasswordSource Given(std::string password) {
    PasswordSource p;
    p.asked_ = true;
    p.password_ = std::move(password);
    return p;
  }

  // The password, or nullopt when there is none.
  const std::optional<std::string>& Password() {
    if (!asked_) {
      asked_ = true;
      if (ask_) password_ = ask_();
    }
    if (password_ && password_->empty()) password_.reset();
    return password_;
  }

 private:
  std::function<std::optional<std::string>()> ask_;
  bool asked_ = false;
  std::optional<std::string> password_;
};

// The first line of the file (without its line end), or nullopt when the
// file cannot be read.
std::optional<std::string> ReadPasswordFile(const std::string& path);

// When standard input is a terminal: writes the question to standard error,
// reads a line from standard input with echo off, and ends the question's
// line. A signal that ends the program meanwhile (Ctrl-C, Ctrl-\, SIGTERM,
// SIGHUP, SIGALRM, SIGUSR1, SIGUSR2) puts the terminal's mode back first. nullopt when standard
// input is no terminal or nothing could be read.
std::optional<std::string> AskPasswordOnTerminal(const std::string& archive);

}  // namespace pakout

// Where PAKOUT's messages go: standard output (or error) for the program, a string for
// tests and the benchmark. Lines end with CR LF, as on DOS.
#pragma once

#include <string>
#include <string_view>

namespace pakout {

class MessageOut {
 public:
  virtual ~MessageOut() = default;
  virtual void Write(std::string_view text) = 0;
  // Writes text and ends the line, in one piece.
  void Line(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text).append("\r\n");
    Write(line);
  }
};

// Standard output (DOS handle 1). Each piece is written at once, so that the
// progress marks show while a member is being extracted.
class StdoutMessages : public MessageOut {
 public:
  void Write(std::string_view text) override;
};

// Standard error (DOS handle 2): the messages of --pipe and --json, and the
// faults of the command line.
class StderrMessages : public MessageOut {
 public:
  void Write(std::string_view text) override;
};

// Takes everything and keeps nothing.
class NullMessages : public MessageOut {
 public:
  void Write(std::string_view) override {}
};

// Keeps everything written, for tests and the benchmark.
class CapturedMessages : public MessageOut {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace pakout

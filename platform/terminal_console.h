// The console on a real terminal through ncursesw: the shared cell grid is
// drawn at the top left of the terminal on Refresh, before every wait for a
// key or the mouse, and at a write when the refresh pacer says so; keys, mouse reports, resizes and
// ending signals are read in those waits.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/grid_console.h"
#include "platform/key_decoder.h"
#include "platform/refresh_pacer.h"
#include "platform/terminal_colours.h"

struct screen;  // ncurses' SCREEN

namespace con {

// How it behaves:
// - The terminal must be at least 80x25. While it is smaller, the screen
//   shows a message asking for a larger window instead of the grid, typed
//   keys are discarded, the mouse reads as no buttons, and ReadKey waits.
// - Cells hold CP437 bytes and are drawn as their Unicode characters; typed
//   characters arrive as their CP437 byte (those CP437 lacks are dropped, or
//   transliterated while a field is edited: see KeyDecoder),
//   extended keys as 0 and the scan code. Ctrl+S, Ctrl+Q, Ctrl+C and Ctrl+Z
//   are keys; Backspace is 08h and Enter 0Dh whatever the terminal sends;
//   Esc alone is a key about 25 ms after it was typed.
// - The mouse counts as present when the terminal can report it (MouseReset
//   answers FFFFh, else 0). Button states come from press and release
//   reports; a press that was released before anyone read it still reads as
//   down once. MouseRead waits up to 10 ms for input when none is waiting, so
//   a loop that polls it does not spin. The position is the cell of the last
//   report; MouseSetPosition cannot move the terminal's pointer and only sets
//   the answer until the first report arrives.
// - Video mode 7 (monochrome: reverse, bold, underline, blink) when the
//   terminal has no colours or NO_COLOR is set, else 3.
// - Tones shorter than 100 ms (counted in the Delay time they sound for) are
//   silent; longer tones and BEL ring the terminal bell. Delays sleep.
//
// Ending: SIGHUP, SIGTERM and SIGINT, and the end of input (the terminal was
// closed; counted as SIGHUP), are acted on inside the next wait (ReadKey,
// KeyPressed, MouseRead; a Delay only ends early): the hang-up handler runs
// with the signal number, then the terminal is restored and the program ends
// through platform::ExitProgram(128 + signo). Without a handler it is restore
// and exit alone. The handler must not wait for input (waits then answer Esc
// and no buttons at once). A signal the program inherited as ignored stays
// ignored (under nohup the closed terminal's end of input still ends it).
// The terminal is also restored by platform::ExitProgram (the console
// registers itself), by the destructor, and on a crash signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) before it takes its course.
//
// Use:
//   std::string error;
//   auto console = con::TerminalConsole::Open(&error);
//   if (!console) { /* print error to stderr, exit non-zero */ }
//   console->SetHangupHandler([&](int) { /* flush the open files */ });
//   ... draw and read through the Console interface ...
//   platform::ExitProgram(0);  // or destroy the console, then return
class TerminalConsole : public GridConsole {
 public:
  // Takes over the terminal on standard input and output; at most one at a
  // time. Answers nullptr and a message in *error when there is no usable
  // terminal.
  static std::unique_ptr<TerminalConsole> Open(std::string* error);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Runs when the program is told to end (see above); the program flushes
  // its open files here.
  void SetHangupHandler(std::function<void(int signo)> handler) {
    hangup_handler_ = std::move(handler);
  }
  // Gives the terminal back as it was (idempotent). Drawing afterwards only
  // changes the grid; waits answer Esc and no buttons at once.
  void Restore();

  // Draws the grid as GridConsole does, then shows it when the refresh pacer
  // says so, so that long work without waits is seen as it goes.
  void Write(std::string_view text) override;
  void Refresh() override;
  int ReadKey() override;
  void SetTextEntry(bool on) override { decoder_.SetTextEntry(on); }
  bool LastKeyPasted() const override { return decoder_.LastKeyPasted(); }
  std::optional<std::string> TypedAs() const override { return decoder_.LastTyped(); }
  bool KeyPressed() override;
  void Sound(int hz) override;
  void NoSound() override;
  void Delay(int ms) override;
  int VideoMode() const override;
  int MouseReset() override { return mouse_present_ ? 0xFFFF : 0; }
  void MouseShow() override {}
  void MouseHide() override {}
  MouseReading MouseRead() override;
  void MouseSetPosition(int x, int y) override;
  void MouseSetSensitivity(int, int, int) override {}

 protected:
  void Bell() override;

 private:
  struct Button {
    bool down = false;
    bool reported = true;          // a read has seen the current press
    bool release_waiting = false;  // released before a read saw the press
    void Press();
    void Release();
    bool Read();
  };

  TerminalConsole() = default;
  bool Start(std::string* error);
  void Render();
  void DrawTooSmall();
  void CheckSize();
  // Reads all waiting input; with none waiting, first waits up to timeout_ms
  // (-1: no limit). Answers whether anything was read.
  bool Pump(int timeout_ms);
  void WaitForInput(int timeout_ms);
  void ReadMouseEvent();
  [[noreturn]] void HangUp(int signo);
  void CheckPendingSignal();
  bool Inert() const { return restored_ || hanging_up_; }
  void RingForTone();

  ::screen* screen_ = nullptr;
  std::function<void(int)> hangup_handler_;
  KeyDecoder decoder_;
  TerminalColours colours_ = TerminalColours::kMonochrome;
  bool restored_ = false;
  bool hanging_up_ = false;

  // What the terminal shows: the grid as last drawn (invalid forces a full
  // redraw), or the too-small message.
  std::array<Cell, kScreenCols * kScreenRows> shown_{};
  bool shown_valid_ = false;
  bool too_small_ = false;
  int cursor_shown_ = -1;  // curs_set state, -1 unknown
  int cursor_at_shown_ = -1;
  RefreshPacer pacer_;
  static constexpr int64_t kKeyPollMs = 10;
  int64_t polled_ms_ = 0;  // when KeyPressed last polled the terminal

  bool mouse_present_ = false;
  bool release_clears_both_ = false;  // X10 reports: a release names no button
  bool mouse_reported_ = false;
  MouseReading mouse_{0, 79 * 8, 24 * 8};
  Button left_, right_;

  bool tone_on_ = false;
  bool tone_rang_ = false;
  int tone_ms_ = 0;
};

}  // namespace con

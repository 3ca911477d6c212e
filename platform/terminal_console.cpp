// The ncursesw backend: start-up and restore, drawing the grid, the input
// pump (keys, mouse, resize, ending signals), bell, tones and delays.
#include "platform/terminal_console.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "platform/cp437.h"
#include "platform/process_exit.h"
#include "platform/terminal_signals.h"

namespace con {
namespace {

// The terminal marks pasted text with ESC [200~ and ESC [201~ while this is
// on (xterm's bracketed paste); terminals without it ignore both.
constexpr const char* kBracketedPasteOn = "\033[?2004h";
constexpr const char* kBracketedPasteOff = "\033[?2004l";

constexpr int kEsc = 0x1B;
constexpr int kEscDelayMs = 25;
// How long a mouse poll waits for input when none is waiting.
constexpr int kMousePollMs = 10;
// A key wait wakes up this often even without input, in case a resize
// signal slipped in between reading and waiting.
constexpr int kKeyWaitWakeMs = 500;
constexpr int kAudibleToneMs = 100;
constexpr mmask_t kLeftClicks = BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED;
constexpr mmask_t kRightClicks = BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED;

TerminalConsole* g_active = nullptr;

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The character type from the environment; when that is the plain C locale
// (nothing set, as under many service managers) the terminal is taken to be
// UTF-8, as every terminal emulator in use is. Only the character type is
// set: number formatting elsewhere stays as in the C locale.
void ChooseCharacterLocale() {
  setlocale(LC_CTYPE, "");
  std::string_view codeset = nl_langinfo(CODESET);
  if (codeset == "UTF-8") return;
  if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII") {
    if (setlocale(LC_CTYPE, "C.UTF-8") == nullptr) setlocale(LC_CTYPE, "C.utf8");
  }
}

const char* TermName() {
  const char* term = std::getenv("TERM");
  return term != nullptr ? term : "";
}

void AppendCapability(std::string& out, const char* name) {
  char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out += value;
}

}  // namespace

void TerminalConsole::Button::Press() {
  down = true;
  reported = false;
  release_waiting = false;
}

void TerminalConsole::Button::Release() {
  if (down && !reported) {
    release_waiting = true;
  } else {
    down = false;
  }
}

bool TerminalConsole::Button::Read() {
  bool was_down = down;
  reported = true;
  if (release_waiting) {
    release_waiting = false;
    down = false;
  }
  return was_down;
}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(std::string* error) {
  if (g_active != nullptr) {
    *error = "the terminal is already in use";
    return nullptr;
  }
  std::unique_ptr<TerminalConsole> console(new TerminalConsole());
  if (!console->Start(error)) return nullptr;
  return console;
}

bool TerminalConsole::Start(std::string* error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "standard input and output must be a terminal";
    return false;
  }
  ChooseCharacterLocale();
  termios saved_modes{};
  tcgetattr(STDIN_FILENO, &saved_modes);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    *error = "unknown terminal type \"" + std::string(TermName()) + "\" (set TERM)";
    return false;
  }
  char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    *error = "the terminal type \"" + std::string(TermName()) + "\" cannot position the cursor";
    return false;
  }
  g_active = this;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  for (const KeySequence& key : ExtraKeySequences()) {
    int bound = key_defined(key.sequence);
    if (bound == key.curses_code) continue;
    if (bound != 0) define_key(key.sequence, 0);  // bound to another key: ours wins
    define_key(key.sequence, key.curses_code);
  }

  bool want_colour = has_colors() && !EnvSet("NO_COLOR");
  if (want_colour && start_color() != OK) want_colour = false;
  colours_ = ChooseTerminalColours(want_colour, want_colour ? COLORS : 0,
                                   want_colour ? COLOR_PAIRS : 0, EnvSet("NO_COLOR"));
  if (colours_ != TerminalColours::kMonochrome) {
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int pair = 1; pair < PairCount(colours_); ++pair) {
      PairColours c = ColoursOfPair(pair, colours_);
      init_pair(static_cast<short>(pair), static_cast<short>(c.foreground),
                static_cast<short>(c.background));
    }
  }

  mouseinterval(0);
  // Clicks too: curses merges a press and a release that it reads together.
  mmask_t wanted = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED |
                   kLeftClicks | kRightClicks;
  mouse_present_ = mousemask(wanted, nullptr) != 0;
  if (mouse_present_) {
    const char* kmous = tigetstr("kmous");
    bool sgr = kmous != nullptr && kmous != reinterpret_cast<char*>(-1) &&
               std::string_view(kmous).starts_with("\033[<");
    release_clears_both_ = !sgr;
  }

  // What a crash writes to put the terminal back: attributes off, cursor on,
  // keypad and mouse reporting off, the normal screen.
  std::string reset;
  AppendCapability(reset, "sgr0");
  AppendCapability(reset, "cnorm");
  AppendCapability(reset, "rmkx");
  if (mouse_present_) reset += "\033[?1006l\033[?1002l\033[?1000l";
  reset += kBracketedPasteOff;
  AppendCapability(reset, "rmcup");
  terminal_signals::Install();
  terminal_signals::ArmCrashRestore(reset, saved_modes);
  platform::AtProgramExit([] {
    if (g_active != nullptr) g_active->Restore();
  });

  // Pasted text comes marked, so that a paste stays in the field it went to.
  std::fputs(kBracketedPasteOn, stdout);
  std::fflush(stdout);
  CheckSize();
  Render();
  return true;
}

TerminalConsole::~TerminalConsole() {
  Restore();
  if (screen_ != nullptr) delscreen(screen_);
  if (g_active == this) g_active = nullptr;
}

void TerminalConsole::Restore() {
  if (restored_ || screen_ == nullptr) return;
  restored_ = true;
  std::fputs(kBracketedPasteOff, stdout);
  mousemask(0, nullptr);
  curs_set(1);
  endwin();
  std::fflush(stdout);
  terminal_signals::Uninstall();
}

// --- drawing ---

void TerminalConsole::CheckSize() {
  too_small_ = LINES < kScreenRows || COLS < kScreenCols;
  // The terminal's contents are unknown after a resize: redraw it all.
  shown_valid_ = false;
  clearok(curscr, TRUE);
  werase(stdscr);
}

void TerminalConsole::DrawTooSmall() {
  std::string text =
      "This program needs a terminal of at least 80 columns and 25 lines; this one has " +
      std::to_string(COLS) + " columns and " + std::to_string(LINES) +
      " lines. Please make the window larger.";
  werase(stdscr);
  int width = std::max(COLS, 1);
  int row = 0;
  size_t start = 0;
  while (start < text.size() && row < LINES) {
    size_t len = std::min<size_t>(width, text.size() - start);
    if (start + len < text.size()) {
      size_t space = text.rfind(' ', start + len);
      if (space != std::string::npos && space > start) len = space - start;
    }
    mvwaddnstr(stdscr, row++, 0, text.c_str() + start, static_cast<int>(len));
    start += len;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  if (cursor_shown_ != 0) curs_set(0);
  cursor_shown_ = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

namespace {
int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void TerminalConsole::Write(std::string_view text) {
  GridConsole::Write(text);
  if (pacer_.Due(MonotonicMs())) Render();
}

void TerminalConsole::Render() {
  if (restored_) return;
  pacer_.Shown(MonotonicMs());
  if (too_small_) {
    if (!shown_valid_) DrawTooSmall();
    shown_valid_ = true;
    return;
  }
  bool drew = false;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = At(col, row);
      Cell& shown = shown_[(row - 1) * kScreenCols + (col - 1)];
      if (shown_valid_ && shown == cell) continue;
      shown = cell;
      drew = true;
      CellStyle style = StyleForAttribute(cell.attr, colours_);
      attr_t attrs = A_NORMAL;
      if (style.bold) attrs |= A_BOLD;
      if (style.blink) attrs |= A_BLINK;
      if (style.reverse) attrs |= A_REVERSE;
      if (style.underline) attrs |= A_UNDERLINE;
      wchar_t text[2] = {static_cast<wchar_t>(style.invisible ? U' ' : cp437::ToUnicode(cell.ch)),
                         L'\0'};
      cchar_t cc;
      setcchar(&cc, text, attrs, static_cast<short>(style.pair), nullptr);
      // The bottom-right cell answers ERR (the cursor cannot move past it)
      // but is drawn.
      mvwadd_wch(stdscr, row - 1, col - 1, &cc);
    }
  }
  shown_valid_ = true;
  int visible = CursorVisible() ? 1 : 0;
  if (visible != cursor_shown_) {
    curs_set(visible);
    cursor_shown_ = visible;
    drew = true;
  }
  if (visible) wmove(stdscr, CursorRow() - 1, CursorCol() - 1);
  int cursor_at = CursorRow() * 256 + CursorCol();
  if (drew || (visible && cursor_at != cursor_at_shown_)) {
    cursor_at_shown_ = cursor_at;
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void TerminalConsole::Refresh() {
  Render();
}

void TerminalConsole::Bell() {
  if (!restored_) beep();
}

// --- input ---

void TerminalConsole::HangUp(int signo) {
  hanging_up_ = true;
  if (hangup_handler_) hangup_handler_(signo);
  Restore();
  platform::ExitProgram(128 + signo);
}

void TerminalConsole::CheckPendingSignal() {
  if (hanging_up_) return;
  if (int signo = terminal_signals::Pending(); signo != 0) HangUp(signo);
}

void TerminalConsole::WaitForInput(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_signals::WakeFd(), POLLIN, 0}};
  int n = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) {
      CheckPendingSignal();
      return;
    }
    HangUp(SIGHUP);  // the terminal cannot be waited on any more
  }
  CheckPendingSignal();
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) HangUp(SIGHUP);
  if (fds[0].revents & POLLIN) {
    // Readable with nothing to read: the end of input.
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) HangUp(SIGHUP);
  }
}

void TerminalConsole::ReadMouseEvent() {
  MEVENT event;
  if (getmouse(&event) != OK) return;
  mmask_t state = event.bstate;
  // On a terminal larger than the screen, a press beside the 80x25 cells
  // touches nothing; releases count anywhere, so no button stays down.
  bool on_screen = event.x >= 0 && event.x < kScreenCols && event.y >= 0 && event.y < kScreenRows;
  if (on_screen) {
    mouse_reported_ = true;
    mouse_.x = event.x * 8;
    mouse_.y = event.y * 8;
    if (state & (BUTTON1_PRESSED | kLeftClicks)) left_.Press();
    if (state & (BUTTON3_PRESSED | kRightClicks)) right_.Press();
  }
  bool any_release = (state & (BUTTON1_RELEASED | BUTTON2_RELEASED | BUTTON3_RELEASED)) != 0;
  if ((state & (BUTTON1_RELEASED | kLeftClicks)) || (release_clears_both_ && any_release)) {
    left_.Release();
  }
  if ((state & (BUTTON3_RELEASED | kRightClicks)) || (release_clears_both_ && any_release)) {
    right_.Release();
  }
}

bool TerminalConsole::Pump(int timeout_ms) {
  if (Inert()) return false;
  CheckPendingSignal();
  bool got = false;
  bool waited = false;
  for (;;) {
    wint_t ch;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) {
      decoder_.Idle();
      if (got || waited || timeout_ms == 0) return got;
      WaitForInput(timeout_ms);
      waited = true;
      continue;
    }
    got = true;
    if (kind == KEY_CODE_YES) {
      if (ch == KEY_MOUSE) {
        ReadMouseEvent();
      } else if (ch == KEY_RESIZE) {
        CheckSize();
      } else {
        decoder_.FeedKeyCode(static_cast<int>(ch));
      }
    } else {
      decoder_.FeedChar(static_cast<char32_t>(ch));
    }
  }
}

int TerminalConsole::ReadKey() {
  for (;;) {
    Render();
    if (Inert()) return kEsc;
    if (too_small_) decoder_.Clear();  // typed blind: the screen is not shown
    if (!too_small_ && decoder_.HasKey()) return decoder_.PopKey();
    Pump(kKeyWaitWakeMs);
  }
}

// Long jobs ask this once per record: the terminal is polled at most every
// kKeyPollMs and drawn when the pacer says so, so that asking costs no system
// call most of the time.
bool TerminalConsole::KeyPressed() {
  int64_t now = MonotonicMs();
  if (!decoder_.HasKey() && now - polled_ms_ >= kKeyPollMs) {
    polled_ms_ = now;
    Pump(0);
  }
  if (pacer_.Due(now)) Render();
  if (too_small_) decoder_.Clear();
  return !Inert() && decoder_.HasKey();
}

MouseReading TerminalConsole::MouseRead() {
  Render();
  if (!Pump(0) && !decoder_.HasKey()) Pump(kMousePollMs);
  Render();
  MouseReading reading = mouse_;
  bool left = left_.Read();
  bool right = right_.Read();
  reading.buttons = (Inert() || too_small_) ? 0 : (left ? 1 : 0) | (right ? 2 : 0);
  return reading;
}

void TerminalConsole::MouseSetPosition(int x, int y) {
  if (mouse_reported_) return;  // the terminal's pointer is where the user left it
  mouse_.x = std::clamp(x, 0, (kScreenCols - 1) * 8);
  mouse_.y = std::clamp(y, 0, (kScreenRows - 1) * 8);
}

int TerminalConsole::VideoMode() const {
  return colours_ == TerminalColours::kMonochrome ? kMonoTextMode : kColourTextMode;
}

// --- sound and time ---

void TerminalConsole::RingForTone() {
  if (tone_on_ && !tone_rang_ && tone_ms_ >= kAudibleToneMs) {
    tone_rang_ = true;
    Bell();
  }
}

void TerminalConsole::Sound(int hz) {
  if (tone_on_) NoSound();
  if (hz <= 0) return;
  tone_on_ = true;
  tone_rang_ = false;
  tone_ms_ = 0;
}

void TerminalConsole::NoSound() {
  RingForTone();
  tone_on_ = false;
}

void TerminalConsole::Delay(int ms) {
  Render();
  if (ms <= 0) return;
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  // Sleeps on the signal pipe so that an ending signal cuts the delay short
  // (the next wait then acts on it).
  while (terminal_signals::Pending() == 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd wake{terminal_signals::WakeFd(), POLLIN, 0};
    poll(&wake, wake.fd >= 0 ? 1 : 0, static_cast<int>(left.count()) + 1);
  }
  if (tone_on_) {
    tone_ms_ += ms;
    RingForTone();
  }
}

}  // namespace con

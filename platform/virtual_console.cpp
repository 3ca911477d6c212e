// The scripted console used by the tests.
#include "platform/virtual_console.h"

#include "platform/cp437.h"
#include "platform/typed_letters.h"

namespace con {

// Plays a program's input from a script and records its output, on a simulated clock. The Push
// methods append keys and mouse states to script_; ReadKey and MouseRead take them off the front
// in that order and end in Exhausted when it is empty. Each Write moves now_ms_ forward by a set
// cost, and that clock paces the screen showings and times the tones. The mouse starts at 632,
// 192, which is column 79 and row 24 at 8 units a cell.
VirtualConsole::VirtualConsole(int video_mode, bool mouse_present)
    : video_mode_(video_mode), mouse_present_(mouse_present) {
  mouse_.x = 79 * 8;
  mouse_.y = 24 * 8;
}

void VirtualConsole::Write(std::string_view text) {
  // Recorded before the grid takes the text, because writing may move the cursor and the entry
  // must hold where the text began.
  if (record_writes_) writes_.push_back({CursorCol(), CursorRow(), TextAttr(), std::string(text)});
  GridConsole::Write(text);
  now_ms_ += write_cost_ms_;
  if (pacer_.Due(now_ms_)) Show(ShowReason::kPacedWrite);
}

void VirtualConsole::Show(ShowReason reason) {
  ++refreshes_;
  pacer_.Shown(now_ms_);
  if (on_shown_) on_shown_(reason);
}

bool VirtualConsole::WasWritten(std::string_view text) const {
  for (const Written& w : writes_) {
    if (w.text == text) return true;
  }
  return false;
}

void VirtualConsole::PushKey(int key) {
  script_.push_back({false, key & 0xFF, {}});
}

void VirtualConsole::PushText(std::string_view bytes) {
  for (char c : bytes) PushKey(static_cast<uint8_t>(c));
}

void VirtualConsole::PushPaste(std::string_view bytes) {
  for (char c : bytes)
    script_.push_back(Input{false, static_cast<uint8_t>(c), {}, std::nullopt, true});
}

void VirtualConsole::PushTyped(std::string_view utf8) {
  for (typed_letters::FieldKey& key : typed_letters::KeysForText(utf8)) {
    if (!key.shows) PushKey(0);  // then scan::kTypedOnly with the letter
    script_.push_back({false, key.shows ? key.byte : scan::kTypedOnly, {}, std::move(key.typed)});
  }
}

void VirtualConsole::PushExtended(int scan_code) {
  PushKey(0);
  PushKey(scan_code);
}

void VirtualConsole::PushMouse(int buttons, int col, int row) {
  script_.push_back({true, 0, MouseReading{buttons, col * 8, row * 8}});
}

void VirtualConsole::PushClick(int col, int row, int buttons) {
  PushMouse(buttons, col, row);
  PushMouse(0, col, row);
}

void VirtualConsole::Exhausted() {
  if (on_exhausted_) {
    on_exhausted_();
  }
  // Reached when on_exhausted_ is unset or returns, so Exhausted never returns and ReadKey can
  // rely on a front entry after calling it.
  throw ScriptExhausted{};
}

int VirtualConsole::ReadKey() {
  Show(ShowReason::kWait);
  for (;;) {
    if (script_.empty()) Exhausted();
    Input in = script_.front();
    script_.pop_front();
    if (!in.is_mouse) {
      last_pasted_ = in.pasted;
      last_typed_ = std::move(in.typed);
      return in.key;
    }
    mouse_ = in.mouse;  // a mouse state passed while the program reads keys
  }
}

bool VirtualConsole::KeyPressed() {
  Show(ShowReason::kWait);
  // A mouse state at the front hides the keys behind it until ReadKey or MouseRead takes it off.
  // An empty script answers false and does not throw.
  return !script_.empty() && !script_.front().is_mouse;
}

MouseReading VirtualConsole::MouseRead() {
  Show(ShowReason::kWait);
  // A key at the front stays there, and the last known mouse state is answered again.
  if (!script_.empty() && script_.front().is_mouse) {
    mouse_ = script_.front().mouse;
    script_.pop_front();
  } else if (script_.empty()) {
    // Polling the mouse with nothing left to happen would wait for ever.
    Exhausted();
  }
  return mouse_;
}

void VirtualConsole::MouseSetPosition(int x, int y) {
  mouse_.x = x;
  mouse_.y = y;
}

void VirtualConsole::MouseSetSensitivity(int horizontal, int vertical, int threshold) {
  sens_h_ = horizontal;
  sens_v_ = vertical;
  sens_threshold_ = threshold;
}

void VirtualConsole::Sound(int hz) {
  // A new tone ends the one before it: 440 at 100 ms, then 880 at 150 ms, records 440 from 100 for
  // 50 ms.
  if (sound_hz_ != 0) NoSound();
  sound_hz_ = hz;
  sound_start_ = now_ms_;
}

void VirtualConsole::NoSound() {
  if (sound_hz_ == 0) return;
  tones_.push_back({sound_hz_, sound_start_, now_ms_ - sound_start_});
  sound_hz_ = 0;
}

std::string VirtualConsole::TextAt(int row, int first, int last) const {
  std::string out;
  // Both ends are included, so first equal to last gives one character.
  for (int col = first; col <= last; ++col) out.push_back(static_cast<char>(At(col, row).ch));
  return out;
}

std::string VirtualConsole::RowText(int row) const {
  return TextAt(row, 1, kScreenCols);
}

std::string VirtualConsole::RowUtf8(int row) const {
  return cp437::ToUtf8(RowText(row));
}

std::string VirtualConsole::ScreenUtf8() const {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    out += RowUtf8(row);
    out += '\n';
  }
  return out;
}

}  // namespace con

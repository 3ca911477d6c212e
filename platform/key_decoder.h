// Turns what curses reads from the terminal into the bytes a PC keyboard
// delivers: characters as CP437 bytes, extended keys as 0 and a scan code.
// Pure, so that every mapping can be tested without a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>

namespace con {

// The scan code of a curses KEY_* code, or -1 when the PC keyboard has no
// such key (Backspace and Enter are characters, not extended keys).
int ScanCodeForCursesKey(int code);

// Escape sequences that terminals send for keys the program uses but that
// some terminfo entries leave out (tmux under TERM=xterm-256color sends Home
// and End as ESC [1~ and ESC [4~). They are given to curses with define_key.
struct KeySequence {
  const char* sequence;
  int curses_code;
};
std::span<const KeySequence> ExtraKeySequences();

class KeyDecoder {
 public:
  // One character read by wget_wch (a Unicode code point).
  void FeedChar(char32_t ch);
  // One KEY_* code read by wget_wch (KEY_MOUSE and KEY_RESIZE are the
  // caller's business and must not be fed).
  void FeedKeyCode(int code);
  // Tells the decoder that nothing more is waiting right now. A lone Esc
  // becomes a key only then: Esc directly followed by more input is the
  // start of a sequence that curses did not know (or an Alt combination)
  // and is dropped whole rather than read as Esc and stray characters.
  void Idle();

  // While on, typed characters at or above 80h arrive as typed_letters::
  // ForField gives them (Ø as "O", ß as "ss"); while off, as their CP437 byte
  // or not at all, so that a letter typed at a menu never becomes a command.
  void SetTextEntry(bool on) { text_entry_ = on; }

  bool HasKey() const { return !keys_.empty(); }
  // The next byte of the PC key stream (0 is always followed by a scan code).
  int PopKey();
  // Whether the byte PopKey gave last came from inside a bracketed paste
  // (the terminal marks pasted text with ESC [200~ and ESC [201~).
  bool LastKeyPasted() const { return last_pasted_; }
  // For the byte PopKey last gave: the letter typed for it, in UTF-8, when
  // the byte is a transliteration (typed_letters::FieldKey); else nullopt.
  const std::optional<std::string>& LastTyped() const { return last_typed_; }
  void Clear();

 private:
  enum class State { kPlain, kEscape, kSequence };
  struct Key {
    int byte;
    bool pasted;
  };
  void Emit(int byte, std::optional<std::string> typed = std::nullopt) {
    keys_.push_back({byte, pasting_});
    typed_.push_back(std::move(typed));
  }
  void EmitExtended(int scan_code);
  void PlainChar(char32_t ch);

  State state_ = State::kPlain;
  bool text_entry_ = false;
  bool pasting_ = false;      // between ESC [200~ and ESC [201~
  bool last_pasted_ = false;  // of the key PopKey gave last
  std::string params_;        // the parameter bytes of the sequence being read
  std::deque<Key> keys_;
  std::deque<std::optional<std::string>> typed_;  // beside keys_
  std::optional<std::string> last_typed_;
};

}  // namespace con

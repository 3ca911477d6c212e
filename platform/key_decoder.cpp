// The curses key codes and terminal characters behind the PC key stream.
#include "platform/key_decoder.h"

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/typed_letters.h"

namespace con {
namespace {

// Turns curses input into a queue of PC key bytes. FeedChar runs a three-state machine that
// separates plain characters from escape sequences, while FeedKeyCode maps the codes curses has
// already recognised. Both queue their results through Emit, and PopKey takes them off one byte at
// a time. An Esc stays undecided until the next input or Idle settles it, so the caller has to
// report when reading runs dry.
constexpr int kEsc = 0x1B;
constexpr int kBackspace = 0x08;
constexpr int kEnter = 0x0D;
// The AT keyboard's F11 and F12 (the program has no use for them, but a key
// that exists on the PC should not be dropped).
constexpr int kScanF11 = 0x85;
constexpr int kScanF12 = 0x86;
// Ctrl+2 (NUL from the terminal) is an extended key on the PC: 0 then 3.
constexpr int kScanCtrl2 = 0x03;

// Home, End and the arrows appear in both the ESC [ and ESC O forms because terminals switch
// between them with the cursor-key mode.
constexpr KeySequence kExtraSequences[] = {{"\033[1~", KEY_HOME},
                                           {"\033[7~", KEY_HOME},
                                           {"\033[H", KEY_HOME},
                                           {"\033OH", KEY_HOME},
                                           {"\033[4~", KEY_END},
                                           {"\033[8~", KEY_END},
                                           {"\033[F", KEY_END},
                                           {"\033OF", KEY_END},
                                           {"\033[2~", KEY_IC},
                                           {"\033[3~", KEY_DC},
                                           {"\033[5~", KEY_PPAGE},
                                           {"\033[6~", KEY_NPAGE},
                                           {"\033[A", KEY_UP},
                                           {"\033[B", KEY_DOWN},
                                           {"\033[C", KEY_RIGHT},
                                           {"\033[D", KEY_LEFT},
                                           {"\033OA", KEY_UP},
                                           {"\033OB", KEY_DOWN},
                                           {"\033OC", KEY_RIGHT},
                                           {"\033OD", KEY_LEFT},
                                           {"\033[Z", KEY_BTAB},
                                           {"\033OP", KEY_F(1)},
                                           {"\033OQ", KEY_F(2)},
                                           {"\033OR", KEY_F(3)},
                                           {"\033OS", KEY_F(4)},
                                           {"\033[11~", KEY_F(1)},
                                           {"\033[12~", KEY_F(2)},
                                           {"\033[13~", KEY_F(3)},
                                           {"\033[14~", KEY_F(4)},
                                           {"\033[15~", KEY_F(5)},
                                           {"\033[17~", KEY_F(6)},
                                           {"\033[18~", KEY_F(7)},
                                           {"\033[19~", KEY_F(8)},
                                           {"\033[20~", KEY_F(9)},
                                           {"\033[21~", KEY_F(10)},
                                           // The Linux console's F1 to F5.
                                           {"\033[[A", KEY_F(1)},
                                           {"\033[[B", KEY_F(2)},
                                           {"\033[[C", KEY_F(3)},
                                           {"\033[[D", KEY_F(4)},
                                           {"\033[[E", KEY_F(5)}};

}  // namespace

int ScanCodeForCursesKey(int code) {
  // Needs consecutive codes on both sides: KEY_F(3) gives scan::kF1 + 2. F11 and F12 lie outside
  // that run of scan codes and are matched below.
  if (code >= KEY_F(1) && code <= KEY_F(10)) return scan::kF1 + (code - KEY_F(1));
  switch (code) {
    case KEY_F(11):
      return kScanF11;
    case KEY_F(12):
      return kScanF12;
    case KEY_HOME:
    // The keypad corners A1, C1, A3 and C3 count as Home, End, PgUp and PgDn.
    case KEY_A1:
    case KEY_FIND:
      return scan::kHome;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return scan::kEnd;
    case KEY_PPAGE:
    case KEY_A3:
      return scan::kPgUp;
    case KEY_NPAGE:
    case KEY_C3:
      return scan::kPgDn;
    case KEY_UP:
      return scan::kUp;
    case KEY_DOWN:
      return scan::kDown;
    case KEY_LEFT:
      return scan::kLeft;
    case KEY_RIGHT:
      return scan::kRight;
    case KEY_IC:
      return scan::kIns;
    case KEY_DC:
      return scan::kDel;
    case KEY_BTAB:
      return scan::kShiftTab;
    default:
      return -1;
  }
}

std::span<const KeySequence> ExtraKeySequences() {
  return kExtraSequences;
}

// Queues two separate entries, so the reader has to call PopKey again after it gets the 0.
void KeyDecoder::EmitExtended(int scan_code) {
  Emit(0);
  Emit(scan_code);
}

void KeyDecoder::PlainChar(char32_t ch) {
  if (ch == 0) {
    EmitExtended(kScanCtrl2);
  } else if (ch == 0x7F || ch == 0x08) {
    // Terminals differ in whether Backspace sends DEL or BS; both become 08h.
    Emit(kBackspace);
  } else if (ch < 0x80) {
    Emit(static_cast<int>(ch));
  } else if (text_entry_) {
    // One character may queue several keys. Where a key does not show, the letter is attached to
    // the second byte, so LastTyped is still empty after the leading 0.
    for (typed_letters::FieldKey& key : typed_letters::KeysForField(ch)) {
      if (!key.shows) Emit(0);  // then scan::kTypedOnly with the letter
      Emit(key.shows ? key.byte : scan::kTypedOnly, std::move(key.typed));
    }
  } else {
    int byte = cp437::FromUnicode(ch);
    // A character without a CP437 byte queues nothing.
    if (byte >= 0) Emit(byte);
  }
}

void KeyDecoder::FeedChar(char32_t ch) {
  switch (state_) {
    case State::kPlain:
      if (ch == kEsc) {
        state_ = State::kEscape;
      } else {
        PlainChar(ch);
      }
      break;
    case State::kEscape:
      if (ch == kEsc) {
        // The state stays kEscape, since the second Esc may itself start a sequence: Esc Esc and
        // then Idle gives two Esc keys.
        Emit(kEsc);  // the first of two Esc presses read together
      } else if (ch == '[' || ch == 'O') {
        state_ = State::kSequence;
        params_.clear();
      } else {
        state_ = State::kPlain;  // Alt and a key: the PC program has no use for it
      }
      break;
    case State::kSequence:
      // Parameter and intermediate bytes continue the sequence; anything
      // from 40h to 7Eh ends it.
      if (ch >= 0x40 && ch <= 0x7E) {
        state_ = State::kPlain;
        // The paste marks are the only sequences acted on here; the rest are swallowed. For ESC
        // [200~ the digits collect in params_ and the ~ turns pasting_ on, which Emit then stamps
        // on each key it queues.
        if (ch == '~' && params_ == "200") pasting_ = true;
        if (ch == '~' && params_ == "201") pasting_ = false;
      } else if (ch >= 0x30 && ch <= 0x3F) {
        // The cap bounds what a garbled sequence can store; further parameter bytes are still
        // consumed. Bytes 20h to 2Fh match no branch and are skipped without ending the sequence.
        if (params_.size() < 16) params_ += static_cast<char>(ch);
      } else if (ch < 0x20 || ch > 0x3F) {
        // The state must be reset before the character is fed again, or the call would come back
        // to this branch without end. An Esc arriving here thus starts a new sequence.
        state_ = State::kPlain;  // not a sequence after all
        FeedChar(ch);
      }
      break;
  }
}

void KeyDecoder::FeedKeyCode(int code) {
  // Read before the reset below, which also abandons a half-read sequence.
  bool after_escape = state_ == State::kEscape;
  state_ = State::kPlain;
  if (after_escape) return;  // Alt and an extended key
  if (code == KEY_BACKSPACE) {
    Emit(kBackspace);
  } else if (code == KEY_ENTER) {
    Emit(kEnter);
  } else if (int scan_code = ScanCodeForCursesKey(code); scan_code >= 0) {
    EmitExtended(scan_code);
  }
}

void KeyDecoder::Idle() {
  // A sequence cut off in the middle is dropped without a key. pasting_ is left alone, so a paste
  // that arrives in several reads stays marked throughout.
  if (state_ == State::kEscape) Emit(kEsc);
  state_ = State::kPlain;
}

int KeyDecoder::PopKey() {
  // The queue must not be empty, so check HasKey first. keys_ and typed_ are popped together;
  // otherwise letters would attach to the wrong bytes.
  Key key = keys_.front();
  keys_.pop_front();
  last_pasted_ = key.pasted;
  last_typed_ = std::move(typed_.front());
  typed_.pop_front();
  return key.byte;
}

// The text entry setting survives, as it belongs to the caller and not to the pending input.
void KeyDecoder::Clear() {
  keys_.clear();
  typed_.clear();
  last_typed_.reset();
  state_ = State::kPlain;
  pasting_ = false;
  last_pasted_ = false;
}

}  // namespace con

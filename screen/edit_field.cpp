// The field editor's key loop. The cursor offset never passes the text's
// length; when typing brings it to the capacity (the width, unless the field
// scrolls) the field is full and editing ends as if Enter had been pressed,
// before another key is read. Pasted text stays in its field: a paste that
// fills it does not end it, what does not fit is dropped with one beep and a
// hint, and a line break drops the rest of the paste. Beside each byte of the
// text the editor keeps what was typed for it, from which a changed field's
// whole value is made.
#include "screen/edit_field.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/typed_letters.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/text_cursor.h"
#include "screen/windows.h"

namespace screen {
namespace {

constexpr int kCtrlD = 0x04;  // cursor right
constexpr int kCtrlG = 0x07;  // delete the character under the cursor
constexpr int kCtrlS = 0x13;  // cursor left
constexpr int kCtrlV = 0x16;  // insert mode on or off
constexpr int kLineFeed = 0x0A;

// Where a paste that did not fit says so: over the TAB and Shift+TAB hints,
// until the field is left.
constexpr int kPasteCutCol = 15;
constexpr int kPasteCutEndCol = 49;
constexpr std::string_view kPasteCut = "PASTE CUT AT THE END OF THE FIELD";

// The characters a field may hold: no double quote, no control characters.
bool Typeable(int key) {
  return key == 0x20 || key == 0x21 || (key >= 0x23 && key <= 0xA8);
}

void ShowMode(con::Console& console, const ScreenState& state, bool insert) {
  if (insert) {
    WriteAt(console, state, 2, kHintRow, ColourRole::kValue, " [INSERT]  ");
  } else {
    WriteAt(console, state, 2, kHintRow, ColourRole::kHeading, "[OVERWRITE]");
  }
}

// What was typed for each byte of a text: nullopt where the byte is itself.
using TypedBytes = std::vector<std::optional<std::string>>;

// What was typed for a text: the letters before its first byte that show
// nothing, and each byte's letters.
struct TypedText {
  std::string lead;
  TypedBytes bytes;
};

// Adds letters that show nothing to what was typed after the byte before
// at (or before the first byte).
void AttachUnshown(TypedText& typed, std::string_view text, size_t at, const std::string& letters) {
  if (at == 0) {
    typed.lead += letters;
    return;
  }
  std::optional<std::string>& piece = typed.bytes[at - 1];
  if (!piece) piece = cp437::ToUtf8(text.substr(at - 1, 1));
  *piece += letters;
}

// The typed letters of a whole value, byte by byte of the field's text, when
// the value's keys give exactly that text; else every byte stands for itself.
TypedText TypedFor(std::string_view text, const std::string* whole) {
  TypedText typed{{}, TypedBytes(text.size())};
  if (whole == nullptr || whole->empty()) return typed;
  size_t at = 0;
  for (typed_letters::FieldKey& key : typed_letters::KeysForText(*whole)) {
    if (!key.shows) {
      if (at <= text.size() && key.typed) AttachUnshown(typed, text, at, *key.typed);
      continue;
    }
    if (at >= text.size() || key.byte != static_cast<uint8_t>(text[at])) {
      return {{}, TypedBytes(text.size())};
    }
    typed.bytes[at++] = std::move(key.typed);
  }
  if (at != text.size()) return {{}, TypedBytes(text.size())};
  return typed;
}

class Editor {
 public:
  Editor(con::Console& console, ScreenState& state, std::string text, TypedText typed, int width,
         int capacity, int col, int row, bool upper_case, bool f8_goto, bool f10_cancel)
      : console_(console),
        state_(state),
        text_(std::move(text)),
        lead_(std::move(typed.lead)),
        typed_(std::move(typed.bytes)),
        width_(width),
        capacity_(capacity),
        col_(col),
        row_(row),
        upper_case_(upper_case),
        f8_goto_(f8_goto),
        f10_cancel_(f10_cancel) {}

  // Runs the key loop; returns how it ended.
  FieldEnd Run() {
    for (;;) {
      if (Scrolls()) ShowWindow();
      if (cursor_ < capacity_) pasted_full_ = false;
      if (cursor_ == capacity_ && !pasted_full_) return {kEnter, FieldExit::kNext};
      console_.GotoXY(col_ + cursor_ - offset_, row_);
      console_.Refresh();
      int key = console_.ReadKey();
      const bool pasted = console_.LastKeyPasted();
      if (!pasted) {
        dropping_paste_ = false;
        cut_beeped_ = false;  // a later paste beeps again
      }
      if (pasted) {
        if (!Paste(key)) continue;
      } else if (cursor_ >= capacity_ && Typeable(UpperCaseKey(key))) {
        Beep(console_);  // typed after a paste filled the field: no room
        continue;
      }
      std::optional<std::string> typed = console_.TypedAs();
      if (upper_case_) {
        int upper = UpperCaseKey(key);
        if (upper != key) typed.reset();
        key = upper;
      }
      if (key == kEsc) return {kEsc, FieldExit::kFinished};
      if (key == kEnter || key == kTab) return {key, FieldExit::kNext};
      if (key == 0) {
        int scan = console_.ReadKey();
        if (scan == con::scan::kShiftTab) return {scan, FieldExit::kPrevious};
        if (scan >= con::scan::kF2 && scan <= con::scan::kF7) {
          return {scan, FieldExit::kGoto, scan - con::scan::kF2};
        }
        if (scan == con::scan::kF8 && f8_goto_) {
          return {scan, FieldExit::kGoto, scan - con::scan::kF2};
        }
        if (scan == con::scan::kF10 && f10_cancel_) return {scan, FieldExit::kCancel};
        if (scan == con::scan::kTypedOnly) {
          TypeUnshown(console_.TypedAs());
          continue;
        }
        key = ControlKeyFor(scan);
        if (key == 0) continue;
        typed.reset();
      }
      Act(key, std::move(typed));
      if (pasted && cursor_ == capacity_) pasted_full_ = true;
    }
  }

  // Whether the hint line shows that a paste was cut.
  bool PasteCut() const { return cut_shown_; }

  const std::string& Text() const { return text_; }
  bool Changed() const { return changed_; }

  // The text in UTF-8, each byte as what was typed for it.
  std::string Typed() const {
    std::string out = lead_;
    for (size_t i = 0; i < text_.size(); ++i) {
      if (typed_[i]) {
        out += *typed_[i];
      } else {
        out += cp437::ToUtf8(std::string_view(&text_[i], 1));
      }
    }
    return out;
  }

 private:
  int Length() const { return static_cast<int>(text_.size()); }

  // A pasted key: false when it is dropped (a line break and all after it,
  // a character that does not fit, a control key), true when the key loop
  // goes on with it as typed. A pasted extended key is read whole.
  bool Paste(int key) {
    if (key == 0) {
      const int scan = console_.ReadKey();
      if (!dropping_paste_ && scan == con::scan::kTypedOnly) {
        if (cursor_ < capacity_) TypeUnshown(console_.TypedAs());
      }
      return false;
    }
    if (dropping_paste_) return false;
    if (key == kEnter || key == kLineFeed) {
      dropping_paste_ = true;
      return false;
    }
    if (!Typeable(upper_case_ ? UpperCaseKey(key) : key)) return false;
    const bool fits = cursor_ < capacity_ && !(insert_ && Length() >= capacity_);
    if (fits) return true;
    if (!cut_beeped_) {
      Beep(console_);
      cut_beeped_ = true;
    }
    if (!cut_shown_) {
      std::string hint(kPasteCut);
      hint.resize(kPasteCutEndCol - kPasteCutCol + 1, ' ');
      WriteAt(console_, state_, kPasteCutCol, kHintRow, ColourRole::kValue, hint);
      SelectColours(console_, state_, ColourRole::kValue);
      cut_shown_ = true;
    }
    return false;
  }
  bool Scrolls() const { return capacity_ > width_; }

  // In the scrolling mode: the cells show the part of the text around the
  // cursor, the rest of the field as underline; a text that has become
  // shorter scrolls back so that no more than one cell after it shows empty.
  void ShowWindow() {
    offset_ = std::min(offset_, std::max(0, Length() + 1 - width_));
    if (cursor_ < offset_) offset_ = cursor_;
    if (cursor_ > offset_ + width_ - 1) offset_ = cursor_ - width_ + 1;
    std::string cells = text_.substr(std::min<size_t>(offset_, text_.size()), width_);
    cells.resize(width_, '_');
    console_.GotoXY(col_, row_);
    console_.Write(cells);
  }

  // Home and End move at once; Left, Right, Del and Ins act as their control
  // keys; 0 for the extended keys the editor ignores.
  int ControlKeyFor(int scan) {
    switch (scan) {
      case con::scan::kHome:
        cursor_ = 0;
        return 0;
      case con::scan::kEnd:
        cursor_ = Length();
        return 0;
      case con::scan::kLeft:
        return kCtrlS;
      case con::scan::kRight:
        return kCtrlD;
      case con::scan::kDel:
        return kCtrlG;
      case con::scan::kIns:
        return kCtrlV;
      default:
        return 0;
    }
  }

  void Act(int key, std::optional<std::string> typed) {
    switch (key) {
      case kCtrlS:
        if (cursor_ > 0) --cursor_;
        return;
      case kCtrlD:
        if (cursor_ < capacity_ && cursor_ < Length()) ++cursor_;
        return;
      case kBackspace:
        if (cursor_ == 0 && !lead_.empty()) {  // the letters before the text that show nothing
          lead_.clear();
          changed_ = true;
        }
        if (cursor_ > 0) {
          Erase(cursor_ - 1);
          RedrawWithTrailingUnderline();
          --cursor_;
        }
        return;
      case kCtrlG:
        if (cursor_ < Length()) Erase(cursor_);
        RedrawWithTrailingUnderline();
        return;
      case kCtrlV:
        insert_ = !insert_;
        ShowMode(console_, state_, insert_);
        SelectColours(console_, state_, ColourRole::kNormal);
        return;
      default:
        if (Typeable(key)) Type(static_cast<char>(key), std::move(typed));
        return;
    }
  }

  // A letter that shows nothing: kept with the byte before the cursor, while
  // the whole value holds fewer characters than the field's capacity.
  void TypeUnshown(const std::optional<std::string>& letter) {
    if (!letter || letter->empty()) return;
    const std::string whole = Typed();
    const auto characters = std::count_if(whole.begin(), whole.end(), [](char c) {
      return (static_cast<uint8_t>(c) & 0xC0) != 0x80;  // not a continuation byte
    });
    if (characters >= capacity_) return;
    TypedText typed{std::move(lead_), std::move(typed_)};
    AttachUnshown(typed, text_, static_cast<size_t>(cursor_), *letter);
    lead_ = std::move(typed.lead);
    typed_ = std::move(typed.bytes);
    changed_ = true;
  }

  void Erase(int at) {
    text_.erase(at, 1);
    typed_.erase(typed_.begin() + at);
    changed_ = true;
  }

  void Type(char ch, std::optional<std::string> typed) {
    changed_ = true;
    if (cursor_ >= Length()) {
      text_.push_back(ch);
      typed_.push_back(std::move(typed));
      DrawAtCursor(ch);
    } else if (insert_) {
      text_.insert(text_.begin() + cursor_, ch);
      typed_.insert(typed_.begin() + cursor_, std::move(typed));
      if (Length() > capacity_) {
        text_.resize(capacity_);
        typed_.resize(capacity_);
      }
      if (!Scrolls()) {
        console_.GotoXY(col_, row_);
        console_.Write(text_);
      }
    } else {
      text_[cursor_] = ch;
      typed_[cursor_] = std::move(typed);
      DrawAtCursor(ch);
    }
    if (cursor_ < capacity_) ++cursor_;
  }

  void DrawAtCursor(char ch) {
    if (Scrolls()) return;  // the window is drawn before the next key
    console_.GotoXY(col_ + cursor_, row_);
    console_.Write(std::string_view(&ch, 1));
  }

  // After a deletion the text is one shorter: the "_" covers its old last cell.
  void RedrawWithTrailingUnderline() {
    if (Scrolls()) return;  // the window is drawn before the next key
    console_.GotoXY(col_, row_);
    console_.Write(text_ + "_");
  }

  con::Console& console_;
  ScreenState& state_;
  std::string text_;
  std::string lead_;  // letters typed before the first byte that show nothing
  TypedBytes typed_;  // beside text_, byte for byte
  int width_, capacity_, col_, row_;
  bool upper_case_, f8_goto_, f10_cancel_;
  bool insert_ = false;
  bool changed_ = false;
  bool pasted_full_ = false;     // a paste brought the cursor to the capacity
  bool dropping_paste_ = false;  // after a pasted line break, until a typed key
  bool cut_beeped_ = false;      // this paste was cut and has beeped
  bool cut_shown_ = false;       // the hint line says a paste was cut
  int cursor_ = 0;               // offset from the text's first character
  int offset_ = 0;               // the first character shown (scrolling mode)
};

}  // namespace

FieldEnd EditField(con::Console& console, ScreenState& state, FieldRef field, int width, int col,
                   int row, bool upper_case, bool hints, const FieldOptions& options) {
  const int stored = static_cast<int>(field.Capacity());
  width = std::clamp(width, 1, std::min(kMaxFieldWidth, stored));
  const int capacity = std::clamp(options.capacity, width, stored);
  std::string text(field.View().substr(0, capacity));
  TypedText typed = TypedFor(text, options.whole);

  ShowTextCursor(console, state);
  SelectWorkArea(console);
  ShowMode(console, state, false);
  SelectColours(console, state, ColourRole::kValue);
  if (hints) {
    WriteAt(console, state, 15, kHintRow, ColourRole::kValue, "TAB-Next Field");
    WriteAt(console, state, 51, kHintRow, ColourRole::kValue, "Esc-Finished");
  }
  console.GotoXY(col, row);
  console.Write(std::string(width, '_'));
  console.GotoXY(col, row);
  console.Write(std::string_view(text).substr(0, width));

  Editor editor(console, state, std::move(text), std::move(typed), width, capacity, col, row,
                upper_case, options.f8_goto, options.f10_cancel);
  struct TextEntry {
    con::Console& console;
    explicit TextEntry(con::Console& c) : console(c) { console.SetTextEntry(true); }
    ~TextEntry() { console.SetTextEntry(false); }
  } text_entry(console);
  FieldEnd ending = editor.Run();
  if (editor.PasteCut()) {  // the hint cells under the message, as the editor drew them
    WriteAt(console, state, kPasteCutCol, kHintRow, ColourRole::kNormal,
            std::string(kPasteCutEndCol - kPasteCutCol + 1, ' '));
    if (hints) WriteAt(console, state, 15, kHintRow, ColourRole::kValue, "TAB-Next Field");
    SelectColours(console, state, ColourRole::kNormal);
    ending.paste_cut = true;
  }
  field.Assign(editor.Text());
  if (options.whole != nullptr && editor.Changed()) *options.whole = editor.Typed();
  HideTextCursor(console);
  return ending;
}

std::string TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace screen

// The field editor's key loop. The cursor offset never passes the text's
// length; when it reaches the width the field is full and editing ends as if
// Enter had been pressed, before another key is read.
#include "screen/edit_field.h"

#include <algorithm>
#include <utility>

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

class Editor {
 public:
  Editor(con::Console& console, ScreenState& state, std::string text, int width, int col, int row,
         bool upper_case)
      : console_(console),
        state_(state),
        text_(std::move(text)),
        width_(width),
        col_(col),
        row_(row),
        upper_case_(upper_case) {}

  // Runs the key loop; returns how it ended.
  FieldEnd Run() {
    for (;;) {
      if (cursor_ == width_) return {kEnter, FieldExit::kNext};
      console_.GotoXY(col_ + cursor_, row_);
      console_.Refresh();
      int key = console_.ReadKey();
      if (upper_case_) key = UpperCaseKey(key);
      if (key == kEsc) return {kEsc, FieldExit::kFinished};
      if (key == kEnter || key == kTab) return {key, FieldExit::kNext};
      if (key == 0) {
        int scan = console_.ReadKey();
        if (scan == con::scan::kShiftTab) return {scan, FieldExit::kPrevious};
        if (scan >= con::scan::kF2 && scan <= con::scan::kF7) {
          return {scan, FieldExit::kGoto, scan - con::scan::kF2};
        }
        key = ControlKeyFor(scan);
        if (key == 0) continue;
      }
      Act(key);
    }
  }

  const std::string& Text() const { return text_; }

 private:
  int Length() const { return static_cast<int>(text_.size()); }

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

  void Act(int key) {
    switch (key) {
      case kCtrlS:
        if (cursor_ > 0) --cursor_;
        return;
      case kCtrlD:
        if (cursor_ < width_ && cursor_ < Length()) ++cursor_;
        return;
      case kBackspace:
        if (cursor_ > 0) {
          text_.erase(cursor_ - 1, 1);
          RedrawWithTrailingUnderline();
          --cursor_;
        }
        return;
      case kCtrlG:
        if (cursor_ < Length()) text_.erase(cursor_, 1);
        RedrawWithTrailingUnderline();
        return;
      case kCtrlV:
        insert_ = !insert_;
        ShowMode(console_, state_, insert_);
        SelectColours(console_, state_, ColourRole::kNormal);
        return;
      default:
        if (Typeable(key)) Type(static_cast<char>(key));
        return;
    }
  }

  void Type(char ch) {
    if (cursor_ >= Length()) {
      text_.push_back(ch);
      DrawAtCursor(ch);
    } else if (insert_) {
      text_.insert(text_.begin() + cursor_, ch);
      if (Length() > width_) text_.resize(width_);
      console_.GotoXY(col_, row_);
      console_.Write(text_);
    } else {
      text_[cursor_] = ch;
      DrawAtCursor(ch);
    }
    if (cursor_ < width_) ++cursor_;
  }

  void DrawAtCursor(char ch) {
    console_.GotoXY(col_ + cursor_, row_);
    console_.Write(std::string_view(&ch, 1));
  }

  // After a deletion the text is one shorter: the "_" covers its old last cell.
  void RedrawWithTrailingUnderline() {
    console_.GotoXY(col_, row_);
    console_.Write(text_ + "_");
  }

  con::Console& console_;
  ScreenState& state_;
  std::string text_;
  int width_, col_, row_;
  bool upper_case_;
  bool insert_ = false;
  int cursor_ = 0;  // offset from the field's first cell
};

}  // namespace

FieldEnd EditField(con::Console& console, ScreenState& state, FieldRef field, int width, int col,
                   int row, bool upper_case, bool hints) {
  width = std::clamp(width, 1, std::min(kMaxFieldWidth, static_cast<int>(field.Capacity())));
  std::string text(field.View().substr(0, width));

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
  console.Write(text);

  Editor editor(console, state, std::move(text), width, col, row, upper_case);
  struct TextEntry {
    con::Console& console;
    explicit TextEntry(con::Console& c) : console(c) { console.SetTextEntry(true); }
    ~TextEntry() { console.SetTextEntry(false); }
  } text_entry(console);
  FieldEnd ending = editor.Run();
  field.Assign(editor.Text());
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

// The single-line field editor every form types into: it edits one stored
// text in place on the work area, in overwrite or insert mode, and says how
// the user left the field; in its scrolling mode the text may be longer than
// the cells that show it. TrimBlanks strips what callers do not store.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/counted_string.h"
#include "platform/console.h"
#include "screen/screen_state.h"

namespace screen {

// A CountedString of any capacity, or a string with a capacity, as the
// editor reads and writes it.
class FieldRef {
 public:
  template <size_t N>
  FieldRef(CountedString<N>& field)  // NOLINT: any stored text converts
      : len_(&field.len), chars_(field.chars), capacity_(N) {}
  FieldRef(std::string& text, size_t capacity) : text_(&text), capacity_(capacity) {}

  std::string_view View() const {
    if (text_ != nullptr) return std::string_view(*text_).substr(0, capacity_);
    return std::string_view(chars_, std::min<size_t>(*len_, capacity_));
  }
  void Assign(std::string_view text) {
    size_t n = std::min(text.size(), capacity_);
    if (text_ != nullptr) {
      text_->assign(text.substr(0, n));
      return;
    }
    if (n > 0) std::memcpy(chars_, text.data(), n);  // an empty view may have no data
    *len_ = static_cast<uint8_t>(n);
  }
  size_t Capacity() const { return capacity_; }

 private:
  uint8_t* len_ = nullptr;
  char* chars_ = nullptr;
  std::string* text_ = nullptr;
  size_t capacity_;
};

inline constexpr int kMaxFieldWidth = 60;
// The hint line of the work area, where the editor shows its mode and hints.
inline constexpr int kHintRow = 15;

// How the user left a field.
enum class FieldExit {
  kNext,      // Enter, TAB or a full field
  kFinished,  // Esc
  kPrevious,  // Shift+TAB
  kGoto,      // F2 to F8
  kCancel,    // F10, where the field may be cancelled
};

struct FieldEnd {
  // 0Dh (Enter or a full field), 09h (TAB), 1Bh (Esc), or the scan code of
  // Shift+TAB (0Fh), of F2 to F8 or of F10.
  int key;
  FieldExit exit;
  int go_to = 0;  // for kGoto: 0 for F2 ... 5 for F7, 6 for F8
  // A paste was cut: its message covered the hint cells from column 15 to
  // 49, which are blank again but for "TAB-Next Field"; a caller that shows
  // a hint there draws it again.
  bool paste_cut = false;
};

// What a field may do beyond the plain editor.
struct FieldOptions {
  // The scrolling mode: the field holds up to capacity characters (never
  // more than the stored text holds) and shows width of them, scrolling to
  // keep the cursor in view. 0 for a field that holds what it shows.
  int capacity = 0;
  // The field's whole value (UTF-8), as typed: on entry the value the field
  // stands for (empty for the field's own text); when the text is changed,
  // it becomes what was typed, letters the field shows transliterated kept
  // as they were typed. Left as it was when the text is not changed.
  std::string* whole = nullptr;
  // F8 leaves the field as a goto key (the record form's Mobile/E-mail);
  // elsewhere it is ignored.
  bool f8_goto = false;
  // F10 leaves the field as a cancel key (record editing: the caller asks
  // whether to discard the changes); elsewhere it is ignored.
  bool f10_cancel = false;
};

// Edits the field at column, row of the work area, width cells wide (1 to 60,
// never more than the field holds). With upper_case, a to z are stored as A to
// Z; with hints, "TAB-Next Field" and "Esc-Finished" show on the hint line.
// Returns how editing ended. Whatever way it ends, the field keeps the text.
// Text pasted into the terminal stays in the field: a paste that fills it
// does not end it (typing does), what does not fit is dropped with one beep
// and "PASTE CUT AT THE END OF THE FIELD" on the hint line, and a line break
// in a paste drops the rest of it; pasted control keys are dropped too.
FieldEnd EditField(con::Console& console, ScreenState& state, FieldRef field, int width, int col,
                   int row, bool upper_case, bool hints, const FieldOptions& options = {});

// Removes the blanks (20h) at the start, then those at the end; tabs and
// other characters stay.
std::string TrimBlanks(std::string_view text);

}  // namespace screen

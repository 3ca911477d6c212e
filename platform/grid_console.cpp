// Window, cursor and text writing on the cell grid.
#include "platform/grid_console.h"

#include <algorithm>

namespace con {

// Keeps a screen of character cells in memory and applies the window and text rules to it. Window
// sets the bounds that cursor moves, clearing, wrapping and scrolling obey, and Write stores cells
// through the cursor with the current attribute. The cursor is held in screen coordinates and
// stays inside the window.
GridConsole::GridConsole(uint8_t startup_attr) : attr_(startup_attr), startup_attr_(startup_attr) {
  cells_.fill(Cell{' ', startup_attr});
}

void GridConsole::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenCols || bottom > kScreenRows || left > right ||
      top > bottom) {
    return;
  }
  win_left_ = left;
  win_top_ = top;
  win_right_ = right;
  win_bottom_ = bottom;
  cursor_col_ = left;
  cursor_row_ = top;
}

// Coordinates count from the window's corner: with win_left_ at 10, x = 3 is screen column 12. A
// target outside the window leaves the cursor where it was.
void GridConsole::GotoXY(int x, int y) {
  int col = win_left_ + x - 1;
  int row = win_top_ + y - 1;
  if (x < 1 || y < 1 || col > win_right_ || row > win_bottom_) return;
  cursor_col_ = col;
  cursor_row_ = row;
}

void GridConsole::ClrScr() {
  for (int row = win_top_; row <= win_bottom_; ++row) {
    for (int col = win_left_; col <= win_right_; ++col) CellAt(col, row) = Cell{' ', attr_};
  }
  cursor_col_ = win_left_;
  cursor_row_ = win_top_;
}

void GridConsole::ClrEol() {
  for (int col = cursor_col_; col <= win_right_; ++col) CellAt(col, cursor_row_) = Cell{' ', attr_};
}

void GridConsole::ScrollWindowUp() {
  // Runs from the top down so that each row is copied before it is overwritten.
  for (int row = win_top_; row < win_bottom_; ++row) {
    for (int col = win_left_; col <= win_right_; ++col) CellAt(col, row) = CellAt(col, row + 1);
  }
  for (int col = win_left_; col <= win_right_; ++col) CellAt(col, win_bottom_) = Cell{' ', attr_};
}

// Keeps the column; only a carriage return or a wrap goes back to the left edge.
void GridConsole::NewLine() {
  if (cursor_row_ < win_bottom_) {
    ++cursor_row_;
  } else {
    ScrollWindowUp();
  }
}

void GridConsole::Write(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    switch (byte) {
      case 0x07:
        Bell();
        break;
      case 0x08:
        if (cursor_col_ > win_left_) --cursor_col_;
        break;
      case 0x0A:
        NewLine();
        break;
      case 0x0D:
        cursor_col_ = win_left_;
        break;
      default:
        CellAt(cursor_col_, cursor_row_) = Cell{byte, attr_};
        if (cursor_col_ < win_right_) {
          ++cursor_col_;
        } else {
          // Wraps as soon as the last column is filled, so a character in the bottom right cell
          // scrolls the window at once.
          cursor_col_ = win_left_;
          NewLine();
        }
        break;
    }
  }
}

void GridConsole::SetCursorShape(uint8_t start, uint8_t end) {
  cursor_start_ = start;
  cursor_end_ = end;
}

}  // namespace con

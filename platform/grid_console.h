// The part of a console that both backends share: the 80x25 cell grid with
// its current window, cursor and attribute, and the text-writing rules (wrap
// at the window's right edge, scroll the window up past its bottom row).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console.h"

namespace con {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class GridConsole : public Console {
 public:
  explicit GridConsole(uint8_t startup_attr = 0x07);

  void Window(int left, int top, int right, int bottom) override;
  void GotoXY(int x, int y) override;
  int WhereX() const override { return cursor_col_ - win_left_ + 1; }
  int WhereY() const override { return cursor_row_ - win_top_ + 1; }
  void ClrScr() override;
  void ClrEol() override;
  void SetTextAttr(uint8_t attr) override { attr_ = attr; }
  uint8_t TextAttr() const override { return attr_; }
  uint8_t StartupAttr() const override { return startup_attr_; }
  void Write(std::string_view text) override;
  void SetCursorShape(uint8_t start, uint8_t end) override;

  // The cell at a 1-based screen position.
  const Cell& At(int col, int row) const { return cells_[(row - 1) * kScreenCols + (col - 1)]; }
  // The cursor in 1-based screen coordinates.
  int CursorCol() const { return cursor_col_; }
  int CursorRow() const { return cursor_row_; }
  bool CursorVisible() const { return (cursor_start_ & 0x20) == 0; }
  uint8_t CursorStart() const { return cursor_start_; }
  uint8_t CursorEnd() const { return cursor_end_; }

 protected:
  // Called for a BEL byte written to the screen.
  virtual void Bell() {}

 private:
  Cell& CellAt(int col, int row) { return cells_[(row - 1) * kScreenCols + (col - 1)]; }
  void NewLine();
  void ScrollWindowUp();

  std::array<Cell, kScreenCols * kScreenRows> cells_;
  int win_left_ = 1, win_top_ = 1, win_right_ = kScreenCols, win_bottom_ = kScreenRows;
  int cursor_col_ = 1, cursor_row_ = 1;
  uint8_t attr_;
  uint8_t startup_attr_;
  uint8_t cursor_start_ = 6, cursor_end_ = 7;
};

}  // namespace con

// Key-bar frames as data: each frame is its cell widths and split cells, from
// which the five 80-column lines and the cells' columns are built at compile
// time.
#include "screen/key_bars.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "record_data/today.h"
#include "screen/colours.h"
#include "screen/text_cursor.h"
#include "screen/windows.h"

namespace screen {
namespace {

namespace box {
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kTopTee = '\xCB';
constexpr char kBottomLeft = '\xC8', kBottomRight = '\xBC', kBottomTee = '\xCA';
constexpr char kVertical = '\xBA', kHorizontal = '\xCD';
constexpr char kLeftTee = '\xCC', kRightTee = '\xB9';  // the split of a cell
}  // namespace box

using Line = std::array<char, con::kScreenCols>;

// Four distinct lines make the five rows of a frame: DrawKeyBarFrame writes interior twice, above
// and below middle, and only middle differs between split and whole cells.
struct FrameLines {
  Line top, interior, middle, bottom;
};

// The width counts the columns inside the cell; the borders are added by BuildFrame and
// FrameWidth.
struct Cell {
  int width;
  bool split;
};

// Lays the cells out from column 1: a border column, the cell, a border ...
// up to the right border at column 80.
constexpr FrameLines BuildFrame(std::span<const Cell> cells) {
  FrameLines f{};
  // Top and bottom start as solid rules, so the loop only has to overwrite the border columns.
  f.top.fill(box::kHorizontal);
  f.bottom.fill(box::kHorizontal);
  f.interior.fill(' ');
  f.middle.fill(' ');
  int border = 0;  // 0-based column of the left border of the next cell
  bool left_split = false;
  for (const Cell& cell : cells) {
    bool first = border == 0;
    f.top[border] = first ? box::kTopLeft : box::kTopTee;
    f.bottom[border] = first ? box::kBottomLeft : box::kBottomTee;
    f.interior[border] = box::kVertical;
    // A border is shared by two cells, so its character depends on both: the rule may start here,
    // end here or not touch it. The tables never put two split cells side by side, which would
    // need a crossing character that box does not have.
    f.middle[border] = cell.split ? box::kLeftTee : left_split ? box::kRightTee : box::kVertical;
    for (int i = 1; i <= cell.width; ++i) {
      f.middle[border + i] = cell.split ? box::kHorizontal : ' ';
    }
    border += cell.width + 1;
    left_split = cell.split;
  }
  // The loop leaves border on the right edge: for kMenuCells it steps 0, 9, 19 and so on to 79,
  // the last index of a Line.
  f.top[border] = box::kTopRight;
  f.bottom[border] = box::kBottomRight;
  f.interior[border] = box::kVertical;
  f.middle[border] = left_split ? box::kRightTee : box::kVertical;
  return f;
}

// Starts at 1 for the left border, then adds each cell with the border to its right: kBrowseCells
// gives 1 + 9 + 10 + 25 + 35 = 80.
constexpr int FrameWidth(std::span<const Cell> cells) {
  int width = 1;
  for (const Cell& cell : cells) width += cell.width + 1;
  return width;
}

constexpr Cell kMenuCells[] = {{8, true},  {9, false}, {9, false}, {9, false},
                               {9, false}, {9, false}, {9, false}, {9, true}};
constexpr Cell kEntryCells[] = {{8, true},  {9, false}, {9, false}, {9, false},
                                {9, false}, {9, false}, {9, false}, {9, false}};
constexpr Cell kBrowseCells[] = {{8, true}, {9, false}, {24, false}, {34, false}};
constexpr Cell kFormatCells[] = {{8, true}, {9, false}, {29, false}, {29, false}};
constexpr Cell kChoiceCells[] = {{8, true},   {9, false},  {14, false},
                                 {14, false}, {14, false}, {14, false}};

// BuildFrame does not check widths itself: a narrower table would leave the right border short of
// column 80, a wider one would index past the Line.
static_assert(FrameWidth(kMenuCells) == con::kScreenCols);
static_assert(FrameWidth(kEntryCells) == con::kScreenCols);
static_assert(FrameWidth(kBrowseCells) == con::kScreenCols);
static_assert(FrameWidth(kFormatCells) == con::kScreenCols);
static_assert(FrameWidth(kChoiceCells) == con::kScreenCols);

constexpr FrameLines kMenuFrame = BuildFrame(kMenuCells);
constexpr FrameLines kEntryFrame = BuildFrame(kEntryCells);
constexpr FrameLines kBrowseFrame = BuildFrame(kBrowseCells);
constexpr FrameLines kFormatFrame = BuildFrame(kFormatCells);
constexpr FrameLines kChoiceFrame = BuildFrame(kChoiceCells);

struct Frame {
  std::span<const Cell> cells;
  // Refers to one of the namespace-scope constants, so a Frame returned by value stays valid.
  const FrameLines& lines;
  bool refresh_today;
};

constexpr Frame FrameOf(KeyBarFrame frame) {
  switch (frame) {
    case KeyBarFrame::kMenu:
      return {kMenuCells, kMenuFrame, false};
    case KeyBarFrame::kEntry:
      return {kEntryCells, kEntryFrame, true};
    case KeyBarFrame::kBrowse:
      return {kBrowseCells, kBrowseFrame, true};
    case KeyBarFrame::kFormat:
      return {kFormatCells, kFormatFrame, true};
    case KeyBarFrame::kChoice:
      // Leaves the switch for the return below, which also takes any enumerator without a case of
      // its own.
      break;
  }
  return {kChoiceCells, kChoiceFrame, true};
}

// A Line has no terminating zero, so the length must travel with the pointer.
std::string_view View(const Line& line) {
  return std::string_view(line.data(), line.size());
}

}  // namespace

// n is not checked; 0 or a number above CellCount would index outside the span. For kBrowse and n
// = 3, first is 2 + 9 + 10 = 21 and the last column 21 + 24 - 1 = 44.
FrameCell CellOfFrame(KeyBarFrame frame, int n) {
  std::span<const Cell> cells = FrameOf(frame).cells;
  int first = 2;  // screen column of the first cell's inside
  for (int i = 1; i < n; ++i) first += cells[static_cast<size_t>(i - 1)].width + 1;
  const Cell& cell = cells[static_cast<size_t>(n - 1)];
  return {first, first + cell.width - 1, cell.split};
}

int CellCount(KeyBarFrame frame) {
  return static_cast<int>(FrameOf(frame).cells.size());
}

void DrawKeyBarFrame(con::Console& console, ScreenState& state, KeyBarFrame which) {
  Frame frame = FrameOf(which);
  if (frame.refresh_today) records::RefreshToday(state.today);
  SelectKeyBarWindow(console);
  SelectColours(console, state, ColourRole::kClearing);
  console.ClrScr();
  HideTextCursor(console);
  SelectColours(console, state, ColourRole::kHeading);
  const FrameLines& f = frame.lines;
  const Line* lines[] = {&f.top, &f.interior, &f.middle, &f.interior, &f.bottom};
  int row = 1;
  for (const Line* line : lines) {
    // Each row is placed explicitly, so the result does not depend on where the cursor stands
    // after a full 80-column write.
    console.GotoXY(1, row++);
    console.Write(View(*line));
  }
}

}  // namespace screen

// Drawing a key-bar table and finding the cell under a click.
#include "screen/key_bar_table.h"

#include <algorithm>

#include "screen/windows.h"

namespace screen {
namespace {

// Key-bar window row of a cell's first line, and the mouse rows of its parts.
constexpr int kFirstWordRow = 2;
constexpr int kUpperMouseRow = 20;  // screen row 21
constexpr int kLowerMouseRow = 22;  // screen row 23

// One line of words: plain runs in the cell's role, runs in braces in the
// hot-letter colours, each run one write continuing the previous.
void WriteWords(con::Console& console, const ScreenState& state, int col, int row, ColourRole role,
                std::string_view words) {
  while (!words.empty()) {
    bool hot = words.front() == '{';
    if (hot) words.remove_prefix(1);
    size_t end = std::min(words.find(hot ? '}' : '{'), words.size());
    WriteAt(console, state, col, row, hot ? ColourRole::kHotLetter : role, words.substr(0, end));
    col = kAtCursor;
    words.remove_prefix(hot && end < words.size() ? end + 1 : end);
  }
}

}  // namespace

void DrawKeyCells(con::Console& console, const ScreenState& state, KeyBarFrame frame,
                  std::span<const KeyCell> cells, bool with_optional) {
  SelectKeyBarWindow(console);
  for (const KeyCell& cell : cells) {
    if (cell.optional && !with_optional) continue;
    int col = CellOfFrame(frame, cell.cell).first_col + 1;
    for (int i = 0; i < static_cast<int>(cell.words.size()); ++i) {
      if (cell.words[i].empty()) continue;
      WriteWords(console, state, col, kFirstWordRow + i, cell.role, cell.words[i]);
    }
  }
}

void DrawKeyBar(con::Console& console, ScreenState& state, const KeyBar& bar, bool with_optional) {
  DrawKeyBarFrame(console, state, bar.frame);
  SelectKeyBarWindow(console);
  DrawScreenTexts(console, state, bar.over_frame);
  DrawKeyCells(console, state, bar.frame, bar.cells, with_optional);
}

HotZone ZoneOfCell(KeyBarFrame frame, const KeyCell& cell) {
  FrameCell inside = CellOfFrame(frame, cell.cell);
  int first_row = cell.part == CellPart::kLower ? kLowerMouseRow : kUpperMouseRow;
  int last_row = cell.part == CellPart::kUpper ? kUpperMouseRow : kLowerMouseRow;
  // Mouse columns count from 0, screen columns from 1.
  return {first_row, last_row, inside.first_col - 1, inside.last_col - 1, cell.key};
}

std::optional<int> KeyBarClick(const KeyBar& bar, const MouseState& mouse) {
  for (const KeyCell& cell : bar.cells) {
    if (cell.key == kNoClick) continue;
    HotZone zone = ZoneOfCell(bar.frame, cell);
    if (FindHotZone({&zone, 1}, mouse)) return cell.key;
  }
  return FindHotZone(bar.other_zones, mouse);
}

}  // namespace screen

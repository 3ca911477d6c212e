// A screen's key bar as one table: its frame, and for each cell (or half of a
// split cell) the words it shows, its hot letters and the key a left click
// on it stands for. The click zones of the cells come from the frame; the
// zones that are no cell of a key command (work-area lines, dead cells that
// answer a key naming nothing) are rows of their own.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/console.h"
#include "screen/colours.h"
#include "screen/hot_zones.h"
#include "screen/key_bars.h"
#include "screen/screen_state.h"
#include "screen/screen_text.h"

namespace screen {

// Which rows of a cell an entry covers. A half is a split cell's upper row
// (screen row 21) or lower row (23); the whole cell is rows 21 to 23.
enum class CellPart { kWhole, kUpper, kLower };

// The key of a cell a click does nothing on.
inline constexpr int kNoClick = -1;

// One cell of a key bar. Its words are written at the second column inside
// the cell on key-bar window rows 2, 3 and 4 (screen rows 21-23); a run in
// brackets is written in the hot-letter colours, the rest in the cell's role
// ("[F1]-Help", "Reinde[X]").
struct KeyCell {
  int cell;  // 1 for the leftmost cell of the frame
  CellPart part;
  int key;  // what a left click on it stands for, or kNoClick
  std::array<std::string_view, 3> words = {};
  ColourRole role = ColourRole::kLabel;
  // Words drawn only when the screen asks for them (DrawKeyBar's
  // with_optional); the click answers either way.
  bool optional = false;
};

struct KeyBar {
  KeyBarFrame frame;
  std::span<const KeyCell> cells;
  std::span<const HotZone> other_zones = {};    // 0-based mouse cells
  std::span<const ScreenText> over_frame = {};  // key-bar window texts drawn before the words
};

// Draws the frame, then the texts over it, then every cell's words (the
// optional ones only with with_optional), in table order.
void DrawKeyBar(con::Console& console, ScreenState& state, const KeyBar& bar,
                bool with_optional = false);
// The words of cells of a frame already drawn, in the key-bar window.
void DrawKeyCells(con::Console& console, const ScreenState& state, KeyBarFrame frame,
                  std::span<const KeyCell> cells, bool with_optional = false);

// The zone of a cell in 0-based mouse cells.
HotZone ZoneOfCell(KeyBarFrame frame, const KeyCell& cell);
// The key a left click at the mouse position stands for: the first cell
// whose zone holds it, else the first of the other zones; nothing when none.
std::optional<int> KeyBarClick(const KeyBar& bar, const MouseState& mouse);

}  // namespace screen

// The five boxed key-bar frames on rows 1-5 of the key-bar window (screen rows
// 20-24), drawn in double-line box characters, and where each frame's cells
// lie. The screen that draws a frame writes its own cell words afterwards.
#pragma once

#include "platform/console.h"
#include "screen/screen_state.h"

namespace screen {

enum class KeyBarFrame {
  kMenu,    // eight cells; the first and the last split into an upper and a lower half
  kEntry,   // eight cells; only the first split
  kBrowse,  // cells of 8, 9, 24 and 34 columns; the first split
  kFormat,  // cells of 8, 9, 29 and 29 columns; the first split
  kChoice,  // cells of 8, 9 and four of 14 columns; the first split
};

// The inside of one cell: screen columns first_col..last_col between its
// borders, and whether a rule on screen row 22 splits it into halves.
struct FrameCell {
  int first_col, last_col;
  bool split;
};

// Cell n (1 for the leftmost) of a frame; n must be one of the frame's cells.
FrameCell CellOfFrame(KeyBarFrame frame, int n);
int CellCount(KeyBarFrame frame);

// Clears the key-bar window and draws the frame in the heading colours. Every
// frame but the menu's reads today's date first.
void DrawKeyBarFrame(con::Console& console, ScreenState& state, KeyBarFrame frame);

}  // namespace screen

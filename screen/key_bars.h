// The five boxed key-bar frames on rows 1-5 of the key-bar window (screen rows
// 20-24), drawn in double-line box characters. The screen that draws a frame
// writes its own cell words afterwards.
#pragma once

#include "platform/console.h"
#include "screen/screen_state.h"

namespace screen {

// Eight cells; the first and the last split into an upper and a lower half.
void MenuKeyBar(con::Console& console, ScreenState& state);
// Eight cells; only the first split.
void EntryKeyBar(con::Console& console, ScreenState& state);
// Cells of 8, 9, 24 and 34 columns; the first split.
void BrowseKeyBar(con::Console& console, ScreenState& state);
// Cells of 8, 9, 29 and 29 columns; the first split.
void FormatKeyBar(con::Console& console, ScreenState& state);
// Cells of 8, 9 and four of 14 columns; the first split.
void ChoiceKeyBar(con::Console& console, ScreenState& state);

}  // namespace screen

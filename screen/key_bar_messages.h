// Messages and questions in the key-bar window: a text with a beep that stays
// 700 ms, a question whose answer is one key, and the wait for the space bar.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "screen/screen_state.h"

namespace screen {

inline constexpr int kMessagePauseMs = 700;

// Clears the key-bar window in the clearing colours, writes the text at the
// column of window row 2 (screen row 21) in the value colours, beeps and
// selects the normal text colours.
void KeyBarPrompt(con::Console& console, const ScreenState& state, int col, std::string_view text);
// KeyBarPrompt, then the 700 ms pause.
void KeyBarMessage(con::Console& console, const ScreenState& state, int col, std::string_view text);
// KeyBarPrompt, then one key read with ReadPromptKey: upper-cased, 0 for an
// extended key. The caller decides what the default answer is.
int KeyBarQuestion(con::Console& console, const ScreenState& state, int col, std::string_view text);

// In the attention colours: beeps, writes "Press SPACE BAR to continue..." at
// column, row of the current window and reads keys until a space. Every other
// key, both halves of an extended key included, is ignored.
void WaitForSpaceBar(con::Console& console, const ScreenState& state, int col, int row);
// The prompt on a cleared key-bar window (window row 2, column 25); the
// window is cleared again afterwards.
void PressSpaceToContinue(con::Console& console, const ScreenState& state);

}  // namespace screen

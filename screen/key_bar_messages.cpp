// Key-bar messages, questions and the space-bar prompt.
#include "screen/key_bar_messages.h"

#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/screen_text.h"
#include "screen/windows.h"

namespace screen {
namespace {

// Leaves the key-bar window selected, which the callers' row 2 positions rely on. The colours come
// before ClrScr because it fills the window with the current attribute.
void ClearKeyBar(con::Console& console, const ScreenState& state) {
  SelectKeyBarWindow(console);
  SelectColours(console, state, ColourRole::kClearing);
  console.ClrScr();
}

}  // namespace

void KeyBarPrompt(con::Console& console, const ScreenState& state, int col, std::string_view text) {
  ClearKeyBar(console, state);
  WriteAt(console, state, col, 2, ColourRole::kValue, text);
  Beep(console);
  // Selected last, so that what the caller writes next does not appear in the value colours.
  SelectColours(console, state, ColourRole::kNormal);
}

void KeyBarMessage(con::Console& console, const ScreenState& state, int col,
                   std::string_view text) {
  KeyBarPrompt(console, state, col, text);
  // Without this the text might not be on the screen until the pause is over.
  console.Refresh();
  console.Delay(kMessagePauseMs);
}

int KeyBarQuestion(con::Console& console, const ScreenState& state, int col,
                   std::string_view text) {
  KeyBarPrompt(console, state, col, text);
  console.Refresh();
  return ReadPromptKey(console);
}

void WaitForSpaceBar(con::Console& console, const ScreenState& state, int col, int row) {
  SelectColours(console, state, ColourRole::kAttention);
  Beep(console);
  console.GotoXY(col, row);
  console.Write("Press SPACE BAR to continue...");
  console.Refresh();
  for (;;) {
    int key = console.ReadKey();
    if (key == kSpace) break;
    // Alt+D, for example, arrives as 0 and then 20h, the code of a space; reading the second half
    // here keeps it from ending the wait.
    if (key == 0) console.ReadKey();  // a scan code, never taken for a space
  }
}

void PressSpaceToContinue(con::Console& console, const ScreenState& state) {
  ClearKeyBar(console, state);
  WaitForSpaceBar(console, state, 25, 2);
  // The key bar is blank on return, so a screen that needs its frame and words must draw them
  // again.
  ClearKeyBar(console, state);
}

}  // namespace screen

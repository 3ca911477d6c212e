// Positioned, coloured text.
#include "screen/screen_text.h"

namespace screen {

void WriteAt(con::Console& console, const ScreenState& state, int col, int row, ColourRole role,
             std::string_view text) {
  // With kAtCursor the row is ignored too, so a run of entries stays together only while the table
  // keeps their order.
  if (col != kAtCursor) console.GotoXY(col, row);
  SelectColours(console, state, role);
  console.Write(text);
}

void DrawScreenTexts(con::Console& console, const ScreenState& state,
                     std::span<const ScreenText> texts) {
  for (const ScreenText& t : texts) WriteAt(console, state, t.col, t.row, t.role, t.text);
}

}  // namespace screen

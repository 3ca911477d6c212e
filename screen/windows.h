// The four fixed windows that divide the 80x25 screen: the whole screen, the
// title panel (rows 1-3), the work area (rows 4-19) and the key bar (20-25).
#pragma once

#include "platform/console.h"

namespace screen {

inline constexpr int kTitleTop = 1, kTitleBottom = 3;
inline constexpr int kWorkAreaTop = 4, kWorkAreaBottom = 19;
inline constexpr int kKeyBarTop = 20, kKeyBarBottom = 25;

void SelectWholeScreen(con::Console& console);
void SelectTitleWindow(con::Console& console);
void SelectWorkArea(con::Console& console);
void SelectKeyBarWindow(con::Console& console);

}  // namespace screen

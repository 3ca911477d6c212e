// Window selection: each window spans all 80 columns.
#include "screen/windows.h"

namespace screen {

void SelectWholeScreen(con::Console& console) {
  console.Window(1, 1, con::kScreenCols, con::kScreenRows);
}

void SelectTitleWindow(con::Console& console) {
  console.Window(1, kTitleTop, con::kScreenCols, kTitleBottom);
}

// Positions written afterwards count from this window's own corner: row 5 here is screen row 8,
// because the window's row 1 is screen row 4.
void SelectWorkArea(con::Console& console) {
  console.Window(1, kWorkAreaTop, con::kScreenCols, kWorkAreaBottom);
}

void SelectKeyBarWindow(con::Console& console) {
  console.Window(1, kKeyBarTop, con::kScreenCols, kKeyBarBottom);
}

}  // namespace screen

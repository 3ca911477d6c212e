// The shared hot-zone lookup, on the main menu's zones.
#include "screen/hot_zones.h"

#include <gtest/gtest.h>

#include <optional>

#include "screen/keyboard.h"

namespace {

using screen::HotZone;

// Each zone is first row, last row, first column, last column and key, both ends included. Mouse
// cells count from 0, so column 0 is the left border. Columns 9, 19 and so on are borders and
// belong to no zone; the split cells 1 and 8 leave out row 21.
constexpr HotZone kMenuZones[] = {
    {20, 20, 1, 8, screen::kHelpCell},
    {22, 22, 1, 8, 'R'},
    {20, 22, 10, 18, 'A'},
    {20, 22, 20, 28, 'F'},
    {20, 22, 30, 38, 'L'},
    {20, 22, 40, 48, 'M'},
    {20, 22, 50, 58, 'O'},
    {20, 22, 60, 68, 'X'},
    {20, 20, 70, 78, 'E'},
    {22, 22, 70, 78, 'I'},
};

TEST(HotZonesTest, CellsBordersAndRows) {
  struct Case {
    int col, row;
    std::optional<int> key;
  };
  const Case cases[] = {
      {1, 20, screen::kHelpCell},
      {8, 20, screen::kHelpCell},
      {5, 21, std::nullopt},  // cell 1's middle row
      {5, 22, 'R'},
      {10, 20, 'A'},
      {18, 22, 'A'},
      {0, 20, std::nullopt},  // border columns
      {9, 21, std::nullopt},
      {19, 20, std::nullopt},
      {79, 21, std::nullopt},
      {70, 20, 'E'},
      {75, 21, std::nullopt},
      {78, 22, 'I'},
      {30, 19, std::nullopt},  // above the key bar
      {30, 23, std::nullopt},  // its bottom border
  };
  for (const Case& tc : cases) {
    EXPECT_EQ(screen::FindHotZone(kMenuZones, tc.col, tc.row), tc.key)
        << "column " << tc.col << " row " << tc.row;
  }
  // The overload for a mouse state looks up its col and row: 65,21 lies within columns 60 to 68,
  // so it gives 'X'.
  screen::MouseState mouse;
  mouse.col = 65;
  mouse.row = 21;
  EXPECT_EQ(screen::FindHotZone(kMenuZones, mouse), 'X');
}

}  // namespace

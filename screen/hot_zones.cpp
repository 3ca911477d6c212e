// The shared hot-zone lookup.
#include "screen/hot_zones.h"

namespace screen {

// Both ends of a zone count as inside. Where zones overlap the earlier entry wins, so table order
// matters; an empty table gives nothing.
std::optional<int> FindHotZone(std::span<const HotZone> zones, int col, int row) {
  for (const HotZone& z : zones) {
    if (row >= z.first_row && row <= z.last_row && col >= z.first_col && col <= z.last_col) {
      return z.key;
    }
  }
  return std::nullopt;
}

std::optional<int> FindHotZone(std::span<const HotZone> zones, const MouseState& mouse) {
  return FindHotZone(zones, mouse.col, mouse.row);
}

}  // namespace screen

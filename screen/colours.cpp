// Colour roles: the colour column sets both colours; the monochrome column
// either sets them too or works on the attribute in force.
#include "screen/colours.h"

namespace screen {
namespace {

constexpr int kBlink = 16;  // added to a foreground: blinking

enum class MonoRule { kNormalVideo, kHighVideo, kLowVideo, kColours, kBlinkingForeground };

struct RoleColours {
  int foreground;  // colour display
  int background;
  MonoRule mono;
  int mono_foreground;  // for kColours and kBlinkingForeground
  int mono_background;  // for kColours
};

// Indexed by ColourRole. Background 15 and 14 are what the screens pass for
// light grey and brown: only the low three bits (7 and 6) remain.
constexpr RoleColours kRoles[kColourRoleCount] = {
    {15, 0, MonoRule::kNormalVideo, 0, 0},                  // normal
    {12, 0, MonoRule::kNormalVideo, 0, 0},                  // heading
    {14, 0, MonoRule::kNormalVideo, 0, 0},                  // title
    {10, 0, MonoRule::kNormalVideo, 0, 0},                  // label
    {10, 0, MonoRule::kHighVideo, 0, 0},                    // panel label
    {0, 15, MonoRule::kColours, 0, 14},                     // value
    {14, 6, MonoRule::kColours, 0, 14},                     // hot letter
    {14, 0, MonoRule::kLowVideo, 0, 0},                     // clearing
    {4 + kBlink, 7, MonoRule::kBlinkingForeground, 14, 0},  // attention
};

}  // namespace

void SetForeground(con::Console& console, int colour) {
  uint8_t attr = console.TextAttr() & 0x70;
  if (colour > 15) {
    attr |= static_cast<uint8_t>((colour & 0x0F) | 0x80);
  } else {
    attr |= static_cast<uint8_t>(colour & 0x0F);
  }
  console.SetTextAttr(attr);
}

void SetBackground(con::Console& console, int colour) {
  console.SetTextAttr(static_cast<uint8_t>((console.TextAttr() & 0x8F) | ((colour & 0x07) << 4)));
}

void NormalVideo(con::Console& console) {
  console.SetTextAttr(console.StartupAttr());
}

void HighVideo(con::Console& console) {
  console.SetTextAttr(static_cast<uint8_t>(console.TextAttr() | 0x08));
}

void LowVideo(con::Console& console) {
  console.SetTextAttr(static_cast<uint8_t>(console.TextAttr() & ~0x08));
}

void SelectColours(con::Console& console, const ScreenState& state, ColourRole role) {
  const RoleColours& r = kRoles[static_cast<int>(role)];
  if (state.colour) {
    SetForeground(console, r.foreground);
    SetBackground(console, r.background);
    return;
  }
  switch (r.mono) {
    case MonoRule::kNormalVideo:
      NormalVideo(console);
      break;
    case MonoRule::kHighVideo:
      HighVideo(console);
      break;
    case MonoRule::kLowVideo:
      LowVideo(console);
      break;
    case MonoRule::kColours:
      SetForeground(console, r.mono_foreground);
      SetBackground(console, r.mono_background);
      break;
    case MonoRule::kBlinkingForeground:
      SetForeground(console, r.mono_foreground + kBlink);
      break;
  }
}

}  // namespace screen

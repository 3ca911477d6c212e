// The attribute-to-curses mapping and the colour pair table behind it.
#include "platform/terminal_colours.h"

namespace con {
namespace {

// PC colour 0-7 to curses COLOR_BLACK .. COLOR_WHITE.
constexpr int kCursesOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int ForegroundsPerBackground(TerminalColours colours) {
  return colours == TerminalColours::kSixteen ? 16 : 8;
}

}  // namespace

TerminalColours ChooseTerminalColours(bool has_colors, int colors, int color_pairs, bool no_color) {
  if (no_color || !has_colors || colors < 8) return TerminalColours::kMonochrome;
  if (colors >= 16 && color_pairs >= PairCount(TerminalColours::kSixteen)) {
    return TerminalColours::kSixteen;
  }
  if (color_pairs >= PairCount(TerminalColours::kEight)) return TerminalColours::kEight;
  return TerminalColours::kMonochrome;
}

int CursesColour(int pc_colour) {
  return kCursesOfPc[pc_colour & 7];
}

int PairCount(TerminalColours colours) {
  if (colours == TerminalColours::kMonochrome) return 1;
  return 8 * ForegroundsPerBackground(colours);
}

// A pair number is background * foregrounds + (foreground XOR 7): light grey
// (curses 7) on black lands on pair 0.
PairColours ColoursOfPair(int pair, TerminalColours colours) {
  int per_background = ForegroundsPerBackground(colours);
  return {(pair % per_background) ^ 7, pair / per_background};
}

CellStyle StyleForAttribute(uint8_t attr, TerminalColours colours) {
  CellStyle style;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  style.blink = (attr & 0x80) != 0;
  bool bright = (fg & 0x08) != 0;
  if (colours == TerminalColours::kMonochrome) {
    // As the monochrome adapter shows attributes: no foreground and no
    // background hides the cell, any background is reverse video, colour 1
    // on black is underlined, bit 3 is intensity.
    style.invisible = (attr & 0x77) == 0;
    style.reverse = bg != 0;
    style.underline = bg == 0 && (fg & 7) == 1;
    style.bold = bright;
    return style;
  }
  int curses_fg = CursesColour(fg);
  if (colours == TerminalColours::kSixteen) {
    if (bright) curses_fg += 8;
  } else {
    style.bold = bright;
  }
  style.pair = CursesColour(bg) * ForegroundsPerBackground(colours) + (curses_fg ^ 7);
  return style;
}

}  // namespace con

// How a PC text attribute (foreground bits 0-3, background 4-6, blink bit 7)
// is shown on a curses terminal: a colour pair from one fixed table plus
// video attributes, or video attributes alone on a monochrome display.
#pragma once

#include <cstdint>

namespace con {

enum class TerminalColours {
  kMonochrome,  // no colours: reverse, bold, underline and blink only
  kEight,       // 8 colours: bright foregrounds drawn bold
  kSixteen,     // 16 colours: bright foregrounds are colours 8-15
};

// What the terminal can do: colour count and colour pairs as curses reports
// them, and whether the user asked for no colour (NO_COLOR).
TerminalColours ChooseTerminalColours(bool has_colors, int colors, int color_pairs, bool no_color);

// The curses colour number of a PC colour 0-7 (the PC orders blue, green,
// cyan, red, magenta, brown, grey; curses red, green, yellow, blue, ...).
int CursesColour(int pc_colour);

struct CellStyle {
  int pair = 0;  // colour pair number, 0 on a monochrome display
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool invisible = false;  // draw a blank: the monochrome adapter hides the cell
};

CellStyle StyleForAttribute(uint8_t attr, TerminalColours colours);

// The fixed pair table: pair 0 is light grey on black (the terminal's
// default pair, set with assume_default_colors), every other foreground and
// background combination has its own number below PairCount().
int PairCount(TerminalColours colours);
struct PairColours {
  int foreground;  // curses colour numbers
  int background;
};
PairColours ColoursOfPair(int pair, TerminalColours colours);

}  // namespace con

// PC text attributes on a curses terminal: colour pairs, bright foregrounds,
// blink, and the monochrome rendering.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#define NCURSES_NOMACROS
#include <ncursesw/curses.h>

#include "platform/terminal_colours.h"

namespace {

using con::CellStyle;
using con::TerminalColours;

// Turns PC attribute bytes into curses terms and checks the result against tables and by walking
// all 256 attributes. ChooseTerminalColours settles a depth from what the terminal offers.
// StyleForAttribute then gives a pair number and video flags for that depth, and ColoursOfPair
// turns the pair number back into two curses colours, so the mapping can be checked in both
// directions. No test starts a curses screen or shares state with another, so they may run in any
// order.
TEST(TerminalColoursTest, PcColourOrderInCurses) {
  // The PC has blue in bit 0 and red in bit 2, curses the reverse: PC 1 must give COLOR_BLUE,
  // which is 4, and PC 4 COLOR_RED, which is 1. Black, green, magenta and white have the same
  // number in both.
  const int expected[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(con::CursesColour(pc), expected[pc]) << pc;
}

TEST(TerminalColoursTest, WhatTheTerminalOffersPicksTheRendering) {
  struct Case {
    bool has_colors;
    int colors, pairs;
    bool no_color;
    TerminalColours expected;
  };
  // Eight foregrounds on eight backgrounds take 64 pairs, so 63 is one too few for colour at all.
  const Case cases[] = {
      {true, 256, 65536, false, TerminalColours::kSixteen},
      {true, 16, 256, false, TerminalColours::kSixteen},
      {true, 16, 64, false, TerminalColours::kEight},  // too few pairs for 16 foregrounds
      {true, 8, 64, false, TerminalColours::kEight},
      {true, 8, 63, false, TerminalColours::kMonochrome},
      {true, 256, 65536, true, TerminalColours::kMonochrome},  // NO_COLOR
      {false, 0, 0, false, TerminalColours::kMonochrome},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(con::ChooseTerminalColours(c.has_colors, c.colors, c.pairs, c.no_color), c.expected)
        << c.colors << " colours, " << c.pairs << " pairs, no_color " << c.no_color;
  }
}

// Every attribute maps to a pair whose colours are the attribute's own, the
// pairs stay inside the table, and grey on black is the default pair 0.
TEST(TerminalColoursTest, EveryAttributeGetsItsOwnColoursFromTheTable) {
  for (TerminalColours depth : {TerminalColours::kEight, TerminalColours::kSixteen}) {
    // Holds pair and bold together: with eight colours, 0Ch and 04h share a pair and differ only
    // in bold.
    std::set<std::pair<int, int>> seen_pairs;
    for (int attr = 0; attr < 256; ++attr) {
      CellStyle style = con::StyleForAttribute(static_cast<uint8_t>(attr), depth);
      ASSERT_GE(style.pair, 0);
      ASSERT_LT(style.pair, con::PairCount(depth));
      con::PairColours colours = con::ColoursOfPair(style.pair, depth);
      int fg = attr & 0x0F;
      int expected_fg = con::CursesColour(fg);
      // For 1Ch the foreground is 12, light red: curses red 1 plus 8 is 9 with sixteen colours,
      // but plain 1 with bold set when there are eight. The background is blue, 4, in both.
      if (depth == TerminalColours::kSixteen && fg >= 8) expected_fg += 8;
      EXPECT_EQ(colours.foreground, expected_fg) << std::hex << attr;
      // Bit 7 is blink and no part of the background, hence the mask of 7.
      EXPECT_EQ(colours.background, con::CursesColour((attr >> 4) & 7)) << std::hex << attr;
      EXPECT_EQ(style.bold, depth == TerminalColours::kEight && fg >= 8) << std::hex << attr;
      EXPECT_EQ(style.blink, (attr & 0x80) != 0) << std::hex << attr;
      EXPECT_FALSE(style.reverse || style.underline || style.invisible);
      seen_pairs.insert({style.pair, style.bold});
    }
    EXPECT_EQ(seen_pairs.size(), 128u);  // 16 foregrounds x 8 backgrounds, all distinct
  }
  EXPECT_EQ(con::StyleForAttribute(0x07, TerminalColours::kSixteen).pair, 0);
  EXPECT_EQ(con::StyleForAttribute(0x07, TerminalColours::kEight).pair, 0);
  EXPECT_EQ(con::PairCount(TerminalColours::kEight), 64);
}

TEST(TerminalColoursTest, MonochromeShowsAttributesAsVideoModes) {
  struct Case {
    uint8_t attr;
    bool bold, blink, reverse, underline, invisible;
  };
  // The pair is 0 throughout, so the flags alone must tell attributes apart. 88h sets three at
  // once: bit 7 blinks, bit 3 is bold, and the colours left are black on black, which is
  // invisible.
  const Case cases[] = {
      {0x07, false, false, false, false, false},  // normal video
      {0x0F, true, false, false, false, false},   // high video
      {0x60, false, false, true, false, false},   // values and hot letters
      {0x70, false, false, true, false, false},
      {0x01, false, false, false, true, false},
      {0x09, true, false, false, true, false},
      {0x8E, true, true, false, false, false},  // attention on black
      {0x00, false, false, false, false, true},
      {0x88, true, true, false, false, true},
  };
  for (const Case& c : cases) {
    CellStyle s = con::StyleForAttribute(c.attr, TerminalColours::kMonochrome);
    // Widened to int because a uint8_t would be streamed as a character.
    EXPECT_EQ(s.pair, 0) << std::hex << int{c.attr};
    EXPECT_EQ(s.bold, c.bold) << std::hex << int{c.attr};
    EXPECT_EQ(s.blink, c.blink) << std::hex << int{c.attr};
    EXPECT_EQ(s.reverse, c.reverse) << std::hex << int{c.attr};
    EXPECT_EQ(s.underline, c.underline) << std::hex << int{c.attr};
    EXPECT_EQ(s.invisible, c.invisible) << std::hex << int{c.attr};
  }
}

}  // namespace

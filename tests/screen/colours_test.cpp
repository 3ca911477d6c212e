// Colour roles in colour and monochrome, and the attribute rules under them.
#include "screen/colours.h"

#include <gtest/gtest.h>

#include "platform/virtual_console.h"

namespace {

using screen::ColourRole;

struct RoleCase {
  ColourRole role;
  const char* name;
  uint8_t colour;        // whatever stood before
  uint8_t mono_from_07;  // monochrome, with 07h (normal video) in force
  uint8_t mono_from_60;  // monochrome, with 60h (the value colours) in force
};

// Monochrome: normal video restores the startup attribute 07h, high video
// sets bit 3, low video clears it, the value and hot-letter colours are 0 on
// 6, and attention is blinking 14 on the background in force.
constexpr RoleCase kRoleCases[] = {
    {ColourRole::kNormal, "normal", 0x0F, 0x07, 0x07},
    {ColourRole::kHeading, "heading", 0x0C, 0x07, 0x07},
    {ColourRole::kTitle, "title", 0x0E, 0x07, 0x07},
    {ColourRole::kLabel, "label", 0x0A, 0x07, 0x07},
    {ColourRole::kPanelLabel, "panel label", 0x0A, 0x0F, 0x68},
    {ColourRole::kValue, "value", 0x70, 0x60, 0x60},
    {ColourRole::kHotLetter, "hot letter", 0x6E, 0x60, 0x60},
    {ColourRole::kClearing, "clearing", 0x0E, 0x07, 0x60},
    {ColourRole::kAttention, "attention", 0xF4, 0x8E, 0xEE},
};

TEST(ColoursTest, EveryRoleInColourAndMonochrome) {
  for (const RoleCase& rc : kRoleCases) {
    SCOPED_TRACE(rc.name);
    con::VirtualConsole c;
    screen::ScreenState colour;
    for (uint8_t before : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x60}}) {
      c.SetTextAttr(before);
      screen::SelectColours(c, colour, rc.role);
      EXPECT_EQ(c.TextAttr(), rc.colour);
    }
    screen::ScreenState mono;
    mono.colour = false;
    c.SetTextAttr(0x07);
    screen::SelectColours(c, mono, rc.role);
    EXPECT_EQ(c.TextAttr(), rc.mono_from_07);
    c.SetTextAttr(0x60);
    screen::SelectColours(c, mono, rc.role);
    EXPECT_EQ(c.TextAttr(), rc.mono_from_60);
  }
}

TEST(ColoursTest, MonochromeClearingAfterPanelLabelDropsTheHighBit) {
  con::VirtualConsole c;
  screen::ScreenState mono;
  mono.colour = false;
  screen::SelectColours(c, mono, ColourRole::kPanelLabel);
  EXPECT_EQ(c.TextAttr(), 0x0F);
  screen::SelectColours(c, mono, ColourRole::kClearing);
  EXPECT_EQ(c.TextAttr(), 0x07);
}

TEST(ColoursTest, AttributeRules) {
  con::VirtualConsole c;
  c.SetTextAttr(0xF4);
  screen::SetForeground(c, 10);  // blink goes, background stays
  EXPECT_EQ(c.TextAttr(), 0x7A);
  screen::SetForeground(c, 16 + 12);  // above 15: low four bits plus blink
  EXPECT_EQ(c.TextAttr(), 0xFC);
  screen::SetBackground(c, 14);  // only the low three bits
  EXPECT_EQ(c.TextAttr(), 0xEC);
  screen::SetBackground(c, 0);  // foreground and blink stay
  EXPECT_EQ(c.TextAttr(), 0x8C);
  screen::HighVideo(c);
  EXPECT_EQ(c.TextAttr(), 0x8C);
  screen::LowVideo(c);
  EXPECT_EQ(c.TextAttr(), 0x84);
  screen::HighVideo(c);
  EXPECT_EQ(c.TextAttr(), 0x8C);
  screen::NormalVideo(c);
  EXPECT_EQ(c.TextAttr(), c.StartupAttr());
}

}  // namespace

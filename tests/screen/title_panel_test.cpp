// The title panel, cell for cell, in colour and monochrome; long directories,
// odd free shares, and the panel drawn from the real current directory.
#include "screen/title_panel.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/dos_files.h"
#include "platform/virtual_console.h"
#include "tests/support/screen_dump.h"

namespace {

using screen_dump::AttrLetter;
using screen_dump::ScreenIs;

const std::string kDoubleLine(80, '\xCD');

screen::DriveFacts Drive(std::string dir, uint64_t free_bytes, uint64_t total_bytes) {
  return screen::DriveFacts{std::move(dir), dos::DiskSpace{free_bytes, total_bytes}};
}

// A screen with something on every cell, so that what is not drawn shows.
con::VirtualConsole Scribbled() {
  con::VirtualConsole c;
  c.SetTextAttr(0x1F);
  c.Write(std::string(80 * 24, 'x'));
  return c;
}

// h, H: the version and the rest of row 1; l: labels; v: values; x: the
// scribble. In monochrome: m normal video, L and W the two high videos, V the
// values.
constexpr AttrLetter kPanelAttrs[] = {{'h', 0x0E}, {'H', 0x0C}, {'l', 0x0A},
                                      {'v', 0x70}, {'x', 0x1F}, {'m', 0x07},
                                      {'L', 0x0F}, {'V', 0x60}, {'W', 0x68}};

// Rows 1 and 2 drawn, row 3 not written, rows 4-7 left alone and row 8
// cleared in the panel-label colours.
TEST(TitlePanelTest, ColourPanel) {
  con::VirtualConsole c = Scribbled();
  screen::ScreenState state;
  screen::DrawTitlePanel(c, state, "POSTROLL\\POSTROLL", Drive("/work/data", 453, 1000));
  EXPECT_TRUE(ScreenIs(c, {.first_row = 1,
                           .text = R"(
Tabrack PostRoll Ver.: 1.01═══════MAIL LIST═════════════════════════════════════
Address File Name: /work/data\POSTROLL\POSTROLL.DAT        Drive / is 45.3% free
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx

)",
                           .attrs = R"(
hhhhhhhhhhhhhhhhhhhhhhhhhhhH
lllllllllllllllllllvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvlllllllvllllvvvvvl
x
x
x
x
x
l
)",
                           .legend = kPanelAttrs}));
}

// In monochrome the panel labels are high video of the attribute in force:
// after the value colours (60h) that is 68h.
TEST(TitlePanelTest, MonochromePanel) {
  con::VirtualConsole c = Scribbled();
  screen::ScreenState state;
  state.colour = false;
  screen::DrawTitlePanel(c, state, "POSTROLL\\CLUBMEMB", Drive("/srv/lists", 1, 8));
  EXPECT_TRUE(ScreenIs(c, {.first_row = 1,
                           .text = R"(
Tabrack PostRoll Ver.: 1.01═══════MAIL LIST═════════════════════════════════════
Address File Name: /srv/lists\POSTROLL\CLUBMEMB.DAT        Drive / is 12.5% free
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx

)",
                           .attrs = R"(
m
LLLLLLLLLLLLLLLLLLLVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVVWWWWWWWVWWWWVVVVVW
x
x
x
x
x
L
)",
                           .legend = kPanelAttrs}));  // row 8: high video of the normal video
}

TEST(TitlePanelTest, FreeShareForms) {
  struct Case {
    uint64_t free_bytes, total_bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, 1000, "0.0"}, {5, 100, "5.0"}, {9995, 10000, "100.0"}, {1, 3, "33.3"}, {7, 0, "0.0"},
  };
  for (const Case& tc : cases) {
    EXPECT_EQ(screen::FreeShareText(dos::DiskSpace{tc.free_bytes, tc.total_bytes}), tc.text);
  }
}

// A wholly free drive makes the row one cell too long: it is cut at column
// 80 instead of running onto row 3.
TEST(TitlePanelTest, FullShareStaysOnRowTwo) {
  con::VirtualConsole c = Scribbled();
  screen::ScreenState state;
  screen::DrawTitlePanel(c, state, "POSTROLL\\POSTROLL", Drive("/d", 10, 10));
  EXPECT_EQ(c.TextAt(2, 59, 80), " Drive / is 100.0% fre");
  EXPECT_EQ(c.RowText(3), std::string(80, 'x'));
}

// A directory too long for the room before the drive part loses its front,
// so that the list's file name stays readable.
TEST(TitlePanelTest, LongDirectoryIsCutAtTheFront) {
  con::VirtualConsole c = Scribbled();
  screen::ScreenState state;
  screen::DrawTitlePanel(c, state, "POSTROLL\\POSTROLL",
                         Drive("/home/somebody/mailing/lists/2024", 1, 2));
  EXPECT_EQ(c.TextAt(2, 20, 58), "...ing/lists/2024\\POSTROLL\\POSTROLL.DAT");
  EXPECT_EQ(c.TextAt(2, 59, 66), " Drive /");
  EXPECT_EQ(c.RowText(1).substr(0, 27), "Tabrack PostRoll Ver.: 1.01");
  EXPECT_EQ(c.RowText(3), std::string(80, 'x'));
}

TEST(TitlePanelTest, UsesTheCurrentDirectory) {
  char dir_template[] = "/tmp/trXXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  std::string old = dos::CurrentDir();
  ASSERT_EQ(::chdir(dir_template), 0);
  con::VirtualConsole c;
  screen::ScreenState state;
  screen::DrawTitlePanel(c, state, "POSTROLL\\POSTROLL");
  std::string dir = dos::CurrentDir();
  ASSERT_EQ(::chdir(old.c_str()), 0);
  ::rmdir(dir_template);

  std::string file = dir + "\\POSTROLL\\POSTROLL.DAT";
  EXPECT_EQ(c.TextAt(2, 20, 19 + static_cast<int>(file.size())), file);
  EXPECT_EQ(c.TextAt(2, 59, 70), " Drive / is ");
  EXPECT_EQ(c.At(c.RowText(2).rfind(" free"), 2).ch, '%');
}

}  // namespace

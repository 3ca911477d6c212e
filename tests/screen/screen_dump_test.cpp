// The whole-screen expectation itself: what it accepts, and that its message
// names the row, the column and both sides of what differs.
#include "tests/support/screen_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_console.h"

namespace {

using screen_dump::AttrLetter;
using screen_dump::ScreenIs;

constexpr AttrLetter kLegend[] = {{'n', 0x07}, {'h', 0x6E}};

// Row 2 holds "╔ab" with the b in 6Eh; the rest is blank in 07h.
con::VirtualConsole Drawn() {
  con::VirtualConsole c;
  c.SetTextAttr(0x07);
  c.ClrScr();
  c.GotoXY(1, 2);
  c.Write(
      "\xC9"
      "a");
  c.SetTextAttr(0x6E);
  c.Write("b");
  return c;
}

TEST(ScreenDumpTest, AcceptsTheScreenAndExplainsEachDifference) {
  struct Case {
    const char* text;
    const char* attrs;
    const char* message;  // part of the failure message; empty when it matches
  };
  const Case cases[] = {
      {"\n\n╔ab\n", "\nn\nnnhn\nn\n", ""},  // a raw string's first line end is ignored
      {" \n╔ab", "n\n??hn", ""},            // '?' takes any attribute
      {"", "n\nnnhn", ""},                  // the text left out
      {"\n\n╔ax", "", "row 2 text, column 3:\n  expected |╔ax"},
      {"\n\n╔ab\nz", "", "row 3 text, column 1:"},
      {"", "n\nnnn", "row 2 attributes, column 3 (expected 07h, actual 6Eh):"},
      {"", "n\nh", "row 2 attributes, column 1 (expected 6Eh, actual 07h) and 78 more:"},
      {"", "n\nnnq", "attribute letter 'q' is not in the legend"},
  };
  con::VirtualConsole c = Drawn();
  for (const Case& tc : cases) {
    ::testing::AssertionResult result =
        ScreenIs(c, {.first_row = 1, .text = tc.text, .attrs = tc.attrs, .legend = kLegend});
    std::string message = result.message();
    if (*tc.message == '\0') {
      EXPECT_TRUE(result) << tc.text << tc.attrs;
    } else {
      EXPECT_FALSE(result) << tc.text << tc.attrs;
      EXPECT_NE(message.find(tc.message), std::string::npos) << message;
      // The rows as they are follow, ready to paste into the test.
      EXPECT_NE(message.find("as they are:\n\n╔ab\n"), std::string::npos) << message;
    }
  }
}

TEST(ScreenDumpTest, RowsMustStayOnTheScreen) {
  con::VirtualConsole c = Drawn();
  EXPECT_FALSE(ScreenIs(c, {.first_row = 25, .text = "a\nb"}));
  EXPECT_TRUE(ScreenIs(c, {.first_row = 25, .text = ""}));
}

}  // namespace

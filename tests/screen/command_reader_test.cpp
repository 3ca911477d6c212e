// The shared command reader: keys upper-cased, extended keys with their scan
// code, clicks by the key-bar table, and each mouse rule as a screen sets it.
#include "screen/command_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/virtual_console.h"
#include "screen/mouse.h"

namespace {

using screen::Command;
using screen::MouseAnswer;

// On the kMenu frame, cell 2 covers mouse columns 10 to 18 and rows 20 to 22. A click at 12,21
// therefore answers 'A' and one at 5,5 hits nothing; the mouse cases below depend on both.
constexpr screen::KeyCell kCells[] = {
    {2, screen::CellPart::kWhole, 'A', {"{A}dd"}},
};
constexpr screen::KeyBar kBar{screen::KeyBarFrame::kMenu, kCells};

// The mouse state is new and reset on each call, so no earlier click carries over. The console is
// the caller's and keeps its unread keys, which lets one script serve several calls.
Command Read(con::VirtualConsole& c, const screen::MouseRules& rules) {
  screen::MouseState mouse;
  screen::ResetMouse(c, mouse);
  return screen::ReadCommand(c, mouse, kBar, rules);
}

TEST(CommandReaderTest, KeysAndExtendedKeys) {
  const screen::MouseRules rules{MouseAnswer::kShowAgain, MouseAnswer::kShowAgain,
                                 MouseAnswer::kShowAgain};
  con::VirtualConsole c;
  c.PushText("aZ\x1B");
  c.PushExtended(con::scan::kF1);
  for (int key : {int{'A'}, int{'Z'}, 0x1B}) {
    Command got = Read(c, rules);
    EXPECT_EQ(got.kind, Command::Kind::kKey);
    EXPECT_EQ(got.code, key);
  }
  Command got = Read(c, rules);
  // The kind must be checked as well as the code: F1's scan code 3Bh is also the character code of
  // a semicolon.
  EXPECT_EQ(got.kind, Command::Kind::kExtended);
  EXPECT_EQ(got.code, con::scan::kF1);
  EXPECT_EQ(c.PendingInput(), 0u);
}

// A lone 0 leaves only where the screen says so; elsewhere the next key is
// its scan code.
TEST(CommandReaderTest, ALoneZero) {
  screen::MouseRules rules{MouseAnswer::kShowAgain, MouseAnswer::kShowAgain,
                           MouseAnswer::kShowAgain, true};
  con::VirtualConsole c;
  c.PushKey(0);
  c.PushMouse(0, 0, 0);  // no key follows
  EXPECT_EQ(Read(c, rules).kind, Command::Kind::kLeave);
  rules.lone_zero_leaves = false;
  c.PushKey(0);
  // Pushed as a plain key, yet taken as the scan code of the 0 before it. It stays a small x,
  // since upper-casing applies to characters and not to scan codes.
  c.PushKey('x');
  Command got = Read(c, rules);
  EXPECT_EQ(got.kind, Command::Kind::kExtended);
  EXPECT_EQ(got.code, 'x');
}

TEST(CommandReaderTest, EveryMouseRule) {
  struct Case {
    int buttons, col, row;
    screen::MouseRules rules;
    Command::Kind kind;
    int code;
  };
  constexpr MouseAnswer kAgain = MouseAnswer::kShowAgain;
  constexpr MouseAnswer kLeave = MouseAnswer::kLeave;
  constexpr MouseAnswer kClick = MouseAnswer::kAsClick;
  // The first rule answers buttons 2, the second buttons 3, and the third a click that hits no
  // cell. Buttons 1 goes straight to the cell lookup; kAsClick sends the others there too, so the
  // last case misses at 5,5 and falls to the third rule, kLeave.
  const Case cases[] = {
      {1, 12, 21, {kAgain, kAgain, kAgain}, Command::Kind::kKey, 'A'},
      {1, 5, 5, {kAgain, kAgain, kAgain}, Command::Kind::kShowAgain, 0},
      {1, 5, 5, {kAgain, kAgain, kLeave}, Command::Kind::kLeave, 0},
      {2, 12, 21, {kAgain, kLeave, kLeave}, Command::Kind::kShowAgain, 0},
      {2, 12, 21, {kLeave, kAgain, kAgain}, Command::Kind::kLeave, 0},
      {2, 12, 21, {kClick, kAgain, kAgain}, Command::Kind::kKey, 'A'},
      {3, 12, 21, {kAgain, kAgain, kLeave}, Command::Kind::kShowAgain, 0},
      {3, 12, 21, {kAgain, kLeave, kAgain}, Command::Kind::kLeave, 0},
      {3, 12, 21, {kAgain, kClick, kAgain}, Command::Kind::kKey, 'A'},
      {3, 5, 5, {kAgain, kClick, kLeave}, Command::Kind::kLeave, 0},  // a miss
  };
  for (const Case& tc : cases) {
    con::VirtualConsole c;
    c.PushClick(tc.col, tc.row, tc.buttons);
    Command got = Read(c, tc.rules);
    EXPECT_EQ(got.kind, tc.kind) << tc.buttons << " at " << tc.col << "," << tc.row;
    EXPECT_EQ(got.code, tc.code) << tc.buttons << " at " << tc.col << "," << tc.row;
  }
}

}  // namespace

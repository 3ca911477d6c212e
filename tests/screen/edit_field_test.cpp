// The field editor: key sequences and how they end, then what it draws on the
// field and the hint line, and TrimBlanks.
#include "screen/edit_field.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/virtual_console.h"
#include "screen/keyboard.h"
#include "tests/screen/cell_checks.h"

namespace {

using cell_checks::AttrRun;
namespace scan = con::scan;

// Keys of a script: a byte, or Ext(scan code) for 0 followed by the code.
constexpr int Ext(int scan_code) {
  // Bit 8 lies above any byte value, so an extended key cannot be mistaken for a character: F2
  // (3Ch) becomes 13Ch, while a plain 3Ch stays '<'. Push looks at this bit and masks it off
  // again.
  return 0x100 | scan_code;
}

// Queues keys behind the input already waiting, so calls add up. The paste test relies on this: it
// calls Push, then PushPaste, then Push again to get typed, pasted and typed input in that order.
void Push(con::VirtualConsole& c, const std::vector<int>& keys) {
  for (int k : keys) {
    // Only bit 8 marks an extended key. High characters such as A9h or FFh, used in the
    // ignored-keys case, lie below it and so go in as ordinary bytes.
    if (k & 0x100) {
      c.PushExtended(k & 0xFF);
    } else {
      c.PushKey(k);
    }
  }
}

// Meant for ASCII text. Where char is signed, a byte of 80h or more would turn into a negative int
// with bit 8 set, and Push would send it as a scan code; scripts with such letters list them as
// ints, for example 0x82.
std::vector<int> Chars(std::string_view text) {
  return std::vector<int>(text.begin(), text.end());
}

// kF2 to kF7 must stay next to each other and in this order, because FlagOf reaches them by adding
// go_to to kF2.
enum class Flag { kNone, kFinished, kPrevious, kF2, kF3, kF4, kF5, kF6, kF7, kCancel };

// Folds the exit kind and, for a goto key, its target into one value, so that a table row can
// state the outcome in a single column. Only kGoto leaves the switch; the other exits return
// directly.
Flag FlagOf(const screen::FieldEnd& end) {
  switch (end.exit) {
    case screen::FieldExit::kNext:
      return Flag::kNone;
    case screen::FieldExit::kFinished:
      return Flag::kFinished;
    case screen::FieldExit::kPrevious:
      return Flag::kPrevious;
    case screen::FieldExit::kCancel:
      return Flag::kCancel;
    case screen::FieldExit::kGoto:
      break;
  }
  // The range is checked before the cast because a larger number would land on an unrelated flag:
  // go_to 6 would give kCancel. These are EXPECT checks since the fatal ASSERT forms cannot be
  // used in a function that returns a value; after a failure the cast still runs, but the test is
  // already marked as failed.
  EXPECT_GE(end.go_to, 0);
  EXPECT_LE(end.go_to, 5);
  return static_cast<Flag>(static_cast<int>(Flag::kF2) + end.go_to);
}

struct EditCase {
  const char* name;
  std::string initial;
  int width;
  bool upper_case;
  std::vector<int> keys;  // all of them are read, and no more
  // The code the editor reports as the ending key: the character itself, or the scan code of an
  // extended key, such as 3Ch for F2. A field that ends because it is full reports 0Dh though no
  // Enter was typed.
  int ending;
  std::string text;
  Flag flag;
};

// Must stand above kCases, which copies it while being initialised. Within one source file such
// objects are initialised in the order they are defined, so a later k25 would still be empty at
// that point.
const std::string k25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";

// Some rows have no Enter in their script because the field ends by itself: a character typed into
// the last cell, or Right or End in a full field. To follow a longer one, take "abcd" with End,
// Backspace, Backspace, Left, Backspace: the text shrinks to "abc" and "ab", the cursor steps back
// to between a and b, and the last Backspace removes the a, which leaves "b".
const EditCase kCases[] = {
    {"width 1 ends on one character", "", 1, true, {'x'}, 0x0D, "X", Flag::kNone},
    {"25 letters fill a field of 25", "", 25, false, Chars(k25), 0x0D, k25, Flag::kNone},
    {"insert in a full field drops the last character",
     k25,
     25,
     false,
     {Ext(scan::kIns), 'z', '\r'},
     0x0D,
     "z" + k25.substr(0, 24),
     Flag::kNone},
    {"Ctrl+V switches insert mode too",
     "ac",
     10,
     false,
     {Ext(scan::kRight), 0x16, 'b', '\t'},
     0x09,
     "abc",
     Flag::kNone},
    {"Backspace at the first cell does nothing",
     "abc",
     10,
     false,
     {0x08, '\r'},
     0x0D,
     "abc",
     Flag::kNone},
    {"Left and Ctrl+S at the first cell do nothing",
     "abc",
     10,
     false,
     {Ext(scan::kLeft), 0x13, 'X', '\r'},
     0x0D,
     "Xbc",
     Flag::kNone},
    {"Backspace deletes before the cursor",
     "abcd",
     10,
     false,
     {Ext(scan::kEnd), 0x08, 0x08, Ext(scan::kLeft), 0x08, '\r'},
     0x0D,
     "b",
     Flag::kNone},
    {"Del after the end deletes nothing",
     "abc",
     10,
     false,
     {Ext(scan::kEnd), Ext(scan::kDel), '\r'},
     0x0D,
     "abc",
     Flag::kNone},
    {"Del and Ctrl+G delete under the cursor",
     "abcd",
     10,
     false,
     {Ext(scan::kRight), Ext(scan::kDel), 0x07, '\r'},
     0x0D,
     "ad",
     Flag::kNone},
    {"Home then a letter overwrites the first cell",
     "abc",
     10,
     false,
     {Ext(scan::kEnd), Ext(scan::kHome), 'S', '\r'},
     0x0D,
     "Sbc",
     Flag::kNone},
    {"Home then a letter in insert mode",
     "abc",
     10,
     false,
     {Ext(scan::kIns), Ext(scan::kEnd), Ext(scan::kHome), 'S', '\r'},
     0x0D,
     "Sabc",
     Flag::kNone},
    {"typing after the end appends",
     "ab",
     10,
     false,
     {Ext(scan::kEnd), 'c', 'd', '\r'},
     0x0D,
     "abcd",
     Flag::kNone},
    {"Right stops at the end of the text",
     "ab",
     10,
     false,
     {Ext(scan::kRight), Ext(scan::kRight), 0x04, Ext(scan::kRight), 'c', '\r'},
     0x0D,
     "abc",
     Flag::kNone},
    {"Right on the last character of a full field ends it",
     "abc",
     3,
     false,
     {Ext(scan::kRight), Ext(scan::kRight), Ext(scan::kRight)},
     0x0D,
     "abc",
     Flag::kNone},
    {"End in a full field ends it", "abc", 3, false, {Ext(scan::kEnd)}, 0x0D, "abc", Flag::kNone},
    {"ignored keys type nothing",
     "ab",
     10,
     false,
     {Ext(scan::kF1), Ext(scan::kF10), Ext(scan::kF8), Ext(scan::kUp), Ext(scan::kDown),
      Ext(scan::kPgUp), Ext(scan::kPgDn), Ext(0x1E), '"', 0x01, 0x0A, 0xA9, 0xE1, 0xFF,
      Ext(scan::kEnd), '!', '\r'},
     0x0D,
     "ab!",
     Flag::kNone},
    {"code-page letters up to A8h can be typed",
     "",
     10,
     false,
     {0x82, 0x81, 0xA4, 0xA8, '\r'},
     0x0D,
     "\x82\x81\xA4\xA8",
     Flag::kNone},
    {"upper-case option", "", 10, true, {'a', 'z', '1', 0x82, '\r'}, 0x0D, "AZ1\x82", Flag::kNone},
    {"without it letters keep their case",
     "",
     10,
     false,
     {'a', 'Z', '\r'},
     0x0D,
     "aZ",
     Flag::kNone},
    {"TAB", "abc", 10, false, {'\t'}, 0x09, "abc", Flag::kNone},
    {"Esc keeps the change", "abc", 10, false, {'X', 0x1B}, 0x1B, "Xbc", Flag::kFinished},
    {"Shift+TAB keeps the change",
     "abc",
     10,
     false,
     {'Y', Ext(scan::kShiftTab)},
     0x0F,
     "Ybc",
     Flag::kPrevious},
    {"F2", "", 10, false, {'a', Ext(scan::kF2)}, 0x3C, "a", Flag::kF2},
    {"F3", "", 10, false, {Ext(scan::kF3)}, 0x3D, "", Flag::kF3},
    {"F4", "", 10, false, {Ext(scan::kF4)}, 0x3E, "", Flag::kF4},
    {"F5", "", 10, false, {Ext(scan::kF5)}, 0x3F, "", Flag::kF5},
    {"F6", "", 10, false, {Ext(scan::kF6)}, 0x40, "", Flag::kF6},
    {"F7", "", 10, false, {Ext(scan::kF7)}, 0x41, "", Flag::kF7},
    {"a text longer than the width is cut to it",
     "abcdef",
     4,
     false,
     {'\r'},
     0x0D,
     "abcd",
     Flag::kNone},
};

TEST(EditFieldTest, KeySequencesAndOutcomes) {
  for (const EditCase& tc : kCases) {
    SCOPED_TRACE(tc.name);
    con::VirtualConsole c;
    screen::ScreenState state;
    // 60 is more than any width in the table, so it is the width argument that limits the text:
    // "abcdef" in a field of 4 comes back as "abcd".
    CountedString<60> field(tc.initial);
    Push(c, tc.keys);
    screen::FieldEnd end =
        screen::EditField(c, state, field, tc.width, 11, 1, tc.upper_case, false);
    EXPECT_EQ(end.key, tc.ending);
    EXPECT_EQ(field.Str(), tc.text);
    EXPECT_EQ(FlagOf(end), tc.flag);
    // Together with the normal return this pins the exact number of keys read. Keys left over
    // would be counted here, and an editor that wanted one more would throw ScriptExhausted out of
    // the call and fail the test.
    EXPECT_EQ(c.PendingInput(), 0u);
    EXPECT_FALSE(c.CursorVisible());
  }
}

// No key is queued, so the editor draws everything, asks for its first key and throws. The screen
// is then checked as the user would see it before typing.
TEST(EditFieldTest, DrawsTheModeTheHintsAndTheField) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "mono");
    con::VirtualConsole c;
    screen::ScreenState state;
    state.colour = colour;
    CountedString<25> field("Allen");
    // Starts as the opposite of what is expected, so the test also fails if the handler is never
    // called.
    bool cursor_shown = false;
    uint8_t cursor_start = 0;
    // Cursor visibility and shape are taken inside the handler, while the editor waits. Afterwards
    // would be too late to rely on, because leaving the field can change them: a normal ending
    // hides the cursor.
    c.OnExhausted([&] {
      cursor_shown = c.CursorVisible();
      cursor_start = c.CursorStart();
    });
    EXPECT_THROW(screen::EditField(c, state, field, 25, 48, 1, false, true), con::ScriptExhausted);
    // The same attributes that colours_test.cpp expects for the heading and value roles, so a
    // change to those roles has to be made in both places.
    uint8_t heading = colour ? 0x0C : 0x07;
    uint8_t value = colour ? 0x70 : 0x60;
    // The hint line is work-area row 15, screen row 18.
    EXPECT_EQ(c.TextAt(18, 2, 12), "[OVERWRITE]");
    // AttrRun and TextAt take the row first and then the first and last column, both included:
    // columns 2 to 12 are the 11 characters of "[OVERWRITE]". At, further down, takes the column
    // first.
    EXPECT_TRUE(AttrRun(c, 18, 2, 12, heading));
    EXPECT_EQ(c.TextAt(18, 15, 28), "TAB-Next Field");
    EXPECT_TRUE(AttrRun(c, 18, 15, 28, value));
    EXPECT_EQ(c.TextAt(18, 29, 50), std::string(22, ' '));  // column 30 is the caller's
    EXPECT_EQ(c.TextAt(18, 51, 62), "Esc-Finished");
    EXPECT_TRUE(AttrRun(c, 18, 51, 62, value));
    // The field starts at column 48 and is 25 cells wide, so it ends at 72: five letters and 20
    // underlines. Row 1 in the call is a work-area row and appears on screen row 4, the same
    // offset of three as for the hint line.
    EXPECT_EQ(c.TextAt(4, 48, 72), "Allen" + std::string(20, '_'));
    EXPECT_TRUE(AttrRun(c, 4, 48, 72, value));
    EXPECT_EQ(c.At(73, 4).ch, ' ');
    EXPECT_EQ(c.CursorCol(), 48);
    EXPECT_EQ(c.CursorRow(), 4);
    EXPECT_TRUE(cursor_shown);
    EXPECT_EQ(cursor_start, colour ? 6 : 12);
  }
}

// Columns 2 to 12 are left out because the mode indicator has its place there.
TEST(EditFieldTest, WithoutHintsTheHintCellsStayUntouched) {
  con::VirtualConsole c;
  screen::ScreenState state;
  CountedString<25> field;
  EXPECT_THROW(screen::EditField(c, state, field, 25, 11, 1, false, false), con::ScriptExhausted);
  EXPECT_EQ(c.TextAt(18, 13, 80), std::string(68, ' '));
  // Blank text alone would not prove the cells untouched, since clearing them in the field's
  // colours also leaves spaces. The attribute tells the two apart.
  EXPECT_TRUE(AttrRun(c, 18, 13, 80, 0x07));
}

// Runs the keys and leaves the editor waiting for the next one.
void RunUntilWaiting(con::VirtualConsole& c, screen::ScreenState& state, CountedString<25>& field,
                     const std::vector<int>& keys) {
  // Fixes the place of the field for the tests below: columns 11 to 35 of screen row 4, with the
  // hints on. The script must not contain a key that ends the field, or nothing is thrown and the
  // check fails.
  Push(c, keys);
  EXPECT_THROW(screen::EditField(c, state, field, 25, 11, 1, false, true), con::ScriptExhausted);
}

TEST(EditFieldTest, InsertInAFullFieldShiftsTheTextAndMovesToTheSecondCell) {
  con::VirtualConsole c;
  screen::ScreenState state;
  CountedString<25> field(k25);
  RunUntilWaiting(c, state, field, {Ext(scan::kIns), 'z'});
  EXPECT_EQ(c.TextAt(4, 11, 35), "z" + k25.substr(0, 24));
  // Column 36 is the first cell after the field. The Y pushed out by the insertion would show up
  // here if the redraw wrote 26 characters instead of 25.
  EXPECT_EQ(c.At(36, 4).ch, ' ');
  EXPECT_EQ(c.CursorCol(), 12);
}

TEST(EditFieldTest, InsertIndicatorAndTheColoursAfterIt) {
  con::VirtualConsole c;
  screen::ScreenState state;
  CountedString<25> field("ab");
  RunUntilWaiting(c, state, field, {Ext(scan::kIns), 'x'});
  // The blanks around the word bring it to the 11 columns of "[OVERWRITE]", so nothing of the
  // longer text stays visible after a switch.
  EXPECT_EQ(c.TextAt(18, 2, 12), " [INSERT]  ");
  EXPECT_TRUE(AttrRun(c, 18, 2, 12, 0x70));
  // Drawn after the switch: the whole text again, in the normal text colours.
  EXPECT_EQ(c.TextAt(4, 11, 14), "xab_");
  EXPECT_TRUE(AttrRun(c, 4, 11, 13, 0x0F));
  // Only the three letters take the new colours. The underlines from column 14 on keep the value
  // colours they were first drawn in.
  EXPECT_TRUE(AttrRun(c, 4, 14, 35, 0x70));

  con::VirtualConsole back;
  // Two switches lead back to the starting mode, so "[OVERWRITE]" here also shows that the editor
  // begins in overwrite mode, although the run before was left in insert mode with the same state
  // object.
  RunUntilWaiting(back, state, field, {Ext(scan::kIns), 0x16});
  EXPECT_EQ(back.TextAt(18, 2, 12), "[OVERWRITE]");
  EXPECT_TRUE(AttrRun(back, 18, 2, 12, 0x0C));
}

TEST(EditFieldTest, DeletionsRedrawWithOneUnderlineAfterTheText) {
  con::VirtualConsole c;
  screen::ScreenState state;
  CountedString<25> field("abc");
  RunUntilWaiting(c, state, field, {Ext(scan::kEnd), 0x08});
  EXPECT_EQ(c.TextAt(4, 11, 35), "ab" + std::string(23, '_'));
  EXPECT_EQ(c.CursorCol(), 13);

  con::VirtualConsole del;
  RunUntilWaiting(del, state, field, {Ext(scan::kHome), Ext(scan::kDel)});
  // The expected "bc" holds only if the field still contains "abc", that is, if the earlier run,
  // broken off while waiting, did not store its "ab". Otherwise deleting the first letter would
  // leave just "b".
  EXPECT_EQ(del.TextAt(4, 11, 35), "bc" + std::string(23, '_'));
  EXPECT_EQ(del.CursorCol(), 11);
}

// The grid holds code page 437, so an é typed on a UTF-8 terminal shows again.
TEST(EditFieldTest, AccentedLettersShowOnTheScreen) {
  con::VirtualConsole c;
  screen::ScreenState state;
  CountedString<25> field;
  RunUntilWaiting(c, state, field, {'J', 'o', 's', 0x82});
  // Four cells give five bytes here, because é takes two bytes in UTF-8 but a single cell (82h) in
  // the grid.
  EXPECT_EQ(cell_checks::Utf8At(c, 4, 11, 14), "José");
}

// The scrolling mode: a field of width cells that holds capacity characters.
struct ScrollCase {
  const char* name;
  std::string initial;
  int width, capacity;
  std::vector<int> keys;  // the last one leaves the field
  std::string text;
  std::string cells;  // the field's cells when the last key was read
  int cursor_col;     // the cursor then (the field starts at column 11)
};

// The cursor column is 11 plus the cursor's place in the text less the first character shown.
// After "abcdefg" in 5 cells the cursor stands at place 7, so the view starts at place 3: "defg_"
// with the cursor in column 15. Four times Right in 4 cells gives place 4, a view from place 1,
// "bcde" and column 14.
const ScrollCase kScrollCases[] = {
    {"typing past the width scrolls", "", 5, 12, Chars("abcdefg\r"), "abcdefg", "defg_", 15},
    {"Home shows the start again",
     "",
     5,
     12,
     {'a', 'b', 'c', 'd', 'e', 'f', 'g', Ext(scan::kHome), '\r'},
     "abcdefg",
     "abcde",
     11},
    {"a long value shows its start", "abcdefghij", 4, 12, {'\r'}, "abcdefghij", "abcd", 11},
    {"End goes to the end, one cell after the text",
     "abcdefghij",
     4,
     12,
     {Ext(scan::kEnd), '\r'},
     "abcdefghij",
     "hij_",
     14},
    {"Right scrolls one step at the last cell",
     "abcdefghij",
     4,
     12,
     {Ext(scan::kRight), Ext(scan::kRight), Ext(scan::kRight), Ext(scan::kRight), '\r'},
     "abcdefghij",
     "bcde",
     14},
    {"Backspace at the end shortens and redraws",
     "abcdefghij",
     4,
     12,
     {Ext(scan::kEnd), 0x08, 0x08, '\r'},
     "abcdefgh",
     "fgh_",
     14},
    {"insert in the middle keeps the tail",
     "abcdefghij",
     4,
     12,
     {Ext(scan::kIns), 'X', '\r'},
     "Xabcdefghij",
     "Xabc",
     12},
    {"insert in a full field drops the last character",
     "abcdefghijkl",
     4,
     12,
     {Ext(scan::kIns), 'X', '\r'},
     "Xabcdefghijk",
     "Xabc",
     12},
};

TEST(EditFieldTest, ScrollingModeShowsTheTextAroundTheCursor) {
  for (const ScrollCase& tc : kScrollCases) {
    SCOPED_TRACE(tc.name);
    con::VirtualConsole c;
    screen::ScreenState state;
    std::string value = tc.initial;
    // The last key is held back, so the editor runs dry just before it and the handler can look at
    // the field at that moment. A row therefore needs at least one key.
    Push(c, std::vector<int>(tc.keys.begin(), tc.keys.end() - 1));
    std::string cells;
    int cursor_col = 0;
    c.OnExhausted([&] {
      cells = c.TextAt(4, 11, 10 + tc.width);
      cursor_col = c.CursorCol();
      c.PushKey(tc.keys.back());
    });
    // The handler pushes the last key, then the console throws: the field
    // is read again with it.
    EXPECT_THROW(screen::EditField(c, state, screen::FieldRef(value, 254), tc.width, 11, 1, false,
                                   false, {.capacity = tc.capacity}),
                 con::ScriptExhausted);
    EXPECT_EQ(cells, tc.cells);
    EXPECT_EQ(cursor_col, tc.cursor_col);
    // A value longer than the field would spill into this cell if the editor drew the text without
    // cutting it to the view.
    EXPECT_EQ(c.At(11 + tc.width, 4).ch, ' ');  // nothing past the width
  }
}

TEST(EditFieldTest, ScrollingModeKeepsWhatWasTypedAndEndsFullAtTheCapacity) {
  con::VirtualConsole c;
  screen::ScreenState state;
  std::string value;
  Push(c, Chars("0123456789abcdef"));  // the field is full after twelve
  screen::FieldEnd end = screen::EditField(c, state, screen::FieldRef(value, 254), 5, 11, 1, false,
                                           false, {.capacity = 12});
  // The twelfth character ends the field as if Enter had been pressed. The capacity of 12 decides
  // this, not the 5 visible cells or the limit of 254 given to FieldRef, and "cdef" stays queued
  // for whoever reads next.
  EXPECT_EQ(end.key, 0x0D);
  EXPECT_EQ(value, "0123456789ab");
  EXPECT_EQ(c.PendingInput(), 4u);
  EXPECT_EQ(c.TextAt(4, 11, 15), "89ab_");
}

TEST(EditFieldTest, EightLeavesAsAGotoKeyOnlyWhereAsked) {
  con::VirtualConsole c;
  screen::ScreenState state;
  CountedString<10> field;
  Push(c, {'a', Ext(scan::kF8)});
  screen::FieldEnd end =
      screen::EditField(c, state, field, 10, 11, 1, false, false, {.f8_goto = true});
  EXPECT_EQ(end.exit, screen::FieldExit::kGoto);
  EXPECT_EQ(end.key, scan::kF8);
  // F2 to F7 give 0 to 5 and F8 carries on with 6. The number is compared directly because FlagOf
  // accepts nothing above 5.
  EXPECT_EQ(end.go_to, 6);
  EXPECT_EQ(field.Str(), "a");
}

// F10 leaves the field as a cancel key only where asked, keeping what was
// typed; elsewhere it is ignored (the table above).
TEST(EditFieldTest, TenLeavesAsACancelKeyOnlyWhereAsked) {
  for (bool scrolls : {false, true}) {
    SCOPED_TRACE(scrolls ? "scrolling" : "plain");
    con::VirtualConsole c;
    screen::ScreenState state;
    std::string value = "Allen";
    // The 'x' behind F10 must stay unread, which is why one key is still pending at the end.
    Push(c, {'B', Ext(scan::kF10), 'x'});
    screen::FieldEnd end =
        screen::EditField(c, state, screen::FieldRef(value, 60), 10, 11, 1, false, false,
                          {.capacity = scrolls ? 60 : 0, .f10_cancel = true});
    EXPECT_EQ(end.exit, screen::FieldExit::kCancel);
    EXPECT_EQ(end.key, scan::kF10);
    // Cancelling does not bring back the old text: the B has already replaced the A. A caller that
    // wants "Allen" again must keep its own copy.
    EXPECT_EQ(value, "Bllen");
    EXPECT_EQ(c.PendingInput(), 1u);
  }
}

// Pasted text stays in the field it is pasted into: a paste that fills it
// does not end it, the rest is dropped with one beep, and a line break drops
// what follows; the key typed after the paste then acts. Typing still ends a
// full field (the table above).
struct PasteCase {
  const char* name;
  std::string initial;
  // 0 stands for the plain mode, where the width is also the capacity.
  int width, capacity;
  std::vector<int> before;  // typed before the paste
  std::string paste;
  // Must not be empty: the test splits off the last key, which has to be the one that ends the
  // field.
  std::vector<int> after;  // typed after it
  std::string text;
  int ending;
  // Counts the tones of the whole script, not just those of the paste. A letter typed into a field
  // that a paste has filled also beeps, so a row can expect one beep with cut_shown false.
  size_t beeps;
  bool cut_shown;
};

// In "Alxyz" the cursor stands on the third cell, so x, y and z replace "len" and the w is dropped
// with a beep. Insert mode differs from typing: a typed letter pushes the last character out of a
// full field, while a paste into one changes nothing. In the line-break row "ab" is kept, the rest
// of the paste is thrown away, and the typed x makes "abx".
const PasteCase kPasteCases[] = {
    {"a paste longer than the field is cut at its end",
     "",
     5,
     0,
     {},
     "abcdefghij",
     {'\t'},
     "abcde",
     0x09,
     1,
     true},
    {"a paste that fills the field exactly does not end it",
     "",
     5,
     0,
     {},
     "abcde",
     {'\r'},
     "abcde",
     0x0D,
     0,
     false},
    {"after a paste that filled it a typed letter beeps and Esc ends",
     "",
     5,
     0,
     {},
     "abcde",
     {'z', 0x1B},
     "abcde",
     0x1B,
     1,
     false},
    {"a paste fills from the cursor, overwriting",
     "Allen",
     5,
     0,
     {Ext(scan::kRight), Ext(scan::kRight)},
     "xyzw",
     {'\r'},
     "Alxyz",
     0x0D,
     1,
     true},
    {"in insert mode a full text keeps its end",
     "Allen",
     5,
     0,
     {Ext(scan::kIns)},
     "xy",
     {'\r'},
     "Allen",
     0x0D,
     1,
     true},
    {"a line break ends the paste and drops the rest",
     "",
     10,
     0,
     {},
     "ab\r\ncd\nef",
     {'x', '\r'},
     "abx",
     0x0D,
     0,
     false},
    {"a lone line feed does the same",
     "",
     10,
     0,
     {},
     "Smith\nJones",
     {'\t'},
     "Smith",
     0x09,
     0,
     false},
    {"a tab in a paste moves nowhere", "", 10, 0, {}, "a\tb", {'\r'}, "ab", 0x0D, 0, false},
    {"the scrolling mode is cut at its capacity",
     "",
     10,
     40,
     {},
     std::string(50, 'm'),
     {'\r'},
     std::string(40, 'm'),
     0x0D,
     1,
     true},
    {"typing still ends the field the paste left room in",
     "",
     5,
     0,
     {},
     "abc",
     {'d', 'e'},
     "abcde",
     0x0D,
     0,
     false},
};

// Runs each row twice on a new console and a new copy of the value, because the message about a
// cut paste is visible only while the editor still waits and is gone once the field is left.
TEST(EditFieldTest, PastedTextStaysInItsField) {
  for (const PasteCase& tc : kPasteCases) {
    SCOPED_TRACE(tc.name);
    // Waiting for the last key typed after the paste: the hint line.
    {
      con::VirtualConsole c;
      screen::ScreenState state;
      std::string value = tc.initial;
      Push(c, tc.before);
      c.PushPaste(tc.paste);
      Push(c, std::vector<int>(tc.after.begin(), tc.after.end() - 1));
      EXPECT_THROW(screen::EditField(c, state, screen::FieldRef(value, 60), tc.width, 11, 1, false,
                                     true, {.capacity = tc.capacity}),
                   con::ScriptExhausted);
      if (tc.cut_shown) {
        // Columns 15 to 49 hold 35 characters: the message of 33 and two blanks. It covers the 14
        // characters of the usual hint, which therefore has to be drawn again later, with blanks
        // over the rest.
        EXPECT_EQ(c.TextAt(18, 15, 49), "PASTE CUT AT THE END OF THE FIELD  ");
      } else {
        EXPECT_EQ(c.TextAt(18, 15, 28), "TAB-Next Field");
      }
    }
    // And with it: the text and the ending.
    con::VirtualConsole c;
    screen::ScreenState state;
    std::string value = tc.initial;
    Push(c, tc.before);
    c.PushPaste(tc.paste);
    Push(c, tc.after);
    screen::FieldEnd end = screen::EditField(c, state, screen::FieldRef(value, 60), tc.width, 11, 1,
                                             false, true, {.capacity = tc.capacity});
    EXPECT_EQ(value, tc.text);
    EXPECT_EQ(end.key, tc.ending);
    EXPECT_EQ(end.paste_cut, tc.cut_shown);
    EXPECT_EQ(c.PendingInput(), 0u);
    EXPECT_EQ(c.Tones().size(), tc.beeps);
    // Once the field is left the message is gone, the editor's hint back.
    EXPECT_EQ(c.TextAt(18, 15, 49), "TAB-Next Field" + std::string(21, ' '));
  }
}

// Whole values: letters typed in a UTF-8 terminal that the field shows
// transliterated are kept, as typed, in the whole value.
struct WholeCase {
  const char* name;
  std::string initial;      // the field's text (CP437)
  // Empty when there is nothing to keep beyond the field's own text.
  std::string whole;        // its whole value before editing
  std::string typed;        // UTF-8 typed at the start, after the moves
  std::vector<int> before;  // keys before typing
  std::string text;         // the field afterwards
  std::string whole_after;
};

// In the capacity row 24 letters leave room for one more, so the first of the two typed characters
// is kept in the whole value and the second is dropped, while the visible text does not change.
// Overtyping the first letter of "Lukasz" with M makes text and whole value equal, so nothing
// extra remains. The "Stra" literals are split before the e because a hex escape takes in all hex
// digits that follow it.
const WholeCase kWholeCases[] = {
    {"a letter CP437 lacks", "", "", "\xC5\x81ukasz", {}, "Lukasz", "\xC5\x81ukasz"},
    {"one letter, two bytes",
     "",
     "",
     "Stra\xC3\x9F"
     "e",
     {},
     "Strasse",
     "Stra\xC3\x9F"
     "e"},
    {"a letter CP437 has is the letter", "", "", "Jos\xC3\xA9", {}, "Jos\x82", ""},
    {"an edit keeps the letters typed before",
     "Lukasz",
     "\xC5\x81ukasz",
     "i",
     {Ext(scan::kEnd)},
     "Lukaszi",
     "\xC5\x81ukaszi"},
    {"overtyping the letter replaces it", "Lukasz", "\xC5\x81ukasz", "M", {}, "Mukasz", ""},
    {"a whole value the text does not spell is replaced when changed",
     "General Wheel",
     "General Wheel and Axle Corporation",
     "!",
     {Ext(scan::kEnd)},
     "General Wheel!",
     ""},
    {"letters without a transliteration show nothing",
     "",
     "",
     "\xE5\xB1\xB1\xE7\x94\xB0 Taro",
     {},
     " Taro",
     "\xE5\xB1\xB1\xE7\x94\xB0 Taro"},
    {"an edit keeps the letters that show nothing",
     "Tanaka",
     "Tanaka\xE5\xA4\xAA",
     "!",
     {Ext(scan::kEnd)},
     "Tanaka!",
     "Tanaka\xE5\xA4\xAA!"},
    {"they count toward the field's capacity",
     std::string(24, 'a'),
     "",
     "\xE5\xB1\xB1\xE7\x94\xB0",
     {Ext(scan::kEnd)},
     std::string(24, 'a'),
     std::string(24, 'a') + "\xE5\xB1\xB1"},
    {"Backspace in the first cell takes them back", "", "\xE5\xB1\xB1", "", {0x08}, "", ""},
    {"a field left unchanged keeps its whole value",
     "General Wheel",
     "General Wheel and Axle Corporation",
     "",
     {Ext(scan::kEnd), Ext(scan::kHome)},
     "General Wheel",
     "General Wheel and Axle Corporation"},
};

TEST(EditFieldTest, WholeValuesKeepTheLettersAsTyped) {
  for (const WholeCase& tc : kWholeCases) {
    SCOPED_TRACE(tc.name);
    con::VirtualConsole c;
    screen::ScreenState state;
    CountedString<25> field(tc.initial);
    std::string whole = tc.whole;
    Push(c, tc.before);
    c.PushTyped(tc.typed);
    c.PushKey('\r');
    // The string behind the pointer is both input and output: it brings in the earlier whole value
    // and holds the new one afterwards, so it must outlive the call.
    screen::EditField(c, state, field, 25, 11, 1, false, false, {.whole = &whole});
    EXPECT_EQ(field.Str(), tc.text);
    // What the caller keeps: nothing when the field holds the value exactly.
    if (whole == cp437::ToUtf8(field.Str())) whole.clear();
    EXPECT_EQ(whole, tc.whole_after);
  }
}

TEST(TrimBlanksTest, BlanksAtBothEnds) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Only the space character counts as a blank. In "\tA \t " the final space goes, but the tab
  // before it stops the trimming and protects the space further in.
  const Case cases[] = {
      {"   ", ""}, {"  A B  ", "A B"}, {"", ""}, {"A", "A"}, {"\tA \t ", "\tA \t"}, {" x", "x"},
  };
  for (const Case& tc : cases) EXPECT_EQ(screen::TrimBlanks(tc.in), tc.out) << tc.in;
}

}  // namespace

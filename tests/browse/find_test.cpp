// The FIND BY menu and the five search screens on the virtual console: where
// each search lands for partial, empty, lower-case and out-of-range input,
// Shift+TAB in every screen, the key bars, and the menu's keys and clicks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "browse/find_menu.h"
#include "platform/cp437.h"
#include "tests/records/watched_console.h"

namespace {

using watched::kEnter;
using watched::kEsc;
using watched::kShiftTab;
using watched::kTab;
using watched::PushScript;

// Plays keys from the main menu against one small seeded list and then reads what they leave
// behind: the screen, the cursor, the current record and the messages paused on. SetUp builds the
// list before each test and keeps the record references in refs_, so a test can name the record it
// expects instead of a number. Most tests are tables of cases run one after another in the same
// session, so whatever a case leaves in the shared console and message log is there for the next
// one.
class FindTest : public watched::WatchedJourney {
 protected:
  // These are positions in refs_, so their order must stay that of the Seed call below. kAcme is
  // the record with only an organization, General Wheel Corp.; the organization "Acme" belongs to
  // kSmith.
  enum { kSmith, kAllen, kAcme, kSmithers, kTaylor, kBaker };

  void SetUp() override {
    WatchedJourney::SetUp();
    Start();
    // The values are picked for ties and near misses: Smith is the start of Smithers, two records
    // share ZIP 15522, two share office area 814 and three share the mark X. Baker has no
    // telephone number and no ZIP, and one record has no name. Changing a value, or adding a
    // record, can move it in several of the five orders listed above the first test.
    refs_ = Seed({
        {.last = "Smith",
         .first = "John",
         .organization = "Acme",
         .zip = "15522",
         .office_area = "814",
         .office_number = "111-1111",
         .home_area = "412",
         .home_number = "555-0000",
         .mark = "X"},
        {.last = "Allen",
         .first = "Robert",
         .zip = "L9B 1PB",
         .office_area = "800",
         .office_number = "222-2222",
         .mark = "N"},
        {.organization = "General Wheel Corp.", .zip = "09012-4555", .mark = "B"},
        {.last = "Smithers",
         .first = "Ann",
         .zip = "15522",
         .office_area = "814",
         .office_number = "000-0000",
         .home_area = "814",
         .home_number = "999-9999",
         .mark = "X"},
        {.last = "Taylor",
         .first = "Tom",
         .zip = "60601",
         .office_area = "312",
         .office_number = "333-3333",
         .mark = "N"},
        {.last = "Baker", .first = "Tom", .mark = "X"},
    });
  }
  // Converts the console's code page 437 text to UTF-8, so that a row with box-drawing characters
  // can be compared with a literal in this source.
  std::string Row(int row) { return cp437::ToUtf8(console_->RowText(row)); }
  // This and the next two tell the screens apart by a fragment of one key bar row. The find menu
  // is looked for on row 22, the other two on row 21.
  bool MenuShows() { return console_->RowText(21).find("Add Re-") != std::string::npos; }
  bool FindMenuShows() { return console_->RowText(22).find("FIND BY:") != std::string::npos; }
  bool ViewerShows() { return console_->RowText(21).find("PgUP") != std::string::npos; }
  std::vector<int32_t> refs_;
};

// Each search and the record it lands on. The orders of the six records:
//   name:   General Wheel Corp. (no name), Allen, Baker, Smith, Smithers, Taylor
//   office: Baker and the organization (no number), 312, 800, 814 000-, 814 111-
//   home:   the four without a number, 412 Smith, 814 Smithers
//   ZIP:    09012-4555, 15522 Smithers, 15522 Smith, 60601, Baker (none), L9B 1PB
//   mark:   B, N Allen, N Taylor, X Baker, X Smithers, X Smith
TEST_F(FindTest, EachSearchLandsOnTheFirstRecordNotLessThanItsKey) {
  struct Case {
    const char* what;
    std::string keys;  // from the main menu
    // An index into refs_, given by its enum name.
    int lands;
    // True when the key typed is greater than every key in that order, so the last record is shown
    // after a message.
    bool beyond;
  };
  // Smithers stands before Smith in the ZIP and mark orders, but after it in name order. So
  // "FZ15522" lands on Smithers, and only the added "Smith" and "John" reach Smith. With
  // "FNSmith", TAB, "Zed" the key passes Smith, John and the next record is Smithers. "FFC" falls
  // between the marks B and N and lands on Allen, the first N. The mark field takes one letter and
  // moves on by itself, which is why "FFxSmi" has no TAB.
  const Case cases[] = {
      {"partial last name", "FNSmi" + kEsc, kSmith, false},
      {"lower case everywhere", "fnsmi" + kEsc, kSmith, false},
      {"no last name begins so: the next", "FNSmo" + kEsc, kTaylor, false},
      {"empty last name: the first", "FN" + kEsc, kAcme, false},
      {"last and first name", "FNSmith" + kTab + "Zed" + kEsc, kSmithers, false},
      {"F8 acts as TAB", "FNSmith" + watched::kF8 + "Zed" + kEsc, kSmithers, false},
      {"F8 in the ZIP", "FZ15522" + watched::kF8 + "Smith" + kTab + "John" + kEsc, kSmith, false},
      {"all three fields", "FNSmith" + kTab + "John" + kTab + "Acme" + kEnter, kSmith, false},
      {"beyond the last name", "FNZz" + kEsc, kTaylor, true},
      {"area code then Esc", "FO814" + kTab + kEsc, kSmithers, false},
      {"an area code no record has", "FO813" + kEsc, kSmithers, false},
      {"a full number ends the input", "FO814" + kTab + "111-1111", kSmith, false},
      {"empty office number: the first", "FO" + kEsc, kBaker, false},
      {"beyond the office numbers", "FO9" + kEsc, kSmith, true},
      {"home area code", "FH412" + kEsc, kSmith, false},
      {"home area code between", "FH500" + kTab + kEnter, kSmithers, false},
      {"Enter in the empty ZIP", "FZ" + kEnter, kAcme, false},
      {"blanks in the ZIP search at once", "FZ   " + kTab, kAcme, false},
      {"a ZIP then Esc", "FZ15522" + kEsc, kSmithers, false},
      {"a ZIP typed in lower case", "FZl9b 1pb" + kEsc, kAllen, false},
      {"ZIP and names", "FZ15522" + kTab + "Smith" + kTab + "John" + kEsc, kSmith, false},
      {"beyond the ZIP codes", "FZZ" + kEsc, kAllen, true},
      {"a mark typed in lower case", "FFx" + kEsc, kBaker, false},
      {"a mark then a last name", "FFxSmi" + kEsc, kSmithers, false},
      {"mark, last and first name", "FFXSmith" + kTab + "John" + kEsc, kSmith, false},
      {"a mark no record has", "FFC" + kEsc, kAllen, false},
      {"empty mark: the first", "FF" + kEsc, kAcme, false},
      {"beyond the marks", "FFZ" + kEsc, kSmith, true},
  };
  for (const Case& c : cases) {
    // Without this the message from "FNZz" would still be in the log when the next case, "area
    // code then Esc", expects none.
    watched_->pauses.clear();
    Run(c.keys);
    // A fatal check: with no viewer on the screen the current record says nothing about the
    // search, so the test stops here and prints the screen.
    ASSERT_TRUE(ViewerShows()) << c.what << "\n" << console_->ScreenUtf8();
    EXPECT_EQ(session_->record.current, refs_[c.lands]) << c.what;
    // Compared with the flag instead of just expected, so a message that shows when the key is
    // within range fails too.
    EXPECT_EQ(watched_->Paused("BEYOND RECORD RANGE - GETTING LAST RECORD", 19), c.beyond)
        << c.what;
  }
  ExpectSound();
}

// Where Shift+TAB leads in each screen: the editor waits with the cursor on
// the first cell of that field.
TEST_F(FindTest, ShiftTabInEachScreen) {
  struct Case {
    const char* what;
    std::string keys;
    // The expected cursor cell, counted from 1, column first.
    int col, row;
  };
  // The last name is the first field of the name screen and has nothing before it, so Shift+TAB
  // there goes forward to the first name, column 48. In the first case the first name already
  // holds "J", and the cursor still returns to column 48, not behind the letter.
  const Case cases[] = {
      {"name: organization back to first name", "FNSmith" + kTab + "J" + kTab + kShiftTab, 48, 1},
      {"name: first name back to last name", "FN" + kTab + kShiftTab, 11, 1},
      {"name: Shift+TAB in the last name goes on", "FN" + kShiftTab, 48, 1},
      {"office: number back to area code", "FO814" + kTab + kShiftTab, 21, 9},
      {"home: number back to area code", "FH" + kTab + kShiftTab, 21, 10},
      {"mark: last name back to the mark", "FFX" + kShiftTab, 11, 13},
      {"mark: first name back to last name", "FFX" + kTab + kShiftTab, 11, 1},
      {"ZIP: last name back to the ZIP", "FZ15522" + kTab + kShiftTab, 50, 8},
      {"ZIP: first name back to last name", "FZ15522" + kTab + "S" + kTab + kShiftTab, 11, 1},
      {"F2 in a search field acts as TAB", "FN" + watched::kF2, 48, 1},
  };
  for (const Case& c : cases) {
    Run(c.keys);
    EXPECT_EQ(console_->WhereX(), c.col) << c.what;
    EXPECT_EQ(console_->WhereY(), c.row) << c.what;
  }
}

TEST_F(FindTest, TheExampleAndHintLinesOfTheSearchFields) {
  Run("FN");
  // TextAt takes the row and then the first and last column, both included: this text is 75
  // characters long. AttrAt below takes the column first and then the row.
  EXPECT_EQ(console_->TextAt(17, 1, 75),
            "EXAMPLES: Allen   Allen,Jr.   Smith-Jones   or \"Esc\" to list alphabetically");
  // Attributes are the PC text mode bytes, background in the high digit and foreground in the low
  // one: the label is bright white on black, the examples from column 11 are light red.
  EXPECT_EQ(console_->AttrAt(1, 17), 0x0F);
  EXPECT_EQ(console_->AttrAt(11, 17), 0x0C);
  Run("FN" + kTab);
  EXPECT_EQ(console_->TextAt(18, 30, 49), "Shft+TAB-Prev. Field");
  EXPECT_EQ(console_->AttrAt(30, 18), 0x70);
  // Back in the first field the hint must be wiped, not just left unwritten: columns 30 to 49 are
  // 20 blanks again.
  Run("FN" + kTab + kShiftTab);
  EXPECT_EQ(console_->TextAt(18, 30, 49), std::string(20, ' '));
  Run("FO");
  EXPECT_EQ(console_->TextAt(17, 1, 35), "Examples: 814     011-44-82     800");
  Run("FZ");
  EXPECT_EQ(console_->TextAt(17, 11, 73),
            "15522   L9B 1PB   CH-1024   09012-4555   \"Esc\" Browse ZIP order");
  // The mark's Shift+TAB keeps the name examples on the line.
  Run("FFX" + kShiftTab);
  EXPECT_EQ(console_->TextAt(17, 1, 41), "EXAMPLES: Allen   Allen,Jr.   Smith-Jones");
}

TEST_F(FindTest, TheSearchKeyBars) {
  Run("FN");
  EXPECT_EQ(Row(21),
            "║ Enter: ║ Esc     ║ ALL OR PART OF LAST    ║ LAST, FIRST NAME AND COMPANY [if ║");
  EXPECT_EQ(Row(22),
            "╠════════╣ BROWSE  ║ NAME THEN Esc TO START ║ any] TO FIND A SPECIFIC NAME     ║");
  EXPECT_EQ(Row(23),
            "║        ║ RECORDS ║ BROWSE AT LAST NAME    ║ TO START BROWSE                  ║");
  EXPECT_EQ(console_->AttrAt(3, 21), 0x0C);   // Enter:
  EXPECT_EQ(console_->AttrAt(12, 21), 0x6E);  // Esc
  EXPECT_EQ(console_->AttrAt(12, 22), 0x0A);  // BROWSE
  // Columns 31 and 35 are the blanks on either side of "Esc", which fills 32 to 34. Checking them
  // shows that the highlight covers the word and nothing more.
  EXPECT_EQ(console_->AttrAt(31, 22), 0x0A);
  EXPECT_EQ(console_->AttrAt(32, 22), 0x6E);  // the Esc inside the words
  EXPECT_EQ(console_->AttrAt(35, 22), 0x0A);
  struct Case {
    const char* keys;
    const char* row21;
    const char* row22;
    const char* row23;
  };
  const Case cases[] = {
      {"FO", "║ Enter: ║ Esc     ║ AREA CODE THEN Esc     ║ AREA CODE & NUMBER               ║",
       "╠════════╣ BROWSE  ║ TO START BROWSE AT     ║ TO FIND A SPECIFIC               ║",
       "║        ║ RECORDS ║ THAT AREA CODE NUMBER  ║ NUMBER TO START BROWSE           ║"},
      {"FH", "║ Enter: ║ Esc     ║ AREA CODE THEN Esc     ║ AREA CODE & NUMBER               ║",
       "╠════════╣ BROWSE  ║ TO START BROWSE AT     ║ TO FIND A SPECIFIC               ║",
       "║        ║ RECORDS ║ THAT AREA CODE NUMBER  ║ NUMBER TO START BROWSE           ║"},
      {"FZ", "║ Enter: ║ Esc     ║ ZIP NUMBER THEN Esc    ║ ZIP AND LAST NAME THEN           ║",
       "╠════════╣ BROWSE  ║ TO START BROWSE AT     ║ Esc TO START ZIP BROWSE          ║",
       "║        ║ RECORDS ║ THAT ZIP NUMBER        ║ WITH SPECIFIC LAST NAME          ║"},
      {"FF", "║ Enter: ║ Esc     ║ MARK LETTER THEN Esc   ║ MARK AND LAST NAME THEN          ║",
       "╠════════╣ BROWSE  ║ TO START BROWSE AT     ║ Esc TO START MARK BROWSE         ║",
       "║        ║ RECORDS ║ THAT MARK LETTER       ║ WITH SPECIFIC LAST NAME          ║"},
  };
  for (const Case& c : cases) {
    Run(c.keys);
    EXPECT_EQ(Row(21), c.row21) << c.keys;
    EXPECT_EQ(Row(22), c.row22) << c.keys;
    EXPECT_EQ(Row(23), c.row23) << c.keys;
  }
  // Reads the screen left by the last case of the loop, so "FF" must stay last in the table.
  // Column 47 is the E of "Esc" in the right-hand cell.
  EXPECT_EQ(console_->AttrAt(47, 22), 0x6E);  // the mark screen's Esc
}

TEST_F(FindTest, TheFindMenuKeyBar) {
  Run("F");
  EXPECT_EQ(Row(21),
            "║ F1-Help║         ║ Name    ║ Office  ║ Home    ║ ZIP or  ║ File    ║ E-mail  ║");
  EXPECT_EQ(Row(22),
            "╠════════╣ FIND BY:║         ║ Tele-   ║ Tele-   ║ Postal  ║ Mark    ╠═════════╣");
  EXPECT_EQ(Row(23),
            "║ Return ║         ║         ║ phone   ║ phone   ║ Code    ║         ║ Text    ║");
  EXPECT_EQ(console_->AttrAt(12, 22), 0x70);  // FIND BY:
  // The letter that chooses an entry is yellow on brown and the rest of the word light green; the
  // N of Name is checked the same way below.
  EXPECT_EQ(console_->AttrAt(72, 23), 0x6E);  // T
  EXPECT_EQ(console_->AttrAt(73, 23), 0x0A);
  EXPECT_EQ(console_->AttrAt(22, 21), 0x6E);  // N
  EXPECT_EQ(console_->AttrAt(23, 21), 0x0A);
  // The form is empty: the menu starts from an empty record buffer.
  EXPECT_EQ(console_->TextAt(4, 11, 15), "_____");
}

TEST_F(FindTest, TheFindMenusKeysAndClicks) {
  // The temporary stream closes at the end of this statement, so the whole help file is on disk
  // before the menu runs. Binary mode keeps the CR LF line ends as written.
  std::ofstream(dir_ / "POSTROLL.HLP", std::ios::binary)
      << "{F01}\r\nFIND TOPIC ONE\r\n{END}\r\n{F02}\r\nFIND TOPIC TWO\r\n{END}\r\n"
      << "{F03}\r\nFIND TOPIC THREE\r\n{END}\r\n{F04}\r\nFIND TOPIC FOUR\r\n{END}\r\n";
  enum class Then { kFindMenu, kMainMenu, kNameScreen, kEmailScreen, kTextScreen, kHelp };
  struct Case {
    const char* what;
    std::string keys;
    // Clicks count cells from 0, unlike TextAt and AttrAt: row 20 here is screen row 21, the top
    // of the key bar, and column 29 is the border in screen column 30.
    int col, row, buttons;  // a click after the keys when buttons is not 0
    Then then;
  };
  // A key with no meaning leaves the find menu up, but a click that chooses nothing goes back to
  // the main menu. That holds for borders, the dividing line inside the first and last cells, the
  // FIND BY: cell and the area above the bar. A right click or both buttons count as such a click
  // even over the Name cell.
  const Case cases[] = {
      {"another key", "FQ", 0, 0, 0, Then::kFindMenu},
      {"R", "Fr", 0, 0, 0, Then::kMainMenu},
      {"Esc", "F" + kEsc, 0, 0, 0, Then::kMainMenu},
      {"F1", "F" + watched::kF1, 0, 0, 0, Then::kHelp},
      {"help cell", "F", 4, 20, 1, Then::kHelp},
      {"Return cell", "F", 4, 22, 1, Then::kMainMenu},
      {"middle of cell 1", "F", 4, 21, 1, Then::kMainMenu},
      {"cell 2", "F", 14, 21, 1, Then::kMainMenu},
      {"Name cell", "F", 24, 22, 1, Then::kNameScreen},
      {"a border", "F", 29, 21, 1, Then::kMainMenu},
      {"E", "Fe", 0, 0, 0, Then::kEmailScreen},
      {"the last cell's upper half", "F", 74, 20, 1, Then::kEmailScreen},
      {"T", "Ft", 0, 0, 0, Then::kTextScreen},
      {"the last cell's lower half", "F", 74, 22, 1, Then::kTextScreen},
      {"the last cell's middle", "F", 74, 21, 1, Then::kMainMenu},
      {"above the key bar", "F", 24, 19, 1, Then::kMainMenu},
      {"a right click", "F", 24, 21, 2, Then::kMainMenu},
      {"both buttons", "F", 24, 21, 3, Then::kMainMenu},
  };
  for (const Case& c : cases) {
    PushScript(*console_, c.keys);
    // Queued behind the keys, so "F" has opened the find menu by the time the click is read.
    if (c.buttons) console_->PushClick(c.col, c.row, c.buttons);
    RunMenu();
    switch (c.then) {
      case Then::kFindMenu:
        EXPECT_TRUE(FindMenuShows()) << c.what;
        break;
      case Then::kMainMenu:
        EXPECT_TRUE(MenuShows()) << c.what;
        break;
      case Then::kNameScreen:
        EXPECT_EQ(console_->TextAt(21, 22, 40), "ALL OR PART OF LAST") << c.what;
        break;
      case Then::kEmailScreen:
        EXPECT_EQ(console_->TextAt(21, 22, 43), "ALL OR THE START OF AN") << c.what;
        break;
      case Then::kTextScreen:
        EXPECT_EQ(console_->TextAt(21, 22, 45), "ANY TEXT THEN Esc TO SEE") << c.what;
        break;
      case Then::kHelp:
        EXPECT_EQ(console_->TextAt(1, 1, 14), "FIND TOPIC ONE") << c.what;
        break;
    }
  }
  // After the four topics the find menu shows again, under a fresh title
  // panel.
  Run("F" + watched::kF1 + "    ");
  // The later topics have been replaced on the screen by now, so these look at what was shown
  // earlier during the run.
  EXPECT_TRUE(watched_->ShowedAt(1, 1, "FIND TOPIC TWO"));
  EXPECT_TRUE(watched_->ShowedAt(1, 1, "FIND TOPIC THREE"));
  EXPECT_TRUE(watched_->ShowedAt(1, 1, "FIND TOPIC FOUR"));
  EXPECT_TRUE(FindMenuShows());
  EXPECT_NE(console_->RowText(1).find("MAIL LIST"), std::string::npos);
}

TEST_F(FindTest, AnotherExtendedKeyRingsThreeTimes) {
  // The bell counter is not reset by a run, so the test takes the difference.
  int before = console_->Bells();
  Run("F" + watched::kF9);
  EXPECT_EQ(console_->Bells() - before, 3);
  EXPECT_TRUE(FindMenuShows());
}

}  // namespace

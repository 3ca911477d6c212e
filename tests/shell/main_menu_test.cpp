// The main menu on the virtual console: its key bar, status lines, keys,
// clicks on every zone and border, help, and leaving with MERGEIT.BAT.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/engine_state.h"
#include "shell/exit_to_host.h"
#include "tests/support/journey.h"
#include "tests/support/screen_dump.h"

namespace {

using journey::JourneyTest;

// The key bar's colours: its frame (f), hot letters (h) and other words (w),
// and the window's clearing colours (c).
constexpr screen_dump::AttrLetter kKeyBarAttrs[] = {
    {'f', 0x0C}, {'h', 0x6E}, {'w', 0x0A}, {'c', 0x0E}};

class MainMenuTest : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    Start();
    refs_ = Seed({{.last = "Cole", .first = "Ann"},
                  {.last = "Allen", .first = "Robert"},
                  {.last = "Baker", .first = "Tom"}});
  }
  // The beeps of the menu's showings so far (1 ms tones at 440 Hz).
  int Showings() const {
    int n = 0;
    for (const auto& t : console_->Tones()) n += t.hz == 440;
    return n;
  }
  std::vector<int32_t> refs_;
};

TEST_F(MainMenuTest, KeyBarStatusLinesAndTheFirstRecordInNameOrder) {
  console_->PushText("?");
  EXPECT_TRUE(Pass());
  // Hot letters in the hot-letter colours, the other words in the label colours.
  EXPECT_TRUE(screen_dump::ScreenIs(*console_, {.first_row = 20,
                                                .text = R"(
╔════════╦═════════╦═════════╦═════════╦═════════╦═════════╦═════════╦═════════╗
║ F1-Help║ Add Re- ║ Find In-║ Labels  ║ Merge   ║ Other   ║ ReindeX ║ Export  ║
╠════════╣ cord to ║ dividual║ From    ║ File    ║ Files   ║ File in ╠═════════╣
║ Return ║ File    ║ Records ║ Records ║ Utility ║ Utility ║ Use     ║ Import  ║
╚════════╩═════════╩═════════╩═════════╩═════════╩═════════╩═════════╩═════════╝

)",
                                                .attrs = R"(
f
ffhhwwwwwffhwwwwwwfffhwwwwwwwffhwwwwwffffhwwwwfffffhwwwwfffffwwwwwwhfffhwwwwwf
fffffffffffwwwwwwwfffwwwwwwwwffwwwwffffffwwwwffffffwwwwwfffffwwwwwwwf
ffhwwwwwfffwwwwffffffwwwwwwwfffwwwwwwwfffwwwwwwwfffwwwwwwwfffwwwfffffffhwwwwwf
f
c
)",
                                                .legend = kKeyBarAttrs}));
  // Status lines: Allen (slot 2) is first in name order, not the last record.
  EXPECT_EQ(console_->TextAt(18, 25, 49), "Number of Files:        1");
  EXPECT_EQ(console_->TextAt(18, 53, 74), "Record Number:       2");
  EXPECT_EQ(console_->TextAt(19, 43, 74), "Total Number of Records:       3");
  EXPECT_EQ(console_->TextAt(17, 25, 42), "Memory Available: ");
  EXPECT_EQ(console_->AttrAt(43, 17), 0x70);
  EXPECT_EQ(console_->TextAt(4, 11, 15), "Allen");
  // The print set-up, named on the last work-area line: P in the hot-letter
  // colours, its words in the key bar's, the rest of the line up to the
  // status panel's last line blank.
  EXPECT_EQ(console_->TextAt(19, 1, 42), " P-Print set-up" + std::string(27, ' '));
  EXPECT_EQ(console_->AttrAt(2, 19), 0x6E);
  EXPECT_EQ(console_->AttrAt(3, 19), 0x0A);
  EXPECT_EQ(console_->AttrAt(15, 19), 0x0A);
}

// Every zone and border of the key bar, as one table: the key a click there
// stands for, or 0 for "the menu shows again".
TEST_F(MainMenuTest, ClicksOnEveryZoneAndBorder) {
  // Clicks that only show the menu again: borders, the middle of cells 1 and
  // 8, rows above and below the bar.
  const std::pair<int, int> nothing[] = {{0, 20},  {9, 21},  {19, 20}, {29, 22}, {39, 21},
                                         {49, 20}, {59, 22}, {69, 21}, {79, 20}, {4, 21},
                                         {74, 21}, {40, 19}, {40, 23}, {10, 5}};
  for (auto [col, row] : nothing) {
    int before = Showings();
    console_->PushClick(col, row);
    EXPECT_TRUE(Pass()) << col << "," << row;
    EXPECT_EQ(Showings(), before + 1) << col << "," << row;
  }
  // A right click shows the menu again.
  console_->PushClick(12, 20, 2);
  EXPECT_TRUE(Pass());
  // The Return cell's lower half leaves; its upper half is help.
  console_->PushClick(4, 22);
  EXPECT_FALSE(Pass());
  console_->PushClick(4, 20);
  console_->PushText("   ");
  EXPECT_TRUE(Pass());
  EXPECT_EQ(console_->PendingInput(), 0u);
  EXPECT_EQ(console_->TextAt(1, 1, 27), "Tabrack PostRoll Ver.: 1.01");
  // The X cell, on each of its three rows, reindexes.
  console_->RecordWrites(true);
  for (int row : {20, 21, 22}) {
    size_t before = console_->Writes().size();
    console_->PushClick(65, row);
    EXPECT_TRUE(Pass());
    bool reindexed = false;
    for (size_t i = before; i < console_->Writes().size(); ++i) {
      reindexed |= console_->Writes()[i].text == "INDEXING FINISHED SUCCESSFULLY";
    }
    EXPECT_TRUE(reindexed) << row;
  }
}

// Each command cell, on each of its rows, runs its command: the screen it
// opens says which, and the keys after the click leave that screen again.
TEST_F(MainMenuTest, EveryCommandCellRunsItsCommand) {
  struct Case {
    int first_col, last_col;
    std::vector<int> rows;
    const char* shows;  // a text only that command's screen writes
    const char* leave;  // keys that bring the menu back
  };
  const Case cases[] = {
      {10, 18, {20, 21, 22}, "Goto: ", "\x1B"},  // record entry; an empty record is refused
      {20, 28, {20, 21, 22}, "FIND BY:", "R"},
      {30, 38, {20, 21, 22}, "This screen permits you to select either:", "R"},  // labels: order
      {40, 48, {20, 21, 22}, "ASCII FORMAT:", "R"},                              // merge: format
      {50, 58, {20, 21, 22}, " MAIL LIST FILE DESCRIPTION             ", "R"},   // files screen
      {60, 68, {20, 21, 22}, "INDEXING FINISHED SUCCESSFULLY", ""},
      {70, 78, {20}, "This screen permits you to select either:", "R"},  // export: order
      {1, 14, {18}, "PRINTER:", "R"},  // the print set-up's line, screen row 19
      {70,
       78,
       {22},
       "Enter ASCII File Name Including Full Path Name [Example: C:\\Dbases\\longlist.asc]",
       "\x1B "},  // import; no file name, then the space bar
  };
  console_->RecordWrites(true);
  for (const Case& c : cases) {
    for (int row : c.rows) {
      for (int col : {c.first_col, c.last_col}) {
        size_t before = console_->Writes().size();
        console_->PushClick(col, row);
        console_->PushText(c.leave);
        EXPECT_TRUE(Pass()) << c.shows << " at " << col << "," << row;
        bool shown = false;
        for (size_t i = before; i < console_->Writes().size(); ++i) {
          shown |= console_->Writes()[i].text == c.shows;
        }
        EXPECT_TRUE(shown) << c.shows << " at " << col << "," << row;
        // The keys were all taken (the reindex reads none: the click's
        // release waits for the next showing).
        if (*c.leave) {
          EXPECT_EQ(console_->PendingInput(), 0u) << c.shows << " at " << col << "," << row;
        }
      }
    }
  }
  ExpectSound();
}

TEST_F(MainMenuTest, KeysAndLowerCase) {
  console_->PushText("r");
  EXPECT_FALSE(Pass());
  console_->PushText("\x1B");
  EXPECT_FALSE(Pass());
  console_->PushText("Z");
  EXPECT_TRUE(Pass());
  // F2 and an arrow redraw the title panel and the form.
  for (int scan : {con::scan::kF2, con::scan::kUp}) {
    console_->GotoXY(1, 1);
    console_->Write("garbage");
    console_->PushExtended(scan);
    EXPECT_TRUE(Pass());
    EXPECT_EQ(console_->TextAt(1, 1, 7), "Tabrack");
  }
}

TEST_F(MainMenuTest, F1ShowsTheThreeTopicsThenTheMenu) {
  std::ofstream(dir_ / "POSTROLL.HLP", std::ios::binary)
      << "{101}\r\nfirst topic\r\n{END}\r\n{102}\r\nsecond "
         "topic\r\n{END}\r\n{103}\r\nthird\r\n{END}\r\n";
  console_->PushExtended(con::scan::kF1);
  console_->PushText("x   ");  // other keys are ignored at the prompt
  EXPECT_TRUE(Pass());
  EXPECT_EQ(console_->PendingInput(), 0u);  // one space for each of the three topics
  EXPECT_EQ(console_->TextAt(1, 1, 7), "Tabrack");
  EXPECT_EQ(console_->TextAt(4, 1, 10), "Last Name:");
}

TEST_F(MainMenuTest, MissingHelpFileIsSaidOncePerTopic) {
  console_->PushExtended(con::scan::kF1);
  console_->PushText("   ");
  int64_t before = console_->NowMs();
  EXPECT_TRUE(Pass());
  EXPECT_GE(console_->NowMs() - before, 3 * 700);
  EXPECT_EQ(console_->PendingInput(), 0u);
}

TEST_F(MainMenuTest, LeavingWritesTheExitBatchAndEndsWithZero) {
  console_->PushText("R");
  EXPECT_EXIT(shell::MainMenu(*console_, *session_), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile("MERGEIT.BAT"), "ECHO OFF>NUL\r\nCLS\r\nWPSTART\r\n");
  EXPECT_EQ(ReadFile("MERGEIT.BAT").size(), 28u);
  ExpectSound();
}

TEST_F(MainMenuTest, ReindexFromTheMenuKeepsTheListWhole) {
  Unseed(refs_[0]);
  console_->RecordWrites(true);
  console_->PushText("x");
  EXPECT_TRUE(Pass());
  // Every slot is counted, the deleted one too, at its place on row 15.
  std::vector<std::string> counts;
  for (const auto& w : console_->Writes()) {
    if (w.col == 35 && w.row == 15) counts.push_back(w.text);
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"        1", "        2", "        3"}));
  EXPECT_EQ(engine::LiveRecs(session_->store.list.data), 2);
  ExpectSound();
}

}  // namespace

// The record viewer on the virtual console: its key bar and status lines,
// the end-of-order messages, paging after an edit, every hot zone and the
// cells around them, help, and leaving.
#include "browse/record_viewer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/records/watched_console.h"

namespace {

using watched::kEsc;
using watched::kPgDn;
using watched::kPgUp;
using watched::PushScript;

// Keys from the main menu to the viewer: the name search, the last name, and Esc to browse. The
// viewer opens on the first record not less than the name, so an empty string opens the first in
// name order.
std::string FindName(const std::string& last) {
  return "FN" + last + kEsc;
}

// SetUp starts the program without records, because one test needs an order of a single record;
// the others call SeedThree first.
class ViewerTest : public watched::WatchedJourney {
 protected:
  void SetUp() override {
    WatchedJourney::SetUp();
    Start();
  }
  // Seeding order differs from name order on purpose: Allen, Baker, Cole are refs_[1], refs_[2],
  // refs_[0]. Paging in the order of entry would give other records than the tests expect. Baker
  // is in the middle, so a step either way is visible.
  void SeedThree() {
    refs_ = Seed({{.last = "Cole", .first = "Ann"},
                  {.last = "Allen", .first = "Robert"},
                  {.last = "Baker", .first = "Tom"}});
  }
  std::string Row(int row) { return cp437::ToUtf8(console_->RowText(row)); }
  bool MenuShows() { return console_->RowText(21).find("Add Re-") != std::string::npos; }
  bool ViewerShows() { return console_->RowText(21).find("PgUP") != std::string::npos; }
  // The record the session holds as current. Tests pair it with ShownLastName, which reads the
  // screen, so that a record fetched but not drawn is noticed.
  int32_t Shown() { return session_->record.current; }
  // Unused cells of the field are underscores, so the name is the text before the first one. An
  // empty field gives an empty string; a name filling all 25 cells is returned whole, since find
  // then gives npos.
  std::string ShownLastName() {
    std::string text = console_->TextAt(4, 11, 35);
    return text.substr(0, text.find('_'));
  }
  std::vector<int32_t> refs_;  // Cole, Allen, Baker
};

TEST_F(ViewerTest, KeyBarStatusLinesAndTheRecord) {
  SeedThree();
  Run(FindName("Baker"));
  ASSERT_TRUE(ViewerShows());
  EXPECT_EQ(Row(21),
            "║ F1-Help║ PgUP    ║ PgDn    ║         ║         ║         ║         ║         ║");
  EXPECT_EQ(Row(22),
            "╠════════╣ Previous║ Next    ║ Edit    ║ Delete  ║         ║         ╠═════════╣");
  EXPECT_EQ(Row(23),
            "║ Return ║ Record  ║ Record  ║         ║         ║         ║         ║         ║");
  EXPECT_EQ(console_->AttrAt(12, 21), 0x6E);  // PgUP
  EXPECT_EQ(console_->AttrAt(12, 22), 0x0A);  // Previous
  EXPECT_EQ(console_->AttrAt(32, 22), 0x6E);  // E
  EXPECT_EQ(console_->AttrAt(33, 22), 0x0A);  // dit
  EXPECT_EQ(console_->AttrAt(42, 22), 0x6E);  // D
  // Baker was entered third but is second by name, so the 3 shows that this number does not count
  // places in the browse order.
  EXPECT_EQ(console_->TextAt(18, 53, 74), "Record Number:       3");
  EXPECT_EQ(console_->TextAt(19, 43, 74), "Total Number of Records:       3");
  EXPECT_EQ(ShownLastName(), "Baker");
  EXPECT_EQ(console_->TextAt(4, 48, 50), "Tom");
}

// The viewer shows the record's second half on its fields. (The store keeps
// no half yet, so the half is put in the record buffer and the viewer's
// screen drawn again, as each of its passes does after reading the record.)
TEST_F(ViewerTest, MobileAndEmailShowOnTheirFields) {
  SeedThree();
  Run(FindName("Baker"));
  ASSERT_TRUE(ViewerShows());
  EXPECT_EQ(console_->TextAt(14, 47, 79), " Mobile:" + std::string(25, '_'));
  EXPECT_EQ(console_->TextAt(16, 13, 79), " E-mail:" + std::string(59, '_'));
  records::RecordState& rec = session_->record;
  rec.half.mobile = "+44 7700 900123";
  rec.half.email = "tom.baker@" + std::string(60, 'x') + ".example";
  browse::DrawViewerKeyBar(*console_, session_->screen, session_->store, rec);
  EXPECT_EQ(console_->TextAt(14, 55, 79), "+44 7700 900123" + std::string(10, '_'));
  EXPECT_EQ(console_->TextAt(16, 21, 79), rec.half.email.substr(0, 59));
  EXPECT_EQ(console_->AttrAt(21, 16), 0x0F);
  EXPECT_EQ(console_->At(80, 16).ch, ' ');
  EXPECT_EQ(ShownLastName(), "Baker");
}

TEST_F(ViewerTest, AnOrderOfOneRecordShowsBothEndMessages) {
  std::vector<int32_t> refs = Seed({{.last = "Allen"}});
  // With one record, PgDn and PgUp both have nowhere to go: each must give its message and leave
  // Allen showing.
  Run(FindName("") + kPgDn + kPgUp);
  EXPECT_TRUE(watched_->Paused("LAST RECORD", 34));
  EXPECT_TRUE(watched_->Paused("FIRST RECORD", 34));
  ASSERT_TRUE(ViewerShows());
  EXPECT_EQ(Shown(), refs[0]);
  EXPECT_EQ(ShownLastName(), "Allen");
  Run(FindName("") + "r");  // r acts as R
  EXPECT_TRUE(MenuShows());
}

TEST_F(ViewerTest, PagingWalksTheOrderAndStopsAtBothEnds) {
  SeedThree();
  // Starts at Allen; two steps reach Cole, and the third finds no further record and must stay
  // there.
  Run(FindName("") + kPgDn + kPgDn + kPgDn);
  EXPECT_TRUE(watched_->Paused("LAST RECORD", 34));
  EXPECT_EQ(Shown(), refs_[0]);  // Cole, the last
  watched_->pauses.clear();
  // The first PgUp goes from Baker to Allen, the second meets the start of the order.
  Run(FindName("Baker") + kPgUp + kPgUp);
  EXPECT_TRUE(watched_->Paused("FIRST RECORD", 34));
  EXPECT_EQ(Shown(), refs_[1]);  // Allen, the first
  EXPECT_EQ(ShownLastName(), "Allen");
}

// An edit takes every index's position away: PgDn then starts at the first
// record of the order and PgUp at the last, without a message.
TEST_F(ViewerTest, PagingAfterAnEditStartsAtAnEndOfTheOrder) {
  SeedThree();
  // E opens the editor and Esc leaves it again before the paging key. Had the position survived,
  // PgDn from Baker would give Cole; starting afresh gives Allen.
  Run(FindName("Baker") + "E" + kEsc + kPgDn);
  EXPECT_EQ(Shown(), refs_[1]);  // Allen, not Cole
  Run(FindName("Baker") + "E" + kEsc + kPgUp);
  EXPECT_EQ(Shown(), refs_[0]);  // Cole, not Allen
  // The pauses are not cleared between the two runs, so these checks cover both.
  EXPECT_FALSE(watched_->Paused("LAST RECORD", 34));
  EXPECT_FALSE(watched_->Paused("FIRST RECORD", 34));
}

// Every cell of the key bar and the cells around it, as one table.
TEST_F(ViewerTest, ClicksOnEveryZoneAndOffThem) {
  SeedThree();
  enum class Then { kMenu, kShowsAllen, kShowsCole, kEditing, kDeleteQuestion, kHelp };
  struct Case {
    // Counted from 0, one less than the columns and rows of TextAt.
    int col, row, buttons;
    Then then;
  };
  // A cell's zone is nine columns wide with a border between zones: PgUp takes 10 to 18, and 9 and
  // 19 are borders. Borders, unused cells, rows 19 and 23 just outside the bar, and other button
  // values leave for the main menu. That includes the last cell at 74,20, where the find menu
  // would stay.
  const Case cases[] = {
      {4, 20, 1, Then::kHelp},
      {4, 22, 1, Then::kMenu},
      {4, 21, 1, Then::kMenu},
      {1, 20, 1, Then::kHelp},
      {8, 22, 1, Then::kMenu},
      {10, 20, 1, Then::kShowsAllen},
      {14, 21, 1, Then::kShowsAllen},
      {18, 22, 1, Then::kShowsAllen},
      {20, 20, 1, Then::kShowsCole},
      {24, 21, 1, Then::kShowsCole},
      {28, 22, 1, Then::kShowsCole},
      {30, 20, 1, Then::kEditing},
      {34, 22, 1, Then::kEditing},
      {40, 21, 1, Then::kDeleteQuestion},
      {48, 20, 1, Then::kDeleteQuestion},
      {0, 20, 1, Then::kMenu},
      {9, 21, 1, Then::kMenu},
      {19, 20, 1, Then::kMenu},
      {29, 21, 1, Then::kMenu},
      {39, 22, 1, Then::kMenu},
      {49, 21, 1, Then::kMenu},
      {54, 21, 1, Then::kMenu},
      {74, 20, 1, Then::kMenu},
      {24, 19, 1, Then::kMenu},
      {24, 23, 1, Then::kMenu},
      {24, 5, 1, Then::kMenu},
      {24, 21, 2, Then::kMenu},
      {24, 21, 3, Then::kMenu},
  };
  std::ofstream(dir_ / "POSTROLL.HLP", std::ios::binary)
      << "{301}\r\nVIEWER TOPIC ONE\r\n{END}\r\n{302}\r\nVIEWER TOPIC TWO\r\n{END}\r\n";
  for (const Case& c : cases) {
    // Each case opens on Baker afresh, so no case depends on where the previous click led.
    PushScript(*console_, FindName("Baker"));
    console_->PushClick(c.col, c.row, c.buttons);
    RunMenu();
    // Carries the whole screen into the failure message, since the cases have no names of their
    // own.
    std::string where = std::to_string(c.col) + "," + std::to_string(c.row) + " buttons " +
                        std::to_string(c.buttons) + "\n" + console_->ScreenUtf8();
    switch (c.then) {
      case Then::kMenu:
        EXPECT_TRUE(MenuShows()) << where;
        EXPECT_EQ(ShownLastName(), "Allen") << where;  // drawn on an empty form
        break;
      case Then::kShowsAllen:
      case Then::kShowsCole:
        EXPECT_TRUE(ViewerShows()) << where;
        // Allen is refs_[1] and Cole refs_[0], the neighbours before and after Baker.
        EXPECT_EQ(Shown(), refs_[c.then == Then::kShowsAllen ? 1 : 0]) << where;
        break;
      case Then::kEditing:
        EXPECT_NE(console_->RowText(21).find("Goto: "), std::string::npos) << where;
        break;
      case Then::kDeleteQuestion:
        // The question is left unanswered. Nothing may be deleted here, because later cases still
        // rely on the same three records.
        EXPECT_EQ(console_->TextAt(21, 30, 48), "ARE YOU SURE? Y/[N]") << where;
        break;
      case Then::kHelp:
        EXPECT_EQ(console_->TextAt(1, 1, 16), "VIEWER TOPIC ONE") << where;
        break;
    }
  }
  ExpectSound();
}

TEST_F(ViewerTest, HelpShowsBothTopicsThenTheSameRecord) {
  SeedThree();
  std::ofstream(dir_ / "POSTROLL.HLP", std::ios::binary)
      << "{301}\r\nVIEWER TOPIC ONE\r\n{END}\r\n{302}\r\nVIEWER TOPIC TWO\r\n{END}\r\n";
  // The two blanks dismiss one topic each and bring the viewer back.
  Run(FindName("Baker") + watched::kF1 + "  ");
  EXPECT_TRUE(watched_->ShowedAt(1, 1, "VIEWER TOPIC ONE"));
  EXPECT_TRUE(watched_->ShowedAt(1, 1, "VIEWER TOPIC TWO"));
  ASSERT_TRUE(ViewerShows());
  // Help must not move the browse position: Baker is still current, not a neighbour.
  EXPECT_EQ(Shown(), refs_[2]);
  EXPECT_EQ(ShownLastName(), "Baker");
  // The title panel is drawn again.
  EXPECT_NE(console_->RowText(1).find("MAIL LIST"), std::string::npos);
}

TEST_F(ViewerTest, OtherKeysShowTheSameRecordAgain) {
  SeedThree();
  // A letter, two extended keys and a digit, none of them a viewer command. Baker's place in the
  // middle means a stray step in either direction would show.
  Run(FindName("Baker") + "Q" + watched::kUp + watched::kF9 + "1");
  ASSERT_TRUE(ViewerShows());
  EXPECT_EQ(Shown(), refs_[2]);
  EXPECT_EQ(ShownLastName(), "Baker");
}

}  // namespace

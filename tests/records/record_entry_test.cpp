// Record entry journeys on the virtual console: the first record of an empty
// list, refusal and acceptance, the form's goto keys and Shift+TAB, fields
// that move on by themselves, trimming, and the two questions.
#include "records/record_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/data_file.h"
#include "engine/engine_state.h"
#include "engine/key_index.h"
#include "platform/cp437.h"
#include "record_data/address_record.h"
#include "tests/records/watched_console.h"

namespace {

using watched::kEnter;
using watched::kEsc;
using watched::kShiftTab;
using watched::kTab;
using watched::Tabs;

class EntryTest : public watched::WatchedJourney {
 protected:
  records::AddressRecord StoredRecord(int32_t ref) {
    records::AddressRecord r;
    engine::GetRec(session_->store.list.data, ref, &r);
    return r;
  }
  // The record added last: entry appends slots while nothing was deleted.
  records::AddressRecord Newest() {
    return StoredRecord(engine::RecSlots(session_->store.list.data) - 1);
  }
  int32_t Live() { return engine::LiveRecs(session_->store.list.data); }
  std::string Row(int row) { return cp437::ToUtf8(console_->RowText(row)); }
  bool MenuShows() { return console_->RowText(21).find("Add Re-") != std::string::npos; }
  bool EntryShows() { return console_->RowText(21).find("Goto: ") != std::string::npos; }
};

TEST_F(EntryTest, AnEmptyListStartsEntryWithTheFirstRecordMessage) {
  Start();
  Run("");
  EXPECT_TRUE(EntryShows());
  EXPECT_EQ(console_->TextAt(19, 24, 54), "YOU MUST ENTER FIRST RECORD NOW");
  EXPECT_EQ(console_->AttrAt(24, 19), 0x70);
  EXPECT_EQ(Row(21),
            "║ Esc    ║ Goto:   ║ F2      ║ F3      ║ F4      ║ F5      ║ F6      ║ F7      ║");
  EXPECT_EQ(Row(22),
            "║ Finish ║         ║ Name    ║ Organi- ║ Address ║ Tele-   ║ Remarks ║ Mark    ║");
  EXPECT_EQ(Row(23),
            "║ Editing║         ║         ║ zation  ║         ║ phone   ║         ║         ║");
  EXPECT_EQ(console_->AttrAt(3, 21), 0x6E);   // Esc
  EXPECT_EQ(console_->AttrAt(3, 22), 0x0A);   // Finish
  EXPECT_EQ(console_->AttrAt(12, 21), 0x70);  // Goto:
  EXPECT_EQ(console_->AttrAt(22, 21), 0x6E);  // F2
  EXPECT_EQ(console_->AttrAt(32, 23), 0x0A);  // zation
  // The example line of the last name, and the cursor in its field.
  EXPECT_EQ(console_->TextAt(17, 1, 10), "EXAMPLES: ");
  EXPECT_EQ(console_->TextAt(17, 11, 74),
            "Allen       Allen,Jr.       Smith-Jones       Cervantes Saavedra");
  EXPECT_EQ(console_->AttrAt(11, 17), 0x0C);
  EXPECT_EQ(console_->WhereX(), 11);
  EXPECT_EQ(console_->WhereY(), 1);
}

TEST_F(EntryTest, EscInTheFirstFieldIsRefusedAndEntryStartsAgain) {
  Start();
  Run(kEsc);
  EXPECT_TRUE(
      watched_->Paused("INSUFFICIENT DATA TO START RECORD - MUST ENTER LAST NAME OR COMPANY", 6));
  EXPECT_EQ(Live(), 0);
  EXPECT_TRUE(EntryShows());  // the list is still empty: entry runs instead of the menu
  ExpectSound();
}

TEST_F(EntryTest, OnlyAnOrganizationIsEnoughAndGetsTheMarkN) {
  Start();
  Run(Tabs(5) + "General Wheel Corp." + kEsc + kEnter + kEnter);
  EXPECT_TRUE(MenuShows());
  ASSERT_EQ(Live(), 1);
  records::AddressRecord r = StoredRecord(1);
  EXPECT_EQ(r.Organization.View(), "General Wheel Corp.");
  EXPECT_TRUE(r.LastName.Empty());
  EXPECT_EQ(r.FileMark.View(), "N");
  EXPECT_EQ(r.RecordStarted.View(), "19910305");
  EXPECT_TRUE(r.RecordRevised.Empty());
  EXPECT_EQ(records::RecordStatus(r), 0);

  engine::KeyIndex& name = session_->store.list.name;
  engine::RewindIndex(name);
  KeyString key;
  engine::DataRef ref = 0;
  engine::NextKey(name, ref, key);
  ASSERT_TRUE(engine::EngineOk());
  EXPECT_EQ(key.View(), std::string(30, ' ') + "GENERAL WH");
  EXPECT_EQ(ref, 1);
  ExpectSound();
}

TEST_F(EntryTest, TheQuestionsAndTheirDefaults) {
  Start();
  Seed({{.last = "Zeta"}});
  struct Case {
    const char* answers;  // to ADD RECORD, then ADD ANOTHER
    int stored;
    bool entry_again;
  };
  const Case cases[] = {
      {"\r\r", 1, false}, {"y\r", 1, false}, {"\x1b\r", 1, false}, {"n", 0, false},
      {"N", 0, false},    {"\ry", 1, true},  {"\rn", 1, false},
  };
  for (const Case& c : cases) {
    int before = Live();
    watched_->screens.clear();
    Run("AKim" + kEsc + c.answers);
    EXPECT_EQ(Live() - before, c.stored) << c.answers;
    EXPECT_TRUE(watched_->ShowedAt(21, 25, "ADD RECORD TO DATA BASE [Y]/N")) << c.answers;
    if (c.stored) {
      EXPECT_TRUE(watched_->ShowedAt(21, 27, "ADD ANOTHER RECORD? [Y]/N")) << c.answers;
      EXPECT_EQ(Newest().LastName.View(), "Kim");
    }
    EXPECT_EQ(EntryShows(), c.entry_again) << c.answers;
    EXPECT_EQ(MenuShows(), !c.entry_again) << c.answers;
  }
  ExpectSound();
}

TEST_F(EntryTest, TwentyFiveCharactersMoveOnToTheFirstName) {
  Start();
  const std::string last = "Abcdefghijklmnopqrstuvwxy";
  ASSERT_EQ(last.size(), 25u);
  Run(last + "Bob" + kEsc + kEnter + kEnter);
  ASSERT_EQ(Live(), 1);
  EXPECT_EQ(StoredRecord(1).LastName.View(), last);
  EXPECT_EQ(StoredRecord(1).FirstName.View(), "Bob");
  ExpectSound();
}

// Where Shift+TAB, TAB and the goto keys lead: the editor waits with the
// cursor on the first cell of the field it went to.
TEST_F(EntryTest, ShiftTabAndTheGotoKeys) {
  Start();
  struct Case {
    const char* what;
    std::string keys;
    int col, row;
  };
  const Case cases[] = {
      {"Shift+TAB in Country goes to StateProv", Tabs(10) + kShiftTab, 48, 7},
      {"Shift+TAB in FaxNumber goes to FaxAreaCode", Tabs(17) + kShiftTab, 21, 11},
      {"Shift+TAB in FileMark goes to Remarks", Tabs(19) + kShiftTab, 9, 12},
      {"Shift+TAB in LastName acts as TAB", kShiftTab, 48, 1},
      {"F6 from LastName goes to Remarks", watched::kF6, 9, 12},
      {"F3 from LastName goes to Position", watched::kF3, 11, 3},
      {"F2 from Remarks goes to LastName", Tabs(18) + watched::kF2, 11, 1},
      {"F4 from City goes to Address1", Tabs(8) + watched::kF4, 11, 5},
      {"F5 from Title goes to OfficeAreaCode", Tabs(2) + watched::kF5, 21, 9},
      {"F7 from FirstName goes to FileMark", Tabs(1) + watched::kF7, 11, 13},
      {"TAB from FaxNumber goes to Remarks", Tabs(18), 9, 12},
  };
  for (const Case& c : cases) {
    Run(c.keys);  // the list stays empty, so every run starts a new record
    EXPECT_TRUE(EntryShows()) << c.what;
    EXPECT_EQ(console_->WhereX(), c.col) << c.what;
    EXPECT_EQ(console_->WhereY(), c.row) << c.what;
  }
  // The fax fields show the telephone-number examples; the fax number keeps
  // the line of the fax area code.
  const std::string numbers = "111-1111     11-111     MU4-1234     22-1111";
  for (int tabs : {13, 16, 17}) {
    Run(Tabs(tabs));
    EXPECT_EQ(console_->TextAt(17, 11, 10 + static_cast<int>(numbers.size())), numbers) << tabs;
  }
  Run(Tabs(12));
  EXPECT_EQ(console_->TextAt(17, 11, 36), "814     011-44-82     800 ");
}

// Leaving a field with TAB trims it; Esc keeps it as typed; the mark is never
// trimmed, and a blank mark is not replaced by N.
TEST_F(EntryTest, TrimmingOnTabButNotOnEsc) {
  Start();
  Seed({{.last = "Zeta"}});
  struct Case {
    const char* what;
    std::string keys;
    records::RecordField field;
    std::string stored;
  };
  const Case cases[] = {
      {"TAB trims", "  Allen  " + kTab + kEsc, records::RecordField::kLastName, "Allen"},
      {"Esc keeps the blanks", "  Allen  " + kEsc, records::RecordField::kLastName, "  Allen  "},
      {"Esc in Remarks ends the form", "Y" + Tabs(18) + "  note  " + kEsc,
       records::RecordField::kRemarks, "  note  "},
      {"a blank mark is kept", "X" + Tabs(19) + " ", records::RecordField::kFileMark, " "},
      {"an empty mark becomes N", "X" + kEsc, records::RecordField::kFileMark, "N"},
  };
  for (const Case& c : cases) {
    int before = Live();
    Run("A" + c.keys + kEnter + kEnter);
    ASSERT_EQ(Live(), before + 1) << c.what;
    EXPECT_EQ(records::FieldText(Newest(), c.field), c.stored) << c.what;
  }
  ExpectSound();
}

// Accented letters are typed and stored like any other character.
TEST_F(EntryTest, AccentedLettersAreStoredAsTyped) {
  Start();
  const std::string last = "M\x81ller";       // Müller
  const std::string first = "Jos\x82";        // José
  const std::string city = "Z\x81rich \xA4";  // Zürich ñ
  Run(last + kTab + first + kTab + Tabs(6) + city + kEsc + kEnter + kEnter);
  ASSERT_EQ(Live(), 1);
  EXPECT_EQ(StoredRecord(1).LastName.View(), last);
  EXPECT_EQ(StoredRecord(1).FirstName.View(), first);
  EXPECT_EQ(StoredRecord(1).City.View(), city);
  // The main menu shows them as stored.
  EXPECT_EQ(console_->TextAt(4, 11, 16), last);
  ExpectSound();
}

}  // namespace

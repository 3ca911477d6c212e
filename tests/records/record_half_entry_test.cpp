// Entry of a record's second half on the virtual console: F8 and the way
// through Mobile and E-mail, the hint that names F8, the scrolling fields,
// the refused address, and whole values kept from letters typed in a UTF-8
// terminal. What the store keeps of the half is the store's test; these
// check the record buffer's half when entry asks to add the record.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "record_data/address_record.h"
#include "record_data/second_half.h"
#include "records/record_entry.h"
#include "tests/records/watched_console.h"

namespace {

using records::RecordField;
using watched::kEnter;
using watched::kEsc;
using watched::kF8;
using watched::kShiftTab;
using watched::kTab;
using watched::Tabs;

class HalfEntryTest : public watched::WatchedJourney {
 protected:
  const records::SecondHalf& Half() { return session_->record.half; }
  const records::AddressRecord& Buffer() { return session_->record.record; }
  bool AsksToAdd() { return console_->TextAt(21, 25, 53) == "ADD RECORD TO DATA BASE [Y]/N"; }
  bool EntryShows() { return console_->RowText(21).find("Goto: ") != std::string::npos; }
  void PushKeys(const std::string& script) { watched::PushScript(*console_, script); }
};

const std::string kHome = "\x01\x47";
const std::string kEnd = "\x01\x4F";

// Where F8, TAB and Shift+TAB lead around the second half's fields: the
// editor waits with the cursor on the first cell of the field it went to.
TEST_F(HalfEntryTest, EightLeadsToMobileThenEmail) {
  Start();
  struct Case {
    const char* what;
    std::string keys;
    int col, row;
  };
  const Case cases[] = {
      {"F8 from LastName goes to Mobile", kF8, 55, 11},
      {"F8 from Remarks goes to Mobile", Tabs(18) + kF8, 55, 11},
      {"F8 from the mark goes to Mobile", Tabs(19) + watched::kF8, 55, 11},
      {"TAB from Mobile goes to E-mail", kF8 + kTab, 21, 13},
      {"Enter from Mobile goes to E-mail", kF8 + kEnter, 21, 13},
      {"Shift+TAB from Mobile goes to the mark", kF8 + kShiftTab, 11, 13},
      {"Shift+TAB from E-mail goes to Mobile", kF8 + kTab + kShiftTab, 55, 11},
      {"F2 from E-mail goes to LastName", kF8 + kTab + watched::kF2, 11, 1},
      {"F7 from Mobile goes to the mark", kF8 + watched::kF7, 11, 13},
      {"F8 from E-mail goes to Mobile", kF8 + kTab + kF8, 55, 11},
  };
  for (const Case& c : cases) {
    Run(c.keys);  // the list stays empty, so every run starts a new record
    EXPECT_TRUE(EntryShows()) << c.what;
    EXPECT_EQ(console_->WhereX(), c.col) << c.what;
    EXPECT_EQ(console_->WhereY(), c.row) << c.what;
  }
  // The hint names F8 after "Esc-Finished" (work-area row 15 is screen row
  // 18); the fields show their examples.
  Run("Allen" + kF8);
  EXPECT_EQ(console_->TextAt(18, 51, 80), "Esc-Finished F8-Mobile/E-mail ");
  EXPECT_EQ(console_->AttrAt(64, 18), 0x70);
  EXPECT_EQ(console_->TextAt(17, 11, 25), "+44 7700 900123");
  Run("Allen" + kF8 + kTab);
  EXPECT_EQ(console_->TextAt(17, 11, 25), "bob@example.com");
}

// Each run starts the entry of a new record: the list stays empty.
TEST_F(HalfEntryTest, TheFormEndsAfterTheMarkAsBeforeAndAfterTheEmail) {
  Start();
  // Typing the mark still ends the form.
  Run("Allen" + Tabs(19) + "X");
  EXPECT_TRUE(AsksToAdd());
  EXPECT_TRUE(Half().Empty());

  Run("Allen" + kF8 + "+44 7700 900123" + kTab + "bob@example.com" + kTab);
  EXPECT_TRUE(AsksToAdd());
  EXPECT_EQ(Buffer().LastName.View(), "Allen");
  EXPECT_EQ(Half().mobile, "+44 7700 900123");
  EXPECT_EQ(Half().email, "bob@example.com");
  // The form shows both where they were typed.
  EXPECT_EQ(console_->TextAt(14, 47, 69), " Mobile:+44 7700 900123");
  EXPECT_EQ(console_->TextAt(16, 13, 35), " E-mail:bob@example.com");

  // Esc in E-mail ends the form too; blanks around the values are trimmed.
  Run("Baker" + kF8 + "  07700 900123 " + kTab + " ann@example.org" + kEsc);
  EXPECT_TRUE(AsksToAdd());
  EXPECT_EQ(Half().mobile, "07700 900123");
  EXPECT_EQ(Half().email, "ann@example.org");
  // A new record starts with an empty half.
  Run("Chen" + kEsc);
  EXPECT_TRUE(AsksToAdd());
  EXPECT_TRUE(Half().Empty());
}

TEST_F(HalfEntryTest, LongValuesScrollInTheirFields) {
  Start();
  const std::string email = "mary.allen." + std::string(60, 'x') + "@wheel.example";  // 85
  const std::string mobile = "+44 (0)20 7946 0958 ext 1234567";                       // 31
  Run("Allen" + kF8 + mobile + kTab + email);
  // The e-mail field shows the last characters typed, the cursor after them.
  EXPECT_EQ(console_->TextAt(16, 21, 79), email.substr(email.size() - 58) + "_");
  EXPECT_EQ(console_->WhereX(), 79);
  Run("Allen" + kF8 + mobile + kTab + email + kTab);
  ASSERT_TRUE(AsksToAdd());
  EXPECT_EQ(Half().mobile, mobile);
  EXPECT_EQ(Half().email, email);
  // Left, they show their first characters again.
  EXPECT_EQ(console_->TextAt(14, 55, 79), mobile.substr(0, 25));
  EXPECT_EQ(console_->TextAt(16, 21, 79), email.substr(0, 59));
  EXPECT_EQ(console_->At(80, 16).ch, ' ');

  // The mobile holds 32 characters: the 32nd moves on to the e-mail.
  Run("Baker" + kF8 + std::string(40, '7'));
  EXPECT_EQ(Half().mobile, std::string(32, '7'));
  EXPECT_EQ(console_->WhereY(), 13);
  EXPECT_EQ(console_->TextAt(16, 21, 29), "77777777_");
}

TEST_F(HalfEntryTest, AnAddressThatIsNotNameAtDomainIsRefused) {
  Start();
  const std::string refusal = "E-MAIL ADDRESS MUST READ NAME@DOMAIN, AS IN bob@example.com";
  for (const std::string& wrong : {std::string("bob@example"), std::string("bob"),
                                   std::string("bob@@example.com"), std::string("@example.com")}) {
    for (const std::string& leave : {kTab, kEsc, watched::kF2}) {
      watched_->pauses.clear();
      Run("Allen" + kF8 + kTab + wrong + leave);
      EXPECT_TRUE(watched_->Paused(refusal, 11)) << wrong;
      // Back in the e-mail field, with the entry key bar again.
      EXPECT_TRUE(EntryShows()) << wrong;
      EXPECT_EQ(console_->WhereX(), 21) << wrong;
      EXPECT_EQ(console_->WhereY(), 13) << wrong;
    }
    // An empty address is no address.
    Run("Allen" + kF8 + kTab + wrong + kTab + kEnd + std::string(20, '\x08') + kTab);
    EXPECT_TRUE(AsksToAdd()) << wrong;
    EXPECT_TRUE(Half().email.empty()) << wrong;
  }
  ExpectSound();
}

// A changed field's whole value is what was typed; the record's field keeps
// the transliteration, which is what the form shows.
TEST_F(HalfEntryTest, LettersThatCodePage437LacksAreKeptInTheWholeValue) {
  Start();
  console_->PushTyped("\xC5\x81ukasz");  // Łukasz
  PushKeys(kTab);
  console_->PushTyped("\xC3\x98ystein");  // Øystein
  PushKeys(Tabs(7));
  console_->PushTyped("Z\xC3\xBCrich");  // Zürich: CP437 has ü
  PushKeys(kF8);
  console_->PushTyped(
      "+48 600 \xC5\x81\xC3\x93"
      "D\xC5\xB9");  // letters in a mobile
  PushKeys(kTab);
  console_->PushTyped("\xC5\x82ukasz@example.pl");
  PushKeys(kTab);
  RunMenu();
  ASSERT_TRUE(AsksToAdd());
  EXPECT_EQ(Buffer().LastName.View(), "Lukasz");
  EXPECT_EQ(Half().whole[static_cast<size_t>(RecordField::kLastName)], "\xC5\x81ukasz");
  EXPECT_EQ(Buffer().FirstName.View(), "Oystein");
  EXPECT_EQ(Half().whole[static_cast<size_t>(RecordField::kFirstName)], "\xC3\x98ystein");
  EXPECT_EQ(Buffer().City.View(), "Z\x81rich");
  EXPECT_TRUE(Half().whole[static_cast<size_t>(RecordField::kCity)].empty());
  EXPECT_EQ(Half().mobile,
            "+48 600 \xC5\x81\xC3\x93"
            "D\xC5\xB9");
  EXPECT_EQ(Half().email, "\xC5\x82ukasz@example.pl");
  EXPECT_EQ(console_->TextAt(4, 11, 16), "Lukasz");
  EXPECT_EQ(console_->TextAt(14, 55, 66), "+48 600 LODZ");
  EXPECT_EQ(console_->TextAt(16, 21, 37), "lukasz@example.pl");
}

// Typing over a field replaces its whole value: letters typed before stay,
// a field typed back to what it holds keeps none.
TEST_F(HalfEntryTest, ChangingAFieldReplacesItsWholeValue) {
  Start();
  console_->PushTyped("\xC5\x81ukasz");
  PushKeys(kTab);
  console_->PushTyped("\xC3\x98ystein");
  PushKeys(kShiftTab + kEnd + "i" + kTab);  // back to the last name, one more letter
  PushKeys(kHome + "Ky" + kTab + kEsc);     // the first name typed over
  RunMenu();
  ASSERT_TRUE(AsksToAdd());
  EXPECT_EQ(Buffer().LastName.View(), "Lukaszi");
  EXPECT_EQ(Half().whole[static_cast<size_t>(RecordField::kLastName)], "\xC5\x81ukaszi");
  EXPECT_EQ(Buffer().FirstName.View(), "Kystein");
  EXPECT_TRUE(Half().whole[static_cast<size_t>(RecordField::kFirstName)].empty());
}

// A Japanese name has no transliteration: the record's field keeps what the
// other letters give, the whole value the name as typed.
TEST_F(HalfEntryTest, LettersWithoutATransliterationAreKeptOnlyInTheWholeValue) {
  Start();
  console_->PushTyped("\xE5\xB1\xB1\xE7\x94\xB0 Taro");  // 山田 Taro
  PushKeys(kTab + kEsc);
  RunMenu();
  ASSERT_TRUE(AsksToAdd());
  EXPECT_EQ(Buffer().LastName.View(), "Taro");
  EXPECT_EQ(Half().whole[static_cast<size_t>(RecordField::kLastName)],
            "\xE5\xB1\xB1\xE7\x94\xB0 Taro");
}

}  // namespace

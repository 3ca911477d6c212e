// Find any text on the virtual console: the T screen of the FIND BY menu,
// which records a text finds (case, accents and the second half included),
// the viewer's walk over them in name order, and its ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/find_screens.h"
#include "platform/cp437.h"
#include "record_data/record_keys.h"
#include "record_data/second_half.h"
#include "store/record_writes.h"
#include "tests/records/watched_console.h"

namespace {

using watched::kEnter;
using watched::kEsc;
using watched::kPgDn;
using watched::kPgUp;
using watched::kTab;
using watched::PushScript;

class FindTextTest : public watched::WatchedJourney {
 protected:
  enum { kZimmer, kMuller, kAllen, kBaker, kCole };
  void SetUp() override {
    WatchedJourney::SetUp();
    Start();
    refs_ = Seed({{.last = "Zimmer", .first = "Anna", .organization = "Caf\x82 'Zum L\x94wen'"},
                  {.last = "M\x81ller", .first = "Hans"},
                  {.last = "Allen", .first = "Robert", .city = "Muller Falls"},
                  {.last = "Baker", .first = "Tom"},
                  {.last = "Cole", .first = "Ann"}});
    // Baker's e-mail, Cole's mobile and a whole value longer than Cole's
    // organization field are held in their records' second halves only.
    GiveHalf(kBaker, [](records::SecondHalf& h) { h.email = "tom@bakery.example"; });
    GiveHalf(kCole, [](records::SecondHalf& h) {
      h.mobile = "+44 7700 900123";
      h.whole[static_cast<size_t>(records::RecordField::kOrganization)] =
          "The Very Long Name Of A Company That Ends In Łódź Sesame";
    });
  }
  template <typename Fill>
  void GiveHalf(int who, Fill fill) {
    records::RecordState state;
    store::ReadRecord(session_->store.list, refs_[who], state);
    records::BuildKeys(state);
    const records::RecordKeys stored = state.keys;
    fill(state.half);
    ASSERT_TRUE(store::ReplaceRecord(session_->store.list, state, stored));
  }
  bool ViewerShows() { return console_->RowText(21).find("PgUP") != std::string::npos; }
  bool FindMenuShows() { return console_->RowText(22).find("FIND BY:") != std::string::npos; }
  std::string ShownLastName() {
    std::string text = console_->TextAt(4, 11, 35);
    return cp437::ToUtf8(text.substr(0, text.find('_')));
  }
  std::vector<int32_t> refs_;
};

TEST_F(FindTextTest, EachTextFindsTheRecordsThatHoldItInNameOrder) {
  struct Case {
    const char* what;
    std::string typed;  // code page 437, as the virtual console types it
    std::string end;    // the key that ends the field
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"accents aside", "muller", kEsc, {"Allen", "Müller"}},
      {"case and accents aside", "M\x9aLLER", kEnter, {"Allen", "Müller"}},
      {"across a blank and a quote", "zum lowen", kTab, {"Zimmer"}},
      {"part of a first name", "ann", kEsc, {"Cole", "Zimmer"}},
      {"the e-mail address", "BAKERY.example", kEsc, {"Baker"}},
      {"the mobile number", "+44 7700", kEsc, {"Cole"}},
      {"a whole value beyond its field", "lodz sesame", kEsc, {"Cole"}},
      {"blanks at either end do not count", "  hans  ", kEsc, {"Müller"}},
  };
  for (const Case& c : cases) {
    std::string keys = "FT" + c.typed + c.end;
    for (size_t i = 1; i < c.shown.size(); ++i) keys += kPgDn;
    Run(keys);
    ASSERT_TRUE(ViewerShows()) << c.what;
    EXPECT_EQ(ShownLastName(), c.shown.back()) << c.what;
    // PgUp walks back through the same records.
    std::string back = keys;
    for (size_t i = 1; i < c.shown.size(); ++i) {
      back += kPgUp;
      Run(back);
      EXPECT_EQ(ShownLastName(), c.shown[c.shown.size() - 1 - i]) << c.what;
    }
  }
}

TEST_F(FindTextTest, TheWalksEndsAndNoRecordAtAll) {
  // Past the last match: the message, and the last match stays.
  Run("FTmuller" + kEsc + kPgDn + kPgDn);
  EXPECT_TRUE(watched_->Paused("NO MORE RECORDS HOLD: muller", 26));
  EXPECT_EQ(ShownLastName(), "Müller");
  // Before the first: a beep, and the first stays.
  Run("FTmuller" + kEsc);
  const int before = console_->Bells();
  Run("FTmuller" + kEsc + kPgUp);
  EXPECT_EQ(console_->Bells() - before, 1);
  EXPECT_EQ(ShownLastName(), "Allen");
  // Nothing holds the text: the message, then the find menu again.
  watched_->pauses.clear();
  Run("FTnobody here" + kEsc);
  EXPECT_TRUE(watched_->Paused("NO RECORD HOLDS: nobody here", 26));
  EXPECT_TRUE(FindMenuShows());
  EXPECT_FALSE(ViewerShows());
  // An empty text finds nothing either.
  watched_->pauses.clear();
  Run("FT" + kEsc);
  EXPECT_TRUE(watched_->Paused("NO RECORD HOLDS: ", 31));
  EXPECT_TRUE(FindMenuShows());
}

TEST_F(FindTextTest, TheScreenAndTheViewersDeletion) {
  Run("FT");
  EXPECT_EQ(console_->TextAt(21, 22, 45), "ANY TEXT THEN Esc TO SEE");
  EXPECT_EQ(console_->TextAt(17, 1, 11), "FIND TEXT: ");
  EXPECT_EQ(console_->WhereX(), 12);
  EXPECT_EQ(console_->WhereY(), 14);
  // Deleting a match shows the next one.
  Run("FTmuller" + kEsc + "DY");
  EXPECT_TRUE(ViewerShows());
  EXPECT_EQ(ShownLastName(), "Müller");
  ExpectSound();
}

// A list of 5,000 records: the count of records searched shows as the
// search runs, and Esc stops it with nothing shown.
TEST_F(FindTextTest, ABigListCountsAndEscStops) {
  std::vector<journey::SeedRecord> many(5000, {.last = "Filler", .first = "Pat"});
  many.push_back({.last = "Zeta", .first = "Needle"});
  Seed(many);
  Run("FTneedle" + kEsc);
  EXPECT_TRUE(ViewerShows());
  EXPECT_EQ(ShownLastName(), "Zeta");
  watched_->pauses.clear();
  Run("FTneedle" + kEsc + kEsc);
  // The Esc was read at the first count, with the count on the hint line.
  EXPECT_TRUE(watched_->ShowedAt(18, 1, "RECORDS SEARCHED: 2048"));
  EXPECT_FALSE(watched_->Showed("RECORDS SEARCHED: 4096"));
  EXPECT_TRUE(watched_->Paused("SEARCH STOPPED", 32));
  EXPECT_TRUE(FindMenuShows());
}

}  // namespace

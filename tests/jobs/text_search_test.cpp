// Finding any text: the fold that ignores case and accents, and the search
// of every field of every live record and its second half, read in runs of
// the data file and of the second-half file.
#include "jobs/text_search.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "record_data/record_keys.h"
#include "store/record_writes.h"
#include "tests/support/output_fixture.h"

namespace {

TEST(TextSearchFoldTest, CaseAndAccentsDoNotCount) {
  struct Case {
    const char* cp437;
    const char* folded;
  };
  const Case cases[] = {
      {"M\x81ller", "muller"},                         // ü
      {"Caf\x82 'Zum L\x94wen'", "cafe 'zum lowen'"},  // é, ö; the quote stays
      {"\x90MILE", "emile"},                           // É
      {"Stra\xE1"
       "e",
       "strasse"},  // ß
      {"PE\xA5"
       "A",
       "pena"},              // Ñ
      {"\x91sop", "aesop"},  // æ
      {"12-34 (x)", "12-34 (x)"},
  };
  for (const Case& c : cases) EXPECT_EQ(output::FoldForSearch(c.cp437), c.folded) << c.folded;
}

class TextSearchTest : public output_tests::OutputTest {};

TEST_F(TextSearchTest, EveryFieldOfEveryLiveRecordIsSearched) {
  const auto mueller = Add({.first = "Hans", .last = "M\x81ller", .city = "K\x94ln"});
  const auto cafe = Add({.last = "Wirt", .organization = "Caf\x82 'Zum L\x94wen'"});
  const auto remarks = Add({.last = "Ray", .remarks = "met at the MULLER party"});
  const auto gone = Add({.last = "Muller"});
  records::RecordState state;
  store::ReadRecord(session_->store.list, gone, state);
  store::DeleteRecord(session_->store.list, state);
  store::FlushListFiles(session_->store.list);

  struct Case {
    const char* typed;
    std::vector<records::DataRef> found;
  };
  const Case cases[] = {
      {"muller", {mueller, remarks}},  // the deleted Muller is not found
      {"  M\x9A"
       "LLER ",
       {mueller, remarks}},
      {"zum lowen", {cafe}},
      {"koln", {mueller}},
      {"hansm", {}},  // no match runs from one field into the next
      {"nobody", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    output::TextSearch search(c.typed);
    EXPECT_EQ(output::FindRecordsHolding(session_->store.list, search), c.found);
  }
  // Matches agrees with the search of the file.
  records::RecordState first;
  store::ReadRecord(session_->store.list, mueller, first);
  EXPECT_TRUE(output::TextSearch("muller").Matches(first.record));
  EXPECT_FALSE(output::TextSearch("lowen").Matches(first.record));
}

// The second half: the e-mail, the mobile and the whole values (UTF-8) are
// searched as the fields are, after their transliteration.
TEST_F(TextSearchTest, TheSecondHalfIsSearchedToo) {
  const auto plain = Add({.last = "Plain"});
  const auto half = Add({.last = "Half"});
  const auto later = Add({.last = "Later"});
  auto give = [&](records::DataRef ref, const records::SecondHalf& values) {
    records::RecordState state;
    store::ReadRecord(session_->store.list, ref, state);
    records::BuildKeys(state);
    const records::RecordKeys stored = state.keys;
    state.half = values;
    ASSERT_TRUE(store::ReplaceRecord(session_->store.list, state, stored));
  };
  records::SecondHalf values;
  values.email = "Grete@Example.org";
  values.mobile = "+49 151 2345";
  values.whole[static_cast<size_t>(records::RecordField::kCity)] = "Łódź Północ";
  give(half, values);
  records::SecondHalf other;
  other.email = "later@example.net";
  give(later, other);
  store::FlushListFiles(session_->store.list);
  struct Case {
    const char* typed;
    std::vector<records::DataRef> found;
  };
  const Case cases[] = {
      {"grete@example", {half}}, {"151 2345", {half}},
      {"lodz polnoc", {half}},   {"example.", {half, later}},
      {"plain", {plain}},        {"org+49", {}},  // no match runs from one value into the next
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(output::FindRecordsHolding(session_->store.list, output::TextSearch(c.typed)),
              c.found);
    records::RecordState state;
    store::ReadRecord(session_->store.list, half, state);
    EXPECT_EQ(output::TextSearch(c.typed).Matches(state.record, state.half),
              std::find(c.found.begin(), c.found.end(), half) != c.found.end());
  }
}

TEST_F(TextSearchTest, ALargeListIsSearchedInRunsWithProgress) {
  for (int i = 0; i < 5000; ++i) {
    Add(output_tests::RecordOf(
            {.last = "Name" + std::to_string(i), .city = i % 1000 == 7 ? "Erie" : "Reno"}),
        false);
  }
  store::FlushListFiles(session_->store.list);
  std::vector<int64_t> counts;
  auto found =
      output::FindRecordsHolding(session_->store.list, output::TextSearch("erie"), [&](int64_t n) {
        counts.push_back(n);
        return true;
      });
  EXPECT_EQ(found.size(), 5u);
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), 5000);
  // Stopped after the first progress: only what was found up to there.
  auto stopped = output::FindRecordsHolding(session_->store.list, output::TextSearch("erie"),
                                            [](int64_t) { return false; });
  EXPECT_LT(stopped.size(), 5u);
}

}  // namespace

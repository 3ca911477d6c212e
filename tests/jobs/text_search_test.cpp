// Finding any text: the fold that ignores case and accents, and the search
// of every field of every live record, read in runs of the data file.
#include "jobs/text_search.h"

#include <gtest/gtest.h>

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

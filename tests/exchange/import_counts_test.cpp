// The import summary's counts and every tool summary's count word: singular
// for 1, plural for any other number, each count only when not zero.
#include <gtest/gtest.h>

#include <string>

#include "exchange/import_report.h"

namespace {

// Zero takes the plural, and so do 11 and 21: the number as a whole decides, not its last digit.
TEST(ImportCountsTest, CountedIsSingularForOneOnly) {
  struct Case {
    int64_t n;
    const char* one;
    const char* many;
    const char* text;
  };
  const Case cases[] = {
      {0, "record", "records", "0 records"},
      {1, "record", "records", "1 record"},
      {2, "record", "records", "2 records"},
      {1, "LABEL", "LABELS", "1 LABEL"},
      {11, "sheet", "sheets", "11 sheets"},
      {21, "value", "values", "21 values"},
      {1000000, "record", "records", "1000000 records"},
  };
  for (const Case& c : cases) EXPECT_EQ(exchange::Counted(c.n, c.one, c.many), c.text) << c.text;
}

TEST(ImportCountsTest, TheSuffixNamesEachCountInItsNumber) {
  struct Case {
    int64_t cut, transliterated, duplicates;
    const char* suffix;
  };
  // Each part brings its own leading comma and blank, so the suffix can follow a summary directly
  // and is empty when there is nothing to tell. The order is fixed: cut, transliterated,
  // duplicates.
  const Case cases[] = {
      {0, 0, 0, ""},
      {1, 0, 0, ", 1 value cut"},
      {2, 0, 0, ", 2 values cut"},
      {0, 1, 0, ", 1 letter transliterated"},
      {0, 3, 0, ", 3 letters transliterated"},
      {0, 0, 1, ", 1 duplicate skipped"},
      {0, 0, 4, ", 4 duplicates skipped"},
      {1, 1, 1, ", 1 value cut, 1 letter transliterated, 1 duplicate skipped"},
  };
  for (const Case& c : cases) {
    // A new object for each case; the first one also shows that counts left alone add nothing.
    exchange::ImportCounts counts;
    counts.cut = c.cut;
    counts.transliterated = c.transliterated;
    counts.duplicates = c.duplicates;
    EXPECT_EQ(exchange::CountsSuffix(counts), c.suffix) << c.suffix;
  }
  exchange::ImportCounts stopped;
  stopped.cut = 1;
  // Where the import stopped is text and not a count, and it comes after the counts.
  stopped.stopped_where = "line 7";
  EXPECT_EQ(exchange::CountsSuffix(stopped), ", 1 value cut, stopped at line 7");
}

}  // namespace

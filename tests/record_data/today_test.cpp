// Today's date in its display and sort forms.
#include "record_data/today.h"

#include <gtest/gtest.h>

#include "platform/dos_clock.h"

namespace {

TEST(TodayTest, BothFormsWithLeadingZeros) {
  struct Case {
    dos::DateTime date;
    const char* display;
    const char* sort;
  };
  const Case cases[] = {
      {{1991, 3, 5}, "03/05/1991", "19910305"},
      {{1992, 3, 7}, "03/07/1992", "19920307"},
      {{2024, 12, 31}, "12/31/2024", "20241231"},
  };
  for (const Case& tc : cases) {
    dos::SetFixedClock(tc.date);
    records::Today today;
    records::RefreshToday(today);
    EXPECT_EQ(today.display, tc.display);
    EXPECT_EQ(today.sort, tc.sort);
  }
  // The fixed date lives outside this test, so it is dropped here or later tests in the process
  // would still see 12/31/2024. EXPECT, unlike ASSERT, lets a mismatch above still reach this
  // line.
  dos::SetFixedClock(std::nullopt);
}

}  // namespace

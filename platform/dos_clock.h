// Local date and time as DOS reports them, with a fixed clock for tests.
#pragma once

#include <optional>

namespace dos {

struct DateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int weekday = 0;  // 0 = Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

DateTime Now();

// While set, Now() answers this instead of the host clock.
void SetFixedClock(std::optional<DateTime> fixed);

}  // namespace dos

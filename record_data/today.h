// Today's date as the program shows it (MM/DD/YYYY) and stores it in records
// (YYYYMMDD), read again from the clock whenever a screen or a job asks.
#pragma once

#include "engine/counted_string.h"

namespace records {

// Today's date as RefreshToday last read it: MM/DD/YYYY and YYYYMMDD.
struct Today {
  CountedString<10> display;
  CountedString<8> sort;
};

void RefreshToday(Today& today);

}  // namespace records

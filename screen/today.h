// Today's date as the program shows it (MM/DD/YYYY) and stores it in records
// (YYYYMMDD), read again from the clock whenever a screen asks.
#pragma once

#include "screen/screen_state.h"

namespace screen {

void RefreshToday(Today& today);

}  // namespace screen

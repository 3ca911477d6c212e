// Both forms of today's date from the DOS clock; month and day get a leading
// zero, the year is written as the clock gives it.
#include "record_data/today.h"

#include <string>

#include "platform/dos_clock.h"

namespace records {

void RefreshToday(Today& today) {
  dos::DateTime now = dos::Now();
  auto two_digits = [](int n) {
    std::string text = std::to_string(n);
    return text.size() == 1 ? "0" + text : text;
  };
  std::string year = std::to_string(now.year);
  std::string month = two_digits(now.month);
  std::string day = two_digits(now.day);
  today.display.Assign(month + "/" + day + "/" + year);
  today.sort.Assign(year + month + day);
}

}  // namespace records

// Local time from the host clock, or the fixed time a test has set.
#include "platform/dos_clock.h"

#include <sys/time.h>
#include <time.h>

namespace dos {
namespace {
std::optional<DateTime>& Fixed() {
  static std::optional<DateTime> fixed;
  return fixed;
}
}  // namespace

void SetFixedClock(std::optional<DateTime> fixed) {
  Fixed() = fixed;
}

DateTime Now() {
  if (Fixed()) return *Fixed();
  struct timeval tv;
  ::gettimeofday(&tv, nullptr);
  time_t secs = tv.tv_sec;
  struct tm t;
  ::localtime_r(&secs, &t);
  DateTime now;
  now.year = t.tm_year + 1900;
  now.month = t.tm_mon + 1;
  now.day = t.tm_mday;
  now.weekday = t.tm_wday;
  now.hour = t.tm_hour;
  now.minute = t.tm_min;
  now.second = t.tm_sec;
  now.hundredths = static_cast<int>(tv.tv_usec / 10000);
  return now;
}

}  // namespace dos

/*
 * Now and UtcOffsetMinutes read the system clock and the local time zone unless a test fixed them
 * with SetNow or SetUtcOffsetMinutes. The Reset calls only clear the flag, so the old fixed value
 * stays stored but is no longer read.
 */
#include "Clock.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<bool> fixed{false};
std::atomic<double> fixedValue{0.0};
std::atomic<bool> offsetFixed{false};
std::atomic<int> fixedOffset{0};
}  // namespace

namespace Clock {

TDateTime Now() {
  if (fixed.load()) return fixedValue.load();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  const time_t secs = ts.tv_sec;
  localtime_r(&secs, &tm);
  // A leap second (tm_sec 60) is held at 59, which TryEncodeTime would reject. Nanoseconds are cut
  // to milliseconds, not rounded.
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ts.tv_nsec / 1000000));
}

TDateTime Today() { return DateOf(Now()); }

int UtcOffsetMinutes() {
  if (offsetFixed.load()) return fixedOffset.load();
  tzset();  // a changed TZ is seen at once
  const time_t now = time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return static_cast<int>(tm.tm_gmtoff / 60);
}

void SetUtcOffsetMinutes(int minutes) {
  fixedOffset.store(minutes);
  offsetFixed.store(true);
}

void ResetUtcOffset() { offsetFixed.store(false); }

void SetNow(TDateTime value) {
  fixedValue.store(value);
  fixed.store(true);
}

void ResetNow() { fixed.store(false); }

}  // namespace Clock

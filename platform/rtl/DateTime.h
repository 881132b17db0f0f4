#pragma once
// TDateTime: days since 30 December 1899 as a double, the fraction being the
// time of day; 0 means "unset". Decoding rounds to whole milliseconds so a value
// that went through text comes back to the same millisecond.

#include <cstdint>

using TDateTime = double;

constexpr double HoursPerDay = 24.0;
constexpr double MinsPerDay = 24.0 * 60.0;
constexpr double SecsPerDay = 24.0 * 60.0 * 60.0;
constexpr std::int64_t MSecsPerDay = 24LL * 60 * 60 * 1000;

struct TDateTimeParts {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int MilliSecond = 0;
  bool operator==(const TDateTimeParts&) const = default;
};

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

[[nodiscard]] bool TryEncodeDate(int year, int month, int day, TDateTime& out);
[[nodiscard]] bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
[[nodiscard]] bool TryEncodeDateTime(const TDateTimeParts& parts, TDateTime& out);
// Raise EConvertError on an impossible date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

TDateTimeParts DecodeDateTime(TDateTime value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);

TDateTime DateOf(TDateTime value);  // midnight of the same day
TDateTime TimeOf(TDateTime value);  // the time of day alone
int DayOfWeek(TDateTime value);     // 1 = Sunday .. 7 = Saturday

// Whole milliseconds since 30 Dec 1899 00:00, rounded, and back.
std::int64_t DateTimeToMilliseconds(TDateTime value);
TDateTime MillisecondsToDateTime(std::int64_t ms);

TDateTime IncMilliSecond(TDateTime value, std::int64_t n);
TDateTime IncSecond(TDateTime value, std::int64_t n);
TDateTime IncMinute(TDateTime value, std::int64_t n);
TDateTime IncHour(TDateTime value, std::int64_t n);
TDateTime IncDay(TDateTime value, int n);

// Unix time (seconds since 1970-01-01 UTC) and TDateTime, no time zone applied.
TDateTime UnixToDateTime(std::int64_t seconds);
std::int64_t DateTimeToUnix(TDateTime value);

/*
 * Converts between TDateTime and calendar parts through a count of days since 1970-01-01, shifted
 * by UnixEpochDays. Every decoder first goes through DateTimeToMilliseconds, so rounding to whole
 * milliseconds happens in one place. Before day 0 a value keeps a negative day with the time of
 * day counted forward from it, so -1.25 is 29 December 1899 at 06:00. Encoding subtracts the
 * fraction there, and decoding takes the magnitude of the remainder. The increments decode, add
 * whole milliseconds to a linear count and encode again.
 */
#include "DateTime.h"

#include <algorithm>
#include <cmath>

#include "RtlErrors.h"

namespace {

std::int64_t DaysFromCivil(int y, int m, int d) {
  // Howard Hinnant's algorithm, days since 1970-01-01.
  y -= m <= 2 ? 1 : 0;
  // Floor division for negative years, so year -1 falls in era -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months count from March, so a leap day ends the year. March has 0 days before it and January
  // (index 10) has 306.
  const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in one 400-year cycle; CivilFromDays adds 719468 back before
  // splitting into eras.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Gets the year of the era from the day of the era by taking out the leap days of every 4, 100
  // and 400 years.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March, so 10 and 11 are January and February, which belong to the next year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2 ? 1 : 0));
}

// 1899-12-30 is 25569 days before 1970-01-01.
constexpr std::int64_t UnixEpochDays = 25569;

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // An invalid month gives 0 days, which makes the day check in TryEncodeDate fail.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  out = static_cast<double>(DaysFromCivil(year, month, day) + UnixEpochDays);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
  // Whole milliseconds over those of a day: 12:00:00.000 is 43200000 / 86400000 = 0.5.
  out = static_cast<double>(((hour * 60LL + min) * 60 + sec) * 1000 + msec) / static_cast<double>(MSecsPerDay);
  return true;
}

bool TryEncodeDateTime(const TDateTimeParts& p, TDateTime& out) {
  // For 1899-12-29 06:00 the date is -1 and the time 0.25, giving -1.25.
  TDateTime date = 0;
  TDateTime time = 0;
  if (!TryEncodeDate(p.Year, p.Month, p.Day, date) || !TryEncodeTime(p.Hour, p.Minute, p.Second, p.MilliSecond, time))
    return false;
  // Before 1899-12-30 the fraction counts forwards from the (negative) day.
  out = date >= 0 ? date + time : date - time;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r = 0;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r = 0;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  TDateTime r = 0;
  if (!TryEncodeDateTime({year, month, day, hour, min, sec, msec}, r))
    throw EConvertError("Invalid argument to date encode");
  return r;
}

std::int64_t DateTimeToMilliseconds(TDateTime value) {
  // Not-a-number reads as unset; far-off values are held where the millisecond
  // count still fits (some 27 million years either way).
  constexpr double kLimitDays = 1e10;
  if (std::isnan(value)) return 0;
  value = std::clamp(value, -kLimitDays, kLimitDays);
  // The day part counts as signed, the time of day always forwards from it.
  const double day = std::trunc(value);
  // The magnitude of the fraction is rounded. For -1.25 the day is -1 and ms is 21600000, giving
  // -108000000.
  std::int64_t ms = std::llround(std::fabs(value - day) * static_cast<double>(MSecsPerDay));
  std::int64_t d = static_cast<std::int64_t>(day);
  if (ms >= MSecsPerDay) {  // rounding carried into the next day
    ms -= MSecsPerDay;
    d += value < 0 ? -1 : 1;
  }
  // The time takes the day's sign, so integer division by MSecsPerDay gives back the day.
  return d * MSecsPerDay + (d < 0 ? -ms : ms);
}

TDateTime MillisecondsToDateTime(std::int64_t ms) {
  // Truncating division keeps the sign on both parts: -108000000 gives -1 and -0.25, i.e. -1.25
  // again.
  const std::int64_t d = ms / MSecsPerDay;
  const std::int64_t t = ms % MSecsPerDay;
  return static_cast<double>(d) + static_cast<double>(t) / static_cast<double>(MSecsPerDay);
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  TDateTimeParts p;
  const std::int64_t ms = DateTimeToMilliseconds(value);
  std::int64_t day = ms / MSecsPerDay;
  std::int64_t t = ms % MSecsPerDay;
  // Before day 0 the remainder is negative; its magnitude is the time forward from that day.
  if (t < 0) t = -t;
  // CivilFromDays counts from 1970-01-01.
  CivilFromDays(day - UnixEpochDays, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(t / 3600000);
  p.Minute = static_cast<int>(t / 60000 % 60);
  p.Second = static_cast<int>(t / 1000 % 60);
  p.MilliSecond = static_cast<int>(t % 1000);
  return p;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  const TDateTimeParts p = DecodeDateTime(value);
  year = p.Year;
  month = p.Month;
  day = p.Day;
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  const TDateTimeParts p = DecodeDateTime(value);
  hour = p.Hour;
  min = p.Minute;
  sec = p.Second;
  msec = p.MilliSecond;
}

// The day part of the whole millisecond count, so the day is the one the value
// decodes to, also outside the years 1-9999.
TDateTime DateOf(TDateTime value) { return static_cast<double>(DateTimeToMilliseconds(value) / MSecsPerDay); }

TDateTime TimeOf(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  TDateTime r = 0;
  return TryEncodeTime(p.Hour, p.Minute, p.Second, p.MilliSecond, r) ? r : 0;
}

int DayOfWeek(TDateTime value) {
  const std::int64_t ms = DateTimeToMilliseconds(value);
  const std::int64_t day = ms / MSecsPerDay;  // day 0 (1899-12-30) was a Saturday
  // The +6 shift makes day 0 give 6, and the +7 keeps negative days from going below 0. Day -1
  // gives 5, then 6, Friday.
  return static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
}

TDateTime IncMilliSecond(TDateTime value, std::int64_t n) {
  const TDateTimeParts p = DecodeDateTime(value);
  const std::int64_t days = DaysFromCivil(p.Year, p.Month, p.Day) + UnixEpochDays;
  // A linear count with the time always added forward, so n can carry across midnight and across
  // day 0.
  const std::int64_t ms = days * MSecsPerDay + ((p.Hour * 60LL + p.Minute) * 60 + p.Second) * 1000 + p.MilliSecond + n;
  std::int64_t d = ms / MSecsPerDay;
  std::int64_t t = ms % MSecsPerDay;
  // Floors the day so t is the forward time of day; the return then subtracts it for negative
  // days, as the encoding does.
  if (t < 0) {
    t += MSecsPerDay;
    --d;
  }
  const double frac = static_cast<double>(t) / static_cast<double>(MSecsPerDay);
  return d >= 0 ? static_cast<double>(d) + frac : static_cast<double>(d) - frac;
}

TDateTime IncSecond(TDateTime value, std::int64_t n) { return IncMilliSecond(value, n * 1000); }
TDateTime IncMinute(TDateTime value, std::int64_t n) { return IncMilliSecond(value, n * 60000); }
TDateTime IncHour(TDateTime value, std::int64_t n) { return IncMilliSecond(value, n * 3600000); }
// n times the 64-bit MSecsPerDay is computed in 64 bits, so a large n does not wrap.
TDateTime IncDay(TDateTime value, int n) { return IncMilliSecond(value, n * MSecsPerDay); }

// Day 25569 is 1970-01-01, so Unix time adds its seconds to that day.
TDateTime UnixToDateTime(std::int64_t seconds) { return IncSecond(static_cast<double>(UnixEpochDays), seconds); }

std::int64_t DateTimeToUnix(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  // Milliseconds are dropped, and the day count is taken from 1970 directly.
  return DaysFromCivil(p.Year, p.Month, p.Day) * 86400 + (p.Hour * 60LL + p.Minute) * 60 + p.Second;
}

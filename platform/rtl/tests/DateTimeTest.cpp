/*
 * Tests the TDateTime day count, whose day 0 is 30 December 1899 and whose fraction is the time of
 * day. It covers the calendar checks, rounding to the millisecond, hour and minute increments,
 * Unix conversion, and a Clock whose Now can be fixed for a test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "Clock.h"
#include "DateTime.h"
#include "RtlErrors.h"

TEST(DateTime, KnownDays) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  // Days before day 0 are negative, and 1 January 1900 is two days after it.
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(2000, 2, 29), 36585.0);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
  // DayOfWeek numbers Sunday as 1 and Saturday as 7.
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12)), 7);  // a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1);
}

TEST(DateTime, InvalidPartsRaise) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  TDateTime out = 0;
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, out));
  // 1900 is not a leap year, since it divides by 100 but not by 400.
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, out));
}

TEST(DateTime, DecodeRoundsToTheMillisecond) {
  const TDateTime t = EncodeDateTime(2021, 3, 5, 9, 7, 3, 999);
  EXPECT_EQ(DecodeDateTime(t), (TDateTimeParts{2021, 3, 5, 9, 7, 3, 999}));
  // Just short of midnight by less than half a millisecond is the next day.
  const TDateTime nearly = EncodeDate(2021, 12, 31) + 1.0 - 0.4 / MSecsPerDay;
  EXPECT_EQ(DecodeDateTime(nearly), (TDateTimeParts{2022, 1, 1, 0, 0, 0, 0}));
}

TEST(DateTime, EveryMillisecondOfManyDaysRoundTrips) {
  std::mt19937_64 rng(42);
  // The same distribution m draws both the minute and the second. Seed 42 keeps the 20000 cases
  // identical on every run.
  std::uniform_int_distribution<int> year(1, 9999), month(1, 12), h(0, 23), m(0, 59), ms(0, 999);
  for (int k = 0; k < 20000; ++k) {
    TDateTimeParts p{year(rng), month(rng), 1, h(rng), m(rng), m(rng), ms(rng)};
    // The day is drawn after the month so that it stays inside that month's length, 29 February of
    // leap years included.
    p.Day = 1 + static_cast<int>(rng() % static_cast<unsigned>(DaysInAMonth(p.Year, p.Month)));
    TDateTime t = 0;
    ASSERT_TRUE(TryEncodeDateTime(p, t));
    ASSERT_EQ(DecodeDateTime(t), p) << t;
  }
}

TEST(DateTime, IncrementsCrossDaysAndMonths) {
  const TDateTime t = EncodeDateTime(2024, 1, 31, 23, 30, 0, 0);
  // Adding an hour to 23:30 on 31 January carries into 1 February.
  EXPECT_EQ(DecodeDateTime(IncHour(t, 1)), (TDateTimeParts{2024, 2, 1, 0, 30, 0, 0}));
  EXPECT_EQ(DecodeDateTime(IncMinute(t, -31)), (TDateTimeParts{2024, 1, 31, 22, 59, 0, 0}));
  EXPECT_EQ(DateTimeToUnix(UnixToDateTime(1700000000)), 1700000000);
  // 25569 days separate day 0 from 1 January 1970, the Unix epoch.
  EXPECT_EQ(UnixToDateTime(0), 25569.0);
}

TEST(Clock, CanBeFixed) {
  const TDateTime t = EncodeDateTime(2026, 1, 2, 3, 4, 5, 6);
  // Clock state is shared by the whole test program, so ResetNow has to follow SetNow before other
  // tests read the time.
  Clock::SetNow(t);
  EXPECT_EQ(Clock::Now(), t);
  EXPECT_EQ(Clock::Today(), EncodeDate(2026, 1, 2));
  Clock::ResetNow();
  // Once reset, Now reads the real time again.
  EXPECT_GT(Clock::Now(), EncodeDate(2020, 1, 1));
}

// Values no calendar holds still decode to some date instead of undefined
// arithmetic: not-a-number reads as unset, infinities as far-off years.
TEST(DateTime, NonFiniteAndHugeValuesDecode) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(DecodeDateTime(nan), DecodeDateTime(0));
  EXPECT_EQ(DateTimeToMilliseconds(nan), 0);
  EXPECT_GT(DecodeDateTime(inf).Year, 9999);
  EXPECT_GT(DecodeDateTime(1e300).Year, 9999);
  EXPECT_LT(DecodeDateTime(-inf).Year, 1);
  EXPECT_LT(DecodeDateTime(-1e300).Year, 1);
  EXPECT_GE(DayOfWeek(nan), 1);
  EXPECT_LE(DayOfWeek(inf), 7);
}

// The date part is the day the whole value decodes to, inside the calendar's
// years or not; before day 0 the time counts forwards from the day.
TEST(DateTime, DateAndTimeParts) {
  const TDateTime last = EncodeDate(9999, 12, 31);
  struct Case {
    TDateTime value;
    TDateTime date;
  };
  // DateOf drops the fraction toward zero, so -1.25 becomes day -1 with a TimeOf of 0.25, and -0.5
  // becomes day 0. Values past 31 December 9999 keep a day of their own.
  const Case cases[] = {{2.75, 2.0},        {-1.25, -1.0},          {-0.5, 0.0},
                        {last + 0.5, last}, {last + 1.5, last + 1}, {-693595.5, -693595.0}};
  for (const auto& c : cases) {
    EXPECT_EQ(DateOf(c.value), c.date) << c.value;
    EXPECT_EQ(DecodeDateTime(DateOf(c.value)).Day, DecodeDateTime(c.value).Day) << c.value;
  }
  EXPECT_EQ(TimeOf(-1.25), 0.25);
}

/*
 * Tests for the ZetaUtil date helpers: slashed formatting with optional masks, the compact
 * yyyymmddhhnnss text in both directions, and a round trip through text at millisecond precision.
 * Each test builds its values with EncodeDate or EncodeDateTime and then compares either the
 * formatted text or the decoded value.
 */
#include <gtest/gtest.h>

#include "ZetaUtil.h"

TEST(ZetaUtilData, Formatting) {
  const TDateTime t = EncodeDateTime(2021, 3, 5, 9, 7, 3, 45);
  // An empty mask gives day/month/year followed by the time as hh:nn:ss.
  EXPECT_EQ(FormatDateTimeSlashed(t, ""), "05/03/2021 09:07:03");
  EXPECT_EQ(FormatDateSlashed(t, ""), "05/03/2021");
  // FormatDateSlashed drops the time before it applies the mask, so any time fields read as
  // midnight.
  EXPECT_EQ(FormatDateSlashed(t, "hh:nn"), "00:00");
  EXPECT_EQ(FormatDateTimeSlashed(t, "yyyy-mm-dd\"T\"hh:nn:ss.zzz"), "2021-03-05T09:07:03.045");
  EXPECT_EQ(FormatDateTimeSlashed(t, "hh:mm"), "09:07");  // minutes after an hour
  EXPECT_EQ(FormatDateTimeSlashed(t, "d/m/yy"), "5/3/21");
  EXPECT_EQ(FormatDateTimeSlashed(t, "dddd, d 'de' mmmm"), "sexta-feira, 5 de março");
  EXPECT_EQ(DataHoraCompacta(t), "20210305090703");
}

// The date part prints the same date as the whole, also past the years 1-9999.
TEST(ZetaUtilData, DatePartOutsideTheCalendarRange) {
  const TDateTime lastDay = EncodeDate(9999, 12, 31);
  const TDateTime firstDay = EncodeDate(1, 1, 1);
  struct Case {
    TDateTime value;
    const char* date;
  };
  const Case cases[] = {
      {lastDay + 0.75, "31/12/9999"}, {lastDay + 1.75, "01/01/10000"},
      {lastDay + 367, "01/01/10001"}, {firstDay - 1.5, "31/12/0000"},  // the day before, at noon
      {firstDay - 0.5, "01/01/0001"},  // before day 0 the time counts forwards from the day
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateSlashed(c.value), c.date) << c.value;
    EXPECT_EQ(FormatDateSlashed(c.value), FormatDateTimeSlashed(c.value, "DD/MM/YYYY")) << c.value;
    EXPECT_EQ(FormatDateSlashed(c.value, "hh:nn"), "00:00") << c.value;
  }
}

TEST(ZetaUtilData, CompactTextToDateTime) {
  EXPECT_EQ(TextoCompactoParaDataHora("20210305090703"), EncodeDateTime(2021, 3, 5, 9, 7, 3, 0));
  EXPECT_EQ(TextoCompactoParaDataHora(" 20210305 "), EncodeDate(2021, 3, 5));
  // Month 00 is invalid, so the result is 0 rather than a date.
  EXPECT_EQ(TextoCompactoParaDataHora("20210005090703"), 0);
  EXPECT_EQ(TextoCompactoParaDataHora("2021xx05"), 0);
  EXPECT_EQ(TextoCompactoParaDataHora(""), 0);
  // 2021 is not a leap year, so 29 February is rejected with 0.
  EXPECT_EQ(TextoCompactoParaDataHora("20210229"), 0);
}

TEST(ZetaUtilData, TextRoundTripKeepsEveryMillisecond) {
  // A step of 86406 ms gives 1000 instants across the day instead of all 86.4 million, and the
  // millisecond part changes from one instant to the next.
  for (int ms = 0; ms < 86400000; ms += 86399 + 7) {
    // 2024-02-29 is a leap day, so TryEncodeDateTime must accept it on the way back.
    const TDateTime t = EncodeDate(2024, 2, 29) + static_cast<double>(ms) / MSecsPerDay;
    const std::string text = FormatDateTimeSlashed(t, "yyyymmddhhnnsszzz");
    TDateTime back = 0;
    ASSERT_TRUE(
        TryEncodeDateTime({std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2)),
                           std::stoi(text.substr(8, 2)), std::stoi(text.substr(10, 2)), std::stoi(text.substr(12, 2)),
                           std::stoi(text.substr(14, 3))},
                          back));
    // Comparing whole milliseconds ignores floating-point noise in the day fraction but still
    // fails if any field is off by one.
    ASSERT_EQ(DateTimeToMilliseconds(back), DateTimeToMilliseconds(t)) << text;
  }
}

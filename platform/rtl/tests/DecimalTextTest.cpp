/*
 * Tests the decimal helpers, which turn text and doubles into 64-bit integers scaled by a given
 * count of decimals and return nullopt for anything unparsable or out of range. Parse, FromDouble,
 * Rescale and DivideRounded all round half away from zero, so their results agree.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "DecimalText.h"

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(DecimalText, ParseRoundsHalfAwayFromZero) {
  struct Case {
    const char* text;
    int decimals;
    std::optional<std::int64_t> expected;
  };
  // Each expected value is the text times 10 to the power of decimals, so "12,5" at 4 gives
  // 125000. ".5" at 0 is exactly half and rounds to 1, and "-0.005" at 2 gives -1.
  // "922337203685477.58065" is 5806.5 in the last place and rounds up to exactly the int64
  // maximum, while "...58075" rounds to one past it and is refused. Blank, sign-only, grouped,
  // spaced, hexadecimal and dangling-exponent texts all fail.
  const Case cases[] = {
      {"12,5", 4, 125000},
      {" 12.5\t", 2, 1250},
      {"+3", 0, 3},
      {".5", 0, 1},
      {"7.", 1, 70},
      {"-0,0000", 4, 0},
      {"2.675", 2, 268},
      {"2.674999", 2, 267},
      {"-2.675", 2, -268},
      {"-0.004", 2, 0},
      {"-0.005", 2, -1},
      {"0.00005", 4, 1},
      {"0.000049999", 4, 0},
      {"0.00000000000000000000000000000000000009", 4, 0},
      {"000000000000000000000000123", 0, 123},
      {"1.5e3", 0, 1500},
      {"15E-1", 0, 2},
      {"5e-5", 4, 1},
      {"4e-5", 4, 0},
      {"12e+2", 0, 1200},
      {"0e2147483647", 4, 0},
      {"1e-2147483648", 4, 0},
      {"922337203685477.5807", 4, kMax},
      {"-922337203685477.5808", 4, kMin},
      {"922337203685477.58065", 4, kMax},
      {"922337203685477.58075", 4, std::nullopt},
      {"922337203685477.5808", 4, std::nullopt},
      {"99999999999999999999999999", 0, std::nullopt},
      {"1e2147483647", 4, std::nullopt},
      {"1e99999999999", 0, std::nullopt},
      {"", 4, std::nullopt},
      {" ", 4, std::nullopt},
      {"-", 4, std::nullopt},
      {",", 4, std::nullopt},
      {"1,2,3", 4, std::nullopt},
      {"1.234,56", 2, std::nullopt},
      {"1 000", 0, std::nullopt},
      {"0x10", 0, std::nullopt},
      {"1e", 0, std::nullopt},
      {"1e+-2", 0, std::nullopt},
      {"e5", 0, std::nullopt},
      {"--1", 0, std::nullopt},
      {"abc", 0, std::nullopt},
  };
  // The text is streamed on failure so that the failing case is named.
  for (const auto& c : cases) EXPECT_EQ(decimal::Parse(c.text, c.decimals), c.expected) << c.text;
}

TEST(DecimalText, DoublesGoThroughTheirShortestText) {
  EXPECT_EQ(decimal::FromDouble(2.675, 2), 268);  // the double itself is 2.67499999...
  // 1.005 also lies below its decimal as a double, but its shortest text "1.005" rounds to 101.
  EXPECT_EQ(decimal::FromDouble(1.005, 2), 101);
  EXPECT_EQ(decimal::FromDouble(-1.00005, 4), -10001);
  EXPECT_EQ(decimal::FromDouble(0.1 + 0.2, 4), 3000);
  EXPECT_EQ(decimal::FromDouble(1e-9, 4), 0);
  EXPECT_EQ(decimal::FromDouble(1e300, 4), std::nullopt);
  EXPECT_EQ(decimal::FromDouble(std::numeric_limits<double>::quiet_NaN(), 4), std::nullopt);
  EXPECT_EQ(decimal::FromDouble(-std::numeric_limits<double>::infinity(), 4), std::nullopt);
}

TEST(DecimalText, RescaleAndDivideRoundTheSameWay) {
  // Rescale(value, from, to) moves a value from one count of decimals to another: 1255 at 2 is
  // 12.55, which rounds to 13.
  EXPECT_EQ(decimal::Rescale(1255, 2, 0), 13);
  EXPECT_EQ(decimal::Rescale(-1250, 2, 0), -13);
  EXPECT_EQ(decimal::Rescale(-1249, 2, 0), -12);
  EXPECT_EQ(decimal::Rescale(123456, 2, 4), 12345600);
  EXPECT_EQ(decimal::Rescale(kMax, 4, 4), kMax);
  EXPECT_EQ(decimal::Rescale(kMax, 0, 1), std::nullopt);
  // 1 at 19 decimals would be 10^19, above the int64 maximum of about 9.22e18. A zero stays zero
  // however far it is scaled.
  EXPECT_EQ(decimal::Rescale(1, 0, 19), std::nullopt);
  EXPECT_EQ(decimal::Rescale(0, 0, 30), 0);
  EXPECT_EQ(decimal::Rescale(kMax, 19, 0), 1);  // 0.922... rounds up
  // Dropping 40 places from kMin leaves less than half a unit, so the result is 0.
  EXPECT_EQ(decimal::Rescale(kMin, 40, 0), 0);
  EXPECT_EQ(decimal::DivideRounded(7, 2), 4);
  EXPECT_EQ(decimal::DivideRounded(-7, 2), -4);
  EXPECT_EQ(decimal::DivideRounded(7, -2), -4);
  EXPECT_EQ(decimal::DivideRounded(5, 3), 2);
  EXPECT_EQ(decimal::DivideRounded(4, 3), 1);
  // Division by zero gives nullopt rather than a trap.
  EXPECT_EQ(decimal::DivideRounded(1, 0), std::nullopt);
  // The 128-bit numerator lets a quotient that fits come from a value that does not. 2*kMax/2 is
  // kMax, but one more gives kMax + 0.5, which rounds past the limit.
  EXPECT_EQ(decimal::DivideRounded(static_cast<__int128>(kMax) * 2, 2), kMax);
  EXPECT_EQ(decimal::DivideRounded(static_cast<__int128>(kMax) * 2 + 1, 2), std::nullopt);
}

}  // namespace

/*
 * Tests the Currency fixed-point type, whose Raw value counts ten-thousandths, so 2.675 is held as
 * 26750. Conversions from double and from text round half away from zero to four places, and
 * arithmetic rounds the same way. Every result outside the signed 64-bit raw range raises
 * EOverflow instead of wrapping. kLargest and kSmallest are the raw extremes that the range tests
 * share.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "Currency.h"
#include "RtlErrors.h"

TEST(Currency, FromDoubleUsesTheShortestDecimalForm) {
  // The double nearest 2.675 lies slightly below it, yet the result is exact because conversion
  // starts from the shortest decimal text that reads back as that double.
  EXPECT_EQ(Currency::FromDouble(2.675).Raw(), 26750);
  EXPECT_EQ(Currency::FromDouble(1.00005).Raw(), 10001);  // half away from zero
  EXPECT_EQ(Currency::FromDouble(-1.00005).Raw(), -10001);
  // 0.1 + 0.2 is 0.30000000000000004 as a double, which is 3000 at four places.
  EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Raw(), 3000);
  EXPECT_EQ(Currency::FromDouble(1e-9).Raw(), 0);
  EXPECT_EQ(Currency::FromDouble(123456789.1234).Raw(), 1234567891234);
  EXPECT_THROW(Currency::FromDouble(1e300), EOverflow);
}

TEST(Currency, TextAndArithmetic) {
  // Surrounding blanks are ignored and a comma serves as the decimal mark, but grouped text such
  // as "1.234,56" is refused.
  EXPECT_EQ(Currency::FromText(" 12,5 ").Raw(), 125000);
  // Half a ten-thousandth rounds away from zero, so the result is raw -1 rather than 0.
  EXPECT_EQ(Currency::FromText("-0.00005").Raw(), -1);
  EXPECT_THROW(Currency::FromText("1.234,56"), EConvertError);
  EXPECT_THROW(Currency::FromText(""), EConvertError);
  const Currency price = Currency::FromText("10.3333");
  EXPECT_EQ((price * Currency(3)).ToString(), "30.9999");
  // 10 / 3 is 3.33333..., so the fifth place is dropped. For -2 / 3, the fifth place of -0.66666
  // rounds the magnitude up to -0.6667.
  EXPECT_EQ((Currency(10) / Currency(3)).ToString(), "3.3333");
  EXPECT_EQ((Currency(-2) / Currency(3)).ToString(), "-0.6667");
  EXPECT_EQ((Currency(1) + Currency::FromRaw(5)).ToString(), "1.0005");
  // Whole values print without a decimal part.
  EXPECT_EQ(Currency(-7).ToString(), "-7");
  EXPECT_LT(Currency(1), Currency(2));
  EXPECT_DOUBLE_EQ(Currency::FromText("1234.5678").ToDouble(), 1234.5678);
}

TEST(Currency, ExtremeExponentsInText) {
  // Exponents near the int limit are refused without overflowing the exponent arithmetic itself. A
  // zero mantissa stays zero whatever its exponent, and a huge negative exponent rounds to zero.
  EXPECT_THROW(Currency::FromText("1e2147483647"), EConvertError);
  EXPECT_THROW(Currency::FromText("1e2147483644"), EConvertError);
  EXPECT_EQ(Currency::FromText("1e-2147483648").Raw(), 0);
  EXPECT_EQ(Currency::FromText("0e2147483647").Raw(), 0);
  // 5e-5 is 0.00005, exactly half a raw unit, so it rounds to 1.
  EXPECT_EQ(Currency::FromText("5e-5").Raw(), 1);
  EXPECT_EQ(Currency::FromText("12e2").Raw(), 12000000);
}

namespace {

const Currency kLargest = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());  // 922337203685477.5807
const Currency kSmallest = Currency::FromRaw(std::numeric_limits<std::int64_t>::min());

}  // namespace

TEST(Currency, ResultsPastTheRangeRaiseInsteadOfWrapping) {
  const Currency tiny = Currency::FromRaw(1);
  // Each case is a lambda so that EXPECT_THROW can run it, and the label names the case that
  // fails. 31000000 squared is 9.61e14 whole units, above the 922337203685477 limit, while
  // 30000000 squared (9e14) fits. Dividing by raw 5000, which is 0.5, doubles kLargest. Negating
  // kSmallest overflows because the raw range reaches one further below zero than above it.
  const std::pair<const char*, std::function<Currency()>> cases[] = {
      {"sum", [&] { return kLargest + tiny; }},
      {"negative sum", [&] { return kSmallest + -tiny; }},
      {"difference", [&] { return kSmallest - tiny; }},
      {"difference of signs", [&] { return kLargest - Currency(-1); }},
      {"negation", [&] { return -kSmallest; }},
      {"product", [] { return Currency(31000000) * Currency(31000000); }},
      {"product of signs", [] { return Currency(-31000000) * Currency(31000000); }},
      {"product by double", [] { return Currency(1000000000) * 1e6; }},
      {"quotient", [&] { return kLargest / Currency::FromRaw(5000); }},
      {"sum in place", [&] { return Currency(kLargest) += tiny; }},
      {"difference in place", [&] { return Currency(kSmallest) -= tiny; }},
      {"whole units", [] { return Currency(std::int64_t{922337203685478}); }},
      {"negative whole units", [] { return Currency(std::int64_t{-922337203685478}); }},
      {"unsigned whole units", [] { return Currency(std::numeric_limits<unsigned long long>::max()); }},
      {"double", [] { return Currency::FromDouble(1e15); }},
      {"not a number", [] { return Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()); }},
  };
  for (const auto& [what, operation] : cases) EXPECT_THROW(operation(), EOverflow) << what;
}

TEST(Currency, ResultsAtTheEdgeOfTheRange) {
  const Currency tiny = Currency::FromRaw(1);
  EXPECT_EQ((kLargest - tiny) + tiny, kLargest);
  EXPECT_EQ((kSmallest + tiny) - tiny, kSmallest);
  // kSmallest plus one raw unit is exactly the negation of kLargest.
  EXPECT_EQ(-(kSmallest + tiny), kLargest);
  EXPECT_EQ((Currency(30000000) * Currency(30000000)).ToString(), "900000000000000");
  EXPECT_EQ((Currency(-30000000) * Currency(30000000)).ToString(), "-900000000000000");
  EXPECT_EQ(kLargest / Currency(1), kLargest);
  EXPECT_EQ(Currency(std::int64_t{922337203685477}).ToString(), "922337203685477");
  EXPECT_EQ(Currency(std::int64_t{-922337203685477}).ToString(), "-922337203685477");
  EXPECT_EQ(Currency::FromDouble(9e14).ToString(), "900000000000000");
  EXPECT_EQ(kLargest.ToString(), "922337203685477.5807");
  EXPECT_EQ(kSmallest.ToString(), "-922337203685477.5808");
}

TEST(Currency, OverflowNamesTheOperation) {
  try {
    (void)(Currency(31000000) * Currency(-31000000));
    FAIL() << "no error";
  } catch (const EOverflow& e) {
    // The message carries both operands and the operator.
    EXPECT_STREQ(e.what(), "Currency overflow: 31000000 * -31000000");
  }
}

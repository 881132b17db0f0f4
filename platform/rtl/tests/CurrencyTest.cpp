#include <gtest/gtest.h>

#include "Currency.h"
#include "RtlErrors.h"

TEST(Currency, FromDoubleUsesTheShortestDecimalForm) {
  EXPECT_EQ(Currency::FromDouble(2.675).Raw(), 26750);
  EXPECT_EQ(Currency::FromDouble(1.00005).Raw(), 10001);  // half away from zero
  EXPECT_EQ(Currency::FromDouble(-1.00005).Raw(), -10001);
  EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Raw(), 3000);
  EXPECT_EQ(Currency::FromDouble(1e-9).Raw(), 0);
  EXPECT_EQ(Currency::FromDouble(123456789.1234).Raw(), 1234567891234);
  EXPECT_THROW(Currency::FromDouble(1e300), std::overflow_error);
}

TEST(Currency, TextAndArithmetic) {
  EXPECT_EQ(Currency::FromText(" 12,5 ").Raw(), 125000);
  EXPECT_EQ(Currency::FromText("-0.00005").Raw(), -1);
  EXPECT_THROW(Currency::FromText("1.234,56"), EConvertError);
  EXPECT_THROW(Currency::FromText(""), EConvertError);
  const Currency price = Currency::FromText("10.3333");
  EXPECT_EQ((price * Currency(3)).ToString(), "30.9999");
  EXPECT_EQ((Currency(10) / Currency(3)).ToString(), "3.3333");
  EXPECT_EQ((Currency(-2) / Currency(3)).ToString(), "-0.6667");
  EXPECT_EQ((Currency(1) + Currency::FromRaw(5)).ToString(), "1.0005");
  EXPECT_EQ(Currency(-7).ToString(), "-7");
  EXPECT_LT(Currency(1), Currency(2));
  EXPECT_DOUBLE_EQ(Currency::FromText("1234.5678").ToDouble(), 1234.5678);
}

TEST(Currency, ExtremeExponentsInText) {
  EXPECT_THROW(Currency::FromText("1e2147483647"), EConvertError);
  EXPECT_THROW(Currency::FromText("1e2147483644"), EConvertError);
  EXPECT_EQ(Currency::FromText("1e-2147483648").Raw(), 0);
  EXPECT_EQ(Currency::FromText("0e2147483647").Raw(), 0);
  EXPECT_EQ(Currency::FromText("5e-5").Raw(), 1);
  EXPECT_EQ(Currency::FromText("12e2").Raw(), 12000000);
}

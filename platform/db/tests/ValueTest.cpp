/*
 * Pins down TValue's conversions. A null value refuses every typed conversion but displays as
 * empty text. Text output uses a comma decimal separator and day/month/year dates regardless of
 * locale. Scaled integers round half away from zero when read as whole numbers or converted to a
 * column's scale. ConvertTo is checked for rounding, day-first and ISO date text, and rejection of
 * malformed input. The name passed to each conversion labels the field and appears in the error
 * message.
 */
#include <gtest/gtest.h>

#include "RtlErrors.h"
#include "Value.h"

namespace {

using db::TValue;
using db::TValueKind;

TEST(TValue, NullNeverConvertsButDisplaysEmpty) {
  const TValue null;
  EXPECT_THROW(null.ToText("CNPJ"), EConvertError);
  EXPECT_THROW(null.ToInt64("COD"), EConvertError);
  EXPECT_THROW(null.ToCurrency("V"), EConvertError);
  EXPECT_THROW(null.ToFloat("V"), EConvertError);
  EXPECT_THROW(null.ToDateTime("D"), EConvertError);
  EXPECT_EQ(null.DisplayText(), "");
  try {
    null.ToText("CNPJ");
  } catch (const EConvertError& e) {
    // The field name given to the conversion must appear in the message.
    EXPECT_NE(std::string(e.what()).find("CNPJ"), std::string::npos);
  }
}

TEST(TValue, TextOfEachKindIgnoresLocale) {
  // Integer(1250, -2) is 1250 × 10^-2 = 12.50, shown as "12,5" with the trailing zero dropped.
  // Integer(1200, -2) shows as "12", with no decimal part at all.
  EXPECT_EQ(TValue::Integer(1250, -2).ToText(""), "12,5");
  EXPECT_EQ(TValue::Integer(-5, -2).ToText(""), "-0,05");
  EXPECT_EQ(TValue::Integer(1200, -2).ToText(""), "12");
  EXPECT_EQ(TValue::Integer(42).ToText(""), "42");
  // The double sum is not exactly 0.3, yet the text shows "0,3".
  EXPECT_EQ(TValue::Float(0.1 + 0.2).ToText(""), "0,3");
  EXPECT_EQ(TValue::Date(EncodeDate(2024, 2, 29)).ToText(""), "29/02/2024");
  EXPECT_EQ(TValue::Time(EncodeTime(7, 5, 9, 0)).ToText(""), "07:05:09");
  EXPECT_EQ(TValue::DateTime(EncodeDateTime(2024, 1, 2, 13, 45, 30, 0)).ToText(""), "02/01/2024 13:45:30");
  // A DateTime with no time part prints only the date.
  EXPECT_EQ(TValue::DateTime(EncodeDate(2024, 1, 2)).ToText(""), "02/01/2024");
}

TEST(TValue, NumbersFromTextAndScales) {
  // Surrounding spaces are accepted, but a decimal comma or empty text is not a whole number.
  EXPECT_EQ(TValue::Text(" 12 ").ToInt64(""), 12);
  EXPECT_THROW(TValue::Text("12,5").ToInt64(""), EConvertError);
  EXPECT_THROW(TValue::Text("").ToInt64(""), EConvertError);
  // Scale -2 rounds half away from zero: 12.55 becomes 13 and -12.50 becomes -13.
  EXPECT_EQ(TValue::Integer(1255, -2).ToInt64(""), 13);
  EXPECT_EQ(TValue::Integer(-1250, -2).ToInt64(""), -13);
  EXPECT_EQ(TValue::Integer(123456, -2).ToCurrency(""), Currency::FromText("1234.56"));
  EXPECT_EQ(TValue::Text("1234,56").ToCurrency(""), Currency::FromText("1234.56"));
  EXPECT_DOUBLE_EQ(TValue::Text("2.5").ToFloat(""), 2.5);
  EXPECT_DOUBLE_EQ(TValue::Integer(-25, -1).ToFloat(""), -2.5);
}

TEST(TValue, ConvertsToTheColumnsKind) {
  struct Case {
    TValue in;
    TValueKind kind;
    int scale;
    TValue expected;
  } cases[] = {
      {TValue::Text("12,345"), TValueKind::Integer, -2, TValue::Integer(1235, -2)},
      {TValue::Text("-0.004"), TValueKind::Integer, -2, TValue::Integer(0, -2)},
      {TValue::Text("-0.005"), TValueKind::Integer, -2, TValue::Integer(-1, -2)},
      {TValue::FromCurrency(Currency::FromText("1.2345")), TValueKind::Integer, -2, TValue::Integer(123, -2)},
      {TValue::Float(2.675), TValueKind::Integer, -2, TValue::Integer(268, -2)},
      {TValue::Integer(7), TValueKind::Text, 0, TValue::Text("7")},
      {TValue::Text("31/12/2023"), TValueKind::Date, 0, TValue::Date(EncodeDate(2023, 12, 31))},
      {TValue::Text("2023-12-31 10:20"), TValueKind::DateTime, 0,
       TValue::DateTime(EncodeDateTime(2023, 12, 31, 10, 20, 0, 0))},
      {TValue::DateTime(EncodeDateTime(2023, 12, 31, 10, 20, 0, 0)), TValueKind::Time, 0,
       TValue::Time(EncodeTime(10, 20, 0, 0))},
      {TValue(), TValueKind::Integer, 0, TValue()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.in.ConvertTo(c.kind, c.scale, "F"), c.expected) << c.in.DisplayText();
  }
  EXPECT_THROW(TValue::Text("abc").ConvertTo(TValueKind::Integer, 0, "F"), EConvertError);
  // "1,2,3" has more than one separator, and day 32 is not a date.
  EXPECT_THROW(TValue::Text("1,2,3").ConvertTo(TValueKind::Integer, -2, "F"), EConvertError);
  EXPECT_THROW(TValue::Text("32/01/2024").ConvertTo(TValueKind::Date, 0, "F"), EConvertError);
}

}  // namespace

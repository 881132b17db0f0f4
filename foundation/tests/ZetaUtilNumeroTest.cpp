/*
 * Tests for the ZetaUtil number helpers. They cover masks that write a decimal comma with dot
 * grouping, text with a chosen separator and no grouping, parsing that accepts either separator,
 * rounding and truncation, and the comparison of dotted version strings. Several cases switch the
 * C locale or use extreme values, to show that results depend only on the arguments.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "RtlErrors.h"
#include "ZetaUtil.h"

TEST(ZetaUtilNumero, Masks) {
  // DecimalMask(places, grouped) builds the mask: a leading comma asks for thousands groups, and
  // zero places leaves out the decimal point.
  EXPECT_EQ(DecimalMask(2, true), ",0.00");
  EXPECT_EQ(DecimalMask(3, false), "0.000");
  EXPECT_EQ(DecimalMask(0, true), "0");
  struct Case {
    double value;
    const char* mask;
    const char* text;
  };
  // Inside a mask "." marks decimals and "," marks grouping, but the output writes the reverse:
  // 1234.5 with "#,##0.00" gives "1.234,50". A mask can also hold quoted literals and
  // ";"-separated sections for negative values and zero.
  const Case cases[] = {
      {1234.5, "#,##0.00", "1.234,50"},
      {-1234.567, "", "-1.234,57"},
      {0.5, "#00%", "50%"},
      {0, "#,##0.00", "0,00"},
      {1234567.891, ",0.000", "1.234.567,891"},
      {2.675, "0.00", "2,68"},   // the decimal written, not its binary neighbour
      {-0.001, "0.00", "0,00"},  // no "-0,00"
      {1.5, "0.##", "1,5"},
      {1, "0.##", "1"},
      {0.25, "#.##", ",25"},
      {999.995, "#,##0.00", "1.000,00"},
      {123456789012.0, "###,###,###,###,##0.00", "123.456.789.012,00"},
      {5, "R$ #,##0.00", "R$ 5,00"},
      {12, "0 'kg'", "12 kg"},
      {-3, "0.0;(0.0)", "(3,0)"},
      {0, "0.0;(0.0);zero", "zero"},
      {1e20, "0", "100000000000000000000"},
  };
  // The value and the mask are streamed on failure, so the failing row of the table can be found.
  for (const auto& c : cases) EXPECT_EQ(FormatDecimalComma(c.value, c.mask), c.text) << c.value << " " << c.mask;
  EXPECT_EQ(FormatarValorMascara(1234.5, 0), "1.234,50");
  // Code 8 scales by 100 and writes a percent with no decimals, so 0.123 becomes 12%. Code 7 gives
  // four decimals, and code 99 gives two.
  EXPECT_EQ(FormatarValorMascara(0.123, 8), "12%");
  EXPECT_EQ(FormatarValorMascara(1.23456, 7), "1,2346");
  EXPECT_EQ(FormatarValorMascara(1.2, 99), "1,20");
}

TEST(ZetaUtilNumero, TextWithSeparatorNeverGroups) {
  // With an empty mask, up to 15 significant digits are written. Exponent form is used for 1e20
  // and 1e-6, but not for 1e-5.
  EXPECT_EQ(FloatToTextWithSeparator(0.1, '.', ""), "0.1");
  // Only the decimal separator comes from the argument. A grouping comma in the mask is ignored.
  EXPECT_EQ(FloatToTextWithSeparator(1234.5, ',', "#,##0.00"), "1234,50");
  EXPECT_EQ(FloatToTextWithSeparator(1234.5, '.', "0.00"), "1234.50");
  EXPECT_EQ(FloatToTextWithSeparator(-12.0, '.', ""), "-12");
  EXPECT_EQ(FloatToTextWithSeparator(1e20, '.', ""), "1E20");
  EXPECT_EQ(FloatToTextWithSeparator(0.000001, ',', ""), "1E-6");
  EXPECT_EQ(FloatToTextWithSeparator(0.00001, ',', ""), "0,00001");
  EXPECT_EQ(FloatToTextWithSeparator(1.0 / 3.0, '.', ""), "0.333333333333333");
  EXPECT_EQ(FloatToTextWithSeparator(123456789012345.0, '.', ""), "123456789012345");
}

TEST(ZetaUtilNumero, Parsing) {
  EXPECT_DOUBLE_EQ(TextoParaDecimal(" 3,25 "), 3.25);
  EXPECT_DOUBLE_EQ(TextoParaDecimal("12.5"), 12.5);
  EXPECT_DOUBLE_EQ(TextoParaDecimal("-1e3"), -1000);
  EXPECT_DOUBLE_EQ(TextoParaDecimal("+7"), 7);
  // Each bad input must raise EConvertError with this exact message. The inputs include mixed
  // separators, NaN and infinity words, inner blanks and a doubled sign.
  for (const char* bad : {"1.234,56", "", "abc", "1,2,3", "nan", "inf", "12 3", "--1"}) {
    try {
      TextoParaDecimal(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid floating point value");
    }
  }
  // TextToFloatOr returns the fallback instead of throwing, and it also accepts a comma.
  EXPECT_EQ(TextToFloatOr("", 9), 9);
  EXPECT_EQ(TextToFloatOr("x", 9), 9);
  EXPECT_EQ(TextToFloatOr("1,5", 9), 1.5);
}

TEST(ZetaUtilNumero, Rounding) {
  // A value a tiny distance below an integer counts as that integer, so 2.9999999999 gives 3 while
  // 2.99 gives 2.
  EXPECT_EQ(TruncarPreciso(2.9999999999), 3);
  EXPECT_EQ(TruncarPreciso(2.99), 2);
  // Negative values are truncated toward zero.
  EXPECT_EQ(TruncarPreciso(-2.5), -2);
  // A negative digit count means decimal places: -1 rounds to tenths, and halves go away from
  // zero, so 1.25 becomes 1.3 and -1.25 becomes -1.3. A positive 2 rounds to hundreds.
  EXPECT_DOUBLE_EQ(ArredondarPara(1.25, -1), 1.3);
  EXPECT_DOUBLE_EQ(ArredondarPara(-1.25, -1), -1.3);
  EXPECT_DOUBLE_EQ(ArredondarPara(1250, 2), 1300);
}

TEST(ZetaUtilNumero, Versions) {
  EXPECT_EQ(DiferencaEntreVersoes("2.0", "1.9", '.'), 9);
  EXPECT_EQ(DiferencaEntreVersoes("1.2.3", "1.2.10", '.'), -1);
  // A missing trailing segment counts as zero.
  EXPECT_EQ(DiferencaEntreVersoes("1.0", "1", '.'), 0);
  // "1.10" is newer than "1.9" because segments compare as numbers, not as text.
  EXPECT_GT(DiferencaEntreVersoes("1.10", "1.9", '.'), 0);
  // Blanks around either version are ignored.
  EXPECT_EQ(DiferencaEntreVersoes(" 4.00", "4.00 ", '.'), 0);
  // A segment is trimmed and padded to nine digits with zeros, or cut to nine when longer. A
  // segment that holds a non-digit comes back unchanged.
  EXPECT_EQ(NormalizarSegmentoVersao(""), "000000000");
  EXPECT_EQ(NormalizarSegmentoVersao(" 12 "), "000000012");
  EXPECT_EQ(NormalizarSegmentoVersao("1234567890"), "123456789");
  EXPECT_EQ(NormalizarSegmentoVersao("b1"), "b1");
}

// The process runs this whole binary once more under pt_BR; here the C library
// locale is also switched explicitly to be sure nothing reads it.
TEST(ZetaUtilNumero, IgnoresTheProcessLocale) {
  // The locale is saved here and restored at the end, so later tests run under the original
  // setting. A skip returns before anything has been changed.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "pt_BR.UTF-8") == nullptr) GTEST_SKIP() << "pt_BR locale missing";
  EXPECT_EQ(FormatDecimalComma(1234.5, "#,##0.00"), "1.234,50");
  EXPECT_EQ(FloatToTextWithSeparator(1234.5, '.', "0.00"), "1234.50");
  EXPECT_EQ(FloatToTextWithSeparator(0.1, '.', ""), "0.1");
  EXPECT_DOUBLE_EQ(TextoParaDecimal("12.5"), 12.5);
  // Both separators parse the same, whatever the C locale says.
  EXPECT_DOUBLE_EQ(TextoParaDecimal("12,5"), 12.5);
  std::setlocale(LC_ALL, before.c_str());
}

// The percent sign scales the decimal form written, so the halves round as
// they do without it.
TEST(ZetaUtilNumero, PercentScalesTheDecimalForm) {
  // The double nearest 0.145 lies just below it, so scaling that binary value by 100 would round
  // down to 14%. The expected 15% shows that the decimal text is scaled instead.
  EXPECT_EQ(FormatDecimalComma(0.145, "#0%"), "15%");
  EXPECT_EQ(FormatDecimalComma(0.285, "#00%"), "29%");
  EXPECT_EQ(FormatDecimalComma(-0.285, "0.0%;(0.0%)"), "(28,5%)");
  EXPECT_EQ(FormatarValorMascara(0.145, 8), "15%");
  // Multiplying 1e307 by 100 would overflow a double, so the expected digits show that the decimal
  // point is shifted rather than the value multiplied.
  EXPECT_EQ(FormatDecimalComma(1e307, "0%"), "1" + std::string(309, '0') + "%");
}

TEST(ZetaUtilNumero, TruncationOfValuesBeyondTheIntegerRange) {
  // NaN maps to 0, and values outside the int64 range clamp to its limits, infinity included.
  EXPECT_EQ(TruncarPreciso(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(TruncarPreciso(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(TruncarPreciso(std::numeric_limits<double>::infinity()), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(TruncarPreciso(-1e19), std::numeric_limits<std::int64_t>::min());
  // -4e18 is exact as a double and fits in int64, so it passes through unchanged.
  EXPECT_EQ(TruncarPreciso(-4e18), -4000000000000000000LL);
}

/*
 * Converts decimals to and from text with no regional settings. Masks go to FormatWithMask with
 * fixed separators, and the general form is assembled from the digits and exponent that
 * ToDecimalForm returns. Parsing maps both decimal marks to "." before std::from_chars, and
 * rounding works in long double. Versions are compared segment by segment once numeric segments
 * are zero-padded to nine digits.
 */
#include "ZetaUtilNumero.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "FormatoNumero.h"
#include "RtlErrors.h"
#include "Utf8.h"

// DecimalMask(2, true) gives ",0.00" and DecimalMask(3, false) gives "0.000". Zero or negative
// decimals give "0" with no grouping.
std::string DecimalMask(int decimals, bool grouping) {
  if (decimals < 1) return "0";
  return std::string(grouping ? "," : "") + "0." + std::string(static_cast<std::size_t>(decimals), '0');
}

std::string FormatDecimalComma(double value, std::string_view mask) {
  return FormatWithMask(value, mask.empty() ? std::string_view(",0.00") : mask, ',', '.');
}

std::string FormatarValorMascara(double value, int maskKind) {
  static constexpr std::string_view kMasks[] = {"#,##0.00",
                                                "#,###,##0.00",
                                                "###,###,##0.00",
                                                "#,###,###,##0.00",
                                                "#,###,###,###,##0.00",
                                                "###,###,###,###,##0.00",
                                                ",0.000",
                                                ",0.0000",
                                                "#00%"};
  // The bound must match the nine entries of kMasks; any kind outside it falls back to two
  // decimals.
  if (maskKind < 0 || maskKind > 8) return FormatDecimalComma(value, ",0.00");
  return FormatDecimalComma(value, kMasks[maskKind]);
}

std::string FloatToTextWithSeparator(double value, char decimalChar, std::string_view mask) {
  // The mask path passes 0 as the thousands separator.
  if (!mask.empty()) return FormatWithMask(value, mask, decimalChar, 0);
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  if (value == 0) return "0";
  // General form with 15 significant digits.
  const DecimalForm f = ToDecimalForm(value, 14);
  std::string out = f.negative ? "-" : "";
  const std::string& digits = f.digits;
  // exp is the power of ten of the first digit: for 123.45, digits "12345" with f.exponent -2 give
  // exp 2.
  const int exp = f.exponent + static_cast<int>(digits.size()) - 1;
  // Scientific form is used when the first digit lies at 10^15 or above, or below 10^-5: 1.5e-6
  // gives "1.5E-6".
  if (exp >= 15 || exp < -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += decimalChar;
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exp);
    return out;
  }
  // Small magnitudes get leading zeros: 0.00123 has exp -3, so "0." is followed by two zeros and
  // then "123".
  if (exp < 0) {
    out += '0';
    out += decimalChar;
    out += std::string(static_cast<std::size_t>(-exp - 1), '0');
    out += digits;
    return out;
  }
  const std::size_t intLen = static_cast<std::size_t>(exp) + 1;
  // Digits shorter than the integer part are padded with zeros: digits "12" at exp 3 give "1200".
  if (digits.size() <= intLen) {
    out += digits + std::string(intLen - digits.size(), '0');
  } else {
    out += digits.substr(0, intLen);
    out += decimalChar;
    out += digits.substr(intLen);
  }
  return out;
}

double TextoParaDecimal(std::string_view text) {
  const std::string_view t = utf8::Trim(text);
  std::string s;
  s.reserve(t.size());
  // Every character is checked, so letters, spaces or currency signs raise. "1.234,5" maps to
  // "1.234.5", which from_chars stops short of reading, so a thousands separator always fails.
  for (const char c : t) {
    if (c == '.' || c == ',')
      s += '.';
    else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')
      s += c;
    else
      RaiseInvalidFloat(text);
  }
  std::string_view p = s;
  // std::from_chars does not accept a leading '+', so one is dropped here; a second one, as in
  // "++1", still raises.
  if (p.starts_with('+')) p.remove_prefix(1);
  if (p.empty() || p.starts_with('+')) RaiseInvalidFloat(text);
  double value = 0;
  const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), value);
  if (ec != std::errc() || end != p.data() + p.size()) RaiseInvalidFloat(text);
  return value;
}

double TextToFloatOr(std::string_view text, double defaultValue) {
  // Empty text returns the default without an exception; blank text reaches TextoParaDecimal,
  // raises there and falls back the same way.
  if (text.empty()) return defaultValue;
  try {
    return TextoParaDecimal(text);
  } catch (const EConvertError&) {
    return defaultValue;
  }
}

double ArredondarPara(double value, int exponent) {
  // Divides by 10^exponent, moves half a step away from zero and truncates: ArredondarPara(-12.5,
  // 0) gives -13, and ArredondarPara(1250, 2) gives 1300.
  const long double p = std::pow(10.0L, static_cast<long double>(exponent));
  const long double v = static_cast<long double>(value);
  const long double q = v >= 0 ? std::trunc(v / p + 0.5L) : std::trunc(v / p - 0.5L);
  return static_cast<double>(q * p);
}

std::int64_t TruncarPreciso(double value) {
  // Beyond the 64-bit range the result is held at its ends; not-a-number gives 0.
  const double t = std::trunc(ArredondarPara(value, -9));
  if (std::isnan(t)) return 0;
  // 2^63 does not fit in int64 but -2^63 does, hence >= on one end and < on the other.
  if (t >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
  if (t < -0x1p63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(t);
}

std::string NormalizarSegmentoVersao(std::string_view segment) {
  // An empty segment, such as the missing tail of a shorter version, counts as nine zeros. A blank
  // one trims to empty and is returned empty.
  if (segment.empty()) return std::string(9, '0');
  const std::string_view t = utf8::Trim(segment);
  // Numeric segments are left-padded to nine digits so that string order is numeric order: "7"
  // becomes "000000007" and ranks below "000000010". Longer segments keep their first nine digits,
  // and non-numeric segments are compared as trimmed text.
  if (!t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos) {
    if (t.size() >= 9) return std::string(t.substr(0, 9));
    return std::string(9 - t.size(), '0') + std::string(t);
  }
  return std::string(t);
}

double DiferencaEntreVersoes(std::string_view versionA, std::string_view versionB, char32_t separator) {
  if (utf8::Trim(versionA) == utf8::Trim(versionB)) return 0;
  const std::string sep = utf8::Encode(separator);
  auto countSep = [&](std::string_view v) {
    int n = 0;
    for (std::size_t p = v.find(sep); p != std::string_view::npos; p = v.find(sep, p + sep.size())) ++n;
    return n;
  };
  // k is the number of separators in the longer version, which makes 10^k the weight of the first
  // segment; each later segment weighs ten times less.
  int k = std::max(countSep(versionA), countSep(versionB));
  auto nextSegment = [&](std::string_view& rest) {
    const std::size_t p = rest.find(sep);
    std::string_view seg = rest.substr(0, p);
    rest = p == std::string_view::npos ? std::string_view{} : rest.substr(p + sep.size());
    return seg;
  };
  double result = 0;
  std::string_view a = versionA;
  std::string_view b = versionB;
  for (; k >= 0; --k) {
    const std::string sa = NormalizarSegmentoVersao(nextSegment(a));
    const std::string sb = NormalizarSegmentoVersao(nextSegment(b));
    // "1.2.3" against "1.3.0" starts at k 2: the second segments add -10 and the third add +1,
    // giving -9. The later terms always sum to less than 10^k, so the sign follows the first
    // differing segment.
    if (sa != sb) result += (sa > sb ? 1 : -1) * std::pow(10.0, k);
  }
  return result;
}

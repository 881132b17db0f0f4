#include "DecimalText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Utf8.h"

namespace decimal {

namespace {

constexpr __int128 kMax = std::numeric_limits<std::int64_t>::max();
constexpr __int128 kMin = std::numeric_limits<std::int64_t>::min();
constexpr long long kLargestExponent = 1'000'000'000'000;

// 10^n for 0 <= n <= 38, the most an __int128 holds.
constexpr __int128 Pow10(int n) {
  __int128 p = 1;
  for (; n > 0; --n) p *= 10;
  return p;
}

std::optional<std::int64_t> Fit(__int128 v) {
  if (v > kMax || v < kMin) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

// A number written as significant digits × 10^exponent.
struct Written {
  bool negative = false;
  std::string digits;  // without leading zeros; empty for zero
  long long exponent = 0;
};

bool ReadExponent(std::string_view s, long long& exponent) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] < '0' || s[0] > '9') return false;
  long long e = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), e);
  // Bounded so the sum cannot overflow; a nonzero number with such an exponent is
  // out of range or under the last place anyway.
  if (ec != std::errc() || end != s.data() + s.size() || e > kLargestExponent) return false;
  exponent += negative ? -e : e;
  return true;
}

std::optional<Written> Read(std::string_view s) {
  Written w;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) w.negative = s[i++] == '-';
  bool anyDigit = false;
  bool mark = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (!w.digits.empty() || c != '0') w.digits += c;
      if (mark) --w.exponent;
    } else if ((c == '.' || c == ',') && !mark) {
      mark = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (i < s.size() && ((s[i] != 'e' && s[i] != 'E') || !ReadExponent(s.substr(i + 1), w.exponent))) return std::nullopt;
  return w;
}

// The digits × 10^shift rounded to a whole count. The text may carry any
// exponent, so the loops stop as soon as the count is out of range.
std::optional<std::int64_t> Round(const Written& w, long long shift) {
  const auto length = static_cast<long long>(w.digits.size());
  if (w.digits.empty() || shift < -length) return 0;  // below a tenth of the last place
  const std::size_t used = static_cast<std::size_t>(shift < 0 ? length + shift : length);
  __int128 v = 0;
  for (std::size_t k = 0; k < used && v <= kMax; ++k) v = v * 10 + (w.digits[k] - '0');
  if (shift < 0 && w.digits[used] >= '5') ++v;
  for (long long k = 0; k < shift && v <= kMax; ++k) v *= 10;
  return Fit(w.negative ? -v : v);
}

}  // namespace

std::optional<std::int64_t> Parse(std::string_view text, int decimals) {
  const auto written = Read(utf8::Trim(text));
  if (!written) return std::nullopt;
  return Round(*written, written->exponent + decimals);
}

std::optional<std::int64_t> FromDouble(double value, int decimals) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return std::nullopt;
  return Parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)), decimals);
}

std::optional<std::int64_t> Rescale(std::int64_t value, int from, int to) {
  if (from <= to) {
    // Past 18 more decimals only zero still fits.
    if (to - from > 18) return value == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    return Fit(static_cast<__int128>(value) * Pow10(to - from));
  }
  if (from - to > 38) return 0;
  return DivideRounded(value, Pow10(from - to));
}

std::optional<std::int64_t> DivideRounded(__int128 numerator, __int128 denominator) {
  if (denominator == 0) return std::nullopt;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  __int128 quotient = numerator / denominator;
  __int128 rest = numerator % denominator;
  if (rest < 0) rest = -rest;
  if (rest >= denominator - rest) quotient += numerator < 0 ? -1 : 1;
  return Fit(quotient);
}

}  // namespace decimal

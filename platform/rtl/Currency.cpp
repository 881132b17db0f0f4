#include "Currency.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "RtlErrors.h"

namespace {

// Divides rounding half away from zero.
std::int64_t DivRound(__int128 num, __int128 den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  __int128 q = num / den;
  __int128 r = num % den;
  if (r < 0) r = -r;
  if (2 * r >= den) q += num < 0 ? -1 : 1;
  return static_cast<std::int64_t>(q);
}

// Parses [-]digits[.digits][e[+-]digits] exactly into ten-thousandths.
bool ParseDecimal(std::string_view s, std::int64_t& raw) {
  bool neg = false;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  std::string digits;
  int pointPos = -1;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if ((c == '.' || c == ',') && pointPos < 0) {
      pointPos = static_cast<int>(digits.size());
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  int exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const char* first = s.data() + i;
    if (i < s.size() && s[i] == '+') ++first;
    auto [p, ec] = std::from_chars(first, s.data() + s.size(), exp);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    i = s.size();
  }
  if (i != s.size()) return false;
  if (pointPos < 0) pointPos = static_cast<int>(digits.size());
  if (digits.find_first_not_of('0') == std::string::npos) {
    raw = 0;  // zero whatever its exponent
    return true;
  }
  // value = digits * 10^(pointPos - len + exp); we want value * 10^4. Wide
  // enough for any exponent the text may carry.
  const long long shift = static_cast<long long>(pointPos) - static_cast<long long>(digits.size()) + exp + 4;
  __int128 v = 0;
  const __int128 limit = static_cast<__int128>(INT64_MAX) * 10;
  std::size_t used = digits.size();
  if (shift < 0) {
    // Keep one digit past the fourth decimal for rounding.
    const long long drop = -shift;
    if (static_cast<unsigned long long>(drop) >= digits.size() + 1) {
      raw = 0;
      return true;
    }
    used = digits.size() - static_cast<std::size_t>(drop);
  }
  for (std::size_t k = 0; k < used; ++k) {
    v = v * 10 + (digits[k] - '0');
    if (v > limit) return false;
  }
  if (shift < 0) {
    const char next = digits[used];
    if (next >= '5') v += 1;
  } else {
    for (long long k = 0; k < shift; ++k) {
      v *= 10;
      if (v > limit) return false;
    }
  }
  if (v > INT64_MAX) return false;
  raw = static_cast<std::int64_t>(neg ? -v : v);
  return true;
}

}  // namespace

Currency Currency::FromDouble(double value) {
  if (!std::isfinite(value)) throw std::overflow_error("Currency value out of range");
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  std::int64_t raw = 0;
  if (ec != std::errc() || !ParseDecimal(std::string_view(buf, static_cast<std::size_t>(end - buf)), raw))
    throw std::overflow_error("Currency value out of range");
  return FromRaw(raw);
}

Currency Currency::FromText(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  std::int64_t raw = 0;
  if (!ParseDecimal(text, raw)) RaiseInvalidFloat(text);
  return FromRaw(raw);
}

std::string Currency::ToString() const {
  const bool neg = raw_ < 0;
  const unsigned long long a =
      neg ? 0ULL - static_cast<unsigned long long>(raw_) : static_cast<unsigned long long>(raw_);
  std::string s = std::to_string(a / Scale);
  unsigned long long frac = a % Scale;
  if (frac != 0) {
    std::string f = std::to_string(frac + Scale).substr(1);
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += '.' + f;
  }
  return neg ? "-" + s : s;
}

Currency Currency::operator*(Currency o) const {
  return FromRaw(DivRound(static_cast<__int128>(raw_) * o.raw_, Scale));
}

Currency Currency::operator*(double factor) const { return FromDouble(ToDouble() * factor); }

Currency Currency::operator/(Currency o) const {
  if (o.raw_ == 0) throw std::domain_error("Division by zero");
  return FromRaw(DivRound(static_cast<__int128>(raw_) * Scale, o.raw_));
}

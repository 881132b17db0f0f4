/*
 * Holds the parts of Currency that need the decimal helpers: text, conversion from double,
 * multiplication and division. Each helper returns an empty result when the value does not fit,
 * and each caller turns that into an exception naming the operands.
 */
#include "Currency.h"

#include <charconv>
#include <stdexcept>

#include "DecimalText.h"
#include "RtlErrors.h"
#include "Utf8.h"

namespace {

std::string ShortestText(double value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace

void Currency::RaiseOverflow(std::string_view operation, Currency operand) {
  throw EOverflow("Currency overflow: " + std::string(operation) + "(" + operand.ToString() + ")");
}

void Currency::RaiseOverflow(Currency left, std::string_view operation, Currency right) {
  throw EOverflow("Currency overflow: " + left.ToString() + std::string(operation) + right.ToString());
}

void Currency::RaiseOutOfRange(std::string_view value) {
  throw EOverflow("Currency overflow: " + std::string(value) + " is out of range");
}

Currency Currency::FromDouble(double value) {
  const auto raw = decimal::FromDouble(value, Decimals);
  if (!raw) RaiseOutOfRange(ShortestText(value));
  return FromRaw(*raw);
}

Currency Currency::FromText(std::string_view text) {
  text = utf8::Trim(text);
  const auto raw = decimal::Parse(text, Decimals);
  if (!raw) RaiseInvalidFloat(text);
  return FromRaw(*raw);
}

std::string Currency::ToString() const {
  const bool neg = raw_ < 0;
  const unsigned long long a =
      neg ? 0ULL - static_cast<unsigned long long>(raw_) : static_cast<unsigned long long>(raw_);
  std::string s = std::to_string(a / Scale);
  unsigned long long frac = a % Scale;
  if (frac != 0) {
    // Adding Scale keeps leading zeros. Raw 12345000 gives frac 5000, text "15000", then "5000",
    // trimmed to "5", so "1234.5".
    std::string f = std::to_string(frac + Scale).substr(1);
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += '.' + f;
  }
  return neg ? "-" + s : s;
}

Currency Currency::operator*(Currency o) const {
  // The 128-bit product carries eight decimals and is rounded back to four. For 2.5 * 3, 25000 *
  // 30000 = 750000000, and / 10000 gives 75000, i.e. 7.5.
  const auto raw = decimal::DivideRounded(static_cast<__int128>(raw_) * o.raw_, Scale);
  if (!raw) RaiseOverflow(*this, " * ", o);
  return FromRaw(*raw);
}

Currency Currency::operator*(double factor) const {
  const auto raw = decimal::FromDouble(ToDouble() * factor, Decimals);
  if (!raw) throw EOverflow("Currency overflow: " + ToString() + " * " + ShortestText(factor));
  return FromRaw(*raw);
}

Currency Currency::operator/(Currency o) const {
  if (o.raw_ == 0) throw std::domain_error("Division by zero");
  // The dividend is scaled up first to keep four decimals. For 1 / 3, 100000000 / 30000 rounds to
  // 3333, i.e. 0.3333.
  const auto raw = decimal::DivideRounded(static_cast<__int128>(raw_) * Scale, o.raw_);
  if (!raw) RaiseOverflow(*this, " / ", o);
  return FromRaw(*raw);
}

#pragma once
// Money and quantities: a signed 64-bit count of ten-thousandths (four decimals).
// Conversions from double go through the shortest decimal text of the double,
// so 2.675 becomes 2.6750 exactly, and round half away from zero. Arithmetic
// never wraps: a result past the range (about ±922 trillion) raises EOverflow.

#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

class Currency {
 public:
  static constexpr std::int64_t Scale = 10000;
  static constexpr int Decimals = 4;

  constexpr Currency() = default;
  // Whole units: Currency(5) is 5.0000. Raises EOverflow past the range.
  template <std::integral T>
  requires(!std::same_as<T, bool>) constexpr Currency(T units) {
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / Scale;
    if (std::cmp_less(units, -limit) || std::cmp_greater(units, limit)) RaiseOutOfRange(std::to_string(units));
    raw_ = static_cast<std::int64_t>(units) * Scale;
  }
  static constexpr Currency FromRaw(std::int64_t raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }
  // Raises EOverflow for NaN, the infinities and values past the range.
  static Currency FromDouble(double value);
  // Plain decimal text with "." or "," as the mark; raises EConvertError otherwise.
  static Currency FromText(std::string_view text);

  constexpr std::int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / Scale; }
  // "-1234.5" style, no grouping, trailing zeros of the decimals dropped.
  std::string ToString() const;

  constexpr auto operator<=>(const Currency&) const = default;
  constexpr bool operator==(const Currency&) const = default;

  // Each raises EOverflow when the result does not fit.
  constexpr Currency operator-() const {
    if (raw_ == std::numeric_limits<std::int64_t>::min()) RaiseOverflow("-", *this);
    return FromRaw(-raw_);
  }
  constexpr Currency operator+(Currency o) const {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(raw_, o.raw_, &sum)) RaiseOverflow(*this, " + ", o);
    return FromRaw(sum);
  }
  constexpr Currency operator-(Currency o) const {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(raw_, o.raw_, &difference)) RaiseOverflow(*this, " - ", o);
    return FromRaw(difference);
  }
  Currency operator*(Currency o) const;  // rounded to four decimals
  Currency operator*(double factor) const;
  Currency operator/(Currency o) const;  // rounded to four decimals; std::domain_error for zero
  constexpr Currency& operator+=(Currency o) { return *this = *this + o; }
  constexpr Currency& operator-=(Currency o) { return *this = *this - o; }

 private:
  [[noreturn]] static void RaiseOverflow(std::string_view operation, Currency operand);
  [[noreturn]] static void RaiseOverflow(Currency left, std::string_view operation, Currency right);
  [[noreturn]] static void RaiseOutOfRange(std::string_view value);

  std::int64_t raw_ = 0;
};

#pragma once
// Money and quantities: a signed 64-bit count of ten-thousandths (four decimals).
// Conversions from double go through the shortest decimal text of the double,
// so 2.675 becomes 2.6750 exactly, and round half away from zero.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

class Currency {
 public:
  static constexpr std::int64_t Scale = 10000;

  constexpr Currency() = default;
  // Whole units: Currency(5) is 5.0000.
  constexpr Currency(int units) : raw_(static_cast<std::int64_t>(units) * Scale) {}
  static constexpr Currency FromRaw(std::int64_t raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }
  static Currency FromDouble(double value);
  // Plain decimal text with "." or "," as the mark; raises EConvertError otherwise.
  static Currency FromText(std::string_view text);

  constexpr std::int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / Scale; }
  // "-1234.5" style, no grouping, trailing zeros of the decimals dropped.
  std::string ToString() const;

  constexpr auto operator<=>(const Currency&) const = default;
  constexpr bool operator==(const Currency&) const = default;

  constexpr Currency operator-() const { return FromRaw(-raw_); }
  constexpr Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
  constexpr Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
  Currency operator*(Currency o) const;  // rounded to four decimals
  Currency operator*(double factor) const;
  Currency operator/(Currency o) const;  // rounded to four decimals
  Currency& operator+=(Currency o) {
    raw_ += o.raw_;
    return *this;
  }
  Currency& operator-=(Currency o) {
    raw_ -= o.raw_;
    return *this;
  }

 private:
  std::int64_t raw_ = 0;
};

#pragma once
// Decimal numbers held as whole counts: a number with `decimals` decimals is
// kept as number × 10^decimals in a signed 64-bit integer (money uses 4). Every
// conversion here rounds the one way money is rounded, half away from zero, and
// gives nullopt for what is not a number or does not fit, so that each caller
// raises its own error.

#include <cstdint>
#include <optional>
#include <string_view>

namespace decimal {

// "[+-]digits[.digits][e[+-]digits]" with "." or "," as the mark, blanks around
// it ignored, no grouping marks; read exactly, then rounded to `decimals`.
std::optional<std::int64_t> Parse(std::string_view text, int decimals);

// A double through its shortest decimal text, so 2.675 counts as 2.675 and
// rounds to 2.68. nullopt for NaN and the infinities too.
std::optional<std::int64_t> FromDouble(double value, int decimals);

// A count at `from` decimals as a count at `to` decimals.
std::optional<std::int64_t> Rescale(std::int64_t value, int from, int to);

// numerator / denominator rounded; nullopt for a zero denominator.
std::optional<std::int64_t> DivideRounded(__int128 numerator, __int128 denominator);

}  // namespace decimal

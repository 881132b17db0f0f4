#pragma once
// The program's one random generator. It is seeded from the clock the first
// time it is used, so each run draws a different sequence; tests seed it, or
// script the numbers it gives, to make a draw repeatable.

#include <cstdint>
#include <functional>

namespace Random {

// A uniformly distributed integer in 0..bound-1; 0 for a bound below 1.
// Safe to call from several threads.
std::int32_t Next(std::int32_t bound);

// Restarts the generator from the seed: the same seed gives the same numbers
// on every platform (tests).
void Seed(std::uint64_t seed);

// Next answers with the function (given the bound) until ResetSource; for
// tests that need particular numbers.
void SetSource(std::function<std::int32_t(std::int32_t bound)> source);
void ResetSource();

}  // namespace Random

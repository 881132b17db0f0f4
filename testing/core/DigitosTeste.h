#pragma once
// Plain check-digit arithmetic written out independently of the validator, to
// make valid sample numbers for its tests.

#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

// Sum of the digits times the weights, both left to right.
inline int Soma(std::string_view digits, std::initializer_list<int> weights) {
  int sum = 0;
  std::size_t i = 0;
  for (int w : weights) sum += (digits.at(i++) - '0') * w;
  return sum;
}

// 11 minus the remainder, 0 when the remainder is 0 or 1.
inline int Mod11(int sum) {
  const int r = sum % 11;
  return r < 2 ? 0 : 11 - r;
}

inline char Chr(int digit) { return static_cast<char>('0' + digit); }

inline std::string DigitosAleatorios(std::mt19937& rng, std::size_t n) {
  std::uniform_int_distribution<int> d(0, 9);
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(Chr(d(rng)));
  return s;
}

inline char UmDe(std::mt19937& rng, std::string_view chars) {
  std::uniform_int_distribution<std::size_t> d(0, chars.size() - 1);
  return chars[d(rng)];
}

// The same text with the digit at index i changed.
inline std::string Corrompido(std::string s, std::size_t i) {
  s.at(i) = Chr((s[i] - '0' + 1) % 10);
  return s;
}

#pragma once
// For a test's failure message: where two texts part, with some of each
// around that place; empty when they are equal.

#include <algorithm>
#include <string>

inline std::string Diferenca(const std::string& a, const std::string& b) {
  const auto [pa, pb] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (pa == a.end() && pb == b.end()) return "";
  const auto p = static_cast<std::size_t>(pa - a.begin());
  const std::size_t inicio = p < 80 ? 0 : p - 80;
  return "at " + std::to_string(p) + ":\n" + a.substr(inicio, 200) + "\n" + b.substr(inicio, 200);
}

/*
 * Compares two codes of equal length, treating lowercase ASCII letters as their uppercase forms;
 * other bytes must match exactly.
 */
#include "pcnConversaoBase.h"

bool CodigosIguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

#include <gtest/gtest.h>

#include "DocumentosCadastro.h"

namespace {

struct Caso {
  const char* digitos;
  bool valido;
};

// Check digits worked out by hand from the published rules.
TEST(DocumentosCadastro, CpfRule) {
  const Caso casos[] = {
      {"11144477735", true},    // the rule's textbook example
      {"12345678909", true},    // sums 210 and 255: digits 0 (11 - 1 = 10) and 9
      {"12345678900", false},   // second digit wrong
      {"12345678919", false},   // first digit wrong
      {"00000000000", true},    // 11 - 0 = 11 -> 0 on both
      {"1114447773", false},    // 10 digits
      {"111444777350", false},  // 12 digits
      {"", false},
      {"1114447773a", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(ValidarCPF(c.digitos), c.valido) << c.digitos;
}

TEST(DocumentosCadastro, CnpjRule) {
  const Caso casos[] = {
      {"11222333000181", true},  // the rule's textbook example
      {"00000000000191", true},  // sums 2 (-> 9) and 21 (10 -> 1)
      {"11444777000161", true},
      {"00000000000000", true},    // remainders below 2 give 0
      {"11222333000182", false},   // second digit wrong
      {"11222333000191", false},   // first digit wrong
      {"1122233300018", false},    // 13 digits
      {"112223330001810", false},  // 15 digits
      {"", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(ValidaCNPJ(c.digitos), c.valido) << c.digitos;
}

TEST(DocumentosCadastro, DigitsAreKeptInOrder) {
  EXPECT_EQ(SoDigitos("11.222.333/0001-81"), "11222333000181");
  EXPECT_EQ(SoDigitos("(19) 9.8765-4321"), "19987654321");
  EXPECT_EQ(SoDigitos("sem números"), "");
}

}  // namespace

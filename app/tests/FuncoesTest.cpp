#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <RtlErrors.h>

#include "TrabalhoTeste.h"
#include "untFuncoes.h"

namespace {

TEST(CodigoFonetico, KeysOfNames) {
  struct Caso {
    const char* texto;
    const char* chave;
  } casos[] = {
      {"JOAO", "4       "},
      {"MARIA", "672     "},
      {"SOUZA", "131     "},
      {"SOUSA", "131     "},
      {"ADVOGADO", "72347   "},  // I after the first D
      {"AB", ""},
      {"ALEXANDRE", "32167272"},
      {"BAB", "5       "},
      {"DAVID", "732     "},    // final D dropped
      {"SAINT", "126     "},    // final T dropped
      {"SMITH", "16272   "},    // TH -> TE
      {"MARCUS", "671     "},   // US -> OS
      {"MANUEL", "623     "},   // NUE -> NOE
      {"AGNES", "432621  "},    // GN -> GUIN
      {"D'AVILA", "7323    "},  // no I before an apostrophe
      {"DDA", "7       "},
      {"  JOAO \t", "4       "},
      {"JOÃO", "4       "},   // accented letters have no digit
      {"ÉÉ", ""},             // two characters, however many bytes
      {"david", "7327    "},  // the rules only see upper case
      {"CHRISTOPHERSON", "17217271"},
  };
  for (const auto& c : casos) EXPECT_EQ(CodigoFonetico(c.texto), c.chave) << c.texto;
}

TEST(CodigoFonetico, FoneticaFraseIsTheTrimmedKeyOfTheWholeText) {
  EXPECT_EQ(FoneticaFrase("JOAO"), "4");
  EXPECT_EQ(FoneticaFrase("MARIA SOUZA"), "672131");
  EXPECT_EQ(FoneticaFrase("AB"), "");
}

TEST(RemoverAcentos, ReplacesOnlyTheListedAccents) {
  EXPECT_EQ(RemoverAcentos("àâêôûãõáéíóúçü", false), "aaeouaoaeioucu");
  EXPECT_EQ(RemoverAcentos("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ", false), "AAEOUAOAEIOUCU");
  EXPECT_EQ(RemoverAcentos("São João è ì ò ù ñ", false), "Sao Joao è ì ò ù ñ");
  EXPECT_EQ(RemoverAcentos("ação è ñ", true), "ACAO È Ñ");
  EXPECT_EQ(RemoverAcentos("", true), "");
}

TEST(Arredondar2, TruncatesAfterASmallLift) {
  EXPECT_DOUBLE_EQ(Arredondar2(2.345), 2.34);
  EXPECT_DOUBLE_EQ(Arredondar2(2.349995), 2.35);
  EXPECT_DOUBLE_EQ(Arredondar2(10.0), 10.0);
  EXPECT_DOUBLE_EQ(Arredondar2(0.0), 0.0);
  EXPECT_DOUBLE_EQ(Arredondar2(1234567.891), 1234567.89);
}

TEST(Arredondar2, LeavesNegativesAndUnrepresentableValuesAlone) {
  EXPECT_DOUBLE_EQ(Arredondar2(-2.345), -2.345);
  EXPECT_DOUBLE_EQ(Arredondar2(1e300), 1e300);
  EXPECT_TRUE(std::isnan(Arredondar2(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::isinf(Arredondar2(std::numeric_limits<double>::infinity())));
}

TEST(ValidarEAN13, CheckDigit) {
  struct Caso {
    const char* codigo;
    bool valido;
  } casos[] = {
      {"7891234567895", true},
      {"7891234567896", false},
      {"1234567890128", true},
      {"123456789012", true},  // 12 digits: checked as 0123456789012
      {"0123456789012", true},
      {"123456789013", false},
      {"", false},  // all zeros
      {"0000000000000", false},
      {"0000000000", false},
      {"00000000000000", true},  // only a rest of exactly 12 zeros is refused
      {"00000000000010", false},
      {"00000000000017", true},
  };
  for (const auto& c : casos) EXPECT_EQ(ValidarEAN13(c.codigo), c.valido) << c.codigo;
}

TEST(ValidarEAN13, NonDigitRaisesConversionError) {
  EXPECT_THROW(ValidarEAN13("78912345A7895"), EConvertError);
  EXPECT_THROW(ValidarEAN13("789123456789X"), EConvertError);
  EXPECT_THROW(ValidarEAN13("789 234567895"), EConvertError);
}

// Leading zeros weigh nothing, so a megabyte of them in front of a code gives
// the code's own answer; the digits are read in one walk.
TEST(ValidarEAN13, AMegabyteOfDigitsIsReadOnce) {
  const auto zeros = [](std::size_t n) { return std::string(n, '0') + "7891234567895"; };
  const std::string curto = zeros(1 << 10);
  const std::string longo = zeros(kVezesTrabalho << 10);
  const double razao = RazaoDeTrabalho([&] { ValidarEAN13(curto); }, [&] { ValidarEAN13(longo); }, kVezesTrabalho);
  ASSERT_LT(razao, kLimiteTrabalhoLinear);
  const std::string mega(1 << 20, '0');
  EXPECT_TRUE(ValidarEAN13(mega + "7891234567895"));
  EXPECT_FALSE(ValidarEAN13(mega + "7891234567896"));
  EXPECT_TRUE(ValidarEAN13(mega));  // only a rest of exactly twelve zeros is refused
  EXPECT_THROW(ValidarEAN13("A" + mega + "7891234567895"), EConvertError);
}

TEST(ValidarChaveNFe, Modulus11) {
  struct Caso {
    const char* chave;
    bool valida;
  } casos[] = {
      {"35240312345678000190550010000001231123456798", true},
      {"35240312345678000190550010000001231123456739", true},
      {"35240312345678000190550010000001231123456780", true},  // r <= 1 gives 0
      {"35240312345678000190550010000001231123456020", true},
      {"35240312345678000190550010000001231123456797", false},
      {"35240312345678000190550010000001231123456021", false},
      {"00000000000000000000000000000000000000000000", false},  // sum 0
      {"3524031234567800019055001000000123112345679", false},   // 43 digits
      {"352403123456780001905500100000012311234567980", false},
      {"3524 0312 3456 7800 0190 5500 1000 0001 2311 2345 6798", false},
      {"3524031234567800019055001000000123112345679 ", false},
      {"3524031234567800019055001000000123112345679A", false},
      {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(ValidarChaveNFe(c.chave), c.valida) << c.chave;
}

}  // namespace

/*
 * Checks the EAN-13, EAN-8, UPC-A, 2 of 5 and Code 39 encoders. Modulos is a string of modules,
 * '1' for bar and '0' for space, and Digito holds the check digit. Rejected input yields Modulos
 * "Erro". EAN and UPC then leave Digito empty, while 2 of 5 and Code 39 always report " ".
 */
#include <gtest/gtest.h>

#include <string>

#include "CodificacaoBarras.h"

using namespace relatorio;

namespace {

// Number sets as printed in the EAN/UPC standard, written out by hand.
const char* const kA[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                          "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kB[] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                          "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const kC[] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                          "1001110", "1010000", "1000100", "1001000", "1110100"};

// In the rejection cases digito is null and is never read.
struct CasoDigito {
  TBarrasCodificadas (*codificar)(std::string_view);
  const char* codigo;
  const char* digito;
};

}  // namespace

TEST(CodificacaoBarras, Ean13ComoCalculadoAMao) {
  // s = (2+2+0+0+1+9) + 3·(2+0+0+0+5+3) = 44, c = 6; first digit 2 → AABBAB.
  const TBarrasCodificadas b = CodificarEAN13("222000001593");
  const std::string esperado = std::string("101") + kA[2] + kA[2] + kB[0] + kB[0] + kA[0] + kB[0] + "01010" + kC[0] +
                               kC[1] + kC[5] + kC[9] + kC[3] + kC[6] + "101";
  EXPECT_EQ(b.Modulos, esperado);
  // 3 guard + 6·7 + 5 centre + 6·7 + 3 guard = 95 modules.
  EXPECT_EQ(b.Modulos.size(), 95u);
  EXPECT_EQ(b.Digito, "6");
}

TEST(CodificacaoBarras, Ean8ComoCalculadoAMao) {
  // s = 3·(9+3+5+7) + (6+8+0) = 86, c = 4.
  const TBarrasCodificadas b = CodificarEAN8("9638507");
  const std::string esperado =
      std::string("101") + kA[9] + kA[6] + kA[3] + kA[8] + "01010" + kC[5] + kC[0] + kC[7] + kC[4] + "101";
  EXPECT_EQ(b.Modulos, esperado);
  // 3 + 4·7 + 5 + 4·7 + 3 = 67 modules.
  EXPECT_EQ(b.Modulos.size(), 67u);
  EXPECT_EQ(b.Digito, "4");
}

// 11 digits plus the check make 12, encoded like EAN-13 with a leading 0: six set-A digits on the
// left, six set-C digits on the right.
TEST(CodificacaoBarras, UpcAComoCalculadoAMao) {
  // s = 3·(0+6+0+2+1+5) + (3+0+0+9+4) = 58, c = 2.
  const TBarrasCodificadas b = CodificarUPCA("03600029145");
  const std::string esperado = std::string("101") + kA[0] + kA[3] + kA[6] + kA[0] + kA[0] + kA[0] + "01010" + kC[2] +
                               kC[9] + kC[1] + kC[4] + kC[5] + kC[2] + "101";
  EXPECT_EQ(b.Modulos, esperado);
  EXPECT_EQ(b.Modulos.size(), 95u);
  EXPECT_EQ(b.Digito, "2");
}

TEST(CodificacaoBarras, DigitosVerificadoresDeCodigosConhecidos) {
  const CasoDigito casos[] = {
      {CodificarEAN13, "400638133393", "1"}, {CodificarEAN13, "590123412345", "7"},
      {CodificarEAN13, "000000000000", "0"}, {CodificarEAN13, "999999999999", "4"},  // 6·9 + 3·6·9 = 216
      {CodificarEAN8, "5512345", "7"},       {CodificarEAN8, "0000000", "0"},
      {CodificarUPCA, "04210000526", "4"},   {CodificarUPCA, "00000000001", "7"},  // position 11 is odd: 3·1
  };
  for (const CasoDigito& c : casos) EXPECT_EQ(c.codificar(c.codigo).Digito, std::string(c.digito)) << c.codigo;
}

TEST(CodificacaoBarras, EanEUpcRecusamTamanhoOuLetraSemTocarNoDigito) {
  // The inputs cover wrong length (short, long, empty) and a non-digit (letter, space, hyphen) for
  // each encoder.
  const CasoDigito casos[] = {
      {CodificarEAN13, "22200000159A", nullptr},  {CodificarEAN13, "22200000159", nullptr},
      {CodificarEAN13, "2220000015930", nullptr}, {CodificarEAN13, "", nullptr},
      {CodificarEAN13, "22200 001593", nullptr},  {CodificarEAN8, "963850", nullptr},
      {CodificarEAN8, "96385074", nullptr},       {CodificarEAN8, "963850-", nullptr},
      {CodificarUPCA, "0360002914", nullptr},     {CodificarUPCA, "036000291452", nullptr},
      {CodificarUPCA, "0360002914x", nullptr},
  };
  for (const CasoDigito& c : casos) {
    const TBarrasCodificadas b = c.codificar(c.codigo);
    EXPECT_EQ(b.Modulos, "Erro") << c.codigo;
    EXPECT_TRUE(b.Erro()) << c.codigo;
    EXPECT_FALSE(b.Digito.has_value()) << c.codigo;
  }
}

TEST(CodificacaoBarras, DoisDeCincoSoNasBarras) {
  const std::string inicio = "110011001", parada = "110010011";
  const std::string zero = "100100110011001";  // N N W W N
  const std::string um = "110010010010011";    // W N N N W
  const struct {
    const char* codigo;
    std::string modulos;
  } casos[] = {
      {"", inicio + "00" + parada},
      {"0", inicio + "00" + zero + "00" + parada},
      {"10", inicio + "00" + um + "00" + zero + "00" + parada},
  };
  for (const auto& c : casos) {
    const TBarrasCodificadas b = Codificar2de5(c.codigo);
    EXPECT_EQ(b.Modulos, c.modulos) << c.codigo;
    EXPECT_EQ(b.Digito, " ") << c.codigo;
  }
  // A digit: three narrow bars, two wide ones, four spaces (15 modules), then "00".
  EXPECT_EQ(Codificar2de5("1234567890123").Modulos.size(), 9 + 2 + 13 * 17 + 9u);
  for (const char* recusado : {"12345678901234", "12a", " ", "-1"}) {
    const TBarrasCodificadas b = Codificar2de5(recusado);
    EXPECT_EQ(b.Modulos, "Erro") << recusado;
    EXPECT_EQ(b.Digito, " ") << recusado;
  }
}

TEST(CodificacaoBarras, Code39ComoCalculadoAMao) {
  // Characters are joined by one narrow space.
  const std::string asterisco = "100101101101", um = "110100101011";
  const std::string a = "110101001011";  // W N N N N W N N W
  // The empty text still gets both asterisks. A "*" inside the text is accepted and encoded like
  // the delimiters.
  EXPECT_EQ(Codificar39("").Modulos, asterisco + "0" + asterisco);
  EXPECT_EQ(Codificar39("1A").Modulos, asterisco + "0" + um + "0" + a + "0" + asterisco);
  EXPECT_EQ(Codificar39("*").Modulos, asterisco + "0" + asterisco + "0" + asterisco);
  EXPECT_EQ(Codificar39("1").Digito, " ");
  // 12 modules per character and one narrow space between characters.
  const std::string todos = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./";
  // Chunks of 11 keep each call within the 17-character limit. The 44 characters make four chunks.
  for (std::size_t i = 0; i < todos.size(); i += 11) {
    const std::string parte = todos.substr(i, 11);
    EXPECT_EQ(Codificar39(parte).Modulos.size(), 13 * (parte.size() + 2) - 1) << parte;
  }
  // 17 is the most accepted: 13 · (17 + 2) - 1 = 246 modules. 18 characters are rejected.
  EXPECT_EQ(Codificar39(std::string(17, 'Z')).Modulos.size(), 13 * 19 - 1u);
  for (const std::string& recusado :
       {std::string(18, 'Z'), std::string("abc"), std::string("A_B"), std::string("Ç"), std::string("A\0B", 3)}) {
    const TBarrasCodificadas b = Codificar39(recusado);
    EXPECT_EQ(b.Modulos, "Erro") << recusado;
    EXPECT_EQ(b.Digito, " ") << recusado;
  }
}

/*
 * Tests the label-printing helpers against tables of cases. One helper maps a model name to
 * TZetaETQModelo, one parses a typed copy count, and one formats a price. Three more split a
 * product description into two label lines, either at fixed widths of 25 or 19 characters or, for
 * tabs, at the last blank. Each loop streams the input into the failure message, so a failing row
 * names itself.
 */
#include "Etiquetas.h"

#include <gtest/gtest.h>

#include <string>

#include "untCadProdutos.h"

namespace {

using etq::TZetaETQModelo;

// The name must match as a whole, with only the case ignored. "ZPLII" without its prefix, "
// etqEpl2" with a leading blank and the empty string all give etqNenhum.
TEST(Etiquetas, ModeloPeloNomeSemDiferencaDeCaixa) {
  const struct {
    const char* nome;
    TZetaETQModelo modelo;
  } casos[] = {{"ETQZPLII", TZetaETQModelo::etqZPLII},  {"etqZPLII", TZetaETQModelo::etqZPLII},
               {"etqppla", TZetaETQModelo::etqPpla},    {"ETQPPLB", TZetaETQModelo::etqPplb},
               {"EtqEpl2", TZetaETQModelo::etqEpl2},    {"ZPLII", TZetaETQModelo::etqNenhum},
               {" etqEpl2", TZetaETQModelo::etqNenhum}, {"", TZetaETQModelo::etqNenhum}};
  for (const auto& c : casos) EXPECT_EQ(ConverterETQ(c.nome), c.modelo) << c.nome;
}

TEST(Etiquetas, DescricaoEmDuasLinhasDeVinteECinco) {
  const std::string d25 = "ARROZ AGULHINHA TIPO 1 5K";  // 25 characters
  EXPECT_EQ(LinhasDescricao(d25).Linha1, d25);
  EXPECT_EQ(LinhasDescricao(d25).Linha2, "");
  EXPECT_EQ(LinhasDescricao(d25 + "G").Linha1, d25);
  EXPECT_EQ(LinhasDescricao(d25 + "G").Linha2, "G");
  // Characters are counted, not bytes: 25 with accents still fit one line.
  const std::string acentos = "AÇÚCAR CRISTAL UNIÃO 5 KG";
  EXPECT_EQ(LinhasDescricao(acentos).Linha1, acentos);
  const TLinhasEtiqueta longa = LinhasDescricao(std::string(30, 'A') + std::string(30, 'B'));
  EXPECT_EQ(longa.Linha1, std::string(25, 'A'));
  EXPECT_EQ(longa.Linha2, std::string(5, 'A') + std::string(20, 'B'));
}

TEST(Etiquetas, DescricaoDasDuplasCortadaEm19) {
  const struct {
    std::string descricao, linha1, linha2;
  } casos[] = {
      {"FEIJAO PRETO 1KG", "FEIJAO PRETO 1KG   ", std::string(19, ' ')},
      {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS", std::string(19, ' ')},  // 19: one line
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRS", "T                  "},
      {"CAFE TORRADO E MOIDO EXTRA FORTE 500G X", "CAFE TORRADO E MOID", "O EXTRA FORTE 500G "},
      {" OLEO DE SOJA", "OLEO DE SOJA       ", std::string(19, ' ')},
  };
  for (const auto& c : casos) {
    const TLinhasEtiqueta l = LinhasDescricaoDupla(c.descricao);
    EXPECT_EQ(l.Linha1, c.linha1) << c.descricao;
    EXPECT_EQ(l.Linha2, c.linha2) << c.descricao;
  }
}

// The break is the 1-based position of the last blank among characters 2 to 26, or 26 when there
// is none. For "AÇÚCAR REFINADO UNIÃO PACOTE 1KG" the blanks fall at 7, 16, 22 and 29, so the
// answer is 22 because accented letters count as one.
TEST(Etiquetas, QuebraDasAbasNoUltimoBrancoAte26) {
  const struct {
    std::string descricao;
    long long quebra;
  } quebras[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 26},  // no blank
      {"A BCDEFGHIJKLMNOPQRSTUVWXYZ0", 2},     // blank at 2 only
      {" ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26},     // a blank at 1 does not count
      {"ABCDEFGHIJKLMNOPQRSTUVWXY Z", 26},     // blank at 26
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ BC", 26},   // blank at 27 is past the range
      {"ABC DEF GHIJKLMNOPQRSTUVWXYZ", 8},    {"AÇÚCAR REFINADO UNIÃO PACOTE 1KG", 22},  // characters, not bytes
  };
  for (const auto& q : quebras) EXPECT_EQ(TfrmCadProdutos::PosicaoQuebra(q.descricao), q.quebra) << q.descricao;

  // Tab lines are centred in 25 columns. "BISCOITO RECHEADO" has 17 characters and gets 4 blanks
  // on each side. An empty second line becomes 25 blanks.
  const struct {
    std::string descricao, linha1, linha2;
  } casos[] = {
      // 25 characters: one line, centred
      {"BOLACHA MARIA TRADICIONAL", "BOLACHA MARIA TRADICIONAL", std::string(12, ' ') + " " + std::string(12, ' ')},
      // no blank among the first 26: cut after character 25
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXY", "            Z            "},
      {"BISCOITO RECHEADO CHOCOLATE AO LEITE 140G", "    BISCOITO RECHEADO    ", " CHOCOLATE AO LEITE 140G "},
  };
  for (const auto& c : casos) {
    const TLinhasEtiqueta l = LinhasDescricaoAba(c.descricao);
    EXPECT_EQ(l.Linha1, c.linha1) << c.descricao;
    EXPECT_EQ(l.Linha2, c.linha2) << c.descricao;
  }
}

// The raw value is in ten-thousandths and is rounded to cents half away from zero: 50 gives 0,01,
// 49 gives 0,00, and -10050 gives -1,01. The text is right-aligned to the width, is not cut when
// wider than it ("4,50" at 3), and has no thousands separator.
TEST(Etiquetas, PrecoComDuasCasasEVirgula) {
  const struct {
    std::int64_t bruto;  // ten-thousandths
    int largura;
    const char* texto;
  } casos[] = {{45000, 3, "4,50"},        {45000, 7, "   4,50"},     {0, 3, "0,00"},
               {50, 3, "0,01"},           {49, 3, "0,00"},           {-10050, 3, "-1,01"},
               {12349950, 8, " 1235,00"}, {12349949, 8, " 1234,99"}, {9990000, 12, "      999,00"}};
  for (const auto& c : casos) EXPECT_EQ(TextoPreco(Currency::FromRaw(c.bruto), c.largura), c.texto) << c.bruto;
}

// One leading sign and leading blanks are accepted. Trailing characters, a second sign and values
// above the int range (2147483648) give nullopt, while zero and negatives come back as numbers.
TEST(Etiquetas, CopiasDigitadas) {
  const struct {
    const char* texto;
    std::optional<int> copias;
  } casos[] = {{"3", 3},
               {"  12", 12},
               {"+4", 4},
               {"-2", -2},
               {"0", 0},
               {"x", std::nullopt},
               {"", std::nullopt},
               {"3 ", std::nullopt},
               {"3.0", std::nullopt},
               {"2147483648", std::nullopt},
               {"+-3", std::nullopt},
               {"++3", std::nullopt}};
  for (const auto& c : casos) EXPECT_EQ(LerCopias(c.texto), c.copias) << c.texto;
}

}  // namespace

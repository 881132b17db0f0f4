/*
 * Checks the product rules as plain functions: unit names and their abbreviations, shortened
 * descriptions, rounding to cents, price from margin and margin from price, scale codes, and the
 * tax combinations refused under the Simples Nacional and for the ICMS base. Each test walks a
 * table of cases and prints the failing input next to the failed expectation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "RegrasProdutos.h"

namespace {

TEST(RegrasProdutos, AbreviacaoDeCadaUnidade) {
  // The table as the window's lists offer it, name and abbreviation.
  const std::pair<const char*, const char*> tabela[] = {
      {"UNIDADE", "UN"},      {"BALDE", "BD"},          {"CAIXA", "CX"},      {"CARTELA", "CL"},   {"CARTEIRA", "CT"},
      {"CENTO", "CE"},        {"CONJUNTO", "CJ"},       {"DUZIA", "DZ"},      {"EMBALAGEM", "EB"}, {"ENVELOPE", "EV"},
      {"FARDO", "FD"},        {"GARRAFA", "GF"},        {"KIT", "KT"},        {"LITRO", "L"},      {"METRO", "MT"},
      {"METRO CUBICO", "M3"}, {"METRO QUADRADO", "M2"}, {"MILHEIRO", "MI"},   {"PACOTE", "PC"},    {"PAR", "PR"},
      {"PECA", "PE"},         {"POTE", "PT"},           {"QUILOGRAMA", "KG"}, {"RESMA", "RS"},     {"SACA", "SC"},
      {"VARA", "VR"},         {"VIDRO", "VD"}};
  // Same count and same order as the table, and each name maps to its abbreviation.
  ASSERT_EQ(UnidadesProduto().size(), std::size(tabela));
  for (std::size_t i = 0; i < std::size(tabela); ++i) {
    EXPECT_EQ(UnidadesProduto()[i], tabela[i].first) << i;
    EXPECT_EQ(BuscarAbreviacao(tabela[i].first), tabela[i].second) << tabela[i].first;
  }
  // Lookup ignores case but not surrounding blanks. Unknown and empty names give an empty
  // abbreviation.
  EXPECT_EQ(BuscarAbreviacao("metro cubico"), "M3");
  EXPECT_EQ(BuscarAbreviacao("GALAO"), "");
  EXPECT_EQ(BuscarAbreviacao(" UNIDADE"), "");  // the caller trims
  EXPECT_EQ(BuscarAbreviacao(""), "");
}

TEST(RegrasProdutos, AbreviaNome) {
  const std::pair<const char*, const char*> casos[] = {
      {"CANETA ESFEROGRAFICA AZUL BIC", "CANE ESF AZU BIC"},
      {"ARROZ TIPO 1 5KG", "ARRO TIP 1 5KG"},
      {"ARROZ 5KG", "ARROZ 5KG"},              // two words are never cut
      {"  ESFEROGRAFICA  ", "ESFEROGRAFICA"},  // one word, trimmed
      {"", ""},
      {"CAIXA DE PAPELAO", "CAIX DE PAPELAO"},           // the last word stays whole
      {"AÇÚCAR CRISTAL REFINADO", "AÇÚC CRI REFINADO"},  // characters, not bytes
      {"SAL  GROSSO FINO", "SAL  GRO FINO"},             // two blanks make an empty word
  };
  // Every word but the last is cut, the first to four characters and the rest to three:
  // CANETA→CANE, ESFEROGRAFICA→ESF, AZUL→AZU, and BIC stays whole.
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(AbreviaNome(texto), esperado) << texto;
}

TEST(RegrasProdutos, TruncarArredondaAoParComoADivisaoEncontra) {
  // Expected values from Python's round(x / 0.01) * 0.01 (ties to even).
  const std::pair<double, double> casos[] = {{1.005, 1.00}, {0.025, 0.02}, {0.035, 0.04}, {0.045, 0.04},
                                             {2.675, 2.68}, {0.125, 0.12}, {13.5, 13.5},  {-1.006, -1.01}};
  // Rounds to the nearest cent, a tie going to the even cent as the division lands in binary:
  // 0.035 goes up to 0.04, while 0.045 goes down to 0.04.
  for (const auto& [x, esperado] : casos) EXPECT_DOUBLE_EQ(Truncar(x), esperado) << x;
  // An infinite input passes through as infinite.
  EXPECT_TRUE(std::isinf(Truncar(HUGE_VAL)));
}

TEST(RegrasProdutos, PrecoEMargem) {
  // Price = cost × (1 + margin/100), rounded to cents: 10 at 35% gives 13.50, and 10 at 33.333%
  // gives 13.3333, which rounds to 13.33.
  EXPECT_EQ(PrecoPorMargem(Currency(10), Currency(35)), Currency::FromText("13.5"));
  EXPECT_EQ(PrecoPorMargem(Currency(10), Currency::FromText("33.333")), Currency::FromText("13.33"));
  // A zero cost gives no price at all.
  EXPECT_FALSE(PrecoPorMargem(Currency(0), Currency(35)));

  // Margin = (price/cost − 1) × 100, so 12 over a cost of 10 gives 20.
  const auto doze = MargemPorPreco(Currency(10), Currency(12));
  ASSERT_TRUE(doze);
  EXPECT_EQ(doze->Preco, Currency(12));
  EXPECT_EQ(doze->Margem, Currency(20));
  // 12.345 lies just below the half cent as a double.
  const auto quebrado = MargemPorPreco(Currency(10), Currency::FromText("12.345"));
  ASSERT_TRUE(quebrado);
  EXPECT_EQ(quebrado->Preco, Currency::FromText("12.34"));
  // The price is cut to 12.34 first and the margin taken from it: (12.34/10 − 1) × 100 = 23.4.
  EXPECT_EQ(quebrado->Margem, Currency::FromText("23.4"));
  // 4 over 3 gives 33.3333, so the margin keeps four decimals.
  EXPECT_EQ(MargemPorPreco(Currency(3), Currency(4))->Margem, Currency::FromText("33.3333"));
  EXPECT_FALSE(MargemPorPreco(Currency(0), Currency(12)));
}

TEST(RegrasProdutos, CodigoBalanca) {
  // Pads to four digits with leading zeros; longer codes pass through unchanged.
  EXPECT_EQ(CodigoBalanca("7"), "0007");
  EXPECT_EQ(CodigoBalanca("123"), "0123");
  EXPECT_EQ(CodigoBalanca("1234"), "1234");
  EXPECT_EQ(CodigoBalanca("12345"), "12345");
}

TEST(RegrasProdutos, ParesDoSimplesNacional) {
  using F = TRecusaTributacao::TFoco;
  const std::string csosn = "Defina um CSOSN válido para simples nacional";
  const std::string cfop = "Defina um CFOP válido para simples nacional";
  const std::string par0102 = "Combinaçãod de CSOSN e CFOP inválida, para simples nacional";
  const std::string par0500 = "Combinaçãod de CSOSN e CFOP inválida para simples nacional";
  struct Caso {
    std::optional<std::string> cson, cfop;
    std::string linha1;  // empty: accepted
    F foco;
  };
  // Among these cases, 0101 or 0102 pairs with 5101 or 5102, and 0500 pairs with 5405. A crossed
  // pair gets its own message, an unknown or NULL CSOSN blames the situation, and an unknown or
  // NULL CFOP focuses the CFOP field.
  const Caso casos[] = {
      {"0102", "5102", "", F::Situacao},
      {"0101", "5101", "", F::Situacao},
      {"0102", "5101", "", F::Situacao},
      {"0500", "5405", "", F::Situacao},
      {"0102", "5405", par0102, F::Situacao},
      {"0500", "5102", par0500, F::Situacao},
      {"0103", "5102", csosn, F::Situacao},
      {"0201", "5405", csosn, F::Situacao},
      {"0102", "5103", cfop, F::Cfop},
      {"0500", "5403", cfop, F::Cfop},
      {std::nullopt, "5102", csosn, F::Situacao},
      {"0102", std::nullopt, cfop, F::Cfop},
  };
  for (const Caso& c : casos) {
    const auto recusa = CriticarSimplesNacional(c.cson, c.cfop);
    const std::string nome = c.cson.value_or("NULL") + "/" + c.cfop.value_or("NULL");
    if (c.linha1.empty()) {
      EXPECT_FALSE(recusa) << nome;
      continue;
    }
    ASSERT_TRUE(recusa) << nome;
    EXPECT_EQ(recusa->Linha1, c.linha1) << nome;
    EXPECT_EQ(recusa->Foco, c.foco) << nome;
  }
  // Linha3 suggests the accepted pair for the CSOSN that was given.
  EXPECT_EQ(CriticarSimplesNacional("0102", "5405")->Linha3, "Use 0102 e 5102");
  EXPECT_EQ(CriticarSimplesNacional("0500", "5101")->Linha3, "Use 0500 e 5405");
}

// Cases the window cannot type: a NULL share or situation, a code with
// blanks around it, codes of other lengths. 51 and 90, whose groups may but
// need not reduce the base, take any share.
TEST(RegrasProdutos, BaseDoIcmsSoNasCstsDeReducao) {
  // After trimming, a three-character situation ending in 20 or 70 is refused unless the base is
  // present, above 0 and below 100. Other lengths, a NULL situation and codes ending in 51 or 90
  // pass. Every refusal points at the base field.
  const struct {
    std::optional<std::string> situacao;
    std::optional<Currency> base;
    bool recusada;
  } casos[] = {
      {"020", std::nullopt, true},        {" 070 ", Currency(0), true},
      {"270", Currency(100), true},       {"020", Currency::FromText("0.01"), false},
      {"20", Currency(0), false},         {"0200", Currency(0), false},
      {std::nullopt, Currency(0), false}, {"060", std::nullopt, false},
      {"051", Currency(0), false},        {"190", Currency(100), false},
  };
  for (const auto& c : casos) {
    const auto recusa = CriticarBaseIcms(c.situacao, c.base);
    EXPECT_EQ(recusa.has_value(), c.recusada) << c.situacao.value_or("NULL");
    if (recusa) {
      EXPECT_EQ(recusa->Foco, TRecusaTributacao::TFoco::Base);
    }
  }
}

}  // namespace

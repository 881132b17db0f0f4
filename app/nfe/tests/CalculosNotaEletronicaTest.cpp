#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "CalculosNotaEletronica.h"
#include "RtlErrors.h"

namespace {

Currency R(const char* texto) { return Currency::FromText(texto); }

TEST(CalculosNotaEletronica, CodigoDeProdutoTemOitoCaracteresOuNenhum) {
  struct Caso {
    const char* texto;
    std::optional<std::string> codigo;
  } casos[] = {
      {"123", "00000123"},
      {"", "00000000"},
      {"12345678", "12345678"},
      {"123456789", std::nullopt},  // nine characters: reference or barcode only
      {"7891234567895", std::nullopt},
      {"AÇÃO", "0000AÇÃO"},  // counted as characters, not bytes
      {"ÁÉÍÓÚÀÂÊ", "ÁÉÍÓÚÀÂÊ"},
      {"ÁÉÍÓÚÀÂÊÔ", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(CodigoProdutoPesquisa(c.texto), c.codigo) << c.texto;
}

TEST(CalculosNotaEletronica, ValoresDoItemAoSairDaQuantidade) {
  // Base 100 %, rate 18 %, 3 × 10.00: ICMS 0.18 × 30 = 5.40.
  EXPECT_EQ(IcmsItem(100, R("18"), 10.0, R("3")), R("5.40"));
  EXPECT_EQ(ValorProdutoItem(10.0, R("3")), R("30"));
  EXPECT_EQ(IssqnItem(R("5"), 10.0, R("3")), R("1.50"));
  // Reduced base 61.11 % of 3 × 1.005 at 12 %: 0.0733320 × 3.015 = 0.2210959... → 0.22.
  EXPECT_EQ(IcmsItem(61.11, R("12"), 1.005, R("3")), R("0.22"));
  // A floating unit value stays exact in the product: 0.1 × 3 is 0.30, 1.005 × 3 is 3.015 → 3.02.
  EXPECT_EQ(ValorProdutoItem(0.1, R("3")), R("0.30"));
  EXPECT_EQ(ValorProdutoItem(1.005, R("3")), R("3.02"));
  EXPECT_EQ(TotalItem(10.0, R("3"), R("1")), R("29"));
}

TEST(CalculosNotaEletronica, DevolucaoTomaABaseEmValor) {
  const Currency base = TotalItem(10.0, R("3"), R("1"));
  EXPECT_EQ(base, R("29"));
  EXPECT_EQ(IcmsDaBase(base.ToDouble(), R("12")), R("3.48"));
}

TEST(CalculosNotaEletronica, DestaqueDoSTUsaMargemEAliquotaConfiguradas) {
  const TValoresST padrao = CalcularST(100, R("5.40"), TConfigST{});
  EXPECT_EQ(padrao.Base, R("155"));
  EXPECT_EQ(padrao.Valor, R("22.50"));  // 155 × 18 / 100 − 5.40
  EXPECT_EQ(padrao.Aliquota, R("18"));
  const TValoresST outra = CalcularST(200, R("10"), TConfigST{40, 12});
  EXPECT_EQ(outra.Base, R("280"));
  EXPECT_EQ(outra.Valor, R("23.60"));  // 280 × 0.12 − 10
  EXPECT_EQ(outra.Aliquota, R("12"));
}

TEST(CalculosNotaEletronica, ArredondaAoCentavoLongeDoZero) {
  EXPECT_EQ(Centavos(R("0.005")), R("0.01"));
  EXPECT_EQ(Centavos(R("-0.005")), R("-0.01"));
  EXPECT_EQ(Centavos(R("0.0049")), R("0"));
  EXPECT_EQ(Centavos(2.675), R("2.68"));
}

TItemTotais Item(const char* st, double bc, double vu, const char* qnt, const char* icms) {
  TItemTotais i;
  i.St = st;
  i.BcIcms = bc;
  i.VlUnt = vu;
  i.Qnt = R(qnt);
  i.VlIcms = R(icms);
  i.VlTotal = i.VlTotalBruto = Currency::FromDouble(vu) * i.Qnt;
  return i;
}

TEST(CalculosNotaEletronica, TotaisSomamOsItens) {
  std::vector<TItemTotais> itens = {Item("000", 100, 10.0, "3", "5.40"), Item("040", 100, 5.0, "2", "0")};
  itens[0].VlIpi = R("3");
  itens[1].VlOutro = R("1.50");
  itens[1].VlDesconto = R("1");
  itens[1].VlTotal = R("9");
  const TTotaisNota t = SomarTotais(itens, false);
  EXPECT_EQ(t.BcIcms, R("100"));  // only taxed CSTs, the base as the item holds it
  EXPECT_EQ(t.VlIcms, R("5.40"));
  EXPECT_EQ(t.VlIpi, R("3"));
  EXPECT_EQ(t.VlTotalProdutos, R("40"));
  EXPECT_EQ(t.VlDesconto, R("1"));
  EXPECT_EQ(t.VlDespesas, R("1.50"));
  // 30 + 9 from the items, the IPI and the other expenses once each.
  EXPECT_EQ(t.VlTotalNota, R("43.50"));
  EXPECT_EQ(t.BcIcmsSt, R("0"));
  EXPECT_EQ(t.BcIssqn, R("0"));
}

TEST(CalculosNotaEletronica, TotaisComSTDestacado) {
  std::vector<TItemTotais> itens = {Item("060", 100, 10.0, "3", "0"), Item("010", 50, 4.0, "5", "1")};
  itens[0].BcIcmsSt = R("155");
  itens[0].VlIcmsSt = R("27.90");
  // 060: computed base 100 × 10 / 100 × 3 = 30 plus its own 155; 010: 50 × 4 / 100 × 5 = 10.
  const TTotaisNota t = SomarTotais(itens, true);
  EXPECT_EQ(t.BcIcmsSt, R("195"));
  EXPECT_EQ(t.VlIcmsSt, R("27.90"));
  EXPECT_EQ(t.BcIcms, R("50"));
  EXPECT_EQ(t.VlTotalNota, R("77.90"));  // 30 + 20 + ST
  // Unticked: the computed bases drop out and the ST stays out of the note total.
  const TTotaisNota sem = SomarTotais(itens, false);
  EXPECT_EQ(sem.BcIcmsSt, R("155"));
  EXPECT_EQ(sem.VlTotalNota, R("50"));
}

TEST(CalculosNotaEletronica, IssqnSoEntraComValor) {
  std::vector<TItemTotais> itens = {Item("040", 0, 10.0, "1", "0"), Item("040", 0, 20.0, "1", "0")};
  itens[1].VlIssqn = R("1");
  const TTotaisNota t = SomarTotais(itens, false);
  EXPECT_EQ(t.VlIssqn, R("1"));
  EXPECT_EQ(t.BcIssqn, R("20"));
}

std::vector<TItemRateio> Itens(std::vector<double> unitarios) {
  std::vector<TItemRateio> itens;
  for (double u : unitarios) itens.push_back({Currency::FromDouble(u), u, Currency(1), Currency()});
  return itens;
}

std::vector<Currency> Descontos(const std::vector<TItemRateio>& itens) {
  std::vector<Currency> d;
  for (const auto& i : itens) d.push_back(i.VlDesconto);
  return d;
}

TEST(CalculosNotaEletronica, RateioDaUmCentavoAosPrimeiros) {
  struct Caso {
    double desconto;
    std::vector<double> unitarios;
    std::vector<const char*> esperados;
  } casos[] = {
      {10.00, {10, 10, 10}, {"3.34", "3.33", "3.33"}},
      {0.05, {10, 10}, {"0.03", "0.02"}},
      {0.02, {10, 10, 10}, {"0.01", "0.01", "0"}},  // shares of 0.0066 cut to 0: two cents by the pass
      {6.00, {10, 20}, {"2", "4"}},                 // exact: no rest
      {0, {10, 10}, {"0", "0"}},
  };
  for (const auto& c : casos) {
    auto itens = Itens(c.unitarios);
    Currency total;
    for (const auto& i : itens) total += i.VlTotal;
    RatearDescontoItens(itens, c.desconto, total);
    std::vector<Currency> esperados;
    for (const char* e : c.esperados) esperados.push_back(R(e));
    EXPECT_EQ(Descontos(itens), esperados) << c.desconto;
    for (const auto& i : itens) EXPECT_EQ(i.VlTotal, Currency::FromDouble(i.VlUnt) - i.VlDesconto);
  }
}

TEST(CalculosNotaEletronica, SegundoRateioSomaSemCorrigirOResto) {
  auto itens = Itens({10, 10, 10});
  RatearDescontoItens(itens, 10.00, R("30"));
  // Ratio 3 / 30 over the new totals 6.66, 6.67, 6.67: 0.666 → 0.66 each; the
  // rest 3 − 11.98 is negative, so no cent is given or taken back.
  RatearDescontoItens(itens, 3.00, R("30"));
  EXPECT_EQ(Descontos(itens), (std::vector<Currency>{R("4"), R("3.99"), R("3.99")}));
  EXPECT_EQ(itens[0].VlTotal, R("6"));
}

TEST(CalculosNotaEletronica, RateioRecusadoNadaMuda) {
  for (double d : {10.0, -1.0, 30.01, std::numeric_limits<double>::quiet_NaN()}) {
    auto itens = Itens({10, 20});
    const Currency total = d == 10.0 ? Currency() : R("30");
    EXPECT_ANY_THROW(RatearDescontoItens(itens, d, total)) << d;
    EXPECT_EQ(Descontos(itens), (std::vector<Currency>{Currency(), Currency()}));
  }
  auto itens = Itens({10});
  EXPECT_THROW(RatearDescontoItens(itens, std::numeric_limits<double>::infinity(), R("10")), EOverflow);
}

}  // namespace

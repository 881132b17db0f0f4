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

// The authority checks vProd against qCom × vUnCom as the note writes them
// (vUnCom to ten decimals), so the product never rounds the unit value first.
TEST(CalculosNotaEletronica, ValorDoProdutoVemDoValorUnitarioComoANotaOEscreve) {
  struct Caso {
    double unitario;
    const char* qnt;
    const char* produto;
  } casos[] = {
      {0.12345, "1000", "123.45"},            // four decimals would give 123.50
      {0.1234567891, "1234.5678", "152.42"},  // 152.4157765142...; four decimals: 152.47
      {0.00005, "10000", "0.50"},             // four decimals would give 1.00
      {3.3333333333, "3.0003", "10.00"},      // 10.00099999989999
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.unitario);
    EXPECT_EQ(ValorProdutoItem(c.unitario, R(c.qnt)), R(c.produto));
    EXPECT_EQ(TotalItem(c.unitario, R(c.qnt), R("0.05")), R(c.produto) - R("0.05"));
  }
  // The taxes on the same product: 18 % of 123.45 is 22.221, not 18 % of 123.50.
  EXPECT_EQ(IcmsItem(100, R("18"), 0.12345, R("1000")), R("22.22"));
  EXPECT_EQ(IssqnItem(R("5"), 0.12345, R("1000")), R("6.17"));
}

TEST(CalculosNotaEletronica, DevolucaoTomaABaseEmValor) {
  const Currency base = TotalItem(10.0, R("3"), R("1"));
  EXPECT_EQ(base, R("29"));
  EXPECT_EQ(IcmsDaBase(base.ToDouble(), R("12")), R("3.48"));
}

TEST(CalculosNotaEletronica, DestaqueDoSTSobreDinheiro) {
  // 30.00 of goods with 5.40 of own ICMS: base 30 × 1.55, value 46.50 × 18 % − 5.40.
  const TValoresST st = CalcularST(R("30"), R("5.40"));
  EXPECT_EQ(st.Base, R("46.50"));
  EXPECT_EQ(st.Valor, R("2.97"));
  EXPECT_EQ(st.Aliquota, R("18"));
  // 0.01 × 1.55 is 0.0155: the base rounds once, to 0.02.
  EXPECT_EQ(CalcularST(R("0.01"), R("0")).Base, R("0.02"));
  // Own ICMS above the ST: no ST, never a negative one.
  EXPECT_EQ(CalcularST(R("10"), R("5")).Valor, R("0"));
}

TEST(CalculosNotaEletronica, ArredondaAoCentavoLongeDoZero) {
  EXPECT_EQ(Centavos(R("0.005")), R("0.01"));
  EXPECT_EQ(Centavos(R("-0.005")), R("-0.01"));
  EXPECT_EQ(Centavos(R("0.0049")), R("0"));
  EXPECT_EQ(Centavos(2.675), R("2.68"));
}

TItemTotais Item(const char* st, const char* produto, const char* aliquota) {
  TItemTotais i;
  i.Fiscal.St = st;
  i.Fiscal.BcIcms = 100;
  i.Fiscal.VlProd = R(produto);
  i.Fiscal.AlIcms = R(aliquota);
  i.VlTotal = R(produto);
  return i;
}

TEST(CalculosNotaEletronica, TotaisSomamOsItensComFreteESeguro) {
  std::vector<TItemTotais> itens = {Item("000", "30", "18"), Item("040", "10", "18")};
  itens[0].Fiscal.VlIpi = R("3");
  itens[1].Fiscal.VlOutro = R("1.50");
  itens[1].Fiscal.VlDesconto = R("1");
  TRegraNota normal;
  const TTotaisNota t = SomarTotais(itens, R("4"), R("0.40"), normal);
  // Freight 3.00 and insurance 0.30 on the first item: base 33.30 in money.
  EXPECT_EQ(t.BcIcms, R("33.30"));
  EXPECT_EQ(t.VlIcms, R("5.99"));
  EXPECT_EQ(t.VlIpi, R("3"));
  EXPECT_EQ(t.VlTotalProdutos, R("40"));
  EXPECT_EQ(t.VlDesconto, R("1"));
  EXPECT_EQ(t.VlDespesas, R("1.50"));
  // 40 − 1 + 3 (IPI) + 1.50 + 4 + 0.40: the freight and insurance are part of it.
  EXPECT_EQ(t.VlTotalNota, R("47.90"));
  EXPECT_EQ(t.BcIcmsSt, R("0"));
  EXPECT_EQ(t.BcIssqn, R("0"));
}

TEST(CalculosNotaEletronica, TotaisComSTSomamValores) {
  std::vector<TItemTotais> itens = {Item("060", "30", "0"), Item("010", "20", "0"), Item("000", "10", "0")};
  for (auto& i : itens) {
    i.Fiscal.BcIcmsSt = R("31");
    i.Fiscal.VlIcmsSt = R("1.98");
  }
  TRegraNota normal;
  const TTotaisNota t = SomarTotais(itens, Currency(), Currency(), normal);
  // Only CST 10 carries its ST: amounts, not base percentages.
  EXPECT_EQ(t.BcIcmsSt, R("31"));
  EXPECT_EQ(t.VlIcmsSt, R("1.98"));
  EXPECT_EQ(t.VlTotalNota, R("61.98"));
  // A Simples return puts every item in CSOSN 900, which carries ST.
  TRegraNota devolucao{false, "DEVOLUCAO"};
  std::vector<TItemTotais> simples = {Item("102", "30", "0"), Item("500", "20", "0")};
  for (auto& i : simples) i.Fiscal.VlIcmsSt = R("1");
  EXPECT_EQ(SomarTotais(simples, Currency(), Currency(), devolucao).VlIcmsSt, R("2"));
  EXPECT_EQ(SomarTotais(simples, Currency(), Currency(), TRegraNota{false, "VENDA"}).VlIcmsSt, R("0"));
}

TEST(CalculosNotaEletronica, IssqnSoEntraComValor) {
  std::vector<TItemTotais> itens = {Item("040", "10", "0"), Item("040", "20", "0")};
  itens[1].VlIssqn = R("1");
  const TTotaisNota t = SomarTotais(itens, Currency(), Currency(), TRegraNota{});
  EXPECT_EQ(t.VlIssqn, R("1"));
  EXPECT_EQ(t.BcIssqn, R("20"));
}

TEST(CalculosNotaEletronica, RateioDeCentavosNoMaiorItem) {
  const auto partes = [](const char* total, std::vector<const char*> pesos) {
    std::vector<Currency> p;
    for (const char* x : pesos) p.push_back(R(x));
    std::vector<std::string> texto;
    for (const Currency c : RatearCentavos(R(total), p)) texto.push_back(c.ToString());
    return texto;
  };
  EXPECT_EQ(partes("15", {"10", "20", "56.80"}), (std::vector<std::string>{"1.72", "3.45", "9.83"}));
  EXPECT_EQ(partes("0.01", {"10", "10"}), (std::vector<std::string>{"0.01", "0"}));
  EXPECT_EQ(partes("5", {"0", "0"}), (std::vector<std::string>{"5", "0"}));
  EXPECT_EQ(partes("0", {"10", "20"}), (std::vector<std::string>{"0", "0"}));
  EXPECT_TRUE(partes("1", {}).empty());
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

TEST(CalculosNotaEletronica, SegundoRateioDaORestoComoOPrimeiro) {
  auto itens = Itens({10, 10, 10});
  RatearDescontoItens(itens, 10.00, R("30"));
  // 3.00 over what the items still total (6.66, 6.67, 6.67): shares 0.99,
  // 1.00, 1.00 and the cent left to the first item; the whole 13.00 is given.
  RatearDescontoItens(itens, 3.00, R("30"));
  EXPECT_EQ(Descontos(itens), (std::vector<Currency>{R("4.34"), R("4.33"), R("4.33")}));
  EXPECT_EQ(itens[0].VlTotal, R("5.66"));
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

#include "CalculosNotaEletronica.h"

#include <initializer_list>

#include "DecimalText.h"
#include "RtlErrors.h"
#include "Utf8.h"
#include "untFuncoes.h"

namespace {

constexpr std::size_t kLarguraCodigo = 8;
const Currency kUmCentavo = Currency::FromRaw(Currency::Scale / 100);

[[noreturn]] void Estouro() { throw EOverflow("Currency overflow: valor do item fora do limite"); }

// The exact product of the factors divided by `divisor`, rounded once to the
// cent, so chained percentages do not round at every step.
Currency ProdutoCentavos(std::initializer_list<Currency> fatores, std::int64_t divisor) {
  __int128 numerador = 1;
  __int128 denominador = static_cast<__int128>(divisor) * (Currency::Scale / 100);
  bool primeiro = true;
  for (const Currency f : fatores) {
    if (__builtin_mul_overflow(numerador, static_cast<__int128>(f.Raw()), &numerador)) Estouro();
    if (!primeiro) denominador *= Currency::Scale;
    primeiro = false;
  }
  const auto centavos = decimal::DivideRounded(numerador, denominador);
  std::int64_t raw = 0;
  if (!centavos || __builtin_mul_overflow(*centavos, Currency::Scale / 100, &raw)) Estouro();
  return Currency::FromRaw(raw);
}

Currency Dinheiro(double valor) { return Currency::FromDouble(valor); }

}  // namespace

Currency Centavos(Currency valor) {
  const auto centavos = decimal::DivideRounded(valor.Raw(), Currency::Scale / 100);
  return Currency::FromRaw(*centavos * (Currency::Scale / 100));
}

Currency Centavos(double valor) { return Centavos(Dinheiro(valor)); }

std::optional<std::string> CodigoProdutoPesquisa(std::string_view texto) {
  const std::size_t largura = utf8::Length(texto);
  if (largura > kLarguraCodigo) return std::nullopt;
  return std::string(kLarguraCodigo - largura, '0') + std::string(texto);
}

Currency IcmsItem(double bcIcms, Currency alIcms, double vlUnt, Currency qnt) {
  return ProdutoCentavos({Dinheiro(bcIcms), alIcms, Dinheiro(vlUnt), qnt}, 100 * 100);
}

Currency ValorProdutoItem(double vlUnt, Currency qnt) { return ProdutoCentavos({Dinheiro(vlUnt), qnt}, 1); }

Currency IssqnItem(Currency alIssqn, double vlUnt, Currency qnt) {
  return ProdutoCentavos({alIssqn, Dinheiro(vlUnt), qnt}, 100);
}

Currency TotalItem(double vlUnt, Currency qnt, Currency desconto) {
  return ValorProdutoItem(vlUnt, qnt) - Centavos(desconto);
}

Currency IcmsDaBase(double bcIcms, Currency alIcms) { return ProdutoCentavos({Dinheiro(bcIcms), alIcms}, 100); }

TValoresST CalcularST(double bcIcms, Currency vlIcms, const TConfigST& config) {
  TValoresST st;
  const Currency base = Dinheiro(bcIcms);
  st.Base = Centavos(base + ProdutoCentavos({base, Dinheiro(config.Margem)}, 100));
  st.Aliquota = Centavos(Dinheiro(config.Aliquota));
  st.Valor = ProdutoCentavos({st.Base, Dinheiro(config.Aliquota)}, 100) - Centavos(vlIcms);
  return st;
}

namespace {

bool CstTributado(const std::string& st) { return st == "000" || st == "020" || st == "010" || st == "900"; }
bool CstComST(const std::string& st) { return st == "060" || st == "010"; }

void SomarItem(TTotaisNota& t, const TItemTotais& i, bool destacarST) {
  if (CstTributado(i.St)) t.BcIcms += Centavos(i.BcIcms);
  if (CstComST(i.St) && destacarST) t.BcIcmsSt += ProdutoCentavos({Dinheiro(i.BcIcms), Dinheiro(i.VlUnt), i.Qnt}, 100);
  t.VlIcms += i.VlIcms;
  t.VlIpi += i.VlIpi;
  if (i.VlIssqn > Currency()) {
    t.VlIssqn += i.VlIssqn;
    t.BcIssqn += i.VlTotal;
  }
  t.VlTotalProdutos += i.VlTotalBruto;
  t.VlTotalNota += i.VlTotal;
  t.VlDespesas += i.VlOutro;
  t.VlDesconto += i.VlDesconto;
  if (i.BcIcmsSt > Currency()) {
    t.BcIcmsSt += i.BcIcmsSt;
    t.VlIcmsSt += i.VlIcmsSt;
  }
}

}  // namespace

TTotaisNota SomarTotais(const std::vector<TItemTotais>& itens, bool destacarST) {
  TTotaisNota t;
  for (const auto& i : itens) SomarItem(t, i, destacarST);
  t.VlTotalNota += t.VlIpi + t.VlDespesas;
  if (destacarST) t.VlTotalNota += t.VlIcmsSt;
  return t;
}

void RatearDescontoItens(std::vector<TItemRateio>& itens, double desconto, Currency totalProdutos) {
  if (totalProdutos <= Currency()) throw EConvertError("Total dos produtos da nota zerado");
  // A negative discount or one past the products would leave negative amounts in the note.
  if (!(desconto >= 0) || Dinheiro(desconto) > totalProdutos)
    throw EConvertError("Desconto fora do total dos produtos");
  const double razao = desconto / totalProdutos.ToDouble();
  for (auto& i : itens) {
    i.VlDesconto = Centavos(Arredondar2(i.VlTotal.ToDouble() * razao)) + i.VlDesconto;
    i.VlTotal = ValorProdutoItem(i.VlUnt, i.Qnt) - i.VlDesconto;
  }
  Currency resto = Dinheiro(desconto);
  for (const auto& i : itens) resto -= i.VlDesconto;
  for (auto& i : itens) {
    if (resto <= Currency()) break;
    i.VlDesconto += kUmCentavo;
    i.VlTotal = ValorProdutoItem(i.VlUnt, i.Qnt) - i.VlDesconto;
    resto -= kUmCentavo;
  }
}

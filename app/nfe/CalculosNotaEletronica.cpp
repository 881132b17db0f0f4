#include "CalculosNotaEletronica.h"

#include <algorithm>
#include <initializer_list>

#include "DecimalText.h"
#include "RtlErrors.h"
#include "Utf8.h"
#include "untFuncoes.h"

namespace {

constexpr std::size_t kLarguraCodigo = 8;
const Currency kUmCentavo = Currency::FromRaw(Currency::Scale / 100);
// The ST highlight's margin of added value and rate, in percent.
const Currency kMargemST = Currency(55);
const Currency kAliquotaST = Currency(18);

[[noreturn]] void Estouro() { throw EOverflow("Currency overflow: valor do item fora do limite"); }

// A factor of the exact products below: a count of units of 1 / escala.
struct Fator {
  std::int64_t unidades;
  std::int64_t escala;
};

Fator F(Currency c) { return {c.Raw(), Currency::Scale}; }

// A unit value as the note writes it, to ten decimals, so the products
// computed from it are the ones the authority computes from vUnCom.
constexpr int kCasasUnitario = 10;
Fator Unitario(double valor) {
  const auto unidades = decimal::FromDouble(valor, kCasasUnitario);
  if (!unidades) Estouro();
  return {*unidades, 10'000'000'000};
}

// The exact product of the factors divided by `divisor`, rounded once to the
// cent, so chained percentages do not round at every step.
Currency ProdutoCentavos(std::initializer_list<Fator> fatores, std::int64_t divisor) {
  __int128 numerador = 100;
  __int128 denominador = divisor;
  for (const Fator& f : fatores) {
    if (__builtin_mul_overflow(numerador, static_cast<__int128>(f.unidades), &numerador) ||
        __builtin_mul_overflow(denominador, static_cast<__int128>(f.escala), &denominador))
      Estouro();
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
  return ProdutoCentavos({F(Dinheiro(bcIcms)), F(alIcms), Unitario(vlUnt), F(qnt)}, 100 * 100);
}

Currency ValorProdutoItem(double vlUnt, Currency qnt) { return ProdutoCentavos({Unitario(vlUnt), F(qnt)}, 1); }

Currency IssqnItem(Currency alIssqn, double vlUnt, Currency qnt) {
  return ProdutoCentavos({F(alIssqn), Unitario(vlUnt), F(qnt)}, 100);
}

Currency TotalItem(double vlUnt, Currency qnt, Currency desconto) {
  return ValorProdutoItem(vlUnt, qnt) - Centavos(desconto);
}

Currency IcmsDaBase(double bcIcms, Currency alIcms) { return ProdutoCentavos({F(Dinheiro(bcIcms)), F(alIcms)}, 100); }

TValoresST CalcularST(Currency valorItem, Currency vlIcms) {
  TValoresST st;
  st.Base = ProdutoCentavos({F(valorItem), F(Currency(100) + kMargemST)}, 100);
  st.Aliquota = kAliquotaST;
  st.Valor = std::max(ProdutoCentavos({F(st.Base), F(kAliquotaST)}, 100) - Centavos(vlIcms), Currency());
  return st;
}

TTotaisNota SomarTotais(const std::vector<TItemTotais>& itens, Currency frete, Currency seguro,
                        const TRegraNota& regra) {
  std::vector<TItemComposicao> fiscais;
  fiscais.reserve(itens.size());
  TTotaisNota t;
  for (const TItemTotais& i : itens) {
    fiscais.push_back(i.Fiscal);
    if (i.VlIssqn > Currency()) {
      t.VlIssqn += i.VlIssqn;
      t.BcIssqn += i.VlTotal;
    }
  }
  const TComposicao c = ComporNota(fiscais, frete, seguro, regra);
  t.BcIcms = c.vBC;
  t.VlIcms = c.vICMS;
  t.BcIcmsSt = c.vBCST;
  t.VlIcmsSt = c.vST;
  t.VlIpi = c.vIPI;
  t.VlTotalProdutos = c.vProd;
  t.VlTotalNota = c.vNF;
  t.VlDespesas = c.vOutro;
  t.VlDesconto = c.vDesc;
  return t;
}

void RatearDescontoItens(std::vector<TItemRateio>& itens, double desconto, Currency totalProdutos) {
  if (totalProdutos <= Currency()) throw EConvertError("Total dos produtos da nota zerado");
  // A negative discount or one past the products would leave negative amounts in the note.
  Currency restante;
  for (const auto& i : itens) restante += i.VlTotal;
  if (!(desconto >= 0) || Dinheiro(desconto) > restante) throw EConvertError("Desconto fora do total dos produtos");
  if (restante <= Currency()) return;
  // Shares of what the items still total, so the discounts they already
  // carry neither take part of this spread nor count against its rest.
  const double razao = desconto / restante.ToDouble();
  Currency resto = Dinheiro(desconto);
  for (auto& i : itens) {
    const Currency parte = Centavos(Arredondar2(i.VlTotal.ToDouble() * razao));
    i.VlDesconto += parte;
    i.VlTotal = ValorProdutoItem(i.VlUnt, i.Qnt) - i.VlDesconto;
    resto -= parte;
  }
  for (auto& i : itens) {
    if (resto <= Currency()) break;
    i.VlDesconto += kUmCentavo;
    i.VlTotal = ValorProdutoItem(i.VlUnt, i.Qnt) - i.VlDesconto;
    resto -= kUmCentavo;
  }
}

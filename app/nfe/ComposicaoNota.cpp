/*
 * Turns stored item rows into the note's fiscal figures. TColunasItem reads each TBNFEDETS row
 * into a TItemComposicao. ComporNota spreads freight and insurance by gross value through
 * RatearCentavos, picks each item's ICMS code and computes its own ICMS. It then copies the item's
 * ST from the row and adds the item figures into note totals, with vNF worked from those sums.
 * PreencherTotais copies the sums into ICMSTot and zeroes every other total; TRegraNota's regime
 * and nature steer which code and which groups apply.
 */
#include "ComposicaoNota.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "CalculosNotaEletronica.h"
#include "Query.h"
#include "RegrasProdutos.h"
#include "RtlErrors.h"
#include "pcnNFeTotais.h"

namespace {

// Raw units in one cent. Dividing by this value and multiplying back cuts an amount down to whole
// cents.
constexpr std::int64_t kRawCentavo = Currency::Scale / 100;

template <std::size_t N>
bool Entre(const std::string& codigo, const std::array<std::string_view, N>& lista) {
  return std::find(lista.begin(), lista.end(), codigo) != lista.end();
}

constexpr std::array<std::string_view, 6> kCstIcmsProprio = {"00", "10", "20", "51", "70", "90"};
constexpr std::array<std::string_view, 4> kCstComST = {"10", "30", "70", "90"};
constexpr std::array<std::string_view, 4> kCsosnComST = {"201", "202", "203", "900"};

// The codes whose group carries pRedBC: there the product's base share applies.
bool ReduzBase(const std::string& codigo, const TRegraNota& regra) {
  // Under the normal regime CstReduzBase decides; under the Simples only CSOSN 900 reduces.
  return regra.RegimeNormal ? CstReduzBase(codigo) : codigo == "900";
}

// A return's base is typed as an amount: its reduction is the part of the
// item's value left out, to the four decimals the layout takes.
Currency ReducaoDaBase(Currency base, Currency valor) {
  // A zero or negative item value gives no reduction instead of dividing by zero. For example,
  // base 80 on value 100 gives 100 − 8000 / 100 = 20 percent. A base above the value clamps the
  // reduction to 0.
  if (valor <= Currency()) return Currency();
  return std::clamp(Currency(100) - base * Currency(100) / valor, Currency(), Currency(100));
}

// The item's own ICMS: on its value with freight, insurance and other charges,
// less the discount, cut to the base share where the group carries a
// reduction; in a return the base the operator typed, with the ICMS typed.
void IcmsProprio(TFiscalItem& f, const TItemComposicao& i, const std::string& codigo, const TRegraNota& regra) {
  f.pICMS = i.AlIcms;
  // The value the ICMS is charged on. For example, product 100, discount 10 and freight 5 give 95.
  const Currency valor = f.vProd - f.vDesc + f.vFrete + f.vSeg + f.vOutro;
  if (regra.Devolucao()) {
    // A return with no ICMS typed keeps base, value and reduction at zero; only the rate is set.
    if (i.VlIcms <= Currency()) return;
    f.vBC = Centavos(i.BcIcms);
    f.vICMS = i.VlIcms;
    if (ReduzBase(codigo, regra)) f.pRedBC = ReducaoDaBase(f.vBC, valor);
    return;
  }
  const Currency percentual = PercentualBaseIcms(codigo, regra, i.BcIcms);
  if (ReduzBase(codigo, regra)) f.pRedBC = Currency(100) - percentual;
  // pRedBC is already set, so a reducing code reports its reduction even with a zero rate and no
  // base.
  if (i.AlIcms <= Currency()) return;
  // Example: value 95 with an 80 percent share and rate 18 gives base 76.00 and ICMS 13.68, each
  // cut to the cent.
  f.vBC = Centavos(valor * percentual / Currency(100));
  f.vICMS = Centavos(f.vBC * i.AlIcms / Currency(100));
}

}  // namespace

Currency DinheiroOuZero(const db::TValue& valor, std::string_view coluna) {
  // A NULL column reads as zero. A non-null value goes to ToCurrency, with the column's name
  // passed for its message.
  return valor.IsNull() ? Currency() : valor.ToCurrency(coluna);
}

double RealOuZero(const db::TValue& valor, std::string_view coluna) {
  return valor.IsNull() ? 0 : valor.ToFloat(coluna);
}

// Every column is looked up here, once. The references stay bound to these field objects, so the
// dataset must outlive the reader.
TColunasItem::TColunasItem(const db::TQuery& d)
    : d_(d),
      st_(d.FieldByName("ST")),
      bruto_(d.FieldByName("VL_TOTAL_BRUTO")),
      desconto_(d.FieldByName("VL_DESCONTO")),
      outro_(d.FieldByName("VL_OUTRO")),
      ipi_(d.FieldByName("VL_IPI")),
      bcIcms_(d.FieldByName("BC_ICMS")),
      alIcms_(d.FieldByName("AL_ICMS")),
      vlIcms_(d.FieldByName("VL_ICMS")),
      bcSt_(d.FieldByName("BC_ICMS_ST")),
      alSt_(d.FieldByName("AL_ICMS_ST")),
      vlSt_(d.FieldByName("VL_ICMS_ST")) {}

template <class Valor>
TItemComposicao TColunasItem::Ler(const Valor& valor) const {
  // One reading path serves both sides: the callable returns a field's value, either from the
  // current row or from a given row.
  const auto dinheiro = [&valor](const db::TField& campo) { return DinheiroOuZero(valor(campo), campo.Name()); };
  TItemComposicao i;
  const db::TValue& st = valor(st_);
  // A NULL ST becomes empty text. CodigoIcmsItem then yields an empty code under the normal regime
  // and keeps it empty under the Simples, unless the note is a return or a remittance.
  i.St = st.IsNull() ? std::string() : st.ToText(st_.Name());
  i.VlProd = dinheiro(bruto_);
  i.VlDesconto = dinheiro(desconto_);
  i.VlOutro = dinheiro(outro_);
  i.VlIpi = dinheiro(ipi_);
  // BcIcms is read as a real, not as money, because outside returns it is a percent share.
  i.BcIcms = RealOuZero(valor(bcIcms_), bcIcms_.Name());
  i.AlIcms = dinheiro(alIcms_);
  i.VlIcms = dinheiro(vlIcms_);
  i.BcIcmsSt = dinheiro(bcSt_);
  i.AlIcmsSt = dinheiro(alSt_);
  i.VlIcmsSt = dinheiro(vlSt_);
  return i;
}

TItemComposicao TColunasItem::Atual() const {
  return Ler([](const db::TField& campo) -> const db::TValue& { return campo.Value(); });
}

TItemComposicao TColunasItem::Linha(int recNo) const {
  return Ler([this, recNo](const db::TField& campo) -> const db::TValue& { return d_.RowValue(recNo, campo); });
}

TItemComposicao LerItemComposicao(const db::TQuery& d) { return TColunasItem(d).Atual(); }

bool TRegraNota::SimplesComDestaque() const {
  // True only under the Simples, for a return or for any nature whose text contains REMESSA.
  return !RegimeNormal && (Devolucao() || Natureza.find("REMESSA") != std::string::npos);
}

std::vector<Currency> RatearCentavos(Currency total, const std::vector<Currency>& pesos) {
  std::vector<Currency> partes(pesos.size());
  __int128 soma = 0;
  // Negative weights count as zero. The sum is kept in __int128 so that many large raw values
  // cannot overflow before the division.
  for (const Currency p : pesos) soma += std::max<std::int64_t>(p.Raw(), 0);
  // With no weights the result is empty; the zero-sum branch below needs at least one element.
  if (pesos.empty()) return partes;
  // Anything below a cent in the total is dropped before sharing; a total of 10.009 is shared as
  // 1000 cents.
  const std::int64_t centavos = total.Raw() / kRawCentavo;
  // Items without value still take the whole amount, on the first.
  if (soma == 0) {
    partes[0] = Currency::FromRaw(centavos * kRawCentavo);
    return partes;
  }
  std::int64_t dados = 0;
  std::size_t maior = 0;
  // Each share is cut down to the cent. For example, 10.00 over weights 1, 1, 1 gives 333 cents
  // each, 999 cents in all.
  for (std::size_t n = 0; n < pesos.size(); ++n) {
    const __int128 peso = std::max<std::int64_t>(pesos[n].Raw(), 0);
    const auto parte = static_cast<std::int64_t>(centavos * peso / soma);
    partes[n] = Currency::FromRaw(parte * kRawCentavo);
    dados += parte;
    // Strict comparison keeps the first of several equal largest weights.
    if (pesos[n] > pesos[maior]) maior = n;
  }
  // The leftover goes to that item, so in the example the first gets 334 cents and the shares add
  // up exactly to the total's cents.
  partes[maior] += Currency::FromRaw((centavos - dados) * kRawCentavo);
  return partes;
}

std::string CodigoIcmsItem(const TItemComposicao& item, const TRegraNota& regra) {
  if (regra.SimplesComDestaque()) return "900";
  if (!regra.RegimeNormal) return item.St;
  // Under the normal regime ST holds the origin plus two digits, and the CST is the last two, so
  // '020' gives '20'. Text shorter than three characters yields no code.
  return item.St.size() >= 3 ? item.St.substr(1, 2) : std::string();
}

Currency PercentualBaseIcms(const std::string& codigo, const TRegraNota& regra, double bcIcms) {
  // A non-reducing code charges on the whole value, whatever the stored field says.
  return ReduzBase(codigo, regra) ? Currency::FromDouble(bcIcms) : Currency(100);
}

bool TemIcmsProprio(const std::string& codigo, const TRegraNota& regra) {
  return regra.RegimeNormal ? Entre(codigo, kCstIcmsProprio) : codigo == "900";
}

bool TemST(const std::string& codigo, const TRegraNota& regra) {
  return regra.RegimeNormal ? Entre(codigo, kCstComST) : Entre(codigo, kCsosnComST);
}

TComposicao ComporNota(const std::vector<TItemComposicao>& itens, Currency frete, Currency seguro,
                       const TRegraNota& regra) {
  std::vector<Currency> pesos;
  pesos.reserve(itens.size());
  for (const TItemComposicao& i : itens) pesos.push_back(i.VlProd);
  // Both spreads weigh by gross value, before discount, so a discounted item takes the same share
  // of freight as an undiscounted one.
  const std::vector<Currency> fretes = RatearCentavos(frete, pesos);
  const std::vector<Currency> seguros = RatearCentavos(seguro, pesos);
  TComposicao c;
  c.Itens.reserve(itens.size());
  for (std::size_t n = 0; n < itens.size(); ++n) {
    const TItemComposicao& i = itens[n];
    TFiscalItem f;
    f.vProd = i.VlProd;
    f.vDesc = i.VlDesconto;
    f.vOutro = i.VlOutro;
    f.vFrete = fretes[n];
    f.vSeg = seguros[n];
    // An IPI of zero or less counts as none, in the item and in the totals alike.
    f.vIPI = i.VlIpi > Currency() ? i.VlIpi : Currency();
    const std::string codigo = CodigoIcmsItem(i, regra);
    f.IcmsProprio = TemIcmsProprio(codigo, regra);
    if (f.IcmsProprio) IcmsProprio(f, i, codigo, regra);
    // ComST follows the code alone, so its ST amounts stay zero when the row carries no positive
    // ST value.
    f.ComST = TemST(codigo, regra);
    // ST computed by the entry window; a negative value is no ST at all.
    if (f.ComST && i.VlIcmsSt > Currency()) {
      f.vBCST = i.BcIcmsSt;
      f.pICMSST = i.AlIcmsSt;
      f.vICMSST = i.VlIcmsSt;
    }
    c.vBC += f.vBC;
    c.vICMS += f.vICMS;
    c.vBCST += f.vBCST;
    c.vST += f.vICMSST;
    c.vProd += f.vProd;
    c.vFrete += f.vFrete;
    c.vSeg += f.vSeg;
    c.vDesc += f.vDesc;
    c.vIPI += f.vIPI;
    c.vOutro += f.vOutro;
    c.Itens.push_back(f);
  }
  // vNF is worked from the summed parts, so it always agrees with the items rather than with any
  // total stored elsewhere.
  c.vNF = c.vProd - c.vDesc + c.vST + c.vFrete + c.vSeg + c.vOutro + c.vIPI;
  return c;
}

void PreencherTotais(TICMSTot& t, const TComposicao& c) {
  // Resetting first makes every total not set below, such as vFCPST or vII, zero rather than left
  // over from before.
  t = TICMSTot{};
  t.vBC = c.vBC;
  t.vICMS = c.vICMS;
  t.vBCST = c.vBCST;
  t.vST = c.vST;
  t.vProd = c.vProd;
  t.vFrete = c.vFrete;
  t.vSeg = c.vSeg;
  t.vDesc = c.vDesc;
  t.vIPI = c.vIPI;
  t.vOutro = c.vOutro;
  t.vNF = c.vNF;
}

#pragma once
// The money of a note as the tax authority checks it: the note's freight and
// insurance spread over the items, each item's own ICMS on its value, which
// items carry their ICMS-ST, and the totals as the sums of the items with the
// note total worked from its parts. The entry window shows these totals and
// the builder writes the same figures into the note, so the two always agree.

#include <string>
#include <string_view>
#include <vector>

#include "Currency.h"

struct TICMSTot;
namespace db {
class TField;
class TQuery;
class TValue;
}  // namespace db

// What decides the items' ICMS groups.
struct TRegraNota {
  bool RegimeNormal = true;
  std::string Natureza;
  bool Devolucao() const { return Natureza == "DEVOLUCAO"; }
  // A Simples Nacional return or remittance: every item in CSOSN 900.
  bool SimplesComDestaque() const;
};

// One item row as stored (TBNFEDETS).
struct TItemComposicao {
  std::string St;   // CST (origin + two digits) or CSOSN
  Currency VlProd;  // VL_TOTAL_BRUTO
  Currency VlDesconto, VlOutro, VlIpi;
  double BcIcms = 0;  // the base share in percent (PercentualBaseIcms); an amount in return notes
  Currency AlIcms;
  Currency VlIcms;  // as typed (return notes)
  Currency BcIcmsSt, AlIcmsSt, VlIcmsSt;
};

// A column's value as the sums take it: NULL is no amount; `coluna` names it
// when the value does not convert.
Currency DinheiroOuZero(const db::TValue& valor, std::string_view coluna);
double RealOuZero(const db::TValue& valor, std::string_view coluna);

// The item columns of a dataset over TBNFEDETS, looked up once: a walk over
// every row reads them without searching the fields by name on each row.
class TColunasItem {
 public:
  explicit TColunasItem(const db::TQuery& d);
  // The current row (the one being edited included); NULL amounts read as 0.
  TItemComposicao Atual() const;
  // Row `recNo` (1-based) as read, without moving the current row.
  TItemComposicao Linha(int recNo) const;

 private:
  const db::TQuery& d_;
  const db::TField &st_, &bruto_, &desconto_, &outro_, &ipi_, &bcIcms_, &alIcms_, &vlIcms_, &bcSt_, &alSt_, &vlSt_;

  template <class Valor>
  TItemComposicao Ler(const Valor& valor) const;
};

// The current item row of a dataset over TBNFEDETS; NULL amounts read as 0.
TItemComposicao LerItemComposicao(const db::TQuery& d);

// One item's figures in the note.
struct TFiscalItem {
  Currency vProd, vDesc, vOutro, vFrete, vSeg, vIPI;
  Currency vBC, pICMS, vICMS, pRedBC;
  Currency vBCST, pICMSST, vICMSST;
  bool IcmsProprio = false;  // the group carries vBC/pICMS/vICMS
  bool ComST = false;        // the group carries the ST run
};

struct TComposicao {
  std::vector<TFiscalItem> Itens;
  Currency vBC, vICMS, vBCST, vST, vProd, vFrete, vSeg, vDesc, vIPI, vOutro, vNF;
};

// `total` shared by `pesos` to the cent: each share cut to the cent, the
// remaining cents on the item of the largest weight. All zero when the
// weights sum to zero.
std::vector<Currency> RatearCentavos(Currency total, const std::vector<Currency>& pesos);

// The CSOSN or CST (two digits) the item's group is chosen by, as the builder
// writes it: the item's own code, or 900 for a Simples return or remittance.
std::string CodigoIcmsItem(const TItemComposicao& item, const TRegraNota& regra);
// The share of the item's value its own ICMS is charged on, in percent: the
// item's base field (BC_ICMS, the product's ICMS_RED) where the item's group
// carries a reduction (CST 20, 51, 70, 90; CSOSN 900), the whole value under
// every other code. Outside return notes.
Currency PercentualBaseIcms(const std::string& codigo, const TRegraNota& regra, double bcIcms);
// The item's group carries its own ICMS (base, rate, value).
bool TemIcmsProprio(const std::string& codigo, const TRegraNota& regra);
// The item's group carries the ICMS-ST run.
bool TemST(const std::string& codigo, const TRegraNota& regra);

// The note's ICMSTot as the composition's sums (vNF worked from its parts);
// the other totals are zero.
void PreencherTotais(TICMSTot& total, const TComposicao& c);

TComposicao ComporNota(const std::vector<TItemComposicao>& itens, Currency frete, Currency seguro,
                       const TRegraNota& regra);

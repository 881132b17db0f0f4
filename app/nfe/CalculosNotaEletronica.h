#pragma once
// The arithmetic of the entry window's items: the per-item amounts while the
// operator edits quantity, price, discount and ICMS, the ST highlight, the
// note totals over the item rows, the spread of a note discount to the cent
// and the padding of a typed product code. No database and no window here.
//
// Money is Currency; unit values and the item's ICMS base (a percentage until
// a return note turns it into an amount) are double, as their columns are.
// Every amount handed back is rounded half away from zero to the cent, the
// precision of the columns it is stored in. Overflow raises EOverflow.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ComposicaoNota.h"
#include "Currency.h"

// Half away from zero to two decimals.
Currency Centavos(Currency valor);
Currency Centavos(double valor);

// The text as a product code: left-padded with '0' to 8 characters; none for
// a text of 9 or more characters (counted as characters), which is only ever a
// reference or a barcode.
std::optional<std::string> CodigoProdutoPesquisa(std::string_view texto);

// Item amounts when quantity or unit value is left. The totals leave VL_IPI
// out: the note adds the items' IPI once (VL_TOTAL_NOTA) and vProd excludes it.
struct TValoresQuantidade {
  Currency VlIpi;         // 0
  Currency VlIcms;        // (BC_ICMS × AL_ICMS / 100) × (VL_UNT × QNT) / 100
  Currency VlTotal;       // VL_UNT × QNT
  Currency VlTotalBruto;  // VL_UNT × QNT
  Currency VlIssqn;       // AL_ISSQN × VL_UNT × QNT / 100
  Currency VlOutro;       // 0
};
Currency IcmsItem(double bcIcms, Currency alIcms, double vlUnt, Currency qnt);
Currency ValorProdutoItem(double vlUnt, Currency qnt);
Currency IssqnItem(Currency alIssqn, double vlUnt, Currency qnt);
// VL_UNT × QNT − VL_DESCONTO: the item total when the discount is left, and
// in return notes the ICMS base as an amount when the CST is left.
Currency TotalItem(double vlUnt, Currency qnt, Currency desconto);
// Rate left: BC_ICMS × AL_ICMS / 100.
Currency IcmsDaBase(double bcIcms, Currency alIcms);

// "Destacar ST" at confirmation, on money: base = the item's value (quantity
// × unit value − discount + other charges + IPI) raised by the fixed margin of
// 55 %; value = base × the fixed rate of 18 % − the item's own ICMS, never
// below zero.
struct TValoresST {
  Currency Base;
  Currency Valor;
  Currency Aliquota;
};
TValoresST CalcularST(Currency valorItem, Currency vlIcms);

// One item row as the totals read it.
struct TItemTotais {
  TItemComposicao Fiscal;
  Currency VlIssqn;
  Currency VlTotal;  // taken only with ISSQN, as its base
};

// The note totals recomputed from the items: the fiscal ones exactly as the
// note will carry them (ComporNota, with the note's freight and insurance,
// which the recomputation does not change), VL_TOTAL_NOTA being the note's vNF.
struct TTotaisNota {
  Currency BcIcms, VlIcms, BcIcmsSt, VlIcmsSt, VlIpi, VlIssqn, BcIssqn;
  Currency VlTotalProdutos, VlTotalNota, VlDespesas, VlDesconto;
};
TTotaisNota SomarTotais(const std::vector<TItemTotais>& itens, Currency frete, Currency seguro,
                        const TRegraNota& regra);

// One item as the discount spread reads and rewrites it.
struct TItemRateio {
  Currency VlTotal;
  double VlUnt = 0;
  Currency Qnt;
  Currency VlDesconto;  // the discount it already carries
};
// Spreads `desconto` over the items in proportion to their current totals
// (each share cut by Arredondar2 and added to the item's discount), then
// gives one cent more to each item from the first while the rest of this
// spread is above 0, so a second spread over discounted items comes out
// exact like the first. Rewrites VlDesconto and VlTotal (QNT × VL_UNT −
// VL_DESCONTO). Raises EConvertError when the products total is not above 0
// or the discount is negative or above what the items still total, before
// any item changes.
void RatearDescontoItens(std::vector<TItemRateio>& itens, double desconto, Currency totalProdutos);

/*
 * Pairs each payment, card-brand, transport-route and intermediation enumerator with its layout
 * code in a constant table. It exposes one writer and one reader per table through the shared
 * CodeTableLookupToText and CodeTableLookupFromText. Codes come only from the tables, never from
 * enumerator ordinals, and their width differs by table. Means of payment and card brands use two
 * digits with a leading zero, while transport routes use one or two digits with no padding.
 * DescricaoTPag gives the writer a second table that holds printed wordings instead of codes.
 */
#include "pcnConversaoPagamento.h"

#include "pcnConversaoBase.h"

namespace {

// The empty code stands last, so only an empty field reads as no indication.
constexpr TCodeEntry<TCodigoIndPag> kIndPag[] = {
    {"0", indpagAVista},
    {"1", indpagAPrazo},
    {"2", indpagOutros},
    {"", indpagNenhum},
};

// The codes skip "06" to "09" and then jump to "90" and "99". So tpagValeAlimentacao, the sixth
// enumerator, is written "10", and tpagSemPagamento is written "90".
constexpr TCodeEntry<TCodigoTPag> kTPag[] = {
    {"01", tpagDinheiro},        {"02", tpagCheque},
    {"03", tpagCartaoCredito},   {"04", tpagCartaoDebito},
    {"05", tpagCreditoLoja},     {"10", tpagValeAlimentacao},
    {"11", tpagValeRefeicao},    {"12", tpagValePresente},
    {"13", tpagValeCombustivel}, {"14", tpagDuplicataMercantil},
    {"15", tpagBoletoBancario},  {"90", tpagSemPagamento},
    {"99", tpagOutro},
};

// Lists the same enumerators as kTPag, in the same order, with the wording printed on the note in
// place of the code. Only the writer uses it, so a means of payment added to kTPag also needs a
// wording here.
constexpr TCodeEntry<TCodigoTPag> kDescricaoTPag[] = {
    {"Dinheiro", tpagDinheiro},
    {"Cheque", tpagCheque},
    {"Cartão de Crédito", tpagCartaoCredito},
    {"Cartão de Débito", tpagCartaoDebito},
    {"Crédito Loja", tpagCreditoLoja},
    {"Vale Alimentação", tpagValeAlimentacao},
    {"Vale Refeição", tpagValeRefeicao},
    {"Vale Presente", tpagValePresente},
    {"Vale Combustível", tpagValeCombustivel},
    {"Duplicata Mercantil", tpagDuplicataMercantil},
    {"Boleto Bancário", tpagBoletoBancario},
    {"Sem Pagamento", tpagSemPagamento},
    {"Outro", tpagOutro},
};

// tpintegraNenhum writes an empty code, so an unset integration type leaves the text empty.
constexpr TCodeEntry<TCodigoTpIntegra> kTpIntegra[] = {
    {"", tpintegraNenhum},
    {"1", tpintegraIntegrado},
    {"2", tpintegraNaoIntegrado},
};

// Two-digit codes with a leading zero; tbandOutros is "99", not "10".
constexpr TCodeEntry<TCodigoTBand> kTBand[] = {
    {"01", tbandVisa},       {"02", tbandMastercard}, {"03", tbandAmericanExpress}, {"04", tbandSorocred},
    {"05", tbandDinersClub}, {"06", tbandElo},        {"07", tbandHipercard},       {"08", tbandAura},
    {"09", tbandCabal},      {"99", tbandOutros},
};

// Codes are not zero-padded: tpviaMaritima is "1" and tpviaEntradaSaidaFicta is "10". Unlike in
// kTPag, a code such as "01" is not in this table.
constexpr TCodeEntry<TCodigoTpViaTransp> kTpViaTransp[] = {
    {"1", tpviaMaritima},      {"2", tpviaFluvial},
    {"3", tpviaLacustre},      {"4", tpviaAerea},
    {"5", tpviaPostal},        {"6", tpviaFerroviaria},
    {"7", tpviaRodoviaria},    {"8", tpviaConduto},
    {"9", tpviaMeiosProprios}, {"10", tpviaEntradaSaidaFicta},
    {"11", tpviaCourier},      {"12", tpviaHandcarry},
};

constexpr TCodeEntry<TCodigoTpIntermedio> kTpIntermedio[] = {
    {"1", tpintermedioContaPropria},
    {"2", tpintermedioContaOrdem},
    {"3", tpintermedioEncomenda},
};

}  // namespace

std::string IndPagParaTexto(TCodigoIndPag v) { return CodeTableLookupToText<TCodigoIndPag>(v, kIndPag); }
TCodigoIndPag TextoParaIndPag(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoIndPag>(ok, code, kIndPag);
}

std::string TPagParaTexto(TCodigoTPag v) { return CodeTableLookupToText<TCodigoTPag>(v, kTPag); }
TCodigoTPag TextoParaTPag(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTPag>(ok, code, kTPag);
}
// For example, tpagCartaoCredito prints "Cartão de Crédito". No function reads these wordings
// back.
std::string DescricaoTPag(TCodigoTPag v) { return CodeTableLookupToText<TCodigoTPag>(v, kDescricaoTPag); }

std::string TpIntegraParaTexto(TCodigoTpIntegra v) { return CodeTableLookupToText<TCodigoTpIntegra>(v, kTpIntegra); }
TCodigoTpIntegra TextoParaTpIntegra(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTpIntegra>(ok, code, kTpIntegra);
}

std::string TBandParaTexto(TCodigoTBand v) { return CodeTableLookupToText<TCodigoTBand>(v, kTBand); }
TCodigoTBand TextoParaTBand(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTBand>(ok, code, kTBand);
}

std::string TpViaTranspParaTexto(TCodigoTpViaTransp v) {
  return CodeTableLookupToText<TCodigoTpViaTransp>(v, kTpViaTransp);
}
TCodigoTpViaTransp TextoParaTpViaTransp(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTpViaTransp>(ok, code, kTpViaTransp);
}

std::string TpIntermedioParaTexto(TCodigoTpIntermedio v) {
  return CodeTableLookupToText<TCodigoTpIntermedio>(v, kTpIntermedio);
}
TCodigoTpIntermedio TextoParaTpIntermedio(bool& ok, std::string_view code) {
  return CodeTableLookupFromText<TCodigoTpIntermedio>(ok, code, kTpIntermedio);
}

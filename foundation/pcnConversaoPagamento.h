/*
 * Declares the payment and import-route enumerations, with one writer and one reader each, defined
 * over the code tables in pcnConversaoPagamento.cpp. The enumerators follow the order of their
 * table entries, but their ordinals are not the layout codes, so conversion must go through these
 * functions.
 */
#pragma once
// Codes of the payment group and of the import declaration's transport route
// and intermediation.

#include <string>
#include <string_view>

// indpagNenhum is the last enumerator and the only one paired with the empty code.
enum TCodigoIndPag { indpagAVista, indpagAPrazo, indpagOutros, indpagNenhum };

// The ordinals run from 0 to 12, while the codes are "01" to "05", "10" to "15", "90" and "99".
enum TCodigoTPag {
  tpagDinheiro,
  tpagCheque,
  tpagCartaoCredito,
  tpagCartaoDebito,
  tpagCreditoLoja,
  tpagValeAlimentacao,
  tpagValeRefeicao,
  tpagValePresente,
  tpagValeCombustivel,
  tpagDuplicataMercantil,
  tpagBoletoBancario,
  tpagSemPagamento,
  tpagOutro
};

enum TCodigoTpIntegra { tpintegraNenhum, tpintegraIntegrado, tpintegraNaoIntegrado };

enum TCodigoTBand {
  tbandVisa,
  tbandMastercard,
  tbandAmericanExpress,
  tbandSorocred,
  tbandDinersClub,
  tbandElo,
  tbandHipercard,
  tbandAura,
  tbandCabal,
  tbandOutros
};

// tpviaMaritima has ordinal 0 but code "1"; each route's code is its ordinal plus one, up to
// tpviaHandcarry written "12".
enum TCodigoTpViaTransp {
  tpviaMaritima,
  tpviaFluvial,
  tpviaLacustre,
  tpviaAerea,
  tpviaPostal,
  tpviaFerroviaria,
  tpviaRodoviaria,
  tpviaConduto,
  tpviaMeiosProprios,
  tpviaEntradaSaidaFicta,
  tpviaCourier,
  tpviaHandcarry
};

enum TCodigoTpIntermedio { tpintermedioContaPropria, tpintermedioContaOrdem, tpintermedioEncomenda };

std::string IndPagParaTexto(TCodigoIndPag v);
TCodigoIndPag TextoParaIndPag(bool& ok, std::string_view code);

std::string TPagParaTexto(TCodigoTPag v);
TCodigoTPag TextoParaTPag(bool& ok, std::string_view code);
// The means of payment as the printed note shows it.
std::string DescricaoTPag(TCodigoTPag v);

std::string TpIntegraParaTexto(TCodigoTpIntegra v);
TCodigoTpIntegra TextoParaTpIntegra(bool& ok, std::string_view code);

std::string TBandParaTexto(TCodigoTBand v);
TCodigoTBand TextoParaTBand(bool& ok, std::string_view code);

std::string TpViaTranspParaTexto(TCodigoTpViaTransp v);
TCodigoTpViaTransp TextoParaTpViaTransp(bool& ok, std::string_view code);

std::string TpIntermedioParaTexto(TCodigoTpIntermedio v);
TCodigoTpIntermedio TextoParaTpIntermedio(bool& ok, std::string_view code);

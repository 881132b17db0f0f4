/*
 * Checks each payment-related code converter of pcnConversaoPagamento against a table of its
 * values, using VerificarTabela and VerificarDescricoes from TabelaCodigosTeste.h. Each
 * VerificarTabela call passes three things in order. First come rows of an enum value and two
 * texts. Next come the to-text and from-text converters, then the table's first value. Last is a
 * list of texts that appear in no row. For TPag, the printed description of each entry is also
 * compared through DescricaoTPag.
 */
#include <gtest/gtest.h>

#include "TabelaCodigosTeste.h"
#include "pcnConversaoPagamento.h"

// The empty text belongs to indpagNenhum, the last row here. "3", just past the last digit code,
// and "9" are listed among the texts outside the table.
TEST(ConversaoPagamento, IndPagEmptyCodeIsTheLastValue) {
  VerificarTabela<TCodigoIndPag>(
      {{indpagAVista, "0", "0"}, {indpagAPrazo, "1", "1"}, {indpagOutros, "2", "2"}, {indpagNenhum, "", ""}},
      IndPagParaTexto, TextoParaIndPag, indpagAVista, {"3", "9"});
}

TEST(ConversaoPagamento, TPagAndItsPrintedText) {
  // Codes are two digits with a leading zero. The outside list holds "1" (the number of "01"
  // without its zero), "06" and "16" from the gaps after "05" and "15", "00", and the empty text,
  // which no TPag row uses.
  VerificarTabela<TCodigoTPag>({{tpagDinheiro, "01", "01"},
                                {tpagCheque, "02", "02"},
                                {tpagCartaoCredito, "03", "03"},
                                {tpagCartaoDebito, "04", "04"},
                                {tpagCreditoLoja, "05", "05"},
                                {tpagValeAlimentacao, "10", "10"},
                                {tpagValeRefeicao, "11", "11"},
                                {tpagValePresente, "12", "12"},
                                {tpagValeCombustivel, "13", "13"},
                                {tpagDuplicataMercantil, "14", "14"},
                                {tpagBoletoBancario, "15", "15"},
                                {tpagSemPagamento, "90", "90"},
                                {tpagOutro, "99", "99"}},
                               TPagParaTexto, TextoParaTPag, tpagDinheiro, {"1", "06", "16", "", "00"});
  // Descriptions are UTF-8 bytes. A literal is split right after an escape such as \xA9 because a
  // following letter like d is itself a hex digit and would be read into the same escape.
  VerificarDescricoes<TCodigoTPag>({{tpagDinheiro, "Dinheiro"},
                                    {tpagCheque, "Cheque"},
                                    {tpagCartaoCredito,
                                     "Cart\xC3\xA3o de Cr\xC3\xA9"
                                     "dito"},
                                    {tpagCartaoDebito,
                                     "Cart\xC3\xA3o de D\xC3\xA9"
                                     "bito"},
                                    {tpagCreditoLoja,
                                     "Cr\xC3\xA9"
                                     "dito Loja"},
                                    {tpagValeAlimentacao, "Vale Alimenta\xC3\xA7\xC3\xA3o"},
                                    {tpagValeRefeicao, "Vale Refei\xC3\xA7\xC3\xA3o"},
                                    {tpagValePresente, "Vale Presente"},
                                    {tpagValeCombustivel, "Vale Combust\xC3\xADvel"},
                                    {tpagDuplicataMercantil, "Duplicata Mercantil"},
                                    {tpagBoletoBancario, "Boleto Banc\xC3\xA1rio"},
                                    {tpagSemPagamento, "Sem Pagamento"},
                                    {tpagOutro, "Outro"}},
                                   DescricaoTPag);
  // The raw enum value 13, cast directly, is not the text code "13" of tpagValeCombustivel, and
  // its expected description is empty.
  EXPECT_EQ(DescricaoTPag(static_cast<TCodigoTPag>(13)), "");
}

TEST(ConversaoPagamento, TpIntegraEmptyCodeIsTheFirstValue) {
  // Unlike IndPag, the empty text here is the first row, tpintegraNenhum, and "0" is outside the
  // table.
  VerificarTabela<TCodigoTpIntegra>(
      {{tpintegraNenhum, "", ""}, {tpintegraIntegrado, "1", "1"}, {tpintegraNaoIntegrado, "2", "2"}},
      TpIntegraParaTexto, TextoParaTpIntegra, tpintegraNenhum, {"0", "3"});
}

TEST(ConversaoPagamento, TBand) {
  // Brands are two digits with a leading zero, so "1" is outside while "01" is Visa. "10" falls
  // after "09", where no row exists.
  VerificarTabela<TCodigoTBand>({{tbandVisa, "01", "01"},
                                 {tbandMastercard, "02", "02"},
                                 {tbandAmericanExpress, "03", "03"},
                                 {tbandSorocred, "04", "04"},
                                 {tbandDinersClub, "05", "05"},
                                 {tbandElo, "06", "06"},
                                 {tbandHipercard, "07", "07"},
                                 {tbandAura, "08", "08"},
                                 {tbandCabal, "09", "09"},
                                 {tbandOutros, "99", "99"}},
                                TBandParaTexto, TextoParaTBand, tbandVisa, {"10", "1", ""});
}

TEST(ConversaoPagamento, TpViaTranspHasNoLeadingZero) {
  // These codes carry no leading zero. "01" and "09" are outside the table even though "1" and "9"
  // are rows, and "0" and "13" lie beyond both ends.
  VerificarTabela<TCodigoTpViaTransp>({{tpviaMaritima, "1", "1"},
                                       {tpviaFluvial, "2", "2"},
                                       {tpviaLacustre, "3", "3"},
                                       {tpviaAerea, "4", "4"},
                                       {tpviaPostal, "5", "5"},
                                       {tpviaFerroviaria, "6", "6"},
                                       {tpviaRodoviaria, "7", "7"},
                                       {tpviaConduto, "8", "8"},
                                       {tpviaMeiosProprios, "9", "9"},
                                       {tpviaEntradaSaidaFicta, "10", "10"},
                                       {tpviaCourier, "11", "11"},
                                       {tpviaHandcarry, "12", "12"}},
                                      TpViaTranspParaTexto, TextoParaTpViaTransp, tpviaMaritima,
                                      {"01", "09", "13", "0", ""});
}

TEST(ConversaoPagamento, TpIntermedio) {
  // The rows run from "1" to "3", so "0", "4" and the empty text are outside.
  VerificarTabela<TCodigoTpIntermedio>(
      {{tpintermedioContaPropria, "1", "1"}, {tpintermedioContaOrdem, "2", "2"}, {tpintermedioEncomenda, "3", "3"}},
      TpIntermedioParaTexto, TextoParaTpIntermedio, tpintermedioContaPropria, {"0", "4", ""});
}

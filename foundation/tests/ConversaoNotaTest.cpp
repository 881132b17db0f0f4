/*
 * Checks the conversions of note header codes in both directions through the shared table helpers:
 * print type, emission type, environment, emission process, note direction, destination, final
 * consumer, presence, ECF model, tax regime, IE indicator, total indicator and process origin.
 * Each row pairs a value with its written and read text, followed by a fallback value and texts
 * that must fail. A few tests add explicit checks, where a text reads without being a table row or
 * where a description is asked for a value outside the rows.
 */
#include <gtest/gtest.h>

#include "TabelaCodigosTeste.h"
#include "pcnConversaoNota.h"

// Codes 0 to 5; "6", empty text and the padded "00" fail.
TEST(ConversaoNota, TpImp) {
  VerificarTabela<TpcnTipoImpressao>({{tiSemGeracao, "0", "0"},
                                      {tiRetrato, "1", "1"},
                                      {tiPaisagem, "2", "2"},
                                      {tiSimplificado, "3", "3"},
                                      {tiNFCe, "4", "4"},
                                      {tiMsgEletronica, "5", "5"}},
                                     TpImpParaTexto, TextoParaTpImp, tiSemGeracao, {"6", "", "00"});
}

// Codes 1 to 9; "0", empty text and the two-digit "10" fail.
TEST(ConversaoNota, TpEmis) {
  VerificarTabela<TpcnTipoEmissao>({{teNormal, "1", "1"},
                                    {teContingencia, "2", "2"},
                                    {teSCAN, "3", "3"},
                                    {teDPEC, "4", "4"},
                                    {teFSDA, "5", "5"},
                                    {teSVCAN, "6", "6"},
                                    {teSVCRS, "7", "7"},
                                    {teSVCSP, "8", "8"},
                                    {teOffLine, "9", "9"}},
                                   TpEmisParaTexto, TextoParaTpEmis, teNormal, {"0", "", "10"});
}

// "01" is rejected, so reading compares text rather than parsed numbers.
TEST(ConversaoNota, TpAmb) {
  VerificarTabela<TpcnTipoAmbiente>({{taProducao, "1", "1"}, {taHomologacao, "2", "2"}}, TpAmbParaTexto, TextoParaTpAmb,
                                    taProducao, {"0", "3", "", "01"});
}

TEST(ConversaoNota, ProcEmi) {
  VerificarTabela<TCodigoProcEmi>({{procemiAplicativoContribuinte, "0", "0"},
                                   {procemiAvulsaFisco, "1", "1"},
                                   {procemiAvulsaSiteFisco, "2", "2"},
                                   {procemiAplicativoFisco, "3", "3"}},
                                  ProcEmiParaTexto, TextoParaProcEmi, procemiAplicativoContribuinte, {"4", ""});
}

TEST(ConversaoNota, TpNF) {
  VerificarTabela<TCodigoTpNF>({{tpnfEntrada, "0", "0"}, {tpnfSaida, "1", "1"}}, TpNFParaTexto, TextoParaTpNF,
                               tpnfEntrada, {"2", ""});
}

TEST(ConversaoNota, IdDest) {
  VerificarTabela<TCodigoIdDest>(
      {{iddestInterna, "1", "1"}, {iddestInterestadual, "2", "2"}, {iddestExterior, "3", "3"}}, IdDestParaTexto,
      TextoParaIdDest, iddestInterna, {"0", "4", ""});
}

TEST(ConversaoNota, IndFinal) {
  VerificarTabela<TCodigoIndFinal>({{indfinalNormal, "0", "0"}, {indfinalConsumidorFinal, "1", "1"}}, IndFinalParaTexto,
                                   TextoParaIndFinal, indfinalNormal, {"2", ""});
}

// Codes 0 to 5 and 9; the gap 6 to 8 and empty text fail.
TEST(ConversaoNota, IndPres) {
  VerificarTabela<TCodigoIndPres>({{indpresNaoSeAplica, "0", "0"},
                                   {indpresPresencial, "1", "1"},
                                   {indpresInternet, "2", "2"},
                                   {indpresTeleatendimento, "3", "3"},
                                   {indpresEntregaDomicilio, "4", "4"},
                                   {indpresForaEstabelecimento, "5", "5"},
                                   {indpresOutros, "9", "9"}},
                                  IndPresParaTexto, TextoParaIndPres, indpresNaoSeAplica, {"6", "7", "8", ""});
}

// Empty text is modecfNenhum, a real value. The other codes are a digit plus a letter, and the
// neighbours "2A", "2E" and the bare "2" are rejected.
TEST(ConversaoNota, ModECFEmptyCodeIsTheFirstValue) {
  VerificarTabela<TCodigoModECF>({{modecfNenhum, "", ""},
                                  {modecfMaquinaRegistradora, "2B", "2B"},
                                  {modecfPDV, "2C", "2C"},
                                  {modecfECF, "2D", "2D"}},
                                 ModECFParaTexto, TextoParaModECF, modecfNenhum, {"2A", "2E", "2"});
}

// crtRegimeNormal is written as "3" and is also the fallback. Empty text is not a table row, yet
// it reads as crtRegimeNormal.
TEST(ConversaoNota, CRTNormalRegimeReadFromEmptyAndWrittenThree) {
  VerificarTabela<TCodigoCRT>(
      {{crtSimplesNacional, "1", "1"}, {crtSimplesExcessoSublimite, "2", "2"}, {crtRegimeNormal, "3", "3"}},
      CRTParaTexto, TextoParaCRT, crtRegimeNormal, {"0", "4", "7"});
  // The returned value alone cannot tell this read from a failed one that returns the fallback, so
  // ok is checked explicitly.
  bool ok = false;
  EXPECT_EQ(TextoParaCRT(ok, ""), crtRegimeNormal);
  EXPECT_TRUE(ok);
}

TEST(ConversaoNota, IndIEDest) {
  VerificarTabela<TCodigoIndIEDest>(
      {{indiedestContribuinte, "1", "1"}, {indiedestIsento, "2", "2"}, {indiedestNaoContribuinte, "9", "9"}},
      IndIEDestParaTexto, TextoParaIndIEDest, indiedestContribuinte, {"3", "0", ""});
}

// indtotCompoeTotal is "1" and indtotNaoCompoeTotal is "0", listed in that order as the test name
// describes. The fallback is indtotNaoCompoeTotal, and "X", "2" and empty text fail.
TEST(ConversaoNota, IndTotOrdinalsRunAgainstTheCodes) {
  VerificarTabela<TCodigoIndTot>({{indtotCompoeTotal, "1", "1"}, {indtotNaoCompoeTotal, "0", "0"}}, IndTotParaTexto,
                                 TextoParaIndTot, indtotNaoCompoeTotal, {"X", "2", ""});
}

TEST(ConversaoNota, IndProcAndItsPrintedText) {
  VerificarTabela<TCodigoIndProc>({{indprocSefaz, "0", "0"},
                                   {indprocJusticaFederal, "1", "1"},
                                   {indprocJusticaEstadual, "2", "2"},
                                   {indprocSecexRFB, "3", "3"},
                                   {indprocOutros, "9", "9"}},
                                  IndProcParaTexto, TextoParaIndProc, indprocSefaz, {"4", ""});
  // The accented texts are split into two literals because a \x escape takes in every following
  // hex digit, and the next letter "A" is one. Ending the literal stops the escape after two
  // digits.
  VerificarDescricoes<TCodigoIndProc>({{indprocSefaz, "SEFAZ"},
                                       {indprocJusticaFederal,
                                        "JUSTI\xC3\x87"
                                        "A FEDERAL"},
                                       {indprocJusticaEstadual,
                                        "JUSTI\xC3\x87"
                                        "A ESTADUAL"},
                                       {indprocSecexRFB, "SECEX / RFB"},
                                       {indprocOutros, "OUTROS"}},
                                      DescricaoIndProc);
  // A value no row lists (5) gets empty description text.
  EXPECT_EQ(DescricaoIndProc(static_cast<TCodigoIndProc>(5)), "");
}

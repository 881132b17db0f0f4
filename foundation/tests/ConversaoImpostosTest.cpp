/*
 * Checks the tax-code conversions in both directions. Each case pairs an enumeration value with
 * the text it is written as and the text it is read from, and also lists texts that must fail to
 * read. Most cases go through VerificarTabela, which takes the rows, the writer and reader
 * functions, a fallback value and the rejected texts. VerificarDescricoes covers one-way mappings
 * such as field-id suffixes and ICMS-SN groups. Where written and read text differ, an explicit
 * loop writes then reads and checks that the reader's ok flag comes back true.
 */
#include <gtest/gtest.h>

#include "TabelaCodigosTeste.h"
#include "pcnConversaoImpostos.h"

// Origin codes are single digits 0 to 8, written and read the same way. "9", empty text and the
// padded "00" must all fail to read, and origNacional is passed as the fallback.
TEST(ConversaoImpostos, Orig) {
  VerificarTabela<TCodigoOrig>({{origNacional, "0", "0"},
                                {origEstrangeiraImportacaoDireta, "1", "1"},
                                {origEstrangeiraMercadoInterno, "2", "2"},
                                {origNacionalImportacao40a70, "3", "3"},
                                {origNacionalProcessoBasico, "4", "4"},
                                {origNacionalImportacaoAte40, "5", "5"},
                                {origEstrangeiraDiretaSemSimilar, "6", "6"},
                                {origEstrangeiraInternoSemSimilar, "7", "7"},
                                {origNacionalImportacaoAcima70, "8", "8"}},
                               OrigParaTexto, TextoParaOrig, origNacional, {"9", "", "00"});
}

// Rows are value, written text and read text. The partilha and repasse variants and csticms91 are
// written with the plain CST digits but are read only from their own forms, so "10part" reads as
// csticmsPartilha10 while "10" reads as csticms10. Matching is on whole texts: "60re", "10 part",
// "part" and "S" are rejected although "60rep" and "SN" are accepted. csticmsNenhum is both
// written and read as empty text.
TEST(ConversaoImpostos, CSTICMSWrittenAndReadCodesDiffer) {
  VerificarTabela<TCodigoCSTICMS>({{csticms00, "00", "00"},
                                   {csticms10, "10", "10"},
                                   {csticms20, "20", "20"},
                                   {csticms30, "30", "30"},
                                   {csticms40, "40", "40"},
                                   {csticms41, "41", "41"},
                                   {csticms45, "45", "45"},
                                   {csticms50, "50", "50"},
                                   {csticms51, "51", "51"},
                                   {csticms60, "60", "60"},
                                   {csticms70, "70", "70"},
                                   {csticms80, "80", "80"},
                                   {csticms81, "81", "81"},
                                   {csticms90, "90", "90"},
                                   {csticmsPartilha10, "10", "10part"},
                                   {csticmsPartilha90, "90", "90part"},
                                   {csticmsRepasse41, "41", "41rep"},
                                   {csticmsNenhum, "", ""},
                                   {csticms91, "90", "91"},
                                   {csticmsSN, "SN", "SN"},
                                   {csticmsRepasse60, "60", "60rep"}},
                                  CSTICMSParaTexto, TextoParaCSTICMS, csticmsNenhum,
                                  {"99", "0", "01", "part", "10 part", "rep", "60re", "S"});

  // What the partilha, repasse and 91 values are written as reads back as
  // the plain CST.
  const std::pair<TCodigoCSTICMS, TCodigoCSTICMS> idaEVolta[] = {
      {csticmsPartilha10, csticms10}, {csticmsPartilha90, csticms90}, {csticmsRepasse41, csticms41},
      {csticmsRepasse60, csticms60},  {csticms91, csticms90},
  };
  // Traces the write-then-read path for each lossy value, e.g. csticms91 writes "90", and reading
  // "90" gives csticms90. The loop pins down which plain CST each of the five values collapses to.
  for (auto [escrito, lido] : idaEVolta) {
    // ok starts false so that the EXPECT_TRUE below passes only if TextoParaCSTICMS sets it.
    bool ok = false;
    EXPECT_EQ(TextoParaCSTICMS(ok, CSTICMSParaTexto(escrito)), lido);
    EXPECT_TRUE(ok);
  }
}

// One-way mapping from CST to field-id suffix. Several CSTs share a suffix: 40, 41 and 50 all give
// "06", both partilha values give "10a" and both repasse values give "10b". 45, 91, SN and
// csticmsNenhum give empty text.
TEST(ConversaoImpostos, CSTICMSFieldIdSuffix) {
  VerificarDescricoes<TCodigoCSTICMS>({{csticms00, "02"},
                                       {csticms10, "03"},
                                       {csticms20, "04"},
                                       {csticms30, "05"},
                                       {csticms40, "06"},
                                       {csticms41, "06"},
                                       {csticms45, ""},
                                       {csticms50, "06"},
                                       {csticms51, "07"},
                                       {csticms60, "08"},
                                       {csticms70, "09"},
                                       {csticms80, "10"},
                                       {csticms81, "11"},
                                       {csticms90, "12"},
                                       {csticmsPartilha10, "10a"},
                                       {csticmsPartilha90, "10a"},
                                       {csticmsRepasse41, "10b"},
                                       {csticmsNenhum, ""},
                                       {csticms91, ""},
                                       {csticmsSN, ""},
                                       {csticmsRepasse60, "10b"}},
                                      CSTICMSParaSufixoId);
}

// icmssnNenhum is written as "0" but read only from empty text, so "0" sits in the rejected list
// and icmssnNenhum does not survive a write and read. Neighbouring codes such as "100", "104" and
// "999" are rejected, and icmssnNenhum is the fallback.
TEST(ConversaoImpostos, CSOSNNoneIsWrittenZeroButReadFromEmpty) {
  VerificarTabela<TCodigoCSOSN>({{icmssnNenhum, "0", ""},
                                 {icmssn101, "101", "101"},
                                 {icmssn102, "102", "102"},
                                 {icmssn103, "103", "103"},
                                 {icmssn201, "201", "201"},
                                 {icmssn202, "202", "202"},
                                 {icmssn203, "203", "203"},
                                 {icmssn300, "300", "300"},
                                 {icmssn400, "400", "400"},
                                 {icmssn500, "500", "500"},
                                 {icmssn900, "900", "900"}},
                                CSOSNParaTexto, TextoParaCSOSN, icmssnNenhum, {"0", "100", "104", "999"});
}

// Two one-way mappings that group CSOSN codes. 103, 300 and 400 fall into the 102 group, and 203
// falls into the 202 group.
TEST(ConversaoImpostos, CSOSNGroupAndFieldIdSuffixes) {
  VerificarDescricoes<TCodigoCSOSN>({{icmssnNenhum, ""},
                                     {icmssn101, "101"},
                                     {icmssn102, "102"},
                                     {icmssn103, "102"},
                                     {icmssn201, "201"},
                                     {icmssn202, "202"},
                                     {icmssn203, "202"},
                                     {icmssn300, "102"},
                                     {icmssn400, "102"},
                                     {icmssn500, "500"},
                                     {icmssn900, "900"}},
                                    CSOSNParaGrupoICMSSN);
  // The suffixes follow the grouping above row for row: "10d" for every member of the 102 group
  // and "10f" for the 202 group, so CSOSNs sharing a group also share a suffix.
  VerificarDescricoes<TCodigoCSOSN>({{icmssnNenhum, ""},
                                     {icmssn101, "10c"},
                                     {icmssn102, "10d"},
                                     {icmssn103, "10d"},
                                     {icmssn201, "10e"},
                                     {icmssn202, "10f"},
                                     {icmssn203, "10f"},
                                     {icmssn300, "10d"},
                                     {icmssn400, "10d"},
                                     {icmssn500, "10g"},
                                     {icmssn900, "10h"}},
                                    CSOSNParaSufixoId);
  // Casting 11 gives a value that no row above lists. Both functions must return empty text for it
  // rather than some group or suffix.
  const auto foraDaEnumeracao = static_cast<TCodigoCSOSN>(11);
  EXPECT_EQ(CSOSNParaGrupoICMSSN(foraDaEnumeracao), "");
  EXPECT_EQ(CSOSNParaSufixoId(foraDaEnumeracao), "");
}

// Here empty text is a real value, modbcNenhum, both written and read, so it is not among the
// rejected texts. modbcMargemValorAgregado is the fallback, and "4" and the padded "00" fail.
TEST(ConversaoImpostos, ModBCEmptyCodeIsTheLastValue) {
  VerificarTabela<TCodigoModBC>({{modbcMargemValorAgregado, "0", "0"},
                                 {modbcPauta, "1", "1"},
                                 {modbcPrecoTabeladoMaximo, "2", "2"},
                                 {modbcValorOperacao, "3", "3"},
                                 {modbcNenhum, "", ""}},
                                ModBCParaTexto, TextoParaModBC, modbcMargemValorAgregado, {"4", "00"});
}

// Unlike ModBC, this enumeration has no empty value, so "" must be rejected along with "7".
TEST(ConversaoImpostos, ModBCST) {
  VerificarTabela<TCodigoModBCST>({{modbcstPrecoTabelado, "0", "0"},
                                   {modbcstListaNegativa, "1", "1"},
                                   {modbcstListaPositiva, "2", "2"},
                                   {modbcstListaNeutra, "3", "3"},
                                   {modbcstMargemValorAgregado, "4", "4"},
                                   {modbcstPauta, "5", "5"},
                                   {modbcstValorOperacao, "6", "6"}},
                                  ModBCSTParaTexto, TextoParaModBCST, modbcstPrecoTabelado, {"7", ""});
}

// Codes are not contiguous: 1 to 12, then 16 and 90. The gaps 13 to 15 and 17 are rejected. So are
// "01", which shows that a leading zero is not parsed away, "0" and empty text.
TEST(ConversaoImpostos, MotDesICMS) {
  VerificarTabela<TCodigoMotDesICMS>({{motdesTaxi, "1", "1"},
                                      {motdesDeficienteFisico, "2", "2"},
                                      {motdesProdutorAgropecuario, "3", "3"},
                                      {motdesFrotistaLocadora, "4", "4"},
                                      {motdesDiplomaticoConsular, "5", "5"},
                                      {motdesAmazoniaLivreComercio, "6", "6"},
                                      {motdesSuframa, "7", "7"},
                                      {motdesVendaOrgaoPublico, "8", "8"},
                                      {motdesOutros, "9", "9"},
                                      {motdesDeficienteCondutor, "10", "10"},
                                      {motdesDeficienteNaoCondutor, "11", "11"},
                                      {motdesFomentoAgropecuario, "12", "12"},
                                      {motdesOlimpiadas2016, "16", "16"},
                                      {motdesSolicitadoFisco, "90", "90"}},
                                     MotDesICMSParaTexto, TextoParaMotDesICMS, motdesTaxi,
                                     {"13", "14", "15", "17", "01", "0", ""});
}

// The rows follow the order the test name describes, with 00, 49, 50 and 99 ahead of 01 to 05 and
// 51 to 55. The unpadded "1", the unused "06" and "56", and empty text are rejected.
TEST(ConversaoImpostos, CSTIPIOrdinalsAreNotInCodeOrder) {
  VerificarTabela<TCodigoCSTIPI>({{cstipi00, "00", "00"},
                                  {cstipi49, "49", "49"},
                                  {cstipi50, "50", "50"},
                                  {cstipi99, "99", "99"},
                                  {cstipi01, "01", "01"},
                                  {cstipi02, "02", "02"},
                                  {cstipi03, "03", "03"},
                                  {cstipi04, "04", "04"},
                                  {cstipi05, "05", "05"},
                                  {cstipi51, "51", "51"},
                                  {cstipi52, "52", "52"},
                                  {cstipi53, "53", "53"},
                                  {cstipi54, "54", "54"},
                                  {cstipi55, "55", "55"}},
                                 CSTIPIParaTexto, TextoParaCSTIPI, cstipi00, {"1", "06", "56", ""});
}

// 33 two-digit CSTs in four blocks (01 to 09, 49 to 56, 60 to 67, 70 to 75) plus 98 and 99.
// Rejected are texts between blocks ("10", "57", "97"), the unused "00", the unpadded "1" and
// empty text.
TEST(ConversaoImpostos, CSTPIS) {
  VerificarTabela<TCodigoCSTPIS>(
      {{cstpis01, "01", "01"}, {cstpis02, "02", "02"}, {cstpis03, "03", "03"}, {cstpis04, "04", "04"},
       {cstpis05, "05", "05"}, {cstpis06, "06", "06"}, {cstpis07, "07", "07"}, {cstpis08, "08", "08"},
       {cstpis09, "09", "09"}, {cstpis49, "49", "49"}, {cstpis50, "50", "50"}, {cstpis51, "51", "51"},
       {cstpis52, "52", "52"}, {cstpis53, "53", "53"}, {cstpis54, "54", "54"}, {cstpis55, "55", "55"},
       {cstpis56, "56", "56"}, {cstpis60, "60", "60"}, {cstpis61, "61", "61"}, {cstpis62, "62", "62"},
       {cstpis63, "63", "63"}, {cstpis64, "64", "64"}, {cstpis65, "65", "65"}, {cstpis66, "66", "66"},
       {cstpis67, "67", "67"}, {cstpis70, "70", "70"}, {cstpis71, "71", "71"}, {cstpis72, "72", "72"},
       {cstpis73, "73", "73"}, {cstpis74, "74", "74"}, {cstpis75, "75", "75"}, {cstpis98, "98", "98"},
       {cstpis99, "99", "99"}},
      CSTPISParaTexto, TextoParaCSTPIS, cstpis01, {"1", "10", "57", "97", "00", ""});
}

// Uses the same code set, rejected texts and fallback position as the CSTPIS test, with
// cstcofins01 as the fallback.
TEST(ConversaoImpostos, CSTCOFINS) {
  VerificarTabela<TCodigoCSTCOFINS>(
      {{cstcofins01, "01", "01"}, {cstcofins02, "02", "02"}, {cstcofins03, "03", "03"}, {cstcofins04, "04", "04"},
       {cstcofins05, "05", "05"}, {cstcofins06, "06", "06"}, {cstcofins07, "07", "07"}, {cstcofins08, "08", "08"},
       {cstcofins09, "09", "09"}, {cstcofins49, "49", "49"}, {cstcofins50, "50", "50"}, {cstcofins51, "51", "51"},
       {cstcofins52, "52", "52"}, {cstcofins53, "53", "53"}, {cstcofins54, "54", "54"}, {cstcofins55, "55", "55"},
       {cstcofins56, "56", "56"}, {cstcofins60, "60", "60"}, {cstcofins61, "61", "61"}, {cstcofins62, "62", "62"},
       {cstcofins63, "63", "63"}, {cstcofins64, "64", "64"}, {cstcofins65, "65", "65"}, {cstcofins66, "66", "66"},
       {cstcofins67, "67", "67"}, {cstcofins70, "70", "70"}, {cstcofins71, "71", "71"}, {cstcofins72, "72", "72"},
       {cstcofins73, "73", "73"}, {cstcofins74, "74", "74"}, {cstcofins75, "75", "75"}, {cstcofins98, "98", "98"},
       {cstcofins99, "99", "99"}},
      CSTCOFINSParaTexto, TextoParaCSTCOFINS, cstcofins01, {"1", "10", "57", "97", "00", ""});
}

TEST(ConversaoImpostos, CSitTribEmptyCodeIsTheFirstValue) {
  VerificarTabela<TCodigoCSitTrib>({{csittribNenhum, "", ""},
                                    {csittribNormal, "N", "N"},
                                    {csittribRetida, "R", "R"},
                                    {csittribSubstituta, "S", "S"},
                                    {csittribIsenta, "I", "I"}},
                                   CSitTribParaTexto, TextoParaCSitTrib, csittribNenhum, {"X", "NN", "1"});
}

// Codes run 1 to 7 with no zero. "0", "8" and empty text fail, and indissExigivel is the fallback.
TEST(ConversaoImpostos, IndISS) {
  VerificarTabela<TCodigoIndISS>({{indissExigivel, "1", "1"},
                                  {indissNaoIncidencia, "2", "2"},
                                  {indissIsencao, "3", "3"},
                                  {indissExportacao, "4", "4"},
                                  {indissImunidade, "5", "5"},
                                  {indissSuspensaJudicial, "6", "6"},
                                  {indissSuspensaAdministrativa, "7", "7"}},
                                 IndISSParaTexto, TextoParaIndISS, indissExigivel, {"0", "8", ""});
}

// Only "1" and "2" are valid; "0", "3" and empty text fail.
TEST(ConversaoImpostos, IndIncentivo) {
  VerificarTabela<TCodigoIndIncentivo>({{indincentivoSim, "1", "1"}, {indincentivoNao, "2", "2"}},
                                       IndIncentivoParaTexto, TextoParaIndIncentivo, indincentivoSim, {"0", "3", ""});
}

// cregtribNenhum is both a real value, written and read as "0", and the fallback for unknown texts
// such as "7" or empty text. So the returned value alone cannot tell a failed read from "0".
TEST(ConversaoImpostos, CRegTribUnknownCodeReadsAsNoRegime) {
  VerificarTabela<TCodigoCRegTrib>({{cregtribMicroempresaMunicipal, "1", "1"},
                                    {cregtribEstimativa, "2", "2"},
                                    {cregtribSociedadeProfissionais, "3", "3"},
                                    {cregtribCooperativa, "4", "4"},
                                    {cregtribMEI, "5", "5"},
                                    {cregtribMEEPP, "6", "6"},
                                    {cregtribNenhum, "0", "0"}},
                                   CRegTribParaTexto, TextoParaCRegTrib, cregtribNenhum, {"7", ""});
}

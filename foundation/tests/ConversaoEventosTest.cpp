/*
 * Checks the event code conversions against fixed tables. TabelaTpEvento pairs every event
 * enumerator with its ordinal, the code written for it and its name. One test walks the whole
 * table, and another pins the cases where two enumerators share a code. The remaining tests pass
 * other enums to VerificarTabela or VerificarLeitura with their value and text pairs, their
 * conversion functions, one value of the enum and a list of texts that appear in no pair.
 */
#include <gtest/gtest.h>

#include "LeituraCodigosTeste.h"
#include "pcnConversaoEventos.h"

namespace {

// One row per enumerator: the number it must convert to, the code text it is written as and its
// name.
struct LinhaTpEvento {
  int ordinal;
  TCodigoTpEvento valor;
  std::string_view codigo;
  std::string_view nome;
};

// The ordinals run from 0 to 61 in enum order, so inserting or moving an enumerator breaks the
// test. Rows 55 to 61 expect an empty name. Several codes (110112, 110115, 110116, 240140, 240150,
// 240170) appear on two rows, which this table checks only in the writing direction.
constexpr LinhaTpEvento TabelaTpEvento[] = {
    {0, tpevNaoMapeado, "-99999", "NaoMapeado"},
    {1, tpevCCe, "110110", "CCe"},
    {2, tpevCancelamento, "110111", "Cancelamento"},
    {3, tpevManifDestConfirmacao, "210200", "ManifDestConfirmacao"},
    {4, tpevManifDestCiencia, "210210", "ManifDestCiencia"},
    {5, tpevManifDestDesconhecimento, "210220", "ManifDestDesconhecimento"},
    {6, tpevManifDestOperNaoRealizada, "210240", "ManifDestOperNaoRealizada"},
    {7, tpevEncerramento, "110112", "Encerramento"},
    {8, tpevEPEC, "110113", "EPEC"},
    {9, tpevInclusaoCondutor, "110114", "InclusaoCondutor"},
    {10, tpevMultiModal, "110160", "MultiModal"},
    {11, tpevRegistroPassagem, "310620", "RegistroPassagem"},
    {12, tpevRegistroPassagemBRId, "510620", "RegistroPassagemBRId"},
    {13, tpevEPECNFe, "110140", "EPECNFe"},
    {14, tpevRegistroCTe, "610600", "RegistroCTe"},
    {15, tpevRegistroPassagemNFeCancelado, "610501", "RegistroPassagemNFeCancelado"},
    {16, tpevRegistroPassagemNFeRFID, "610550", "RegistroPassagemNFeRFID"},
    {17, tpevCTeCancelado, "610601", "CTeCancelado"},
    {18, tpevMDFeCancelado, "610611", "MDFeCancelado"},
    {19, tpevVistoriaSuframa, "990900", "VistoriaSuframa"},
    {20, tpevPedProrrog1, "111500", "PedProrrog1"},
    {21, tpevPedProrrog2, "111501", "PedProrrog2"},
    {22, tpevCanPedProrrog1, "111502", "CanPedProrrog1"},
    {23, tpevCanPedProrrog2, "111503", "CanPedProrrog2"},
    {24, tpevEventoFiscoPP1, "411500", "EventoFiscoPP1"},
    {25, tpevEventoFiscoPP2, "411501", "EventoFiscoPP2"},
    {26, tpevEventoFiscoCPP1, "411502", "EventoFiscoCPP1"},
    {27, tpevEventoFiscoCPP2, "411503", "EventoFiscoCPP2"},
    {28, tpevRegistroPassagemNFe, "610500", "RegistroPassagemNFe"},
    {29, tpevConfInternalizacao, "990910", "ConfInternalizacao"},
    {30, tpevCTeAutorizado, "000000", "CTeAutorizado"},
    {31, tpevMDFeAutorizado, "610610", "MDFeAutorizado"},
    {32, tpevPrestDesacordo, "610110", "PrestDesacordo"},
    {33, tpevGTV, "110170", "GTV"},
    {34, tpevMDFeAutorizado2, "310610", "MDFeAutorizado2"},
    {35, tpevNaoEmbarque, "110115", "NaoEmbarque"},
    {36, tpevMDFeCancelado2, "310611", "MDFeCancelado2"},
    {37, tpevMDFeAutorizadoComCTe, "610614", "MDFeAutorizadoComCTe"},
    {38, tpevRegPasNfeProMDFe, "610510", "RegPasNfeProMDFe"},
    {39, tpevRegPasNfeProMDFeCte, "610514", "RegPasNfeProMDFeCte"},
    {40, tpevRegPasAutMDFeComCte, "610554", "RegPasAutMDFeComCte"},
    {41, tpevCancelamentoMDFeAutComCTe, "610615", "CancelamentoMDFeAutComCTe"},
    {42, tpevAverbacaoExportacao, "790700", "AverbacaoExportacao"},
    {43, tpevAutCteComplementar, "240130", "AutCteComplementar"},
    {44, tpevCancCteComplementar, "240131", "CancCteComplementar"},
    {45, tpevCTeSubstituicao, "240140", "CTeSubstituicao"},
    {46, tpevCTeAnulacao, "240150", "CTeAnulacao"},
    {47, tpevLiberacaoEPEC, "240160", "LiberacaoEPEC"},
    {48, tpevLiberacaoPrazoCanc, "240170", "LiberacaoPrazoCanc"},
    {49, tpevAutorizadoRedespacho, "440130", "AutorizadoRedespacho"},
    {50, tpevAutorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed"},
    {51, tpevAutorizadoSubcontratacao, "440150", "AutorizadoSubcontratacao"},
    {52, tpevAutorizadoServMultimodal, "440160", "AutorizadoServMultimodal"},
    {53, tpevCancelamentoPorSubstituicao, "110112", "CancelamentoPorSubstituicao"},
    {54, tpevAlteracaoPoltrona, "110116", "AlteracaoPoltrona"},
    {55, tpev110180, "110180", ""},
    {56, tpev110181, "110181", ""},
    {57, tpev110115Outro, "110115", ""},
    {58, tpev240140Outro, "240140", ""},
    {59, tpev240150Outro, "240150", ""},
    {60, tpev240170Outro, "240170", ""},
    {61, tpev110116Outro, "110116", ""},
};

}  // namespace

TEST(TpEvento, EveryValueHasItsOrdinalCodeAndName) {
  for (const auto& linha : TabelaTpEvento) {
    // Labels each failure with the row's ordinal, since a loop gives no line of its own.
    SCOPED_TRACE(testing::Message() << "ordinal " << linha.ordinal);
    EXPECT_EQ(static_cast<int>(linha.valor), linha.ordinal);
    EXPECT_EQ(TpEventoParaTexto(linha.valor), linha.codigo);
    // The rows for numbered variants expect an empty name, not their code.
    EXPECT_EQ(TpEventoParaNome(linha.valor), linha.nome);
  }
}

// Two enumerators written with the same code cannot both be told apart when that text is read
// back.
TEST(TpEvento, SharedCodesAreWrittenAlikeForBothValues) {
  EXPECT_EQ(TpEventoParaTexto(tpevEncerramento), "110112");
  EXPECT_EQ(TpEventoParaTexto(tpevCancelamentoPorSubstituicao), "110112");
  EXPECT_EQ(TpEventoParaTexto(tpevAlteracaoPoltrona), TpEventoParaTexto(tpev110116Outro));
  EXPECT_EQ(TpEventoParaTexto(tpevNaoMapeado), "-99999");
  EXPECT_EQ(TpEventoParaTexto(tpevCTeAutorizado), "000000");
}

TEST(TpAutor, TableBothWaysWithoutCodes4Or7Or8) {
  VerificarTabela<TCodigoTpAutor>({{tpautorEmitente, "1", "1"},
                                   {tpautorDestinatario, "2", "2"},
                                   {tpautorEmpresa, "3", "3"},
                                   {tpautorFisco, "5", "5"},
                                   {tpautorRFB, "6", "6"},
                                   {tpautorOutrosOrgaos, "9", "9"}},
                                  TpAutorParaTexto, TextoParaTpAutor, tpautorEmitente, {"4", "7", "8", "", "01"});
}

TEST(IndOp, TableBothWays) {
  // Codes run 1 to 3; "0", "4" and the empty text are listed outside the table.
  VerificarTabela<TCodigoIndOp>({{indopConsultaCSC, "1", "1"}, {indopNovoCSC, "2", "2"}, {indopRevogaCSC, "3", "3"}},
                                IndOpParaTexto, TextoParaIndOp, indopConsultaCSC, {"4", "0", ""});
}

TEST(CSitNFe, ReadsOneToFour) {
  // Only the bare digits 1 to 4 are pairs; "01" is listed apart.
  VerificarLeitura<TCodigoCSitNFe>({{csitnfe1, "1"}, {csitnfe2, "2"}, {csitnfe3, "3"}, {csitnfe4, "4"}},
                                   TextoParaCSitNFe, csitnfe1, {"5", "0", "", "01"});
}

TEST(Modal, ReadsTwoDigitCodesOnly) {
  VerificarLeitura<TCodigoModal>({{modalRodoviario, "01"},
                                  {modalAereo, "02"},
                                  {modalAquaviario, "03"},
                                  {modalFerroviario, "04"},
                                  {modalDutoviario, "05"},
                                  {modalMultimodal, "06"}},
                                 TextoParaModal, modalRodoviario, {"1", "6", "07", ""});
}

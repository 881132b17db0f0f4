/*
 * Checks the NFe conversions: web service names and schemas, schema names and event codes, and
 * document model, layout version and QR code version. It also covers freight and vehicle code
 * tables, event type codes, and the printed descriptions of vehicle fields and freight mode. Two
 * constexpr tables drive loops that assert each row's index equals the enumerator's ordinal, so
 * they must list enumerators from the first, in declaration order and without gaps. Code tables go
 * through VerificarTabela (value, written text, read text, fallback, rejected texts) or the
 * read-only VerificarLeitura (value, read text, fallback, rejected texts). VerificarDescricoes
 * covers one-way descriptions.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "LeituraCodigosTeste.h"
#include "pcnConversao.h"
#include "pcnConversaoNFe.h"

namespace {

// One row per service: the enumerator, the name ServicoParaTexto must produce, and the schema
// ServicoParaSchemaNFe must map it to.
struct LinhaServico {
  TServicoNFe valor;
  std::string_view nome;
  TSchemaNFe schema;
};

// Row i must hold the enumerator whose ordinal is i, as the first ServicoNFe test checks. The
// three event-reception services share the name "RecepcaoEvento" and the schema schenvEvento.
constexpr LinhaServico Servicos[] = {
    {svNfeRecepcao, "NfeRecepcao", schNfe},
    {svNfeRetRecepcao, "NfeRetRecepcao", schconsReciNFe},
    {svNfeCancelamento, "NfeCancelamento", schcancNFe},
    {svNfeInutilizacao, "NfeInutilizacao", schInutNFe},
    {svNfeConsultaProtocolo, "NfeConsultaProtocolo", schconsSitNFe},
    {svNfeStatusServico, "NfeStatusServico", schconsStatServ},
    {svNfeConsultaCadastro, "NfeConsultaCadastro", schconsCad},
    {svRecepcaoEvento, "RecepcaoEvento", schenvEvento},
    {svRecepcaoEventoUF, "RecepcaoEvento", schenvEvento},
    {svRecepcaoEventoAN, "RecepcaoEvento", schenvEvento},
    {svNfeConsultaDest, "NfeConsultaDest", schconsNFeDest},
    {svNfeDownloadNF, "NfeDownloadNF", schdownloadNFe},
    {svNfeAutorizacao, "NfeAutorizacao", schNfe},
    {svNfeRetAutorizacao, "NfeRetAutorizacao", schretEnviNFe},
    {svAdministrarCSCNFCe, "AdministrarCSCNFCe", schadmCscNFCe},
    {svNFeDistribuicaoDFe, "NFeDistribuicaoDFe", schdistDFeInt},
    {svEventoEPEC, "EventoEPEC", scheventoEPEC},
};

// One row per schema: the enumerator, its text, and its event code, which is "e" followed by six
// digits for event schemas and empty text for all others.
struct LinhaSchema {
  TSchemaNFe valor;
  std::string_view texto;
  std::string_view codigoEvento;
};

// As with Servicos, row i must be the enumerator of ordinal i. Twelve rows carry an event code.
// For example, schcancNFe maps to "e110111", whose digits match the text tpevCancelamento is read
// from further down. schEnvEventoCancNFe and schEnvConfRecebto carry empty text.
constexpr LinhaSchema Schemas[] = {
    {schErro, "Erro", ""},
    {schNfe, "Nfe", ""},
    {schcancNFe, "cancNFe", "e110111"},
    {schInutNFe, "InutNFe", ""},
    {schEnvCCe, "EnvCCe", "e110110"},
    {schEnvEventoCancNFe, "EnvEventoCancNFe", ""},
    {schEnvConfRecebto, "EnvConfRecebto", ""},
    {schEnvEPEC, "EnvEPEC", "e110140"},
    {schconsReciNFe, "consReciNFe", ""},
    {schconsSitNFe, "consSitNFe", ""},
    {schconsStatServ, "consStatServ", ""},
    {schconsCad, "consCad", ""},
    {schenvEvento, "envEvento", ""},
    {schconsNFeDest, "consNFeDest", ""},
    {schdownloadNFe, "downloadNFe", ""},
    {schretEnviNFe, "retEnviNFe", ""},
    {schadmCscNFCe, "admCscNFCe", ""},
    {schdistDFeInt, "distDFeInt", ""},
    {scheventoEPEC, "eventoEPEC", ""},
    {schCancSubst, "CancSubst", "e110112"},
    {schPedProrrog1, "PedProrrog1", "e111500"},
    {schPedProrrog2, "PedProrrog2", "e111501"},
    {schCanPedProrrog1, "CanPedProrrog1", "e111502"},
    {schCanPedProrrog2, "CanPedProrrog2", "e111503"},
    {schManifDestConfirmacao, "ManifDestConfirmacao", "e210200"},
    {schManifDestCiencia, "ManifDestCiencia", "e210210"},
    {schManifDestDesconhecimento, "ManifDestDesconhecimento", "e210220"},
    {schManifDestOperNaoRealizada, "ManifDestOperNaoRealizada", "e210240"},
};

}  // namespace

// For each service, the loop checks ordinal, name and schema, then reads the name back to the same
// value. The three "RecepcaoEvento" rows are skipped for reading because one text can read back as
// only one of them.
TEST(ServicoNFe, NamesAndSchemasOfEveryService) {
  for (std::size_t i = 0; i < std::size(Servicos); ++i) {
    const auto& linha = Servicos[i];
    SCOPED_TRACE(linha.nome);
    // Ties the table order to the enumeration: a row out of declaration order fails here.
    EXPECT_EQ(static_cast<std::size_t>(linha.valor), i);
    EXPECT_EQ(ServicoParaTexto(linha.valor), linha.nome);
    EXPECT_EQ(ServicoParaSchemaNFe(linha.valor), linha.schema);
    // The rejected list is empty here; rejected service texts are covered in the next test.
    if (linha.nome != "RecepcaoEvento")
      VerificarLeitura<TServicoNFe>({{linha.valor, linha.nome}}, TextoParaServico, svNfeRecepcao, {});
  }
}

// The shared name reads as svRecepcaoEventoAN, not as the UF or plain variant. "NfeRecepcaoLote",
// empty text and a name with a leading space are all rejected, so reading needs an exact match
// with no trimming.
TEST(ServicoNFe, SharedEventNameReadsAsTheNationalService) {
  VerificarLeitura<TServicoNFe>({{svRecepcaoEventoAN, "RecepcaoEvento"}}, TextoParaServico, svNfeRecepcao,
                                {"NfeRecepcaoLote", "", " NfeStatusServico"});
  // 17 is one past the last ordinal, since Servicos has 17 rows, each checked against its ordinal.
  // An unknown service maps to schErro.
  EXPECT_EQ(ServicoParaSchemaNFe(static_cast<TServicoNFe>(17)), schErro);
}

// Each schema's text is its enumerator name without the "sch" prefix. Its event code is empty
// except for the event schemas.
TEST(SchemaNFe, NameWithoutPrefixAndEventCode) {
  for (std::size_t i = 0; i < std::size(Schemas); ++i) {
    const auto& linha = Schemas[i];
    SCOPED_TRACE(linha.texto);
    EXPECT_EQ(static_cast<std::size_t>(linha.valor), i);
    EXPECT_EQ(SchemaNFeParaTexto(linha.valor), linha.texto);
    EXPECT_EQ(SchemaNFeParaCodigoEvento(linha.valor), linha.codigoEvento);
  }
}

// Codes 1 to 4; "5", "0" and empty text fail, and finnfeNormal is the fallback.
TEST(FinNFe, TableBothWays) {
  VerificarTabela<TCodigoFinNFe>(
      {{finnfeNormal, "1", "1"}, {finnfeComplementar, "2", "2"}, {finnfeAjuste, "3", "3"}, {finnfeDevolucao, "4", "4"}},
      FinNFeParaTexto, TextoParaFinNFe, finnfeNormal, {"5", "0", ""});
}

// Model codes are 55 and 65; "57" and empty text are rejected.
TEST(ModeloDF, CodesAndAbbreviations) {
  VerificarTabela<TpcnModeloDF>({{moNFe, "55", "55"}, {moNFCe, "65", "65"}}, ModeloDFParaTexto, TextoParaModeloDF,
                                moNFe, {"57", ""});
  EXPECT_EQ(ModeloDFParaSigla(moNFe), "NFe");
  EXPECT_EQ(ModeloDFParaSigla(moNFCe), "NFCe");
  // An unknown model (5) gets the "NFe" abbreviation rather than empty text.
  EXPECT_EQ(ModeloDFParaSigla(static_cast<TpcnModeloDF>(5)), "NFe");
}

TEST(VersaoDF, TextsAndNumbers) {
  VerificarDescricoes<TpcnVersaoDF>({{ve200, "2.00"}, {ve300, "3.00"}, {ve310, "3.10"}, {ve400, "4.00"}},
                                    VersaoDFParaTexto);
  // EXPECT_EQ compares doubles exactly, so VersaoDFParaNumero must return values equal to these
  // literals, including 3.1.
  EXPECT_EQ(VersaoDFParaNumero(ve200), 2.0);
  EXPECT_EQ(VersaoDFParaNumero(ve300), 3.0);
  EXPECT_EQ(VersaoDFParaNumero(ve310), 3.1);
  EXPECT_EQ(VersaoDFParaNumero(ve400), 4.0);
  // An unknown version (4) gives 0.0, which is not the number of any listed version.
  EXPECT_EQ(VersaoDFParaNumero(static_cast<TpcnVersaoDF>(4)), 0.0);
}

// The cases fix these ranges: below 3.0 is ve200 (including 1.1, 0.0 and -1.0), 3.0 up to 3.1 is
// ve300, 3.1 up to 4.0 is ve310, and 4.0 upward is ve400. ok must be true in every case, so a
// number such as -1.0 is not a failed read.
TEST(VersaoDF, NumberToVersionByRanges) {
  const std::pair<double, TpcnVersaoDF> casos[] = {
      {1.1, ve200},  {2.0, ve200}, {2.99, ve200}, {3.0, ve300}, {3.09, ve300}, {3.1, ve310},
      {3.99, ve310}, {4.0, ve400}, {4.5, ve400},  {0.0, ve200}, {-1.0, ve200},
  };
  for (const auto& [numero, versao] : casos) {
    bool ok = false;
    EXPECT_EQ(NumeroParaVersaoDF(ok, numero), versao) << numero;
    EXPECT_TRUE(ok);
  }
  // Each version's own number must land in its own range; for example, 3.1 must give ve310, not
  // ve300.
  for (TpcnVersaoDF versao : {ve200, ve300, ve310, ve400}) {
    bool ok = false;
    EXPECT_EQ(NumeroParaVersaoDF(ok, VersaoDFParaNumero(versao)), versao);
  }
}

TEST(VersaoQrCode, TextsAndNumbers) {
  VerificarDescricoes<TpcnVersaoQrCode>({{veqr000, "0"}, {veqr100, "1"}, {veqr200, "2"}}, VersaoQrCodeParaTexto);
  EXPECT_EQ(VersaoQrCodeParaNumero(veqr000), 0.0);
  EXPECT_EQ(VersaoQrCodeParaNumero(veqr100), 1.0);
  EXPECT_EQ(VersaoQrCodeParaNumero(veqr200), 2.0);
  // Unknown version 3 gives 0.0, the same number as veqr000, so the number alone cannot tell the
  // two apart.
  EXPECT_EQ(VersaoQrCodeParaNumero(static_cast<TpcnVersaoQrCode>(3)), 0.0);
}

// TpOp writes tpopOutros as "0" while the other operation types are 1 to 3. CondVeic has no zero
// value and rejects "0". TpArma uses 0 and 1.
TEST(VehicleAndWeaponCodes, TablesBothWays) {
  VerificarTabela<TCodigoTpOp>({{tpopVendaConcessionaria, "1", "1"},
                                {tpopFaturamentoDireto, "2", "2"},
                                {tpopVendaDireta, "3", "3"},
                                {tpopOutros, "0", "0"}},
                               TpOpParaTexto, TextoParaTpOp, tpopVendaConcessionaria, {"4", ""});
  VerificarTabela<TCodigoCondVeic>(
      {{condveicAcabado, "1", "1"}, {condveicInacabado, "2", "2"}, {condveicSemiAcabado, "3", "3"}}, CondVeicParaTexto,
      TextoParaCondVeic, condveicAcabado, {"0", ""});
  VerificarTabela<TCodigoTpArma>({{tparmaUsoPermitido, "0", "0"}, {tparmaUsoRestrito, "1", "1"}}, TpArmaParaTexto,
                                 TextoParaTpArma, tparmaUsoPermitido, {"2", ""});
}

// Empty text is the value indescalaNenhum, so it is not rejected. "SN" is rejected because reading
// matches whole texts.
TEST(IndEscala, EmptyCodeIsAValue) {
  VerificarTabela<TCodigoIndEscala>(
      {{indescalaRelevante, "S", "S"}, {indescalaNaoRelevante, "N", "N"}, {indescalaNenhum, "", ""}},
      IndEscalaParaTexto, TextoParaIndEscala, indescalaRelevante, {"X", "SN"});
}

// Codes 0 to 4 and 9; "5" and empty text are rejected.
TEST(ModFrete, TableBothWays) {
  VerificarTabela<TCodigoModFrete>({{modfreteRemetente, "0", "0"},
                                    {modfreteDestinatario, "1", "1"},
                                    {modfreteTerceiros, "2", "2"},
                                    {modfreteProprioRemetente, "3", "3"},
                                    {modfreteProprioDestinatario, "4", "4"},
                                    {modfreteSemFrete, "9", "9"}},
                                   ModFreteParaTexto, TextoParaModFrete, modfreteRemetente, {"5", ""});
}

// Read-only check of 18 event type texts, including tpevNaoMapeado read from "-99999", which is
// also the fallback. Unlisted nearby codes, all zeros, empty text and a leading space are
// rejected.
TEST(TpEventoNFe, EighteenCodes) {
  VerificarLeitura<TCodigoTpEvento>({{tpevNaoMapeado, "-99999"},
                                     {tpevCCe, "110110"},
                                     {tpevCancelamento, "110111"},
                                     {tpevCancelamentoPorSubstituicao, "110112"},
                                     {tpevEPECNFe, "110140"},
                                     {tpevPedProrrog1, "111500"},
                                     {tpevPedProrrog2, "111501"},
                                     {tpevCanPedProrrog1, "111502"},
                                     {tpevCanPedProrrog2, "111503"},
                                     {tpevManifDestConfirmacao, "210200"},
                                     {tpevManifDestCiencia, "210210"},
                                     {tpevManifDestDesconhecimento, "210220"},
                                     {tpevManifDestOperNaoRealizada, "210240"},
                                     {tpevRegistroCTe, "610600"},
                                     {tpevMDFeAutorizadoComCTe, "610614"},
                                     {tpevAverbacaoExportacao, "790700"},
                                     {tpevVistoriaSuframa, "990900"},
                                     {tpevConfInternalizacao, "990910"}},
                                    TextoParaTpEvento, tpevNaoMapeado, {"110113", "110115", "000000", "", " 110110"});
}

// Writes each of the twelve NFe events with TpEventoParaTexto and reads the result back through
// TextoParaTpEventoDFe with the model "NFe". The last five event types of the table above are not
// in this loop.
TEST(TpEventoNFe, EveryEventTheNFeWritesReadsBackThroughTheRegistry) {
  for (TCodigoTpEvento valor :
       {tpevCCe, tpevCancelamento, tpevCancelamentoPorSubstituicao, tpevEPECNFe, tpevPedProrrog1, tpevPedProrrog2,
        tpevCanPedProrrog1, tpevCanPedProrrog2, tpevManifDestConfirmacao, tpevManifDestCiencia,
        tpevManifDestDesconhecimento, tpevManifDestOperNaoRealizada}) {
    bool ok = false;
    EXPECT_EQ(TextoParaTpEventoDFe(ok, TpEventoParaTexto(valor), "NFe"), valor) << valor;
    EXPECT_TRUE(ok);
  }
}

// Known keys give "code-TEXT". Any other key gives the key followed directly by "NÃO DEFINIDO"
// with no hyphen, e.g. 5 gives "5NÃO DEFINIDO" and -1 gives "-1NÃO DEFINIDO".
TEST(PrintedVehicleTexts, NumericKeys) {
  const std::pair<int, std::string_view> tpRest[] = {
      {0, "0-NÃO HÁ"},
      {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
      {2, "2-RESERVA DE DOMICÍLIO"},
      {3, "3-RESERVA DE DOMÍNIO"},
      {4, "4-PENHOR DE VEÍCULOS"},
      {9, "9-OUTRAS"},
      {5, "5NÃO DEFINIDO"},
      {-1, "-1NÃO DEFINIDO"},
  };
  for (const auto& [chave, texto] : tpRest) EXPECT_EQ(DescricaoTpRest(chave), texto) << chave;

  // Known species are zero-padded to two digits, as in "01-PASSAGEIRO". Unknown keys are not
  // padded (0 gives "0NÃO DEFINIDA"), and the fallback word here is "DEFINIDA", not "DEFINIDO".
  const std::pair<int, std::string_view> espVeic[] = {
      {1, "01-PASSAGEIRO"}, {2, "02-CARGA"},   {3, "03-MISTO"},      {4, "04-CORRIDA"},    {5, "05-TRAÇÃO"},
      {6, "06-ESPECIAL"},   {7, "07-COLEÇÃO"}, {0, "0NÃO DEFINIDA"}, {8, "8NÃO DEFINIDA"},
  };
  for (const auto& [chave, texto] : espVeic) EXPECT_EQ(DescricaoEspVeic(chave), texto) << chave;

  // Types 1 to 26 are zero-padded; 0 and 27 fall back with the key unpadded.
  const std::pair<int, std::string_view> tpVeic[] = {
      {1, "01-BICICLETA"},
      {2, "02-CICLOMOTOR"},
      {3, "03-MOTONETA"},
      {4, "04-MOTOCICLETA"},
      {5, "05-TRICICLO"},
      {6, "06-AUTOMÓVEL"},
      {7, "07-MICROONIBUS"},
      {8, "08-ONIBUS"},
      {9, "09-BONDE"},
      {10, "10-REBOQUE"},
      {11, "11-SEMI-REBOQUE"},
      {12, "12-CHARRETE"},
      {13, "13-CAMIONETA"},
      {14, "14-CAMINHÃO"},
      {15, "15-CARROÇA"},
      {16, "16-CARRO DE MÃO"},
      {17, "17-CAMINHÃO TRATOR"},
      {18, "18-TRATOR DE RODAS"},
      {19, "19-TRATOR DE ESTEIRAS"},
      {20, "20-TRATOR MISTO"},
      {21, "21-QUADRICICLO"},
      {22, "22-CHASSI/PLATAFORMA"},
      {23, "23-CAMINHONETE"},
      {24, "24-SIDE-CAR"},
      {25, "25-UTILITÁRIO"},
      {26, "26-MOTOR-CASA"},
      {0, "0NÃO DEFINIDO"},
      {27, "27NÃO DEFINIDO"},
  };
  for (const auto& [chave, texto] : tpVeic) EXPECT_EQ(DescricaoTpVeic(chave), texto) << chave;
}

// Keys are text read as numbers, so "7" and "07" give the same description. Unknown keys keep
// their original text in the fallback: "1a" is not read as 1, and empty text gives "NÃO DEFINIDO"
// alone.
TEST(PrintedVehicleTexts, TextKeysAreReadAsNumbers) {
  const std::pair<std::string_view, std::string_view> tpComb[] = {
      {"1", "01-ÁLCOOL"},
      {"2", "02-GASOLINA"},
      {"3", "03-DIESEL"},
      {"4", "04-GASOGÊNIO"},
      {"5", "05-GÁS METANO"},
      {"6", "06-ELETRICO/F INTERNA"},
      {"7", "07-ELETRICO/F EXTERNA"},
      {"07", "07-ELETRICO/F EXTERNA"},
      {"8", "08-GASOLINA/GNC"},
      {"9", "09-ÁLCOOL/GNC"},
      {"10", "10-DIESEL / GNC"},
      {"11", "11-VIDE CAMPO OBSERVAÇÃO"},
      {"12", "12-ÁLCOOL/GNV"},
      {"13", "13-GASOLINA/GNV"},
      {"14", "14-DIESEL/GNV"},
      {"15", "15-GÁS NATURAL VEICULAR"},
      {"16", "16-ÁLCOOL/GASOLINA"},
      {"17", "17-GASOLINA/ÁLCOOL/GNV"},
      {"18", "18-GASOLINA/ELÉTRICO"},
      {"19", "19NÃO DEFINIDO"},
      {"0", "0NÃO DEFINIDO"},
      {"GNV", "GNVNÃO DEFINIDO"},
      {"1a", "1aNÃO DEFINIDO"},
      {"", "NÃO DEFINIDO"},
  };
  for (const auto& [chave, texto] : tpComb) EXPECT_EQ(DescricaoTpComb(chave), texto) << chave;

  // The same rule holds for colours: "02" reads as 2, while "00" and "AZUL" fall back with their
  // text unchanged, e.g. "00NÃO DEFINIDA".
  const std::pair<std::string_view, std::string_view> cores[] = {
      {"1", "01-AMARELO"},      {"02", "02-AZUL"},        {"3", "03-BEGE"},
      {"4", "04-BRANCA"},       {"5", "05-CINZA"},        {"6", "06-DOURADA"},
      {"7", "07-GRENÁ"},        {"8", "08-LARANJA"},      {"9", "09-MARROM"},
      {"10", "10-PRATA"},       {"11", "11-PRETA"},       {"12", "12-ROSA"},
      {"13", "13-ROXA"},        {"14", "14-VERDE"},       {"15", "15-VERMELHA"},
      {"16", "16-FANTASIA"},    {"17", "17NÃO DEFINIDA"}, {"AZUL", "AZULNÃO DEFINIDA"},
      {"00", "00NÃO DEFINIDA"},
  };
  for (const auto& [chave, texto] : cores) EXPECT_EQ(DescricaoCCorDENATRAN(chave), texto) << chave;
}

TEST(PrintedVehicleTexts, EnumerationsAndVin) {
  VerificarDescricoes<TCodigoCondVeic>(
      {{condveicAcabado, "1-ACABADO"}, {condveicInacabado, "2-INACABADO"}, {condveicSemiAcabado, "3-SEMI-ACABADO"}},
      DescricaoCondVeic);
  VerificarDescricoes<TCodigoTpOp>({{tpopVendaConcessionaria, "1-VENDA CONCESSIONÁRIA"},
                                    {tpopFaturamentoDireto, "2-FAT. DIRETO CONS. FINAL"},
                                    {tpopVendaDireta, "3-VENDA DIRETA"},
                                    {tpopOutros, "0-OUTROS"}},
                                   DescricaoTpOp);
  VerificarDescricoes<TCodigoTpArma>({{tparmaUsoPermitido, "0-USO PERMITIDO"}, {tparmaUsoRestrito, "1-USO RESTRITO"}},
                                     DescricaoTpArma);
  // The VIN condition matches only the exact uppercase "R" or "N".
  EXPECT_EQ(DescricaoCondVIN("R"), "R-REMARCADO");
  EXPECT_EQ(DescricaoCondVIN("N"), "N-NORMAL");
  // Lowercase letters, empty text, other letters and a trailing space all give "NÃO DEFINIDA" with
  // no key in front, unlike the numeric descriptions above.
  for (std::string_view chave : {"r", "n", "", "X", "R "}) EXPECT_EQ(DescricaoCondVIN(chave), "NÃO DEFINIDA") << chave;
}

// Each row holds the wording for layouts before 4.00 and the wording for 4.00; only modes 0 and 1
// differ between them.
TEST(PrintedFreightMode, WordingOfModesZeroAndOneFollowsTheLayout) {
  struct Linha {
    TCodigoModFrete valor;
    std::string_view anterior;
    std::string_view atual;
  };
  const Linha linhas[] = {
      {modfreteRemetente, "0 - EMITENTE", "0 - REMETENTE"},
      {modfreteDestinatario, "1 - DEST/REM", "1 - DESTINATARIO"},
      {modfreteTerceiros, "2 - TERCEIROS", "2 - TERCEIROS"},
      {modfreteProprioRemetente, "3 - PROP/REMT", "3 - PROP/REMT"},
      {modfreteProprioDestinatario, "4 - PROP/DEST", "4 - PROP/DEST"},
      {modfreteSemFrete, "9 - SEM FRETE", "9 - SEM FRETE"},
  };
  for (const auto& linha : linhas) {
    SCOPED_TRACE(linha.atual);
    // Every version below 4.00 must give the older wording.
    for (TpcnVersaoDF versao : {ve200, ve300, ve310}) EXPECT_EQ(DescricaoModFrete(linha.valor, versao), linha.anterior);
    EXPECT_EQ(DescricaoModFrete(linha.valor, ve400), linha.atual);
  }
}

/*
 * Tests how TProcNFe assembles an nfeProc from a note and its authorisation protocol. The note
 * comes from TextoNFe or the ArquivoNFe file. The protocol comes from TextoProtNFe, from the
 * protocol fields, from a receipt reply or from a situation reply. BuildXml writes the result into
 * Gerador().ArquivoFormatoXML and its problems into Gerador().ListaDeAlertas; when it returns
 * false, the previous output is left untouched. The fixture pins the global time zone setting for
 * each test and restores it afterwards, so receipt times carry a known offset. File-based tests
 * write their inputs into a per-fixture temporary folder through Gravar.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "DateTime.h"
#include "XmlTeste.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnProcNFe.h"

namespace {

// Namespace the built nfeProc and its children are expected to carry.
constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";
// Two keys that match after their first two digits, so only the note's state differs between them.
constexpr const char* kChaveSP = "35210712345678000195550010000000011000000019";
constexpr const char* kChaveAM = "13210712345678000195550010000000011000000019";

// Minimal note element: it carries the namespace, an Id of "NFe" plus the key, and a Signature in
// its own namespace. It has no XML declaration, so callers add one when they need it.
std::string ElementoNFe(const std::string& chave) {
  return std::string(R"(<NFe xmlns="http://www.portalfiscal.inf.br/nfe"><infNFe Id="NFe)") + chave +
         R"(" versao="4.00"><ide><cUF>35</cUF><natOp>VENDA</natOp></ide></infNFe>)" +
         R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo/></Signature></NFe>)";
}

// Protocol without namespace or Id. Tests compare it verbatim against TextoProtNFe and the nfeProc
// output.
std::string Protocolo(const std::string& chave, const std::string& nProt) {
  return R"(<protNFe versao="4.00"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><chNFe>)" + chave +
         "</chNFe><dhRecbto>2021-07-01T14:05:09-03:00</dhRecbto><nProt>" + nProt +
         "</nProt><digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
         "</infProt></protNFe>";
}

// Builds the expected alert text. For example, Alerta("XR01", "NFE", "Texto da NFe", "Nenhum valor
// informado") gives "TAG: ID:XR01/NFE(Texto da NFe) - Nenhum valor informado.".
std::string Alerta(const std::string& id, const std::string& tag, const std::string& descricao,
                   const std::string& msg) {
  return "TAG: ID:" + id + "/" + tag + "(" + descricao + ") - " + msg + ".";
}

class ProcNFe : public ::testing::Test {
 protected:
  // The current global setting is saved before the manual one replaces it. Without that, TearDown
  // could not put it back, and later tests would inherit a fixed offset.
  void SetUp() override {
    salvo_.Assign(TimeZoneConfGlobal());
    TTimeZoneConf manual;
    manual.SetModoDeteccao(tzManual);
    manual.SetTimeZoneStr("-02:00");  // not a Brazilian state's offset in 2021, so it shows where it came from
    TimeZoneConfGlobal().Assign(manual);
  }
  void TearDown() override { TimeZoneConfGlobal().Assign(salvo_); }

  // The file is opened in binary mode, so the text reaches disk with its line endings unchanged;
  // the CRLF reading test depends on this. The temporary stream is flushed and closed at the end
  // of the statement, before the path is returned.
  std::string Gravar(const std::string& nome, const std::string& texto) {
    const std::string caminho = pasta_.File(nome);
    std::ofstream(caminho, std::ios::binary) << texto;
    return caminho;
  }
  // A processed note gathered from a note file whose key is `chave`.
  void ComNota(TProcNFe& proc, const std::string& chave = kChaveSP) {
    // Overwrites nota.xml on each call, so one test can build several notes in turn.
    proc.ArquivoNFe = Gravar("nota.xml", R"(<?xml version="1.0" encoding="UTF-8"?>)" + ElementoNFe(chave));
  }
  // The schema-valid note of the test data with a 4.00 situation answer.
  void DaSituacao(TProcNFe& proc, const std::string& resposta) {
    // Loads the schema-valid template and replaces its five-character "@DET@" marker with an
    // ICMS40, PISNT and COFINSNT tax group. If the marker were missing, find would give npos and
    // replace would throw std::out_of_range.
    std::string nota = ReadFile(std::string(FISCORA_TEST_DATA) + "/nfe-imposto-modelo.xml");
    nota.replace(nota.find("@DET@"), 5,
                 "<imposto><ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS><PIS><PISNT><CST>07</CST>"
                 "</PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto>");
    proc.ArquivoNFe = Gravar("nota.xml", nota);
    proc.Versao = "4.00";
    proc.ArquivoRetConsSit = Gravar("sit.xml", resposta);
  }
  // Switches the global setting to tzPCN, where the offset is chosen from a state table instead of
  // the manual value. TearDown still restores the saved setting.
  static void UsarTabelaDeEstados() {
    TTimeZoneConf pcn;
    pcn.SetModoDeteccao(tzPCN);
    TimeZoneConfGlobal().Assign(pcn);
  }

  // Per-fixture temporary folder that Gravar writes into.
  TempDir pasta_{"procnfe"};
  TTimeZoneConf salvo_;
};

}  // namespace

// When both texts are given, ArquivoNFe is not read. The XML declaration and CRLFs around TextoNFe
// are dropped: the nfeProc holds ElementoNFe exactly, followed by the protocol and one declaration
// of its own.
TEST_F(ProcNFe, BothTextsGiveTheWholeDocumentInOrder) {
  TProcNFe proc;
  proc.ArquivoNFe = pasta_.File("nao-existe.xml");  // never looked at
  proc.Versao = "4.00";
  proc.TextoNFe = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") + "\r\n" + ElementoNFe(kChaveSP) + "\r\n";
  proc.TextoProtNFe = Protocolo(kChaveSP, "135210000000001");
  ASSERT_TRUE(proc.BuildXml());
  EXPECT_TRUE(proc.Gerador().ListaDeAlertas().empty());

  const std::string& xml = proc.Gerador().ArquivoFormatoXML();
  EXPECT_EQ(xml, R"(<?xml version="1.0" encoding="UTF-8"?><nfeProc versao="4.00" xmlns=")" + std::string(kNs) + "\">" +
                     ElementoNFe(kChaveSP) + Protocolo(kChaveSP, "135210000000001") + "</nfeProc>");
  EXPECT_EQ(ProblemaDeFormacao(xml), "");
  EXPECT_EQ(TextoXPath(xml, "name(/*)"), "nfeProc");
  EXPECT_EQ(TextoXPath(xml, "namespace-uri(/*)"), kNs);
  EXPECT_EQ(TextoXPath(xml, "/*/@versao"), "4.00");
  EXPECT_EQ(TextoXPath(xml, "count(/*/*)"), "2");
  EXPECT_EQ(TextoXPath(xml, "local-name(/*/*[1])"), "NFe");
  EXPECT_EQ(TextoXPath(xml, "namespace-uri(/*/*[1])"), kNs);
  EXPECT_EQ(TextoXPath(xml, "local-name(/*/*[2])"), "protNFe");
  EXPECT_EQ(TextoXPath(xml, "namespace-uri(/*/*[2])"), kNs);  // the protocol inherits the namespace
}

// The original reports success and writes nothing when one part is missing;
// an nfeProc without its note or its protocol must not pass for a stored note.
TEST_F(ProcNFe, MissingPartIsAFailureAndKeepsTheOutput) {
  struct Case {
    std::string nota;
    std::string protocolo;
    std::string alerta;
  };
  // Each case lacks one part or gives an NFe without the expected namespace, and expects exactly
  // one matching alert.
  const Case cases[] = {
      {ElementoNFe(kChaveSP), "", Alerta("XR01", "PROTNFE", "Texto do protocolo", "Nenhum valor informado")},
      {"", Protocolo(kChaveSP, "1"), Alerta("XR01", "NFE", "Texto da NFe", "Nenhum valor informado")},
      {"<NFe><infNFe/></NFe>", Protocolo(kChaveSP, "1"),
       Alerta("XR01", "NFE", "Elemento NFe com namespace", "Conteúdo inválido")},
      {R"(<NFe xmlns="x"><infNFe/>)", Protocolo(kChaveSP, "1"),
       Alerta("XR01", "NFE", "Elemento NFe com namespace", "Conteúdo inválido")},
  };
  for (const Case& c : cases) {
    TProcNFe proc;
    // Presets the output to "anterior" so the test can tell whether a failed build overwrote it.
    proc.Gerador().SetArquivoFormatoXML("anterior");
    proc.TextoNFe = c.nota;
    proc.TextoProtNFe = c.protocolo;
    EXPECT_FALSE(proc.BuildXml()) << c.alerta;
    EXPECT_EQ(proc.Gerador().ListaDeAlertas(), std::vector<std::string>{c.alerta});
    EXPECT_EQ(proc.Gerador().ArquivoFormatoXML(), "anterior");
  }
}

// With no TextoProtNFe, the protocol is built from the fields. chNFe is read from the note file's
// Id attribute.
TEST_F(ProcNFe, ProtocolFromTheFields) {
  TProcNFe proc;
  ComNota(proc);
  proc.Versao = "4.00";
  proc.tpAmb = taHomologacao;
  proc.verAplic = "SP_NFE_PL_009_V4";
  proc.dhRecbto = EncodeDateTime(2021, 7, 1, 14, 5, 9, 0);
  proc.nProt = "135210000000001";
  proc.digVal = "abc=";
  proc.cStat = 100;
  proc.xMotivo = "Autorizado o uso da NF-e";
  ASSERT_TRUE(proc.BuildXml()) << proc.Gerador().ListaDeAlertas().front();
  EXPECT_EQ(proc.chNFe, kChaveSP);  // taken from the note
  // The generated infProt gets Id "ID" plus nProt. dhRecbto carries the fixture's manual -02:00
  // offset, and cMsg 0 with an empty xMsg is appended.
  EXPECT_EQ(proc.TextoProtNFe, std::string(R"(<protNFe versao="4.00"><infProt Id="ID135210000000001">)") +
                                   "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><chNFe>" + kChaveSP +
                                   "</chNFe><dhRecbto>2021-07-01T14:05:09-02:00</dhRecbto>"
                                   "<nProt>135210000000001</nProt><digVal>abc=</digVal><cStat>100</cStat>"
                                   "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>0</cMsg><xMsg></xMsg>"
                                   "</infProt></protNFe>");
  const std::string& xml = proc.Gerador().ArquivoFormatoXML();
  EXPECT_EQ(ProblemaDeFormacao(xml), "");
  EXPECT_EQ(TextoXPath(xml, "local-name(/*/*[1])"), "NFe");
  EXPECT_EQ(TextoXPath(xml, "local-name(/*/*[2])"), "protNFe");
}

// A number that already contains "ID" anywhere is used as the Id unchanged; otherwise "ID" is
// prefixed. The receipt offset is written for 3.10 and 4.00 but not for 3.00 or 2.00.
TEST_F(ProcNFe, ProtocolIdAndReceiptOffsetFollowTheFields) {
  struct Case {
    std::string nProt;
    std::string versao;
    std::string id;
    std::string dhRecbto;
  };
  const Case cases[] = {
      {"135210000000001", "4.00", "ID135210000000001", "2021-07-01T14:05:09-02:00"},
      {"ID135210000000001", "4.00", "ID135210000000001", "2021-07-01T14:05:09-02:00"},
      {"13ID5", "3.10", "13ID5", "2021-07-01T14:05:09-02:00"},  // "ID" anywhere counts
      {"135210000000001", "3.10", "ID135210000000001", "2021-07-01T14:05:09-02:00"},
      {"135210000000001", "3.00", "ID135210000000001", "2021-07-01T14:05:09"},
      {"135210000000001", "2.00", "ID135210000000001", "2021-07-01T14:05:09"},
      {"", "4.00", "ID", "2021-07-01T14:05:09-02:00"},  // the key alone is enough for this route
  };
  for (const Case& c : cases) {
    TProcNFe proc;
    ComNota(proc);
    proc.Versao = c.versao;
    proc.nProt = c.nProt;
    proc.dhRecbto = EncodeDateTime(2021, 7, 1, 14, 5, 9, 0);
    ASSERT_TRUE(proc.BuildXml()) << c.nProt;
    const std::string& xml = proc.Gerador().ArquivoFormatoXML();
    // Queries use local-name() because infProt and dhRecbto sit in the default namespace.
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"infProt\"]/@Id"), c.id) << c.nProt << " " << c.versao;
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"dhRecbto\"]"), c.dhRecbto) << c.versao;
    EXPECT_EQ(TextoXPath(xml, "/*/@versao"), c.versao);
  }
}

// The authoriser's state comes from verAplic; "SV" authorisers serve several
// states, so the note's own state (the key's first two digits) decides.
TEST_F(ProcNFe, ReceiptOffsetByTheAuthorisersState) {
  // From here on the offset comes from the state table, not from the fixture's -02:00.
  UsarTabelaDeEstados();
  struct Case {
    std::string verAplic;
    std::string chave;
    std::string offset;
  };
  // A state prefix in verAplic decides even against the key: "AM4.0.0" with an SP key gives
  // -04:00. With "SVRS", the key's state decides.
  const Case cases[] = {
      {"SP_NFE_PL_009_V4", kChaveSP, "-03:00"}, {"AM4.0.0", kChaveSP, "-04:00"}, {"SVRS202107", kChaveAM, "-04:00"},
      {"SVRS202107", kChaveSP, "-03:00"},       {"AC1", kChaveAM, "-05:00"},
  };
  for (const Case& c : cases) {
    TProcNFe proc;
    ComNota(proc, c.chave);
    proc.Versao = "4.00";
    proc.verAplic = c.verAplic;
    proc.nProt = "1";
    proc.dhRecbto = EncodeDateTime(2021, 7, 1, 14, 5, 9, 0);
    ASSERT_TRUE(proc.BuildXml());
    EXPECT_EQ(TextoXPath(proc.Gerador().ArquivoFormatoXML(), "//*[local-name()=\"dhRecbto\"]"),
              "2021-07-01T14:05:09" + c.offset)
        << c.verAplic << " " << c.chave;
  }
}

// The original inserts field values as they are, so a status text with "&"
// or "<" would break the stored document.
TEST_F(ProcNFe, FieldValuesAreEscaped) {
  // Every field holds XML special characters. Reading them back through XPath must give exactly
  // the raw values.
  TProcNFe proc;
  ComNota(proc);
  proc.Versao = "4.00";
  proc.nProt = R"(1<2>&"3')";
  proc.verAplic = "SP & <RS>";
  proc.xMotivo = R"(Rejeição: "A" & <B> 'c')";
  proc.xMsg = "x&y";
  proc.digVal = "a<b";
  ASSERT_TRUE(proc.BuildXml());
  const std::string& xml = proc.Gerador().ArquivoFormatoXML();
  ASSERT_EQ(ProblemaDeFormacao(xml), "");
  // The Id attribute is escaped as well, since it is built from nProt.
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"infProt\"]/@Id"), std::string("ID") + R"(1<2>&"3')");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"nProt\"]"), R"(1<2>&"3')");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"verAplic\"]"), "SP & <RS>");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"xMotivo\"]"), R"(Rejeição: "A" & <B> 'c')");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"xMsg\"]"), "x&y");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"digVal\"]"), "a<b");
}

TEST_F(ProcNFe, GatheringProblemsAreAlerts) {
  struct Case {
    const char* nome;
    bool nota;  // a note file with a key
    std::string reci;
    std::string sit;
    std::vector<std::string> alertas;
  };
  // This path is never written, so it always names a missing file.
  const std::string faltando = pasta_.File("faltando.xml");
  // An empty receipt reply, used for both the receipt and the situation path.
  const std::string vazio = Gravar("vazio.xml", "<retConsReciNFe/>");
  const std::string naoEncontrado = "Arquivo não encontrado";
  // With neither a note nor a reply, three alerts come in a fixed order: the note file, the
  // missing key, then the reply.
  const std::vector<Case> cases = {
      {"nothing at all",
       false,
       "",
       "",
       {Alerta("XR04", "NFE", "NFE", naoEncontrado),
        Alerta("XR01", "ID/NFE", "Numero da chave da NFe", "Nenhum valor informado"),
        Alerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", naoEncontrado)}},
      {"missing receipt reply", true, faltando, "", {Alerta("XR06", "PROTOCOLO", "PROTOCOLO", naoEncontrado)}},
      {"missing situation reply", true, "", faltando, {Alerta("XR06", "SITUAÇÃO", "SITUAÇÃO", naoEncontrado)}},
      // The original takes no protocol here and still reports success.
      {"both replies", true, vazio, vazio, {Alerta("XR01", "PROTNFE", "Texto do protocolo", "Nenhum valor informado")}},
      {"receipt without protNFe",
       true,
       vazio,
       "",
       {Alerta("XR01", "PROTNFE", "Texto do protocolo", "Nenhum valor informado")}},
  };
  for (const Case& c : cases) {
    TProcNFe proc;
    if (c.nota)
      ComNota(proc);
    else
      proc.ArquivoNFe = faltando;
    // An empty path means that reply was not given.
    proc.ArquivoRetConsReci = c.reci;
    proc.ArquivoRetConsSit = c.sit;
    proc.Gerador().SetArquivoFormatoXML("anterior");
    EXPECT_FALSE(proc.BuildXml()) << c.nome;
    EXPECT_EQ(proc.Gerador().ListaDeAlertas(), c.alertas) << c.nome;
    EXPECT_EQ(proc.Gerador().ArquivoFormatoXML(), "anterior") << c.nome;
  }
}

namespace {

// Receipt reply in the NF-e namespace, with each protNFe group on its own line, in the given
// order.
std::string RespostaRecibo(const std::vector<std::string>& protocolos) {
  std::string r = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                  "\n<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                  "<tpAmb>2</tpAmb><nRec>351000000000001</nRec><cStat>104</cStat><xMotivo>Lote processado</xMotivo>";
  for (const std::string& p : protocolos) r += "\n" + p;
  return r + "\n</retConsReciNFe>\n";
}

}  // namespace

// The first group belongs to another key; the second matches and declares its own namespace.
TEST_F(ProcNFe, ReceiptReplyGroupOfTheNotesKey) {
  const std::string outra = "35210712345678000195550010000000021000000025";
  const std::string primeiro = Protocolo(outra, "135210000000009");
  const std::string segundo =
      R"(<protNFe versao="4.00" xmlns="http://www.portalfiscal.inf.br/nfe">)" +
      Protocolo(kChaveSP, "135210000000001").substr(std::string(R"(<protNFe versao="4.00">)").size());

  TProcNFe proc;
  ComNota(proc);
  proc.Versao = "4.00";
  proc.ArquivoRetConsReci = Gravar("reci.xml", RespostaRecibo({primeiro, segundo}));
  ASSERT_TRUE(proc.BuildXml());  // the first group's alert went when the second matched
  EXPECT_TRUE(proc.Gerador().ListaDeAlertas().empty());
  EXPECT_EQ(proc.nProt, "135210000000001");
  EXPECT_EQ(proc.TextoProtNFe, segundo);
  const std::string& xml = proc.Gerador().ArquivoFormatoXML();
  EXPECT_EQ(ProblemaDeFormacao(xml), "");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"protNFe\"]//*[local-name()=\"nProt\"]"), "135210000000001");
}

TEST_F(ProcNFe, ReceiptReplyWithoutTheNotesKeyGivesNoProtocol) {
  const std::string outra1 = "35210712345678000195550010000000021000000025";
  const std::string outra2 = "35210712345678000195550010000000031000000030";
  // One such alert is raised for each group that yields no protocol.
  const std::string alertaGrupo = Alerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", "Nenhum valor informado");
  struct Case {
    const char* nome;
    std::string nProtAntes;
    std::vector<std::string> grupos;
    std::size_t alertasDeGrupo;
  };
  // Two unmatched groups give two alerts; the other cases have one group and so one alert.
  const Case cases[] = {
      {"other keys", "", {Protocolo(outra1, "1"), Protocolo(outra2, "2")}, 2},
      // The original would take the first group for a number already in the field.
      {"number already set", "999", {Protocolo(outra1, "1")}, 1},
      {"key matches, no number", "", {Protocolo(kChaveSP, " ")}, 1},
  };
  for (const Case& c : cases) {
    TProcNFe proc;
    ComNota(proc);
    proc.nProt = c.nProtAntes;
    proc.ArquivoRetConsReci = Gravar("reci.xml", RespostaRecibo(c.grupos));
    EXPECT_FALSE(proc.BuildXml()) << c.nome;
    EXPECT_EQ(proc.Gerador().ListaDeAlertas(), std::vector<std::string>(c.alertasDeGrupo, alertaGrupo)) << c.nome;
    // On failure, nProt keeps whatever it held before.
    EXPECT_EQ(proc.nProt, c.nProtAntes) << c.nome;
  }
}

namespace {

// The key of the schema-valid note in the test data.
constexpr const char* kChaveModelo = "35261211222333000181550010000012341403020110";

// Validates against the published procNFe schema with network access disabled. Returns an empty
// string when xmllint exits with 0, otherwise its output.
std::string ProblemaDeEsquema(const std::string& xml) {
  const ResultadoXmllint r = Xmllint(
      "--noout --nonet --schema '" + std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/procNFe_v4.00.xsd'", xml);
  return r.status == 0 ? std::string() : r.saida;
}

// The authorisation's protocol as a 4.00 answer carries it; `extra` after xMotivo.
std::string ProtocoloDaResposta(const std::string& chave, const std::string& extra = "") {
  // The Id, number, receipt time and digest are fixed. Only the key and the extra elements after
  // xMotivo vary.
  return R"(<protNFe versao="4.00"><infProt Id="ID135260000001234"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4)"
         "</verAplic><chNFe>" +
         chave +
         "</chNFe><dhRecbto>2026-12-05T10:21:07-03:00</dhRecbto><nProt>135260000001234</nProt>"
         "<digVal>lzM8A1cDZm8GSnVmZQ8iVQrBh8w=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>" +
         extra + "</infProt></protNFe>";
}

// The cancellation event with the authority's answer, as a 4.00 answer lists it.
std::string EventoCancelamento(const std::string& chave) {
  return R"(<procEventoNFe versao="1.00"><evento versao="1.00"><infEvento Id="ID110111)" + chave +
         R"(01"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>)" + chave +
         "</chNFe><dhEvento>2026-12-06T08:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
         "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
         "<nProt>135260000001234</nProt><xJust>Erro na emissao da nota fiscal</xJust></detEvento></infEvento>"
         "</evento><retEvento versao=\"1.00\"><infEvento Id=\"ID135260000005678\"><tpAmb>2</tpAmb><verAplic>"
         "SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a "
         "NF-e</xMotivo><chNFe>" +
         chave +
         "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
         "<dhRegEvento>2026-12-06T08:00:05-03:00</dhRegEvento><nProt>135260000005678</nProt></infEvento>"
         "</retEvento></procEventoNFe>";
}

// The reply always carries kChaveModelo, whatever groups are appended after it.
std::string RespostaSituacao(const std::string& cStat, const std::string& xMotivo, const std::string& grupos) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>)"
         "\n<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
         "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>" +
         cStat + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF><dhRecbto>2026-12-07T09:30:00-03:00" +
         "</dhRecbto><chNFe>" + kChaveModelo + "</chNFe>\n" + grupos + "\n</retConsSitNFe>\n";
}

}  // namespace

// The 4.00 answer's own data, the authorisation's number, time and Id for a
// cancelled note too (its cancellation is an event, not infCanc), and a
// document the published schema accepts.
TEST_F(ProcNFe, SituationReplyGivesTheAuthorisationsProtocol) {
  const std::string chave = kChaveModelo;
  // The authorisation data the expected protocol keeps from protNFe. cStat and xMotivo are then
  // taken from the reply root: a cancelled note keeps 101, not the protocol's 100.
  const std::string autorizacao = "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
                                  "</chNFe><dhRecbto>2026-12-05T10:21:07-03:00</dhRecbto><nProt>135260000001234</nProt>"
                                  "<digVal>lzM8A1cDZm8GSnVmZQ8iVQrBh8w=</digVal>";
  // Entities stay escaped in TextoProtNFe and are decoded only when read back through XPath.
  const std::string mensagem = "<cMsg>21</cMsg><xMsg>Nota em teste &amp; homologa&#231;&#227;o</xMsg>";
  struct Case {
    const char* nome;
    std::string resposta;
    std::string protocolo;
  };
  const Case cases[] = {
      {"authorised", RespostaSituacao("100", "Autorizado o uso da NF-e", ProtocoloDaResposta(chave)),
       R"(<protNFe versao="4.00"><infProt Id="ID135260000001234">)" + autorizacao +
           "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"},
      {"authorised with the authority's message",
       RespostaSituacao("100", "Autorizado o uso da NF-e", ProtocoloDaResposta(chave, mensagem)),
       R"(<protNFe versao="4.00"><infProt Id="ID135260000001234">)" + autorizacao +
           "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>" + mensagem + "</infProt></protNFe>"},
      {"cancelled",
       RespostaSituacao("101", "Cancelamento de NF-e homologado",
                        ProtocoloDaResposta(chave) + EventoCancelamento(chave)),
       R"(<protNFe versao="4.00"><infProt Id="ID135260000001234">)" + autorizacao +
           "<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo></infProt></protNFe>"},
      {"cancelled out of time",
       RespostaSituacao("151", "Cancelamento de NF-e homologado fora de prazo",
                        ProtocoloDaResposta(chave) + EventoCancelamento(chave)),
       R"(<protNFe versao="4.00"><infProt Id="ID135260000001234">)" + autorizacao +
           "<cStat>151</cStat><xMotivo>Cancelamento de NF-e homologado fora de prazo</xMotivo></infProt></protNFe>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    TProcNFe proc;
    DaSituacao(proc, c.resposta);
    // front() reports the first alert if the build fails.
    ASSERT_TRUE(proc.BuildXml()) << proc.Gerador().ListaDeAlertas().front();
    EXPECT_EQ(proc.TextoProtNFe, c.protocolo);
    const std::string& xml = proc.Gerador().ArquivoFormatoXML();
    // Each built nfeProc must also pass the published schema.
    EXPECT_EQ(ProblemaDeEsquema(xml), "");
    // Copied as written, the message reads as the answer's.
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"xMsg\"]"),
              c.protocolo.find("<xMsg>") == std::string::npos ? "" : "Nota em teste & homologação");
  }
}

// Without what the schema needs the answer gives no processed note.
TEST_F(ProcNFe, SituationReplyWithoutAProtocolIsAFailure) {
  const std::string chave = kChaveModelo;
  // Same as chave except in the note number and check digit.
  const std::string outra = "35261211222333000181550010000012351403020115";
  struct Case {
    const char* nome;
    std::string resposta;
    std::vector<std::string> alertas;
  };
  const Case cases[] = {
      {"not in the authority's base",
       RespostaSituacao("217", "Rejeição: NF-e não consta na base de dados da SEFAZ", ""),
       {Alerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", "Nenhum valor informado")}},
      {"cancelled without its authorisation",
       RespostaSituacao("101", "Cancelamento de NF-e homologado", EventoCancelamento(chave)),
       {Alerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", "Nenhum valor informado")}},
      {"another note's protocol",
       RespostaSituacao("100", "Autorizado o uso da NF-e", ProtocoloDaResposta(outra)),
       {Alerta("XR01", "PROTOCOLO/chNFe", "Chave do protocolo", "Conteúdo inválido")}},
      {"protocol without its receipt time",
       RespostaSituacao("100", "Autorizado o uso da NF-e",
                        [&] {
                          // Cuts the protocol from "<dhRecbto>" up to "<nProt>", removing the
                          // whole receipt time element and nothing else.
                          std::string p = ProtocoloDaResposta(chave);
                          p.erase(p.find("<dhRecbto>"), p.find("<nProt>") - p.find("<dhRecbto>"));
                          return p;
                        }()),
       {Alerta("XR01", "PROTOCOLO/dhRecbto", "dhRecbto", "Nenhum valor informado")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    TProcNFe proc;
    DaSituacao(proc, c.resposta);
    // As in the other failure tests, the preset output must survive.
    proc.Gerador().SetArquivoFormatoXML("anterior");
    EXPECT_FALSE(proc.BuildXml());
    EXPECT_EQ(proc.Gerador().ListaDeAlertas(), c.alertas);
    EXPECT_EQ(proc.Gerador().ArquivoFormatoXML(), "anterior");
  }
}

// The note file is read line by line and rejoined with CRLF. A lone LF, a lone CR and a CRLF each
// become CRLF, and a final CRLF is added after the last line.
TEST_F(ProcNFe, NoteFileIsReadAsLinesEndedByCrLf) {
  TProcNFe proc;
  proc.ArquivoNFe = Gravar("nota.xml", "<?xml version=\"1.0\"?>\n<NFe xmlns=\"" + std::string(kNs) +
                                           "\">\n<infNFe Id=\"NFe" + kChaveSP + "\">\r<ide/>\r\n</infNFe></NFe>");
  proc.Versao = "4.00";
  proc.nProt = "1";
  ASSERT_TRUE(proc.BuildXml());
  EXPECT_EQ(proc.TextoNFe, "<?xml version=\"1.0\"?>\r\n<NFe xmlns=\"" + std::string(kNs) + "\">\r\n<infNFe Id=\"NFe" +
                               kChaveSP + "\">\r\n<ide/>\r\n</infNFe></NFe>\r\n");
  EXPECT_EQ(proc.chNFe, kChaveSP);
}

// Returns the first "<b>...</b>" whose start tag matches exactly. Otherwise it returns an empty
// "<b></b>": a start tag with attributes, an unclosed or unopened element, upper case and empty
// text all fall into this case.
TEST(WrapInTag, FirstElementOfThatNameOrAnEmptyOne) {
  struct Case {
    const char* texto;
    const char* esperado;
  };
  const Case cases[] = {
      {"<a><b>1</b><b>2</b></a>", "<b>1</b>"},
      {"<b x=\"1\">1</b>", "<b></b>"},  // the start tag is matched exactly
      {"<b>1", "<b></b>"},
      {"1</b>", "<b></b>"},
      {"<B>1</B>", "<b></b>"},
      {"", "<b></b>"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapInTag("b", c.texto), c.esperado) << c.texto;
}

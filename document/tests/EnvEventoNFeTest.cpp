// The event batch request: Ids, author document, state and time zone, the
// details of each event type, and the published schemas (envEvento and the
// detail schemas of the cancellation and the correction letter), unsigned with
// the signature skeleton and signed by xmlsec1 with the test certificate.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "EventoTeste.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnEnvEventoNFe.h"

namespace {

// A key from state 35 and the test CNPJ; the Ids below are built from it.
const std::string kChaveSP = Chave("35", kCNPJ);
const std::string kNProt = "135210000012345";
const std::string kJust = "Erro na digitacao do pedido";

// Every test gets a batch with lot 1 and version 1.00, plus a per-state time-zone table. The
// global time-zone setting is saved before each test and put back after it, so the change does not
// reach other tests.
class EnvEvento : public ::testing::Test {
 protected:
  void SetUp() override {
    salvo_.Assign(TimeZoneConfGlobal());
    // The per-state table, so the offset shows which state was asked for.
    TTimeZoneConf pcn;
    pcn.SetModoDeteccao(tzPCN);
    TimeZoneConfGlobal().Assign(pcn);
    envio_.idLote = 1;
    envio_.Versao = "1.00";
  }
  void TearDown() override { TimeZoneConfGlobal().Assign(salvo_); }

  // Adds an event to the fixture's own batch; the static variants take any batch, for tests that
  // build their own.
  TInfEventoCollectionItem& Evento(TCodigoTpEvento tipo, const std::string& chave = kChaveSP) {
    return EventoEm(envio_, tipo, chave);
  }
  // A minimal event: homologation, the given key and type, sequence 1, and a fixed date and time,
  // so dhEvento can be compared as text.
  static TInfEventoCollectionItem& EventoEm(TEventoNFe& envio, TCodigoTpEvento tipo, const std::string& chave) {
    TInfEventoCollectionItem& item = envio.Evento.IncluirItem();
    item.InfEvento.tpAmb = taHomologacao;
    item.InfEvento.chNFe = chave;
    item.InfEvento.dhEvento = EncodeDateTime(2021, 6, 15, 10, 20, 30, 0);
    item.InfEvento.tpEvento = tipo;
    item.InfEvento.nSeqEvento = 1;
    return item;
  }
  TInfEventoCollectionItem& Cancelamento() { return CancelamentoEm(envio_); }
  // A cancellation with everything its detail needs: author CNPJ, protocol, and a justification
  // long enough to pass the minimum that "curta" fails.
  static TInfEventoCollectionItem& CancelamentoEm(TEventoNFe& envio) {
    TInfEventoCollectionItem& item = EventoEm(envio, tpevCancelamento, kChaveSP);
    item.InfEvento.CNPJ = kCNPJ;
    item.InfEvento.detEvento.nProt = kNProt;
    item.InfEvento.detEvento.xJust = kJust;
    return item;
  }
  TInfEventoCollectionItem& CartaDeCorrecao() { return CartaDeCorrecaoEm(envio_); }
  // A correction letter with sequence 2, so its Id ends in 02, as the URI in
  // CorrectionLetterCarriesTheFixedConditionOfUse expects.
  static TInfEventoCollectionItem& CartaDeCorrecaoEm(TEventoNFe& envio) {
    TInfEventoCollectionItem& item = EventoEm(envio, tpevCCe, kChaveSP);
    item.InfEvento.CNPJ = kCNPJ;
    item.InfEvento.nSeqEvento = 2;
    item.InfEvento.detEvento.xCorrecao = "Peso bruto correto: 12,500 kg";
    return item;
  }
  std::string Xml() const { return envio_.Gerador().ArquivoFormatoXML(); }
  const std::vector<std::string>& Alertas() const { return envio_.Gerador().ListaDeAlertas(); }
  // True when any alert contains the fragment. Alerts carry a prefix of open tags, so comparing
  // whole strings would not work.
  bool TemAlerta(const std::string& trecho) const {
    for (const std::string& a : Alertas())
      if (a.find(trecho) != std::string::npos) return true;
    return false;
  }
  // Text of the element with that local name in the last build's XML, ignoring namespaces.
  std::string Campo(const std::string& tag) const { return TextoXPath(Xml(), "//*[local-name()=\"" + tag + "\"]"); }
  bool Existe(const std::string& tag) const {
    // count() gives "0" only when the element is absent, so this tells absence apart from an empty
    // element.
    return TextoXPath(Xml(), "count(//*[local-name()=\"" + tag + "\"])") != "0";
  }

  TEventoNFe envio_;
  // The global time-zone setting as it was before the test.
  TTimeZoneConf salvo_;
};

// The element names inside detEvento, in order.
std::vector<std::string> FilhosDoDetalhe(const std::string& xml) {
  // Only the detEvento part is searched, so tags of the envelope and the signature are not
  // counted.
  const std::string det = DetalheDoEvento(xml);
  std::vector<std::string> nomes;
  // Matches opening tags only: a closing tag has '/' after '<', which [A-Za-z] rejects. The
  // character after the name is a blank, '>', or '/' for an empty element such as <nProt/>.
  const std::regex abertura("<([A-Za-z]+)[ >/]");
  for (std::sregex_iterator i(det.begin(), det.end(), abertura), fim; i != fim; ++i)
    if ((*i)[1] != "detEvento") nomes.push_back((*i)[1]);
  return nomes;
}

}  // namespace

// The Id is ID, the six-digit type code, the 44-digit key and the sequence as two digits. For
// sequence 9 it is ID + 110111 + key + 09, which is 2 + 6 + 44 + 2 = 54 characters.
TEST_F(EnvEvento, IdIsTheCodeTheKeyAndTwoDigitsOfSequence) {
  struct Caso {
    std::int32_t seq;
    std::string sufixo;
  };
  for (const Caso& c : {Caso{1, "01"}, Caso{9, "09"}, Caso{12, "12"}}) {
    TEventoNFe envio;
    envio.Versao = "1.00";
    TInfEventoCollectionItem& item = envio.Evento.IncluirItem();
    item.InfEvento.tpEvento = tpevCancelamento;
    item.InfEvento.chNFe = kChaveSP;
    item.InfEvento.nSeqEvento = c.seq;
    (void)envio.BuildXml();
    const std::string esperado = "ID110111" + kChaveSP + c.sufixo;
    EXPECT_EQ(esperado.size(), 54u);
    EXPECT_EQ(item.InfEvento.Id, esperado);
    EXPECT_NE(envio.Gerador().ArquivoFormatoXML().find("<infEvento Id=\"" + esperado + "\">"), std::string::npos);
    for (const std::string& a : envio.Gerador().ListaDeAlertas()) EXPECT_EQ(a.find("HP07"), std::string::npos) << a;
  }
}

// A 43-digit key gives a 53-character Id, which raises the Id alert along with the key alert.
TEST_F(EnvEvento, ShortKeyGivesShortIdAndAlerts) {
  TInfEventoCollectionItem& cancelamento = Cancelamento();
  cancelamento.InfEvento.chNFe = kChaveSP.substr(0, 43);
  EXPECT_FALSE(envio_.BuildXml());
  EXPECT_EQ(envio_.Evento[0].InfEvento.Id.size(), 53u);
  EXPECT_TRUE(TemAlerta("ID:HP07/ID() - ID de Evento inválido.")) << TodosOsAlertas(Alertas());
  EXPECT_TRUE(TemAlerta("ID:HP12/chNFe() - Chave de NFe inválida.")) << TodosOsAlertas(Alertas());

  // Mended, the same batch builds clean: nothing of the failed build remains.
  cancelamento.InfEvento.chNFe = kChaveSP;
  EXPECT_TRUE(envio_.BuildXml()) << TodosOsAlertas(Alertas());
}

// With a URI set, the signature skeleton is written. The unsigned batch must still validate
// against envEvento and, cut down to detEvento, against the cancellation detail schema.
TEST_F(EnvEvento, CancellationIsValidAgainstThePublishedSchemas) {
  TInfEventoCollectionItem& item = Cancelamento();
  // The URI points at the infEvento Id: code 110111, the key and sequence 01.
  item.Signature.SetURI("#ID110111" + kChaveSP + "01");
  ASSERT_TRUE(envio_.BuildXml()) << TodosOsAlertas(Alertas());
  EXPECT_EQ(ProblemaDeEsquema("envEvento_v1.00.xsd", Xml()), "");
  EXPECT_EQ(ProblemaDeEsquema("e110111_v1.00.xsd", DetalheDoEvento(Xml())), "");
  EXPECT_EQ(Campo("descEvento"), "Cancelamento");
  EXPECT_EQ(Campo("nProt"), kNProt);
  EXPECT_EQ(Campo("xJust"), kJust);
  EXPECT_EQ(Campo("verEvento"), "1.00");
  EXPECT_EQ(TextoXPath(Xml(), "/*[local-name()=\"envEvento\"]/@versao"), "1.00");
  EXPECT_EQ(Campo("idLote"), "1");
}

// The correction letter's xCondUso is a fixed text written by the builder; only its length and its
// two ends are checked.
TEST_F(EnvEvento, CorrectionLetterCarriesTheFixedConditionOfUse) {
  TInfEventoCollectionItem& item = CartaDeCorrecao();
  item.Signature.SetURI("#ID110110" + kChaveSP + "02");
  ASSERT_TRUE(envio_.BuildXml()) << TodosOsAlertas(Alertas());
  EXPECT_EQ(ProblemaDeEsquema("envEvento_v1.00.xsd", Xml()), "");
  EXPECT_EQ(ProblemaDeEsquema("e110110_v1.00.xsd", DetalheDoEvento(Xml())), "");
  const std::string condicao = Campo("xCondUso");
  EXPECT_EQ(condicao.size(), 525u);
  EXPECT_TRUE(condicao.starts_with("A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o"));
  EXPECT_TRUE(condicao.ends_with("III - a data de emissao ou de saida."));
  EXPECT_EQ(Campo("descEvento"), "Carta de Correcao");
  EXPECT_EQ(Campo("xCorrecao"), "Peso bruto correto: 12,500 kg");
}

// Each event is built with the signature skeleton and signed by xmlsec1 with the test key and
// certificate. It is then checked against the schemas and verified against the test CA.
TEST_F(EnvEvento, SignedByXmlsecWithTheTestCertificateTheEventsStayValid) {
  TempDir pasta("evento");
  const std::string chave = CertificadoTeste("empresa.key"), cert = CertificadoTeste("empresa.pem");
  struct Caso {
    bool cancelamento;
    std::string detalhe;
  };
  for (const Caso& c : {Caso{true, "e110111_v1.00.xsd"}, Caso{false, "e110110_v1.00.xsd"}}) {
    TEventoNFe envio;
    envio.idLote = 7;
    envio.Versao = "1.00";
    TInfEventoCollectionItem& item = c.cancelamento ? CancelamentoEm(envio) : CartaDeCorrecaoEm(envio);
    // The reference must name the infEvento Id, which --id-attr:Id infEvento lets xmlsec1 resolve.
    item.Signature.SetURI("#" + MontarIdEvento(item.InfEvento));
    ASSERT_TRUE(envio.BuildXml()) << TodosOsAlertas(envio.Gerador().ListaDeAlertas());

    const std::string modeloXml = pasta.File("modelo.xml"), assinado = pasta.File("assinado.xml");
    std::ofstream(modeloXml, std::ios::binary) << envio.Gerador().ArquivoFormatoXML();
    // 2>&1 puts xmlsec1's error text into the output that is printed on failure.
    const ResultadoComando assina = Executar("xmlsec1 --sign --id-attr:Id infEvento --privkey-pem '" + chave + "," +
                                             cert + "' --output '" + assinado + "' '" + modeloXml + "' 2>&1");
    ASSERT_EQ(assina.status, 0) << assina.saida;
    const std::string xml = ReadFile(assinado);
    EXPECT_EQ(ProblemaDeEsquema("envEvento_v1.00.xsd", xml), "");
    EXPECT_EQ(ProblemaDeEsquema(c.detalhe, DetalheDoEvento(xml)), "");
    // The SignatureValue is now filled, with more than 300 characters of text.
    EXPECT_GT(TextoXPath(xml, "//*[local-name()=\"SignatureValue\"]").size(), 300u);
    const ResultadoComando confere = Executar("xmlsec1 --verify --trusted-pem '" + CertificadoTeste("ca.pem") +
                                              "' --id-attr:Id infEvento '" + assinado + "' 2>&1");
    EXPECT_EQ(confere.status, 0) << confere.saida;
  }
}

// The author goes under CNPJ or CPF by digit count once formatting is dropped, and when none is
// given it comes from the key. Invalid check digits or other lengths are alerts.
TEST_F(EnvEvento, AuthorDocumentByItsDigits) {
  // A key whose 14-digit issuer slot holds 000 followed by a CPF, with model 55 and series 920.
  const std::string chaveSemCNPJ = Chave("35", std::string("000") + kCPF, "55", "920");
  struct Caso {
    std::string nome;
    std::string documento;
    std::string chave;
    TCodigoTpEvento tipo;
    std::string cnpj;  // expected element values, empty when absent
    std::string cpf;
    std::string alerta;  // a piece of the expected alert, empty for none of the author's
  };
  const std::vector<Caso> casos = {
      {"formatted CNPJ", "11.222.333/0001-81", kChaveSP, tpevCancelamento, kCNPJ, "", ""},
      {"CPF", kCPF, kChaveSP, tpevCancelamento, "", kCPF, ""},
      {"issuer's CNPJ from the key", "", kChaveSP, tpevCancelamento, kCNPJ, "", ""},
      {"issuer without CNPJ", "", chaveSemCNPJ, tpevCancelamento, "", kCPF, ""},
      // A recipient writes all 14 digits of the key, which then fail the CNPJ check.
      {"recipient confirms: all 14", "", chaveSemCNPJ, tpevManifDestConfirmacao, std::string("000") + kCPF, "",
       "ID:HP10/CNPJ(CNPJ(MF)) - Conteúdo inválido."},
      {"bad CNPJ check digit", "11222333000182", kChaveSP, tpevCancelamento, "11222333000182", "",
       "ID:HP10/CNPJ(CNPJ(MF)) - Conteúdo inválido."},
      {"bad CPF check digit", "11144477736", kChaveSP, tpevCancelamento, "", "11144477736",
       "ID:HP11/CPF(CPF) - Conteúdo inválido."},
      {"twelve digits", "112223330001", kChaveSP, tpevCancelamento, "", "",
       "ID:HP10/CNPJ/CPF(CNPJ(MF)/CPF) - Conteúdo inválido [112223330001]."},
      {"no document at all", "", "", tpevCancelamento, "", "", "ID:HP10/CNPJ/CPF(CNPJ(MF)/CPF) - Nenhum valor"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The batch and its alerts are cleared, so each case sees only its own event and alerts.
    envio_.Evento.Clear();
    envio_.Gerador().ListaDeAlertas().clear();
    TInfEventoCollectionItem& item = Evento(c.tipo, c.chave);
    item.InfEvento.CNPJ = c.documento;
    (void)envio_.BuildXml();
    EXPECT_EQ(Existe("CNPJ"), !c.cnpj.empty());
    EXPECT_EQ(Existe("CPF"), !c.cpf.empty());
    if (!c.cnpj.empty()) {
      EXPECT_EQ(Campo("CNPJ"), c.cnpj);
    }
    if (!c.cpf.empty()) {
      EXPECT_EQ(Campo("CPF"), c.cpf);
    }
    if (c.alerta.empty()) {
      // With no alert expected, any HP1x alert must be the key's HP12. Both finds give npos when
      // neither appears, or the same position when the HP1 match is HP12.
      for (const std::string& a : Alertas()) EXPECT_EQ(a.find("ID:HP1"), a.find("ID:HP12")) << a;
    } else {
      EXPECT_TRUE(TemAlerta(c.alerta)) << TodosOsAlertas(Alertas());
    }
  }
}

// cOrgao 0 is filled from the key's state, and a given cOrgao is written as is. dhEvento takes the
// offset of the state written, not of the key: 13 with a São Paulo key gives -04:00.
TEST_F(EnvEvento, AuthorityAndTimeZoneOfTheEventsState) {
  struct Caso {
    std::int32_t cOrgao;
    std::string uf;
    std::string orgaoEscrito;
    std::string fuso;
  };
  // June: no daylight saving; Amazonas is one hour behind Sao Paulo; the
  // national environment (91) takes Brasilia's.
  for (const Caso& c : {Caso{0, "35", "35", "-03:00"}, Caso{0, "13", "13", "-04:00"}, Caso{91, "13", "91", "-03:00"},
                        Caso{13, "35", "13", "-04:00"}}) {
    // One event per case.
    envio_.Evento.Clear();
    TInfEventoCollectionItem& item = Evento(tpevCancelamento, Chave(c.uf, kCNPJ));
    item.InfEvento.cOrgao = c.cOrgao;
    (void)envio_.BuildXml();
    EXPECT_EQ(Campo("cOrgao"), c.orgaoEscrito);
    EXPECT_EQ(Campo("dhEvento"), "2021-06-15T10:20:30" + c.fuso);
  }
}

// Which children detEvento gets depends only on the type; the details set here are the same for
// every case.
TEST_F(EnvEvento, DetailsOfEachEventType) {
  struct Caso {
    TCodigoTpEvento tipo;
    std::vector<std::string> filhos;
  };
  const std::vector<Caso> casos = {
      {tpevManifDestCiencia, {"descEvento"}},
      {tpevManifDestConfirmacao, {"descEvento"}},
      {tpevManifDestOperNaoRealizada, {"descEvento", "xJust"}},
      {tpevCancelamento, {"descEvento", "nProt", "xJust"}},
      {tpevCCe, {"descEvento", "xCorrecao", "xCondUso"}},
      {tpevPedProrrog1, {"descEvento", "nProt", "itemPedido", "qtdeItem", "itemPedido", "qtdeItem"}},
      {tpevCanPedProrrog2, {"descEvento", "idPedidoCancelado", "nProt"}},
      {tpevCancelamentoPorSubstituicao,
       {"descEvento", "cOrgaoAutor", "tpAutor", "verAplic", "nProt", "xJust", "chNFeRef"}},
  };
  for (const Caso& c : casos) {
    TEventoNFe envio;
    envio.Versao = "1.00";
    TInfEventoCollectionItem& item = EventoEm(envio, c.tipo, kChaveSP);
    // Two itemPedido entries are added in every case. Only the extension request writes them, as
    // two itemPedido/qtdeItem pairs.
    item.InfEvento.detEvento.itemPedido.NovoItem().numItem = 1;
    item.InfEvento.detEvento.itemPedido.NovoItem().numItem = 3;
    (void)envio.BuildXml();
    // The type's text is printed to tell which case failed.
    EXPECT_EQ(FilhosDoDetalhe(envio.Gerador().ArquivoFormatoXML()), c.filhos) << TpEventoParaTexto(c.tipo);
  }
}

// Missing or short details are alerts and the build fails, but the element is still written,
// empty.
TEST_F(EnvEvento, MissingDetailsAreAlertsAndStillWritten) {
  TInfEventoCollectionItem& item = Cancelamento();
  item.InfEvento.detEvento.nProt.clear();
  // Five characters, under the justification's minimum.
  item.InfEvento.detEvento.xJust = "curta";
  EXPECT_FALSE(envio_.BuildXml());
  EXPECT_TRUE(TemAlerta("ID:HP20/nProt() - Nenhum valor informado.")) << TodosOsAlertas(Alertas());
  EXPECT_TRUE(TemAlerta("ID:HP21/xJust() - Tamanho menor que o mínimo permitido [curta]."))
      << TodosOsAlertas(Alertas());
  EXPECT_NE(Xml().find("<nProt/>"), std::string::npos);
}

// Two events in one batch. Only the substitution's referenced key is wrong, and that gives the
// only alert.
TEST_F(EnvEvento, ExtensionRequestAndSubstitution) {
  TInfEventoCollectionItem& pedido = Evento(tpevPedProrrog1);
  pedido.InfEvento.CNPJ = kCNPJ;
  pedido.InfEvento.detEvento.nProt = kNProt;
  TitemPedidoCollectionItem& i1 = pedido.InfEvento.detEvento.itemPedido.NovoItem();
  i1.numItem = 2;
  // 10.5 is written with two decimals, as 10.50.
  i1.qtdeItem = Currency::FromText("10.5");
  TInfEventoCollectionItem& subst = Evento(tpevCancelamentoPorSubstituicao);
  subst.InfEvento.CNPJ = kCNPJ;
  subst.InfEvento.detEvento.cOrgaoAutor = 35;
  subst.InfEvento.detEvento.verAplic = "Fiscora 1.0";
  subst.InfEvento.detEvento.nProt = kNProt;
  subst.InfEvento.detEvento.xJust = kJust;
  // The key shifted one place with a 0 appended: 44 digits that fail the key check.
  subst.InfEvento.detEvento.chNFeRef = kChaveSP.substr(1) + "0";
  EXPECT_FALSE(envio_.BuildXml());
  EXPECT_NE(Xml().find("<itemPedido numItem=\"2\"><qtdeItem>10.50</qtdeItem></itemPedido>"), std::string::npos);
  // tpAutor was not set, yet it is written as 1.
  EXPECT_NE(Xml().find("<tpAutor>1</tpAutor>"), std::string::npos);
  EXPECT_EQ(TextoXPath(Xml(), "count(//*[local-name()=\"evento\"])"), "2");
  // An alert is prefixed with the open tags down to the failing element, here the second event's
  // detEvento.
  EXPECT_EQ(TodosOsAlertas(Alertas()),
            "TAG:<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento "
            "xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID110112" +
                kChaveSP + "01\"><detEvento versao=\"1.00\"> ID:HP31/chNFeRef() - Chave de NFe Refenciada inválida.\n");
}

// The EPEC key's model decides the recipient group. Model 65 writes no dest and no vST; model 55
// writes dest, with UF and document, before the totals.
TEST_F(EnvEvento, EpecRecipientByTheKeysModel) {
  // Adds a fully filled EPEC event whose key has the given model and whose author state is 13.
  const auto epec = [this](const std::string& modelo) -> TInfEventoCollectionItem& {
    TInfEventoCollectionItem& item = Evento(tpevEPECNFe, Chave("35", kCNPJ, modelo));
    item.InfEvento.CNPJ = kCNPJ;
    TDetEvento& det = item.InfEvento.detEvento;
    det.cOrgaoAutor = 13;
    det.tpAutor = tpautorEmitente;
    det.verAplic = "1.0";
    det.dhEmi = EncodeDateTime(2021, 6, 15, 9, 0, 0, 0);
    det.tpNF = tpnfSaida;
    det.IE = "111111111111";
    det.vNF = Currency::FromText("100.5");
    det.vICMS = Currency::FromText("18");
    det.vST = Currency::FromText("2");
    return item;
  };
  // Model 65, no recipient: no dest group, the totals still written, no vST.
  epec("65");
  ASSERT_TRUE(envio_.BuildXml()) << TodosOsAlertas(Alertas());
  EXPECT_EQ(FilhosDoDetalhe(Xml()), (std::vector<std::string>{"descEvento", "cOrgaoAutor", "tpAutor", "verAplic",
                                                              "dhEmi", "tpNF", "IE", "vNF", "vICMS"}));
  EXPECT_EQ(Campo("dhEmi"), "2021-06-15T09:00:00-04:00");  // the author's state, Amazonas
  EXPECT_EQ(Campo("vNF"), "100.50");

  // Model 55: the recipient holds the totals.
  envio_.Evento.Clear();
  // dest is held by reference, so the later cases change the same event and rebuild.
  TDestinatario& dest = epec("55").InfEvento.detEvento.dest;
  dest.UF = "SP";
  // The formatted CPF is written as digits under CPF.
  dest.CNPJCPF = "111.444.777-35";
  ASSERT_TRUE(envio_.BuildXml()) << TodosOsAlertas(Alertas());
  EXPECT_EQ(FilhosDoDetalhe(Xml()),
            (std::vector<std::string>{"descEvento", "cOrgaoAutor", "tpAutor", "verAplic", "dhEmi", "tpNF", "IE", "dest",
                                      "UF", "CPF", "vNF", "vICMS", "vST"}));
  EXPECT_EQ(Campo("CPF"), kCPF);

  // Abroad; and a recipient document of neither length is an alert.
  dest.UF = "EX";
  // A recipient abroad, with UF EX, is written with idEstrangeiro.
  dest.idEstrangeiro = "AB12345";
  ASSERT_TRUE(envio_.BuildXml()) << TodosOsAlertas(Alertas());
  EXPECT_EQ(Campo("idEstrangeiro"), "AB12345");
  dest.UF = "SP";
  dest.idEstrangeiro.clear();
  // Three digits are neither a CPF nor a CNPJ.
  dest.CNPJCPF = "123";
  EXPECT_FALSE(envio_.BuildXml());
  EXPECT_TRUE(TemAlerta("ID:P28/CNPJ/CPF(CNPJ(MF)/CPF) - Conteúdo inválido [123].")) << TodosOsAlertas(Alertas());
}

// An empty batch still builds and writes only idLote.
TEST_F(EnvEvento, EmptyBatchAndIndentedSignature) {
  ASSERT_TRUE(envio_.BuildXml());
  EXPECT_EQ(Xml(),
            "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>"
            "</envEvento>");

  TInfEventoCollectionItem& item = Cancelamento();
  item.Signature.SetURI("#ID110111" + kChaveSP + "01");
  // Indented output uses CRLF line ends, as the SignedInfo check shows, and must still validate.
  envio_.Gerador().Opcoes().IdentarXML = true;
  ASSERT_TRUE(envio_.BuildXml()) << TodosOsAlertas(Alertas());
  EXPECT_EQ(ProblemaDeEsquema("envEvento_v1.00.xsd", Xml()), "");
  EXPECT_NE(Xml().find("<SignedInfo>\r\n"), std::string::npos);
  // Without a URI no signature element is written.
  item.Signature.SetURI("");
  ASSERT_TRUE(envio_.BuildXml());
  EXPECT_EQ(Xml().find("Signature"), std::string::npos);
}

// A batch number is up to 15 digits: a date-time one is past 32 bits.
TEST_F(EnvEvento, BatchNumbersUpToFifteenDigits) {
  Cancelamento().Signature.SetURI("#ID110111" + kChaveSP + "01");
  // 2612121031 is past 2147483647, the largest 32-bit signed value; 999999999999999 is the largest
  // number of 15 digits.
  for (const std::int64_t lote : {std::int64_t{2612121031}, std::int64_t{999999999999999}}) {
    envio_.idLote = lote;
    ASSERT_TRUE(envio_.BuildXml()) << TodosOsAlertas(Alertas());
    EXPECT_EQ(Campo("idLote"), std::to_string(lote));
    EXPECT_EQ(ProblemaDeEsquema("envEvento_v1.00.xsd", Xml()), "");
  }
}

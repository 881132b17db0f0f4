// The event batch request: Ids, author document, state and time zone, the
// details of each event type, and the published schemas (envEvento and the
// detail schemas of the cancellation and the correction letter), unsigned with
// the signature skeleton and signed by xmlsec1 with a throw-away certificate.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ComandoTeste.h"
#include "EventoTeste.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnEnvEventoNFe.h"

namespace {

const std::string kChaveSP = Chave("35", kCNPJ);
const std::string kNProt = "135210000012345";
const std::string kJust = "Erro na digitacao do pedido";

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

  TInfEventoCollectionItem& Evento(TCodigoTpEvento tipo, const std::string& chave = kChaveSP) {
    return EventoEm(envio_, tipo, chave);
  }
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
  static TInfEventoCollectionItem& CancelamentoEm(TEventoNFe& envio) {
    TInfEventoCollectionItem& item = EventoEm(envio, tpevCancelamento, kChaveSP);
    item.InfEvento.CNPJ = kCNPJ;
    item.InfEvento.detEvento.nProt = kNProt;
    item.InfEvento.detEvento.xJust = kJust;
    return item;
  }
  TInfEventoCollectionItem& CartaDeCorrecao() { return CartaDeCorrecaoEm(envio_); }
  static TInfEventoCollectionItem& CartaDeCorrecaoEm(TEventoNFe& envio) {
    TInfEventoCollectionItem& item = EventoEm(envio, tpevCCe, kChaveSP);
    item.InfEvento.CNPJ = kCNPJ;
    item.InfEvento.nSeqEvento = 2;
    item.InfEvento.detEvento.xCorrecao = "Peso bruto correto: 12,500 kg";
    return item;
  }
  std::string Xml() const { return envio_.Gerador().ArquivoFormatoXML(); }
  const std::vector<std::string>& Alertas() const { return envio_.Gerador().ListaDeAlertas(); }
  bool TemAlerta(const std::string& trecho) const {
    for (const std::string& a : Alertas())
      if (a.find(trecho) != std::string::npos) return true;
    return false;
  }
  std::string Campo(const std::string& tag) const {
    return TextoXPath(Xml(), "//*[local-name()=\"" + tag + "\"]");
  }
  bool Existe(const std::string& tag) const {
    return TextoXPath(Xml(), "count(//*[local-name()=\"" + tag + "\"])") != "0";
  }

  TEventoNFe envio_;
  TTimeZoneConf salvo_;
};

std::string TodosOsAlertas(const std::vector<std::string>& alertas) {
  std::string s;
  for (const std::string& a : alertas) s += a + "\n";
  return s;
}

// The element names inside detEvento, in order.
std::vector<std::string> FilhosDoDetalhe(const std::string& xml) {
  const std::string det = DetalheDoEvento(xml);
  std::vector<std::string> nomes;
  const std::regex abertura("<([A-Za-z]+)[ >/]");
  for (std::sregex_iterator i(det.begin(), det.end(), abertura), fim; i != fim; ++i)
    if ((*i)[1] != "detEvento") nomes.push_back((*i)[1]);
  return nomes;
}

}  // namespace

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

TEST_F(EnvEvento, ShortKeyGivesShortIdAndAlerts) {
  Cancelamento().InfEvento.chNFe = kChaveSP.substr(0, 43);
  EXPECT_FALSE(envio_.BuildXml());
  EXPECT_EQ(envio_.Evento[0].InfEvento.Id.size(), 53u);
  EXPECT_TRUE(TemAlerta("ID:HP07/ID() - ID de Evento inválido.")) << TodosOsAlertas(Alertas());
  EXPECT_TRUE(TemAlerta("ID:HP12/chNFe() - Chave de NFe inválida.")) << TodosOsAlertas(Alertas());
}

TEST_F(EnvEvento, CancellationIsValidAgainstThePublishedSchemas) {
  TInfEventoCollectionItem& item = Cancelamento();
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

TEST_F(EnvEvento, SignedByXmlsecTheEventsStayValid) {
  TempDir pasta("evento");
  const std::string chave = pasta.File("k.pem"), cert = pasta.File("c.pem");
  ASSERT_EQ(Executar("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -keyout '" + chave + "' -out '" + cert +
                     "' -subj '/C=BR/O=ICP-Brasil/CN=EMPRESA TESTE LTDA:" + kCNPJ +
                     "' -addext 'subjectAltName=otherName:2.16.76.1.3.3;UTF8:" + kCNPJ + "' 2>&1")
                .status,
            0);
  struct Caso {
    bool cancelamento;
    std::string detalhe;
  };
  for (const Caso& c : {Caso{true, "e110111_v1.00.xsd"}, Caso{false, "e110110_v1.00.xsd"}}) {
    TEventoNFe envio;
    envio.idLote = 7;
    envio.Versao = "1.00";
    TInfEventoCollectionItem& item = c.cancelamento ? CancelamentoEm(envio) : CartaDeCorrecaoEm(envio);
    item.Signature.SetURI("#" + MontarIdEvento(item.InfEvento));
    ASSERT_TRUE(envio.BuildXml()) << TodosOsAlertas(envio.Gerador().ListaDeAlertas());

    const std::string modeloXml = pasta.File("modelo.xml"), assinado = pasta.File("assinado.xml");
    std::ofstream(modeloXml, std::ios::binary) << envio.Gerador().ArquivoFormatoXML();
    const ResultadoComando assina = Executar("xmlsec1 --sign --id-attr:Id infEvento --privkey-pem '" + chave + "," +
                                             cert + "' --output '" + assinado + "' '" + modeloXml + "' 2>&1");
    ASSERT_EQ(assina.status, 0) << assina.saida;
    const std::string xml = ReadFile(assinado);
    EXPECT_EQ(ProblemaDeEsquema("envEvento_v1.00.xsd", xml), "");
    EXPECT_EQ(ProblemaDeEsquema(c.detalhe, DetalheDoEvento(xml)), "");
    EXPECT_GT(TextoXPath(xml, "//*[local-name()=\"SignatureValue\"]").size(), 300u);
    const ResultadoComando confere =
        Executar("xmlsec1 --verify --trusted-pem '" + cert + "' --id-attr:Id infEvento '" + assinado + "' 2>&1");
    EXPECT_EQ(confere.status, 0) << confere.saida;
  }
}

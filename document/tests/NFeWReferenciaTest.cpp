// Whole notes as a tax authority would receive them, written without an alert
// and checked by libxml2's xmllint against the published schema of layout
// 4.00, with the empty signature the writer lays out. The same notes signed
// are checked by the signer's tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Clock.h"
#include "ComandoTeste.h"
#include "NotasReferenciaTeste.h"
#include "XmlTeste.h"
#include "pcnNFeW.h"

namespace {

using namespace notas_referencia;

const std::string kEsquema = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd";

// XPath of an element of the layout's namespace by its local name.
std::string Caminho(std::initializer_list<const char*> nomes) {
  std::string s;
  for (const char* n : nomes) s += std::string("//*[local-name()=\"") + n + "\"]";
  return s;
}

class NFeWReferencia : public ::testing::Test {
 protected:
  // The years inside document numbers are judged against this "now".
  void SetUp() override { Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0)); }
  void TearDown() override { Clock::ResetNow(); }

  // Builds the note with the empty signature and checks it.
  std::string Conferir(TNFe& nfe, std::int32_t idCSRT = 0, const std::string& csrt = "") {
    TNFeW w(nfe);
    w.Opcoes().GerarTagAssinatura = taSempre;
    w.IdCSRT = idCSRT;
    w.CSRT = csrt;
    const bool ok = w.BuildXml();
    std::string alertas;
    for (const std::string& a : w.Gerador().ListaDeAlertas()) alertas += a + "\n";
    EXPECT_TRUE(ok) << alertas;
    const std::string xml = w.Gerador().ArquivoFormatoXML();
    const ResultadoXmllint esquema = Xmllint("--noout --schema '" + kEsquema + "'", xml);
    EXPECT_EQ(esquema.status, 0) << esquema.saida;
    return xml;
  }
};

}  // namespace

TEST_F(NFeWReferencia, NormalRegimeImportWithInstalmentsCarrierAndVolumes) {
  TNFe nfe;
  NotaImportacao(nfe);
  const std::string xml = Conferir(nfe);
  EXPECT_EQ(TextoXPath(xml, "count(" + Caminho({"dup"}) + ")"), "2");
  EXPECT_EQ(TextoXPath(xml, Caminho({"ICMSTot", "vII"})), "350.00");
  EXPECT_EQ(TextoXPath(xml, Caminho({"DI", "nDI"})), "260123456789");
  EXPECT_EQ(TextoXPath(xml, "count(" + Caminho({"vol", "lacres"}) + ")"), "2");
  EXPECT_EQ(TextoXPath(xml, Caminho({"reboque", "placa"})), "XYZ9K87");
}

TEST_F(NFeWReferencia, SimplesNacional) {
  TNFe nfe;
  NotaSimplesNacional(nfe);
  const std::string xml = Conferir(nfe);
  EXPECT_EQ(TextoXPath(xml, Caminho({"CRT"})), "1");
  EXPECT_EQ(TextoXPath(xml, "count(" + Caminho({"ICMSSN102"}) + ")"), "2");
}

TEST_F(NFeWReferencia, ConsumerNoteWithSupplementAndCardPayment) {
  TNFe nfe;
  NotaConsumidor(nfe);
  const std::string xml = Conferir(nfe);
  EXPECT_EQ(xml.find("<dest>"), std::string::npos);
  EXPECT_EQ(TextoXPath(xml, Caminho({"card", "tBand"})), "06");
  EXPECT_NE(xml.find("<qrCode><![CDATA[" + nfe.infNFeSupl.qrCode + "]]></qrCode>"), std::string::npos);
  EXPECT_NE(nfe.infNFeSupl.qrCode.find(nfe.infNFe.Id.substr(3)), std::string::npos);  // the key it was built with
}

TEST_F(NFeWReferencia, ItemWithIssqn) {
  TNFe nfe;
  NotaComServico(nfe);
  const std::string xml = Conferir(nfe);
  EXPECT_EQ(TextoXPath(xml, Caminho({"ISSQNtot", "dCompet"})), "2026-12-12");
  EXPECT_EQ(TextoXPath(xml, Caminho({"ISSQNtot", "cRegTrib"})), "6");
  EXPECT_EQ(TextoXPath(xml, "count(//*[local-name()=\"det\"][2]//*[local-name()=\"ICMS\"])"), "0");
}

TEST_F(NFeWReferencia, InterstateSaleToFinalConsumer) {
  TNFe nfe;
  NotaInterestadualConsumidorFinal(nfe);
  const std::string xml = Conferir(nfe);
  EXPECT_EQ(TextoXPath(xml, Caminho({"ICMSTot", "vICMSUFDest"})), "75.00");
  EXPECT_EQ(TextoXPath(xml, Caminho({"ICMSTot", "vFCPUFDest"})), "20.00");
  EXPECT_EQ(TextoXPath(xml, Caminho({"ICMSUFDest", "pICMSInterPart"})), "100.0000");
}

TEST_F(NFeWReferencia, TechnicalResponsibleWithCsrt) {
  TNFe nfe;
  NotaResponsavelTecnico(nfe);
  const std::string xml = Conferir(nfe, kIdCSRT, kCSRT);
  const std::string chave = TextoXPath(xml, "substring(" + Caminho({"infNFe"}) + "/@Id, 4)");
  ASSERT_EQ(chave.size(), 44u);
  setenv("CSRT", kCSRT, 1);
  setenv("KEY", chave.c_str(), 1);
  ResultadoComando openssl = Executar("printf %s \"$CSRT$KEY\" | openssl dgst -sha1 -binary | base64");
  ASSERT_EQ(openssl.status, 0);
  if (!openssl.saida.empty() && openssl.saida.back() == '\n') openssl.saida.pop_back();
  EXPECT_EQ(TextoXPath(xml, Caminho({"hashCSRT"})), openssl.saida);
  EXPECT_EQ(TextoXPath(xml, Caminho({"idCSRT"})), "07");
  EXPECT_EQ(xml.find(kCSRT), std::string::npos);
}

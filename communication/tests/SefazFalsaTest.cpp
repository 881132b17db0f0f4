// The fake tax authority answers every NF-e 4.00 service with the layout's
// reply (checked by xmllint against the published schemas) and follows the
// scenarios a test sets per path.

#include <gtest/gtest.h>

#include "CertificadosTeste.h"
#include "ExcecaoTeste.h"
#include "SefazFalsa.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaUtilXml.h"

namespace {

constexpr const char* kNs = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
// A 44-digit access key, reused below in the sending, consultation and event requests.
constexpr const char* kChave = "35240511222333000181550010000001231123456780";

// Wraps a message in a SOAP 1.2 body under an nfeDadosMsg that has no namespace;
// CenariosPorCaminho compares a recorded request body to exactly this string.
std::string Envelope(const std::string& mensagem) {
  return "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg>" +
         mensagem + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

// Each test gets a fresh fake authority and client. SetUp makes the client use OpenSSL with the
// test company's PFX and password, post through WinHTTP, and trust the test CA that signs the fake
// server.
class Sefaz : public ::testing::Test {
 protected:
  void SetUp() override {
    ssl_.SetSSLCryptLib(cryOpenSSL);
    ssl_.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
    ssl_.SetSenha(kSenhaCertificadosTeste);
    ssl_.SetSSLHttpLib(httpWinHttp);
    ssl_.SetArquivoCA(CertificadoTeste("ca.pem"));
  }
  // Sends with an empty SOAP action to the fake's address for the given path and returns the raw
  // response text.
  std::string Postar(const std::string& caminho, const std::string& mensagem) {
    return ssl_.Enviar(Envelope(mensagem), sefaz_.URL(caminho), "");
  }
  SefazFalsa sefaz_;
  TDFeSSL ssl_;
};

TEST_F(Sefaz, CadaServicoRespondeComOLeiaute) {
  const std::string k = kChave;
  const std::string ns = kNs;
  struct Caso {
    std::string pedido, resposta, schema, cStat;
  };
  // Each case gives a request, the reply element it must produce, the schema that reply must pass
  // and its expected cStat; the two enviNFe requests differ only in indSinc, 0 expecting 103 and 1
  // expecting 104.
  const Caso casos[] = {
      {"<consStatServ " + ns + " versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>",
       "retConsStatServ", "retConsStatServ_v4.00.xsd", "107"},
      {"<enviNFe " + ns + " versao=\"4.00\"><idLote>1</idLote><indSinc>0</indSinc><NFe><infNFe Id=\"NFe" + k +
           "\"><ide><cUF>35</cUF><tpAmb>2</tpAmb></ide></infNFe></NFe></enviNFe>",
       "retEnviNFe", "retEnviNFe_v4.00.xsd", "103"},
      {"<enviNFe " + ns + " versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc><NFe><infNFe Id=\"NFe" + k +
           "\"><ide><cUF>35</cUF><tpAmb>2</tpAmb></ide></infNFe></NFe></enviNFe>",
       "retEnviNFe", "retEnviNFe_v4.00.xsd", "104"},
      {"<consReciNFe " + ns + " versao=\"4.00\"><tpAmb>2</tpAmb><nRec>351000000000001</nRec></consReciNFe>",
       "retConsReciNFe", "retConsReciNFe_v4.00.xsd", "104"},
      {"<consSitNFe " + ns + " versao=\"4.00\"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + k +
           "</chNFe></consSitNFe>",
       "retConsSitNFe", "retConsSitNFe_v4.00.xsd", "100"},
      {"<envEvento " + ns + " versao=\"1.00\"><idLote>1</idLote><evento versao=\"1.00\"><infEvento Id=\"ID110111" + k +
           "01\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + k +
           "</chNFe><tpEvento>210210</tpEvento><nSeqEvento>1</nSeqEvento></infEvento></evento></envEvento>",
       "retEnvEvento", "retEnvEvento_v1.00.xsd", "128"},
      {"<inutNFe " + ns +
           " versao=\"4.00\"><infInut Id=\"ID35241122233300018155001000000010000000020\"><tpAmb>2</tpAmb>"
           "<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ><mod>55</mod>"
           "<serie>1</serie><nNFIni>10</nNFIni><nNFFin>20</nNFFin></infInut></inutNFe>",
       "retInutNFe", "retInutNFe_v4.00.xsd", "102"},
      {"<ConsCad " + ns +
           " versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>11222333000181</CNPJ></infCons>"
           "</ConsCad>",
       "retConsCad", "retConsCad_v2.00.xsd", "111"},
      {"<distDFeInt " + ns +
           " versao=\"1.01\"><tpAmb>2</tpAmb><cUFAutor>35</cUFAutor><CNPJ>11222333000181</CNPJ><distNSU>"
           "<ultNSU>000000000000000</ultNSU></distNSU></distDFeInt>",
       "retDistDFeInt", "retDistDFeInt_v1.01.xsd", "138"},
  };
  for (const Caso& c : casos) {
    // Labels any failure in this pass with the reply element's name.
    SCOPED_TRACE(c.resposta);
    const std::string resposta = Postar("/ws/servico", c.pedido);
    const std::string mensagem = ExtractTagContent(resposta, c.resposta, true);
    // An empty extraction means the reply element was missing, so the whole response is printed
    // and the case stops.
    ASSERT_FALSE(mensagem.empty()) << resposta;
    // Matching on local-name() ignores the namespace, and [1] takes the first cStat in document
    // order, since replies such as retEnvEvento nest further cStat elements inside.
    EXPECT_EQ(TextoXPath(mensagem, "(//*[local-name()=\"cStat\"])[1]"), c.cStat);
    // The quoted schema path is built by literal concatenation with the FISCORA_SOURCE_DIR macro;
    // xmllint exits with status 0 only when the message validates.
    const ResultadoXmllint r =
        Xmllint("--noout --schema '" FISCORA_SOURCE_DIR "/resources/schemas/" + c.schema + "'", mensagem);
    EXPECT_EQ(r.status, 0) << r.saida;
  }
  // The distribution answers inside its own result element.
  EXPECT_NE(Postar("/ws/servico", casos[8].pedido).find("<nfeDistDFeInteresseResult>"), std::string::npos);
}

// A scenario list for a path is used one entry per post to that path, and other paths keep the
// service's normal reply.
TEST_F(Sefaz, CenariosPorCaminho) {
  const std::string recibo = std::string("<consReciNFe ") + kNs +
                             " versao=\"4.00\"><tpAmb>2</tpAmb><nRec>351000000000001</nRec></consReciNFe>";
  sefaz_.Cenario("/recibo", {"cStat=105", "cStat=105", "cStat=104"});
  // tipo=escapado makes the fake return the reply as escaped text inside nfeResultMsg rather than
  // as child elements.
  sefaz_.Cenario("/escapado", {"tipo=escapado"});
  std::vector<std::string> codigos;
  // Four posts against three queued entries: the fourth, past the list, still gets 104.
  for (int i = 0; i < 4; ++i) codigos.push_back(ExtractTagContent(Postar("/recibo", recibo), "cStat"));
  EXPECT_EQ(codigos, (std::vector<std::string>{"105", "105", "104", "104"}));
  // Another path keeps the service's success.
  EXPECT_EQ(ExtractTagContent(Postar("/outro", recibo), "cStat"), "104");

  const std::string escapado = Postar("/escapado", recibo);
  EXPECT_NE(escapado.find("<nfeResultMsg xmlns="), std::string::npos);
  EXPECT_NE(escapado.find("&lt;retConsReciNFe"), std::string::npos) << escapado;
  // Converting the entities back turns the escaped text into elements, so cStat can be read again.
  EXPECT_EQ(ExtractTagContent(ConvertXmlEntities(escapado, true), "cStat"), "104");

  // The log holds only this test's posts, in order: four to /recibo, one to /outro and one to
  // /escapado, which makes six, with the escaped post last.
  const auto r = sefaz_.Requisicoes();
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].caminho, "/recibo");
  EXPECT_EQ(r[5].caminho, "/escapado");
  EXPECT_EQ(r[5].corpo, Envelope(recibo));
}

}  // namespace

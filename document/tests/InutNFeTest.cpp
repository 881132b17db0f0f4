// The number-range voiding: identifier, checks, justification, the published
// schema once signed by xmlsec1 with the test certificate, and the reader on
// the authority's reply and on a stored processed voiding.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "EventoTeste.h"
#include "pcnInutNFe.h"
#include "pcnRetInutNFe.h"

namespace {

// The Id is "ID", state 35, year 21, the CNPJ's 14 digits, model 55, series 001, and the first and
// last numbers 10 and 12, each padded to nine digits: 43 characters in all.
const std::string kIdEsperado = std::string("ID3521") + kCNPJ + "55001000000010000000012";

class InutNFe : public ::testing::Test {
 protected:
  // Each test, and each case of ChecksBecomeAlerts, starts from this valid request. The CNPJ is
  // given with its punctuation, which the Id and the CNPJ field both leave out.
  void SetUp() override {
    inut_.tpAmb = taHomologacao;
    inut_.cUF = 35;
    inut_.ano = 2021;
    inut_.CNPJ = "11.222.333/0001-81";
    inut_.mod = 55;
    inut_.serie = 1;
    inut_.nNFIni = 10;
    inut_.nNFFin = 12;
    inut_.xJust = "Numeracao pulada por falha do sistema";
    inut_.Versao = "4.00";
  }
  const std::vector<std::string>& Alertas() const { return inut_.Gerador().ListaDeAlertas(); }
  // Counts the alerts that contain the piece anywhere, so a test can expect one check to fire
  // twice.
  int AlertasCom(const std::string& pedaco) const {
    int n = 0;
    for (const std::string& a : Alertas()) n += a.find(pedaco) != std::string::npos ? 1 : 0;
    return n;
  }
  // Matching by local name finds the element whatever namespace the generator puts it in.
  std::string Campo(const std::string& tag) const {
    return TextoXPath(inut_.Gerador().ArquivoFormatoXML(), "//*[local-name()=\"" + tag + "\"]");
  }

  TinutNFe inut_;
};

TEST_F(InutNFe, IdentifierAndTwoDigitYear) {
  ASSERT_TRUE(inut_.BuildXml()) << TodosOsAlertas(Alertas());
  EXPECT_EQ(inut_.Id, kIdEsperado);
  EXPECT_EQ(inut_.Id.size(), 43u);
  // The year is set as 2021 and written with two digits. The series field is written unpadded,
  // unlike the three digits it takes in the Id.
  EXPECT_EQ(Campo("ano"), "21");
  EXPECT_EQ(Campo("CNPJ"), kCNPJ);
  EXPECT_EQ(Campo("serie"), "1");
  EXPECT_EQ(TextoXPath(inut_.Gerador().ArquivoFormatoXML(), "//*[local-name()=\"infInut\"]/@Id"), kIdEsperado);
  // A second build on the reduced year gives the same result.
  ASSERT_TRUE(inut_.BuildXml()) << TodosOsAlertas(Alertas());
  EXPECT_EQ(inut_.Id, kIdEsperado);
  EXPECT_EQ(Campo("ano"), "21");
}

TEST_F(InutNFe, ChecksBecomeAlerts) {
  struct Caso {
    std::string nome;
    void (*mudar)(TinutNFe&);
    std::string alerta;
    int vezes;
  };
  // A CPF's 11 digits shorten the Id to 40 characters, which gives one Id alert. They also fail
  // the CNPJ's length and check digits, which gives two DP09 alerts.
  const std::vector<Caso> casos = {
      {"CPF in place of CNPJ: short Id", [](TinutNFe& i) { i.CNPJ = kCPF; }, "ID de inutilização inválido", 1},
      {"CPF in place of CNPJ: length and check digits", [](TinutNFe& i) { i.CNPJ = kCPF; }, "DP09/CNPJ", 2},
      {"final below initial", [](TinutNFe& i) { i.nNFFin = 9; }, "O numero final não pode ser menor que o inicial", 1},
      {"state 99", [](TinutNFe& i) { i.cUF = 99; }, "DP07/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido",
       1},
      {"short justification", [](TinutNFe& i) { i.xJust = "curta"; }, "CP14/xJust", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The fixture is shared across cases, so each case starts over from SetUp; without it the
    // changes would pile up and the alert counts would mix.
    SetUp();
    c.mudar(inut_);
    EXPECT_FALSE(inut_.BuildXml());
    EXPECT_EQ(AlertasCom(c.alerta), c.vezes) << TodosOsAlertas(Alertas());
  }
  SetUp();
  EXPECT_TRUE(inut_.BuildXml()) << "alerts of the earlier build are gone: " << TodosOsAlertas(Alertas());
}

TEST_F(InutNFe, JustificationOnOneLineEscapedOnce) {
  // CR LF, CR and LF each become one ';'. The ampersand is escaped once in the text, so the parsed
  // field reads back a plain '&'.
  inut_.xJust = "Falha na emissao\r\nnumeros A & B\rpulados\nhoje";
  ASSERT_TRUE(inut_.BuildXml()) << TodosOsAlertas(Alertas());
  EXPECT_EQ(Campo("xJust"), "Falha na emissao;numeros A & B;pulados;hoje");
  EXPECT_NE(inut_.Gerador().ArquivoFormatoXML().find("A &amp; B"), std::string::npos);
}

TEST_F(InutNFe, SignedByXmlsecValidAgainstTheSchemasAndReadBack) {
  // The reference points at infInut's Id, which xmlsec1 resolves through --id-attr:Id infInut. Its
  // stderr joins the output so that it appears in the failure message.
  inut_.Signature.SetURI("#" + kIdEsperado);
  ASSERT_TRUE(inut_.BuildXml()) << TodosOsAlertas(Alertas());
  TempDir pasta("inut");
  const std::string modelo = pasta.File("modelo.xml"), assinado = pasta.File("assinado.xml");
  std::ofstream(modelo, std::ios::binary) << inut_.Gerador().ArquivoFormatoXML();
  const std::string chave = CertificadoTeste("empresa.key"), cert = CertificadoTeste("empresa.pem");
  const ResultadoComando assina = Executar("xmlsec1 --sign --id-attr:Id infInut --privkey-pem '" + chave + "," + cert +
                                           "' --output '" + assinado + "' '" + modelo + "' 2>&1");
  ASSERT_EQ(assina.status, 0) << assina.saida;
  std::string xml = ReadFile(assinado);
  EXPECT_EQ(ProblemaDeEsquema("inutNFe_v4.00.xsd", xml), "") << xml;
  // The signature is verified with the test CA given as the trusted certificate.
  const ResultadoComando confere = Executar("xmlsec1 --verify --trusted-pem '" + CertificadoTeste("ca.pem") +
                                            "' --id-attr:Id infInut '" + assinado + "' 2>&1");
  EXPECT_EQ(confere.status, 0) << confere.saida;

  // The stored processed voiding (root named as the published schema names it): the signed request followed by the
  // answer.
  xml = xml.substr(xml.find("<inutNFe"));
  const std::string resposta =
      "<retInutNFe versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>102</cStat>"
      "<xMotivo>Inutilizacao de numero homologado</xMotivo><cUF>35</cUF><ano>21</ano><CNPJ>" +
      std::string(kCNPJ) +
      "</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>12</nNFFin>"
      "<dhRecbto>2021-06-15T10:20:30-03:00</dhRecbto><nProt>135210000000321</nProt></infInut></retInutNFe>";
  // The request is cut from its XML declaration before it is wrapped. The ProcInutNFe root's
  // default namespace then covers the reply too.
  const std::string proc =
      "<ProcInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" + xml + resposta + "</ProcInutNFe>";
  EXPECT_EQ(ProblemaDeEsquema("procInutNFe_v4.00.xsd", proc), "") << proc;

  TRetInutNFe& ret = inut_.RetInutNFe;
  ret.Leitor().SetArquivo(proc);
  ASSERT_TRUE(ret.ReadXml());
  // Id and xJust come from the signed request inside the processed file, and the rest from the
  // reply.
  EXPECT_EQ(ret.Id, kIdEsperado);
  EXPECT_EQ(ret.xJust, "Numeracao pulada por falha do sistema");
  EXPECT_EQ(ret.versao, "4.00");
  EXPECT_EQ(ret.tpAmb, taHomologacao);
  EXPECT_EQ(ret.cStat, 102);
  EXPECT_EQ(ret.xMotivo, "Inutilizacao de numero homologado");
  EXPECT_EQ(ret.cUF, 35);
  EXPECT_EQ(ret.ano, 21);
  EXPECT_EQ(ret.CNPJ, kCNPJ);
  EXPECT_EQ(ret.mod, 55);
  EXPECT_EQ(ret.serie, 1);
  EXPECT_EQ(ret.nNFIni, 10);
  EXPECT_EQ(ret.nNFFin, 12);
  // The expected time is the clock time as written, without applying the -03:00 offset.
  EXPECT_EQ(ret.dhRecbto, EncodeDateTime(2021, 6, 15, 10, 20, 30, 0));
  EXPECT_EQ(ret.nProt, "135210000000321");

  // The answer alone names no request: the earlier read leaves nothing behind.
  ret.Leitor().SetArquivo(resposta);
  ASSERT_TRUE(ret.ReadXml());
  EXPECT_EQ(ret.Id, "");
  EXPECT_EQ(ret.xJust, "");
  EXPECT_EQ(ret.nProt, "135210000000321");

  // A document whose root is another reply, here retConsStatServ, is refused.
  ret.Leitor().SetArquivo("<retConsStatServ><cStat>107</cStat></retConsStatServ>");
  EXPECT_FALSE(ret.ReadXml());
}

}  // namespace

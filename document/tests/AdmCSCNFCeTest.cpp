// The security-code request in its three operations and the reply's list of codes.

#include <gtest/gtest.h>

#include <string>

#include "EventoTeste.h"
#include "pcnAdmCSCNFCe.h"
#include "pcnRetAdmCSCNFCe.h"

namespace {

// Only revocation (3) writes a fourth child, dadosCsc. Consulting (1) and new code (2) write three
// children, the first carrying "2" for the test environment.
TEST(AdmCSCNFCe, EachOperationWritesItsFields) {
  struct Caso {
    TCodigoIndOp indOp;
    std::string indOpTexto;
    bool comDados;
  };
  for (const Caso& c :
       {Caso{indopConsultaCSC, "1", false}, Caso{indopNovoCSC, "2", false}, Caso{indopRevogaCSC, "3", true}}) {
    TAdmCSCNFCe adm;
    adm.Versao = "1.00";
    adm.tpAmb = taHomologacao;
    adm.indOp = c.indOp;
    adm.raizCNPJ = "11222333";
    adm.idCsc = 2;
    adm.codigoCsc = "A1B2C3D4E5F6G7H8";
    ASSERT_TRUE(adm.BuildXml()) << TodosOsAlertas(adm.Gerador().ListaDeAlertas());
    const std::string& xml = adm.Gerador().ArquivoFormatoXML();
    EXPECT_EQ(ProblemaDeFormacao(xml), "");
    EXPECT_EQ(TextoXPath(xml, "namespace-uri(/*)"), "http://www.portalfiscal.inf.br/nfe");
    EXPECT_EQ(TextoXPath(xml, "local-name(/*)"), "admCscNFCe");
    EXPECT_EQ(TextoXPath(xml, "/*/@versao"), "1.00");
    EXPECT_EQ(TextoXPath(xml, "count(/*/*)"), c.comDados ? "4" : "3") << xml;
    EXPECT_EQ(TextoXPath(xml, "/*/*[1]"), "2");
    EXPECT_EQ(TextoXPath(xml, "local-name(/*/*[2])"), "indOp");
    EXPECT_EQ(TextoXPath(xml, "/*/*[2]"), c.indOpTexto);
    EXPECT_EQ(TextoXPath(xml, "local-name(/*/*[3])"), "raizCNPJ");
    EXPECT_EQ(TextoXPath(xml, "/*/*[3]"), "11222333");
    if (c.comDados) {
      EXPECT_EQ(TextoXPath(xml, "local-name(/*/*[4])"), "dadosCsc");
      // idCsc 2 is written padded to six digits, 000002.
      EXPECT_EQ(TextoXPath(xml, "/*/*[4]/*[local-name()=\"idCsc\"]"), "000002");
      EXPECT_EQ(TextoXPath(xml, "/*/*[4]/*[local-name()=\"codigoCsc\"]"), "A1B2C3D4E5F6G7H8");
    }
  }
}

// A seven-digit root, a seven-digit id and a five-character code each raise their own alert, and
// BuildXml fails.
TEST(AdmCSCNFCe, BadLengthsAreAlerts) {
  TAdmCSCNFCe adm;
  adm.Versao = "1.00";
  adm.indOp = indopRevogaCSC;
  adm.raizCNPJ = "1122233";
  adm.idCsc = 1234567;  // seven digits are kept, not cut to another id
  adm.codigoCsc = "CURTO";
  EXPECT_FALSE(adm.BuildXml());
  const std::string alertas = TodosOsAlertas(adm.Gerador().ListaDeAlertas());
  EXPECT_NE(alertas.find("AP05/raizCNPJ"), std::string::npos) << alertas;
  EXPECT_NE(alertas.find("AP07/idCsc(Identificador do CSC) - Tamanho maior que o máximo permitido [1234567]"),
            std::string::npos)
      << alertas;
  EXPECT_NE(alertas.find("AP08/codigoCsc"), std::string::npos) << alertas;
}

// Loads the text into the object's reader and reads it, the order the reader needs.
bool Ler(TRetAdmCSCNFCe& ret, const std::string& texto) {
  ret.Leitor().SetArquivo(texto);
  return ret.ReadXml();
}

// Shared header of the replies below; each test appends its codes and the closing tag.
const std::string kCabecalho =
    "<retAdmCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb>"
    "<indOp>1</indOp><cStat>150</cStat><xMotivo>Consulta realizada</xMotivo>";

// Reading three texts with the same object also checks that each read replaces the previous list.
TEST(RetAdmCSCNFCe, ReadsTheCodesInDocumentOrder) {
  TRetAdmCSCNFCe ret;
  ASSERT_TRUE(Ler(ret, kCabecalho + "<dadosCsc><idCsc>000001</idCsc><codigoCsc>AAAABBBBCCCCDDDD</codigoCsc></dadosCsc>"
                                    "<dadosCsc><idCsc>000002</idCsc><codigoCsc>EEEEFFFFGGGGHHHH</codigoCsc></dadosCsc>"
                                    "</retAdmCscNFCe>"));
  EXPECT_EQ(ret.versao, "1.00");
  EXPECT_EQ(ret.tpAmb, taHomologacao);
  EXPECT_EQ(ret.indOp, indopConsultaCSC);
  EXPECT_EQ(ret.cStat, 150);
  EXPECT_EQ(ret.xMotivo, "Consulta realizada");
  ASSERT_EQ(ret.dadosCsc.Count(), 2);
  // The padded idCsc 000001 is read as the number 1.
  EXPECT_EQ(ret.dadosCsc[0].idCsc, 1);
  EXPECT_EQ(ret.dadosCsc[0].codigoCsc, "AAAABBBBCCCCDDDD");
  EXPECT_EQ(ret.dadosCsc[1].idCsc, 2);
  EXPECT_EQ(ret.dadosCsc[1].codigoCsc, "EEEEFFFFGGGGHHHH");

  // Without dadosCsc, the reader still yields one item with a zero id and an empty code.
  ASSERT_TRUE(Ler(ret, kCabecalho + "</retAdmCscNFCe>"));
  ASSERT_EQ(ret.dadosCsc.Count(), 1) << "a reply without codes gives one empty item, not the last reply's";
  EXPECT_EQ(ret.dadosCsc[0].idCsc, 0);
  EXPECT_EQ(ret.dadosCsc[0].codigoCsc, "");

  // A different root makes ReadXml return false and leaves the list empty.
  EXPECT_FALSE(Ler(ret, "<retConsStatServ><cStat>107</cStat></retConsStatServ>"));
  EXPECT_EQ(ret.dadosCsc.Count(), 0);
}

}  // namespace

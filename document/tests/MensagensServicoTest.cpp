// The query-style requests (status, receipt, protocol, register): their
// published schemas, their options and the alert list across builds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventoTeste.h"
#include "pcnConsCad.h"
#include "pcnConsReciDFe.h"
#include "pcnConsSitNFe.h"
#include "pcnConsStatServ.h"

namespace {

const std::string kAtributoNFe = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
const std::string kRecibo = "351000012345678";

// Scans the alert texts in order and reports whether any one contains the fragment as a substring.
// An empty alert list always gives false.
bool TemAlertaCom(const std::vector<std::string>& alertas, const std::string& pedaco) {
  for (const std::string& a : alertas)
    if (a.find(pedaco) != std::string::npos) return true;
  return false;
}

TEST(ConsStatServ, ValidAgainstTheSchemaWithAndWithoutTheState) {
  struct Caso {
    bool incluirCUF;
    int cUF;
    std::string esperado;  // the cUF element's text, empty when absent
  };
  // The three cases cover a present state code, a zero code and an omitted element. Zero is
  // expected as "00", so the builder writes the code as two digits. The omitted case expects an
  // empty text from TextoXPath.
  for (const Caso& c : {Caso{true, 35, "35"}, Caso{true, 0, "00"}, Caso{false, 35, ""}}) {
    // The fourth constructor argument decides whether the cUF element is written at all. The
    // assignment to cUF below still happens when that argument is false.
    TConsStatServ cons("4.00", kAtributoNFe, "", c.incluirCUF);
    cons.tpAmb = taHomologacao;
    cons.cUF = c.cUF;
    // 00 is no state code: only the schema may object, the builder does not check it.
    ASSERT_TRUE(cons.BuildXml()) << TodosOsAlertas(cons.Gerador().ListaDeAlertas());
    const std::string& xml = cons.Gerador().ArquivoFormatoXML();
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"tpAmb\"]"), "2");
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"xServ\"]"), "STATUS");
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"cUF\"]"), c.esperado) << xml;
    // Only the case with a real code and the element present is checked against the schema, since
    // the other two may not satisfy the published layout.
    if (c.incluirCUF && c.cUF == 35) {  // the published layout requires cUF
      EXPECT_EQ(ProblemaDeEsquema("consStatServ_v4.00.xsd", xml), "") << xml;
    }
  }
}

TEST(ConsReciDFe, ValidAgainstTheSchemaAndAShortReceiptIsAnAlert) {
  TConsReciDFe cons("4.00", kAtributoNFe, "NFe");
  cons.tpAmb = taProducao;
  cons.nRec = kRecibo;
  ASSERT_TRUE(cons.BuildXml()) << TodosOsAlertas(cons.Gerador().ListaDeAlertas());
  const std::string& xml = cons.Gerador().ArquivoFormatoXML();
  EXPECT_EQ(ProblemaDeEsquema("consReciNFe_v4.00.xsd", xml), "") << xml;
  // The absolute path checks that nRec is a direct child of the consReciNFe root and keeps the
  // receipt text unchanged.
  EXPECT_EQ(TextoXPath(xml, "/*[local-name()=\"consReciNFe\"]/*[local-name()=\"nRec\"]"), kRecibo);

  // Reusing the same object shows that a receipt of the wrong length makes BuildXml return false.
  // It also raises an alert whose text names "BP04/nRec".
  cons.nRec = "12345";
  EXPECT_FALSE(cons.BuildXml());
  EXPECT_TRUE(TemAlertaCom(cons.Gerador().ListaDeAlertas(), "BP04/nRec"));
}

TEST(ConsSitNFe, ValidAgainstTheSchema) {
  TConsSitNFe cons;
  cons.tpAmb = taHomologacao;
  // chNFe is read back from the output and compared verbatim with the key that was set.
  cons.chNFe = Chave("35", kCNPJ);
  cons.Versao = "4.00";
  ASSERT_TRUE(cons.BuildXml()) << TodosOsAlertas(cons.Gerador().ListaDeAlertas());
  const std::string& xml = cons.Gerador().ArquivoFormatoXML();
  EXPECT_EQ(ProblemaDeEsquema("consSitNFe_v4.00.xsd", xml), "") << xml;
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"xServ\"]"), "CONSULTAR");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"chNFe\"]"), cons.chNFe);
}

// A reused builder once showed the alerts of an earlier bad build after a good one.
TEST(MensagensServico, AGoodBuildAfterABadOneHasNoAlerts) {
  TConsSitNFe sit;
  sit.Versao = "4.00";
  // A three-character key must make the first build fail, so the next build starts with alerts
  // already on the builder.
  sit.chNFe = "123";
  EXPECT_FALSE(sit.BuildXml());
  sit.chNFe = Chave("35", kCNPJ);
  EXPECT_TRUE(sit.BuildXml()) << TodosOsAlertas(sit.Gerador().ListaDeAlertas());

  TConsReciDFe reci("4.00", kAtributoNFe, "NFe");
  // nRec is still empty here, which the builder treats as a failure before the receipt is set.
  EXPECT_FALSE(reci.BuildXml());
  reci.nRec = kRecibo;
  EXPECT_TRUE(reci.BuildXml()) << TodosOsAlertas(reci.Gerador().ListaDeAlertas());

  TConsCad cad;
  cad.Versao = "2.00";
  cad.CNPJ = "11222333000100";
  // UF is unset and this CNPJ is used, so the build fails. Both are corrected before the retry.
  EXPECT_FALSE(cad.BuildXml());
  cad.UF = "SP";
  cad.CNPJ = kCNPJ;
  EXPECT_TRUE(cad.BuildXml()) << TodosOsAlertas(cad.Gerador().ListaDeAlertas());
  // The return value alone is not enough. The list itself must be empty, proving that the failed
  // build's alerts were cleared.
  EXPECT_TRUE(cad.Gerador().ListaDeAlertas().empty());
}

TEST(ConsCad, OneDocumentChosenInOrderAndValidAgainstTheSchema) {
  struct Caso {
    std::string nome;
    std::string ie, cnpj, cpf;
    std::string elemento, valor;  // the one document element written
  };
  // In these cases IE is preferred when it is set alongside a CNPJ. A punctuated CNPJ is written
  // as bare digits, and an 11-digit value in the CNPJ field is written as a CPF element.
  const std::vector<Caso> casos = {
      {"IE wins over CNPJ", "110042490114", kCNPJ, "", "IE", "110042490114"},
      {"formatted CNPJ", "", "11.222.333/0001-81", "", "CNPJ", kCNPJ},
      {"11 digits in CNPJ go as CPF", "", kCPF, "", "CPF", kCPF},
      {"CPF", "", "", kCPF, "CPF", kCPF},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TConsCad cons;
    cons.UF = "SP";
    cons.IE = c.ie;
    cons.CNPJ = c.cnpj;
    cons.CPF = c.cpf;
    cons.Versao = "2.00";
    ASSERT_TRUE(cons.BuildXml()) << TodosOsAlertas(cons.Gerador().ListaDeAlertas());
    const std::string& xml = cons.Gerador().ArquivoFormatoXML();
    EXPECT_EQ(ProblemaDeEsquema("consCad_v2.00.xsd", xml), "") << xml;
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"xServ\"]"), "CONS-CAD");
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"" + c.elemento + "\"]"), c.valor);
    // infCons has three children: xServ, the chosen document element and one more. The test
    // without a document expects two.
    EXPECT_EQ(TextoXPath(xml, "count(//*[local-name()=\"infCons\"]/*)"), "3") << xml;
  }
}

TEST(ConsCad, NoDocumentWritesNone) {
  TConsCad cons;
  cons.UF = "SP";
  cons.Versao = "2.00";
  EXPECT_TRUE(cons.BuildXml());
  // With no IE, CNPJ or CPF set, the build still succeeds and simply omits the document element.
  EXPECT_EQ(TextoXPath(cons.Gerador().ArquivoFormatoXML(), "count(//*[local-name()=\"infCons\"]/*)"), "2");
}

}  // namespace

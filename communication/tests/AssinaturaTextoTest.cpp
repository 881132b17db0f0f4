// Signing from the text: what is read from a plainly written note must be what
// libxml2 makes of it (the canonical form of infNFe and the text written back),
// anything else must go to libxml2, and the signed note must come out with the
// same bytes either way.

#include <gtest/gtest.h>

#include <string>

#include "AdulteracaoTeste.h"
#include "AssinaturaTeste.h"
#include "Clock.h"
#include "LibXml2_p.h"
#include "NotaTeste.h"
#include "XmlTextoCanonico_p.h"
#include "ZetaDFeArvoreXml.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeSchemas.h"
#include "ZetaUtilTexto.h"

namespace {

const std::string kDeclaracao = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// A note with the given content in ide and the given supplement after infNFe.
std::string Nota(const std::string& ide, const std::string& depois = "",
                 const std::string& raiz = R"(<NFe xmlns="http://www.portalfiscal.inf.br/nfe">)",
                 const std::string& inf = R"(<infNFe versao="4.00" Id="NFe35">)") {
  return kDeclaracao + raiz + inf + "<ide>" + ide + "</ide><total>1.00</total></infNFe>" + depois + "</NFe>";
}

// The same document written so that the text is not plain (a blank before the
// root's ">"), which libxml2 reads and writes back alike: the way to the
// tree's signature for the same note.
std::string NaoSimples(std::string xml) {
  const std::size_t raiz = xml.find('<', kDeclaracao.size());
  xml.insert(xml.find('>', raiz), " ");
  return xml;
}

struct Caso {
  const char* nome;
  std::string xml;
  bool simples;  // read from the text, or left to libxml2
};

std::vector<Caso> Casos() {
  const std::string ns = R"( xmlns="http://www.portalfiscal.inf.br/nfe")";
  return {
      {"plain", Nota("<cUF>35</cUF>"), true},
      {"references in content", Nota(R"(<x>a &amp; b &lt; c &gt; d &quot;e&quot; &apos;f&apos; g&#39;s "h" 'i'</x>)"),
       true},
      {"non-ASCII and tab", Nota("<x>Ação \xe2\x82\xac \xf0\x9f\x98\x80\tfim\x7f</x>"), true},
      {"attributes out of order, every escape",
       Nota(R"(<det nItem="1" b="a&gt;b>c&quot;&amp;&lt;'&#39;&apos; ç" a="">x</det>)"), true},
      {"section outside infNFe",
       Nota("<x>1</x>", "<infNFeSupl><qrCode><![CDATA[a<b&c>]]]]><![CDATA[>]]></qrCode></infNFeSupl>"), true},
      {"namespace declared on infNFe",
       Nota("<x>1</x>", "", R"(<NFe xmlns="https://exemplo.br/ns">)",
            R"(<infNFe xmlns="https://exemplo.br/ns" versao="4.00" Id="NFe35">)"),
       true},
      {"no namespace", Nota("<x>1</x>", "", "<NFe>"), true},
      {"namespace on an ancestor",
       kDeclaracao + "<enviNFe" + ns + ">" + Nota("<x>1</x>", "", "<NFe>").substr(kDeclaracao.size()) + "</enviNFe>",
       true},
      {"old signature replaced",
       Nota("<x>1</x>",
            R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo>x</SignedInfo></Signature>)"),
       true},
      {"empty-element tags", Nota(R"(<x/><det nItem="1" a="&gt;"/><y></y>)", "<z/>"), true},
      {"old signature as the writer writes it",
       Nota("<x>1</x>", R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo>)"
                        R"(<CanonicalizationMethod Algorithm="x"/></SignedInfo></Signature>)"),
       true},
      {"signature of another namespace kept", Nota("<x>1</x>", "<Signature><a>1</a></Signature>"), true},

      {"blank inside a tag", Nota("<x >1</x>"), false},
      {"blank before />", Nota("<x />"), false},
      {"single quotes", Nota("<det nItem='1'>x</det>"), false},
      {"comment", Nota("<!-- c --><x>1</x>"), false},
      {"instruction", Nota("<?pi x?><x>1</x>"), false},
      {"section inside infNFe", Nota("<x><![CDATA[a]]></x>"), false},
      {"character reference", Nota("<x>&#xE7;</x>"), false},
      {"line-break reference", Nota("<x>a&#10;b</x>"), false},
      {"line break", Nota("<x>a\nb</x>"), false},
      {"carriage return", Nota("<x>a\r\nb</x>"), false},
      {"raw > in content", Nota("<x>a > b</x>"), false},
      {"namespace declared again inside infNFe", Nota("<x" + ns + ">1</x>"), false},
      {"prefixed element", Nota(R"(<p:x xmlns:p="urn:p">1</p:x>)"), false},
      {"xml:lang", Nota(R"(<x xml:lang="pt">1</x>)"), false},
      {"tab in attribute", Nota("<det nItem=\"1\t2\">x</det>"), false},
      {"relative namespace", Nota("<x>1</x>", "", R"(<NFe xmlns="nfe">)"), false},
      {"other declaration", R"(<?xml version="1.0" encoding="utf-8"?>)" + Nota("<x>1</x>").substr(kDeclaracao.size()),
       false},
      {"xmlns after an attribute", Nota("<x>1</x>", "", R"(<NFe a="1" xmlns="http://www.portalfiscal.inf.br/nfe">)"),
       false},
      {"no infNFe", kDeclaracao + "<NFe><a>1</a></NFe>", false},
      // Not well-formed: libxml2 refuses them.
      {"mismatched tags", Nota("<x>1</y>"), false},
      {"unclosed", kDeclaracao + "<NFe><infNFe Id=\"NFe35\"><x>1</x></infNFe>", false},
      {"text after the root", Nota("<x>1</x>") + "x", false},
      {"blank after the root", Nota("<x>1</x>") + " ", false},
      {"duplicate attribute", Nota(R"(<det a="1" a="2">x</det>)"), false},
      {"unknown entity", Nota("<x>&nbsp;</x>"), false},
      {"bare ampersand", Nota("<x>a & b</x>"), false},
      {"< in attribute", Nota(R"(<det a="<">x</det>)"), false},
      {"invalid UTF-8", Nota("<x>\xc3</x>"), false},
      {"overlong UTF-8", Nota("<x>\xc0\xa0</x>"), false},
      {"surrogate", Nota("<x>\xed\xa0\x80</x>"), false},
      {"control character", Nota("<x>\x01</x>"), false},
      {"DTD", kDeclaracao + "<!DOCTYPE NFe []>" + Nota("<x>1</x>").substr(kDeclaracao.size()), false},
      {"]]> in content", Nota("<x>]]></x>"), false},
  };
}

class AssinaturaTexto : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    ConfigurarAssinaturaTeste(ssl_);
  }

  void TearDown() override { Clock::ResetNow(); }

  // Signed from the text and signed through the tree: the same bytes, and a
  // signature that checks.
  void MesmaAssinatura(const std::string& xml, const std::string& docElement, const std::string& infElement) {
    ASSERT_TRUE(xs::LerTextoAssinavel(xml, docElement, infElement));
    ASSERT_FALSE(xs::LerTextoAssinavel(NaoSimples(xml), docElement, infElement));
    const std::string assinado = ssl_.Assinar(xml, docElement, infElement);
    EXPECT_EQ(assinado, ssl_.Assinar(NaoSimples(xml), docElement, infElement));
    std::string msg;
    EXPECT_TRUE(ssl_.ValidarAssinatura(assinado, msg, infElement)) << msg;
  }

  TDFeSSL ssl_;
};

}  // namespace

TEST(TextoCanonico, ReadAsLibXml2ReadsItOrLeftToIt) {
  for (const Caso& caso : Casos()) {
    SCOPED_TRACE(caso.nome);
    const auto lido = xs::LerTextoAssinavel(caso.xml, "NFe", "infNFe");
    ASSERT_EQ(lido.has_value(), caso.simples);
    if (!lido) continue;
    const xs::DocPtr doc = xs::LerDocumento(caso.xml);
    ASSERT_TRUE(doc);
    xmlNode* inf = xs::LocalizarElemento(xmlDocGetRootElement(doc.get()), "infNFe");
    EXPECT_EQ(lido->canonico, xs::Canonizar(doc.get(), inf));
    // What libxml2 writes back, less the signature it would replace.
    std::string escrito = NormalizeLineBreaks(xs::Serializar(doc.get()), "");
    if (const std::size_t s = escrito.find("<Signature xmlns="); s != std::string::npos)
      escrito.erase(s, escrito.find("</Signature>") + 12 - s);
    EXPECT_EQ(lido->escrito, escrito);
    EXPECT_TRUE(lido->escrito.substr(lido->posicaoAssinatura).starts_with("</NFe>"));
  }
}

TEST_F(AssinaturaTexto, SameBytesAsTheTreeForEveryCase) {
  // The signed text, or the failure's message.
  const auto assinar = [&](const std::string& xml) {
    try {
      return ssl_.Assinar(xml, "NFe", "infNFe");
    } catch (const std::exception& e) {
      return std::string("falha: ") + e.what();
    }
  };
  for (const Caso& caso : Casos()) {
    SCOPED_TRACE(caso.nome);
    if (caso.simples) {
      ASSERT_NO_FATAL_FAILURE(MesmaAssinatura(caso.xml, "NFe", "infNFe"));
    }
    if (xs::LerDocumento(caso.xml)) {
      EXPECT_EQ(assinar(caso.xml), assinar(NaoSimples(caso.xml)));
    }
  }
}

TEST_F(AssinaturaTexto, ReferenceNotesEveryDigestAndSignedAgain) {
  for (const notas_referencia::TNotaReferencia& nota : notas_referencia::kNotasReferencia) {
    SCOPED_TRACE(nota.nome);
    std::string alerta;
    const std::string nfe = XmlNotaReferencia(nota, alerta);
    ASSERT_FALSE(nfe.empty()) << alerta;
    // As the note signs it: with the declaration in front.
    const std::string xml = kDeclaracao + nfe;
    ASSERT_NO_FATAL_FAILURE(MesmaAssinatura(xml, "NFe", "infNFe"));
    // Signing the signed note again replaces its signature.
    ASSERT_NO_FATAL_FAILURE(MesmaAssinatura(ssl_.Assinar(xml, "NFe", "infNFe"), "NFe", "infNFe"));
  }
  for (const TSSLDgst digest : {dgstSHA1, dgstSHA256, dgstSHA512, dgstMD5}) {
    SCOPED_TRACE(digest);
    ssl_.SetSSLDgst(digest);
    ASSERT_NO_FATAL_FAILURE(MesmaAssinatura(
        kDeclaracao + NotaTeste(50, "D'Água &amp; &quot;Cia&quot; &lt;ltda&gt; D&#39;Oeste"), "NFe", "infNFe"));
  }
  // Without a declaration the result has none either way.
  EXPECT_EQ(ssl_.Assinar(NotaTeste(2), "NFe", "infNFe"),
            ssl_.Assinar(NaoSimples(kDeclaracao + NotaTeste(2)).substr(kDeclaracao.size()), "NFe", "infNFe"));
}

// The Reference names infNFe by infNFe's own Id: not an element whose name
// starts alike, not a text inside another attribute's value. Before, the Id
// was searched in the text and xmlsec1 refused what came out.
TEST_F(AssinaturaTexto, ReferenceIsInfNFesOwnId) {
  TempDir pasta("assinatura-id");
  const std::string nota = kDeclaracao + NotaTeste(2);
  const std::string casos[] = {
      adulteracao::Trocar(nota, "<infNFe ", "<infNFeX Id=\"NFe1\"/><infNFe "),
      adulteracao::Trocar(nota, "<infNFe ", "<infNFe A=\" Id='NFe1'\" "),
      adulteracao::Trocar(nota, "<infNFe ", "<infNFe Z=\"Id='NFe1'\" "),
  };
  for (const std::string& xml : casos) {
    SCOPED_TRACE(xml.substr(0, 160));
    for (const std::string& forma : {xml, NaoSimples(xml)}) {
      const std::string assinado = ssl_.Assinar(forma, "NFe", "infNFe");
      EXPECT_NE(assinado.find(std::string("<Reference URI=\"#NFe") + kChaveTeste + "\">"), std::string::npos);
      EXPECT_TRUE(adulteracao::VerificarComXmlsec(assinado, pasta));
    }
  }
}

// The tree kept from a signature made from the text is parsed when validation
// first needs it, and judges as the tree of the other way.
TEST_F(AssinaturaTexto, KeptTreeValidatesAlike) {
  const std::string esquema = PastaSchemasPadrao() + "nfe_v4.00.xsd";
  const std::string valida = kDeclaracao + NotaTeste(3);
  std::string invalida = valida;
  invalida.replace(invalida.find("<tpAmb>2"), 8, "<tpAmb>9");
  for (const std::string& xml : {valida, invalida}) {
    std::shared_ptr<const TArvoreXml> texto, arvore;
    EXPECT_EQ(ssl_.AssinarComArvore(xml, "NFe", "infNFe", texto),
              ssl_.AssinarComArvore(NaoSimples(xml), "NFe", "infNFe", arvore));
    ASSERT_TRUE(texto && arvore);
    std::string msgTexto, msgArvore;
    EXPECT_EQ(ssl_.ValidarArvore(*texto, esquema, msgTexto), ssl_.ValidarArvore(*arvore, esquema, msgArvore));
    EXPECT_EQ(msgTexto, msgArvore);
    EXPECT_EQ(texto->Canonico(), arvore->Canonico());
  }
}

// The canonical form of an element cut out of its parent's canonical form must
// be byte for byte what libxml2 makes of the element itself, or not be offered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibXml2_p.h"

namespace {

// One case is one document, named in failure messages by nome; the test reads its first NFe and
// that element's first infNFe.
struct Caso {
  std::string nome;
  std::string xml;
  bool recorta;  // whether the cut may be taken
};

// Searches only direct children and returns the first element whose name, as xs::Nome gives it,
// equals nome, or nullptr. Text, comments and processing instructions are skipped.
xmlNode* PrimeiroElemento(xmlNode* pai, std::string_view nome) {
  for (xmlNode* no = pai->children; no; no = no->next)
    if (no->type == XML_ELEMENT_NODE && xs::Nome(no) == nome) return no;
  return nullptr;
}

// For each case, whether CanonicoDoFilho offers a cut must match recorta, and any cut it offers
// must equal Canonizar of infNFe alone. The refused cases have a processing instruction inside or
// before infNFe, a declaration on infNFe itself, an inherited xml:lang, or another element before
// it.
TEST(CanonicoDoFilho, IgualAoDoProprioElementoOuRecusado) {
  const std::string ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  const std::vector<Caso> casos = {
      {"nota simples", "<NFe " + ns + "><infNFe versao=\"4.00\" Id=\"NFe1\"><a>1 &amp; 2 &lt; 3</a></infNFe></NFe>", true},
      {"espaços, comentário e prefixo antes", "<NFe " + ns + " xmlns:z=\"urn:z\" b=\"1\">\n <!-- x -->\n<infNFe Id=\"N\"><z:a/></infNFe><S/></NFe>", true},
      {"atributo com a marca de fecho", "<NFe " + ns + "><infNFe Id=\"&lt;/infNFe>\"><a t=\"&quot;\">x</a></infNFe></NFe>", true},
      {"texto com quebras e CR", "<NFe " + ns + "><infNFe Id=\"N\"><a>x&#13;\ny</a><![CDATA[</infNFe>]]></infNFe></NFe>", true},
      {"nota processada", "<nfeProc " + ns + " versao=\"4.00\"><NFe " + ns + "><infNFe Id=\"N\"><a>1</a></infNFe></NFe></nfeProc>", true},
      {"instrução dentro", "<NFe " + ns + "><infNFe Id=\"N\"><?pi </infNFe>?><a>1</a></infNFe></NFe>", false},
      {"instrução antes", "<NFe " + ns + "><?pi <infNFe Id=\"F\">?><infNFe Id=\"N\"><a>1</a></infNFe></NFe>", false},
      {"declaração própria", "<NFe " + ns + "><infNFe xmlns:q=\"urn:q\" Id=\"N\"><a>1</a></infNFe></NFe>", false},
      {"xml:lang herdado", "<NFe " + ns + " xml:lang=\"pt\"><infNFe Id=\"N\"><a>1</a></infNFe></NFe>", false},
      {"outro elemento antes", "<NFe " + ns + "><x/><infNFe Id=\"N\"><a>1</a></infNFe></NFe>", false},
  };
  for (const Caso& c : casos) {
    const xs::DocPtr doc = xs::LerDocumento(c.xml);
    ASSERT_TRUE(doc) << c.nome;
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    // In "nota processada" the root is nfeProc, so NFe is looked up among its children.
    xmlNode* nfe = xs::Nome(raiz) == "NFe" ? raiz : PrimeiroElemento(raiz, "NFe");
    xmlNode* inf = PrimeiroElemento(nfe, "infNFe");
    ASSERT_TRUE(inf) << c.nome;
    // The cut is taken from the parent's canonical text, built here by Canonizar on nfe, and both
    // nodes are passed with it.
    const std::optional<std::string> cortado = xs::CanonicoDoFilho(xs::Canonizar(doc.get(), nfe), nfe, inf);
    EXPECT_EQ(cortado.has_value(), c.recorta) << c.nome;
    if (cortado) {
      // The reference is the canonical form of inf made from the same parsed document.
      EXPECT_EQ(*cortado, xs::Canonizar(doc.get(), inf)) << c.nome;
    }
  }
}

}  // namespace

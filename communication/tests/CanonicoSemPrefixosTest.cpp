// The program's canonical writer must give libxml2's C14N byte for byte, or
// decline and leave the element to it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CanonicoSemPrefixos_p.h"
#include "LibXml2_p.h"

namespace {

constexpr std::string_view kNs = "http://www.portalfiscal.inf.br/nfe";
constexpr std::string_view kDsig = "http://www.w3.org/2000/09/xmldsig#";

// Depth-first over no and its following siblings, so a call on the root searches the whole
// document. It returns the first element whose xs::Nome matches.
xmlNode* Achar(xmlNode* no, std::string_view nome) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (xs::Nome(no) == nome) return no;
    if (xmlNode* achado = Achar(no->children, nome)) return achado;
  }
  return nullptr;
}

struct Escrito {
  bool aceito;
  std::string texto;
};

// Gathers the parts the writer emits, with aceito set to whether it accepted the apex.
Escrito Escrever(const xmlNode* apice) {
  Escrito e{false, {}};
  e.aceito = xs::CanonizarSemPrefixos(apice, [&](std::string_view parte) { e.texto.append(parte); });
  return e;
}

// Content a field may hold, as written in the source.
const std::vector<std::string> kTextos = {
    "1.00", " \n\t ", "a&amp;b&lt;c&gt;d", "x>y", "&#13;&#10;&#9;", "\r\n", "&#x20AC; ç ã", "<![CDATA[a<b&c>]]>",
    "<!-- nota -->", "<?pi dados?>", "<?pi?>", "<?pi   &amp; ?>", "&quot;'", "",
};

// Attribute values, as written in the source (double quotes around them).
const std::vector<std::string> kValores = {
    "4.00", "a\tb\nc\r\nd", "&#9;&#10;&#13;", "&lt;&amp;&gt;>", "'", "&quot;", "", " espaços  ",
};

// Shuffled and cut to 0–3 names for each element, so the source order of attributes seldom matches
// the canonical order.
const std::vector<std::string> kNomesAtributo = {"versao", "Id", "b", "a", "Z", "nItem", "dhEmi"};

// Builds one element named e0 to e4. It has an xmlns one time in four, and each of its attributes
// is preceded by a space or a line break. A third of the start tags get a blank before ">". Below
// depth 0, two times in three it gets 1–3 children, each after a text.
std::string Elemento(std::mt19937& sorte, int profundidade) {
  const std::string nome = "e" + std::to_string(sorte() % 5);
  std::string s = "<" + nome;
  // Redeclared as it was, or another default namespace (the signature's).
  if (sorte() % 4 == 0) s += " xmlns=\"" + std::string(sorte() % 3 ? kNs : kDsig) + "\"";
  std::vector<std::string> nomes = kNomesAtributo;
  std::shuffle(nomes.begin(), nomes.end(), sorte);
  nomes.resize(static_cast<std::size_t>(sorte() % 4));
  for (const std::string& a : nomes) s += (sorte() % 2 ? "\n " : " ") + a + "=\"" + kValores[sorte() % kValores.size()] + "\"";
  s += sorte() % 3 ? ">" : " >";
  if (profundidade > 0 && sorte() % 3 != 0) {
    const auto filhos = 1 + sorte() % 3;
    for (decltype(sorte()) i = 0; i < filhos; ++i) {
      s += kTextos[sorte() % kTextos.size()];
      s += Elemento(sorte, profundidade - 1);
    }
  }
  s += kTextos[sorte() % kTextos.size()];
  // Turned into an empty-element tag only when nothing followed the start tag: no child and an
  // empty last text. " >" becomes " />".
  if (sorte() % 5 == 0 && s.back() == '>' && s.find('<', 1) == std::string::npos) return s.substr(0, s.size() - 1) + "/>";
  return s + "</" + nome + ">";
}

// A note around the generated content, in the shapes loading takes.
std::string Nota(std::mt19937& sorte) {
  const std::string ns = "xmlns=\"" + std::string(kNs) + "\"";
  std::string inf = "<infNFe versao=\"4.00\" Id=\"NFe1\"" + std::string(sorte() % 3 ? "" : " " + ns) + ">";
  // i starts at 0 with the generator's result type. The multiplication still draws one number from
  // the seeded sequence.
  for (auto i = 0 * sorte(), n = 1 + sorte() % 4; i < n; ++i) inf += Elemento(sorte, 3);
  inf += "</infNFe>";
  const std::string antes = sorte() % 2 ? "<!-- antes -->\n" : "";
  const std::string nfe = "<NFe" + std::string(sorte() % 2 ? " " + ns : "") + ">" + inf +
                          "<Signature xmlns=\"" + std::string(kDsig) + "\">\n<SignedInfo>" + Elemento(sorte, 1) +
                          "</SignedInfo></Signature></NFe>";
  if (sorte() % 2) return antes + "<nfeProc versao=\"4.00\" " + ns + ">" + nfe + "<protNFe/></nfeProc>";
  // Drops the generated NFe start tag and writes one that always declares the namespace, so either
  // shape has it in scope.
  return antes + "<NFe " + ns + ">" + nfe.substr(nfe.find('>') + 1);
}

// Every element of the note as an apex: infNFe, the NFe, the root, the
// signature's SignedInfo.
TEST(CanonizarSemPrefixos, IgualAoC14NDaLibXml2) {
  // A fixed seed makes the 400 notes the same on every run.
  std::mt19937 sorte(20261214);
  for (int i = 0; i < 400; ++i) {
    const std::string xml = Nota(sorte);
    const xs::DocPtr doc = xs::LerDocumento(xml);
    ASSERT_TRUE(doc) << xml;
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    for (xmlNode* apice : {Achar(raiz, "infNFe"), Achar(raiz, "NFe"), raiz, Achar(raiz, "SignedInfo")}) {
      ASSERT_TRUE(apice) << xml;
      const Escrito e = Escrever(apice);
      // The generator makes no prefixes, no xmlns="" and no xml: attributes, so every apex must be
      // accepted.
      ASSERT_TRUE(e.aceito) << xml;
      EXPECT_EQ(e.texto, xs::Canonizar(doc.get(), apice)) << xs::Nome(apice) << "\n" << xml;
    }
  }
}

TEST(CanonizarSemPrefixos, SemEspacoDeNomes) {
  // No namespace anywhere, with attributes out of order, checked against libxml2's output.
  const xs::DocPtr doc = xs::LerDocumento("<NFe><infNFe b=\"2\" a=\"1\"><x>1</x><y/></infNFe></NFe>");
  xmlNode* inf = Achar(xmlDocGetRootElement(doc.get()), "infNFe");
  const Escrito e = Escrever(inf);
  ASSERT_TRUE(e.aceito);
  EXPECT_EQ(e.texto, xs::Canonizar(doc.get(), inf));
}

// A prefix declared anywhere in scope, the default namespace undone, or an
// inherited xml: attribute: left to libxml2.
TEST(CanonizarSemPrefixos, RecusaOQueNaoEscreve) {
  const std::string ns = "xmlns=\"" + std::string(kNs) + "\"";
  // In order: a prefix declared on an ancestor, on infNFe, and on a descendant; the default
  // namespace undone; xml:lang inherited; xml:lang on infNFe; a prefixed element.
  const std::vector<std::string> casos = {
      "<NFe " + ns + " xmlns:q=\"urn:q\"><infNFe Id=\"N\"><a>1</a></infNFe></NFe>",
      "<NFe " + ns + "><infNFe xmlns:q=\"urn:q\" Id=\"N\"><a>1</a></infNFe></NFe>",
      "<NFe " + ns + "><infNFe Id=\"N\"><a xmlns:q=\"urn:q\">1</a></infNFe></NFe>",
      "<NFe " + ns + "><infNFe Id=\"N\"><a xmlns=\"\">1</a></infNFe></NFe>",
      "<NFe " + ns + " xml:lang=\"pt\"><infNFe Id=\"N\"><a>1</a></infNFe></NFe>",
      "<NFe " + ns + "><infNFe Id=\"N\" xml:lang=\"pt\"><a>1</a></infNFe></NFe>",
      "<NFe " + ns + " xmlns:q=\"urn:q\"><infNFe Id=\"N\"><q:a>1</q:a></infNFe></NFe>",
  };
  for (const std::string& xml : casos) {
    const xs::DocPtr doc = xs::LerDocumento(xml);
    ASSERT_TRUE(doc) << xml;
    // Each case must parse, and the writer must decline it.
    EXPECT_FALSE(Escrever(Achar(xmlDocGetRootElement(doc.get()), "infNFe")).aceito) << xml;
  }
}

}  // namespace

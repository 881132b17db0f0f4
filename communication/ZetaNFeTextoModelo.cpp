#include "ZetaNFeTextoModelo_p.h"

#include <array>

#include "Utf8.h"
#include "ZetaNFeException.h"
#include "pcnConstantesNFe.h"
#include "pcnLeiauteNFe.h"

namespace {

using xs::Href;
using xs::SoBrancos;
using xs::Texto;

std::string Tag(std::string_view nome) { return "<" + std::string(nome) + ">"; }

// Every character that could read as markup, in content and in values alike;
// in a value the blanks too, which a parser would otherwise fold. Empty: kept.
constexpr xs::TabelaEscapes Trocas(bool atributo) {
  xs::TabelaEscapes t{};
  t['&'] = "&amp;";
  t['<'] = "&lt;";
  t['>'] = "&gt;";
  t['"'] = "&quot;";
  t['\r'] = "&#xD;";
  if (atributo) {
    t['\t'] = "&#x9;";
    t['\n'] = "&#xA;";
  }
  return t;
}

constexpr auto kTrocasTexto = Trocas(false);
constexpr auto kTrocasAtributo = Trocas(true);

void Escapar(std::string& saida, std::string_view valor, bool atributo) {
  xs::AnexarEscapado(saida, valor, atributo ? kTrocasAtributo : kTrocasTexto);
}

// The start tag: the local name, the namespace declared where it changes to
// another than the NF-e's (the signature's), the attributes as parsed.
void Abertura(std::string& saida, const xmlNode* no) {
  saida += '<';
  saida.append(Texto(no->name));
  const std::string_view ns = Href(no);
  if (!ns.empty() && ns != kNamespaceNFe &&
      (!no->parent || no->parent->type != XML_ELEMENT_NODE || Href(no->parent) != ns)) {
    saida.append(" xmlns=\"");
    Escapar(saida, ns, true);
    saida += '"';
  }
  for (const xmlAttr* a = no->properties; a; a = a->next) {
    saida += ' ';
    saida.append(Texto(a->name));
    saida.append("=\"");
    for (const xmlNode* v = a->children; v; v = v->next) Escapar(saida, Texto(v->content), true);
    saida += '"';
  }
  saida += '>';
}

void Fechamento(std::string& saida, const xmlNode* no) { saida.append("</").append(Texto(no->name)) += '>'; }

struct Conteudo {
  bool grupo = false;  // holds elements; then blanks between them are not written
  bool texto = false;  // holds text that is not blank
};

Conteudo ConteudoDe(const xmlNode* no) {
  Conteudo c;
  for (const xmlNode* filho = no->children; filho; filho = filho->next) {
    if (filho->type == XML_ELEMENT_NODE) c.grupo = true;
    if ((filho->type == XML_TEXT_NODE || filho->type == XML_CDATA_SECTION_NODE) && !SoBrancos(filho)) c.texto = true;
  }
  return c;
}

// Text beside elements: a field cut in two, or a group with a stray value.
void ConferirMisto(const xmlNode* no, Conteudo c) {
  if (c.grupo && c.texto) RecusarConteudoNFe("texto solto em " + Tag(Texto(no->name)));
}

// An element outside infNFe, whose places the caller's table checked.
void Escrever(std::string& saida, const xmlNode* no) {
  Abertura(saida, no);
  const Conteudo conteudo = ConteudoDe(no);
  ConferirMisto(no, conteudo);
  for (const xmlNode* filho = no->children; filho; filho = filho->next) {
    if (filho->type == XML_ELEMENT_NODE)
      Escrever(saida, filho);
    else if (!conteudo.grupo && (filho->type == XML_TEXT_NODE || filho->type == XML_CDATA_SECTION_NODE))
      Escapar(saida, Texto(filho->content), false);
  }
  Fechamento(saida, no);
}

// The element's attributes as parsed, each as its layout types it.
void ConferirAtributos(const xmlNode* no, TConferenciaLeiauteNFe& leiaute) {
  for (const xmlAttr* a = no->properties; a; a = a->next) {
    std::string partes;
    const std::string_view valor = a->children && !a->children->next ? Texto(a->children->content) : [&] {
      for (const xmlNode* v = a->children; v; v = v->next) partes.append(Texto(v->content));
      return std::string_view(partes);
    }();
    if (std::string falha = leiaute.Atributo(Texto(a->name), valor); !falha.empty()) RecusarConteudoNFe(falha);
  }
}

// infNFe's children, each where its layout lets it stand.
void EscreverConferido(std::string& saida, const xmlNode* no, std::string_view ns, TConferenciaLeiauteNFe& leiaute) {
  if (no->properties) ConferirAtributos(no, leiaute);
  Abertura(saida, no);
  // Text is written as met, in one pass; the first element makes this a group,
  // whose blanks are not written, so what was is taken back.
  const std::size_t inicio = saida.size();
  bool grupo = false;
  for (const xmlNode* filho = no->children; filho; filho = filho->next) {
    switch (filho->type) {
      case XML_ELEMENT_NODE: {
        if (!grupo) saida.resize(inicio);
        grupo = true;
        const std::string_view nome = Texto(filho->name);
        if (const std::string_view proprio = Href(filho); proprio.data() != ns.data() && proprio != ns)
          RecusarConteudoNFe("elemento " + Tag(nome) + " fora do espaço de nomes da NF-e em " + Tag(Texto(no->name)));
        if (std::string falha = leiaute.Abrir(nome); !falha.empty()) RecusarConteudoNFe(falha);
        if (leiaute.Ignorar()) break;
        EscreverConferido(saida, filho, ns, leiaute);
        if (std::string falha = leiaute.Fechar(); !falha.empty()) RecusarConteudoNFe(falha);
        break;
      }
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (!grupo) Escapar(saida, Texto(filho->content), false);
        break;
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        break;
      default:
        RecusarConteudoNFe("nó inesperado em " + Tag(Texto(no->name)));
    }
  }
  // After its elements, so a field holding one is refused for that.
  if (grupo) ConferirMisto(no, ConteudoDe(no));
  // A field's text as written anew, which is what the model reader reads.
  else if (std::string falha = leiaute.Valor(std::string_view(saida).substr(inicio)); !falha.empty())
    RecusarConteudoNFe(falha);
  Fechamento(saida, no);
}

void EscreverInfNFe(std::string& saida, const xmlNode* infNFe, std::string_view ns) {
  const xs::XmlCharPtr atributo(xmlGetNoNsProp(infNFe, reinterpret_cast<const xmlChar*>("versao")));
  const std::string versao(Texto(atributo.get()));
  // Without a version no layout says what may be read: the reader gets the
  // attributes alone and says what is missing.
  if (versao.empty()) {
    Abertura(saida, infNFe);
    Fechamento(saida, infNFe);
    return;
  }
  const std::optional<TVersaoLeiauteNFe> leiaute = VersaoLeiauteNFe(utf8::Trim(versao));
  if (!leiaute)
    RecusarConteudoNFe("leiaute da NF-e na versão \"" + versao +
                       "\" não suportado (são lidas as versões 2.00, 3.10 e 4.00)");
  TConferenciaLeiauteNFe conferencia(*leiaute);
  if (std::string falha = conferencia.Abrir("infNFe"); !falha.empty()) RecusarConteudoNFe(falha);
  EscreverConferido(saida, infNFe, ns, conferencia);
  if (std::string falha = conferencia.Fechar(); !falha.empty()) RecusarConteudoNFe(falha);
}

// The reader takes the protocol's receipt date for a date and time, in the
// form of the note's own layout (a note without a version is judged by the
// newest one).
void ConferirDataDoProtocolo(xmlNode* protNFe, const xmlNode* infNFe) {
  const std::string_view ns = Href(protNFe);
  const xmlNode* data = xs::FilhoElemento(xs::FilhoElemento(protNFe, "infProt", ns), "dhRecbto", ns);
  if (!data) return;
  const TVersaoLeiauteNFe leiaute =
      VersaoLeiauteNFe(utf8::Trim(xs::Atributo(infNFe, "versao"))).value_or(TVersaoLeiauteNFe::v400);
  if (std::string falha = ConferirDataRecebimento(xs::Conteudo(data), leiaute); !falha.empty())
    RecusarConteudoNFe(falha);
}

}  // namespace

void RecusarConteudoNFe(const std::string& motivo) {
  throw EZetaNFeException("Conteúdo não aceito na NF-e: " + motivo);
}

std::string TextoDoModelo(const TElementosDaNota& nota, std::size_t previsto) {
  std::string saida;
  saida.reserve(previsto);
  if (nota.proc) Abertura(saida, nota.proc);
  Abertura(saida, nota.nfe);
  for (const xmlNode* filho = nota.nfe->children; filho; filho = filho->next) {
    if (filho == nota.infNFe)
      EscreverInfNFe(saida, filho, Href(filho));
    else if (filho->type == XML_ELEMENT_NODE)
      Escrever(saida, filho);
  }
  Fechamento(saida, nota.nfe);
  if (nota.protNFe) {
    ConferirDataDoProtocolo(nota.protNFe, nota.infNFe);
    Escrever(saida, nota.protNFe);
  }
  if (nota.proc) Fechamento(saida, nota.proc);
  return saida;
}

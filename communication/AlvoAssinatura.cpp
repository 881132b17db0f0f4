/*
 * Prepares what an XML signature needs from a libxml2 tree: the document element, and the element
 * to sign, matched by local name and by the document element's namespace. It also checks that
 * element's Id attribute is a name a Reference can point at and that no other element repeats it.
 * DocumentoUtf8 converts the text to UTF-8 before it is parsed. IdDoPrimeiroElemento finds the
 * same Id by streaming only the start of the raw text, without building a tree. IncluirModelo
 * grafts parsed template nodes into the tree, and the last two functions strip breaks from base64
 * and from text nodes.
 */
#include "AlvoAssinatura_p.h"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "PrologoXml_p.h"
#include "Utf8.h"
#include "ZetaDFeException.h"
#include "ZetaUtilXml.h"

namespace xs {

namespace {

// The pointer points into s, so it is valid only while that string lives. At the call with NomeId,
// the temporary lasts to the end of the full expression.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// Any prefix is dropped; the namespace comes from the document element instead. For example, "
// nfe:infNFe" trims to "nfe:infNFe" and returns "infNFe", and a name without a colon comes back
// whole after trimming.
std::string_view ParteLocal(std::string_view nome) {
  nome = utf8::Trim(nome);
  const std::size_t doisPontos = nome.find(':');
  return doisPontos == std::string_view::npos ? nome : nome.substr(doisPontos + 1);
}

std::string NomeId(std::string_view idAttr) { return idAttr.empty() ? std::string("Id") : std::string(idAttr); }

// In document order from `no` (itself included): the first element of that
// local name in that namespace (none: without namespace).
xmlNode* Primeiro(xmlNode* no, std::string_view nome, std::string_view espaco) {
  // Non-element nodes end this branch of the search, so text and comments never match.
  if (!no || no->type != XML_ELEMENT_NODE) return nullptr;
  if (Texto(no->name) == nome && Href(no) == espaco) return no;
  for (xmlNode* filho = no->children; filho; filho = filho->next)
    if (xmlNode* achado = Primeiro(filho, nome, espaco)) return achado;
  return nullptr;
}

// This walks `no`, its following siblings and all of their subtrees. It skips only `alvo` itself,
// so an element inside `alvo` with the same Id still counts as another.
bool OutroComId(const xmlNode* no, const xmlNode* alvo, const std::string& atributo, const std::string& id) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (no != alvo && xs::Atributo(no, atributo) == id) return true;
    if (OutroComId(no->children, alvo, atributo, id)) return true;
  }
  return false;
}

}  // namespace

bool IdReferenciavel(std::string_view id) {
  const auto letra = [](char c) {
    // Bytes from 0x80 up count as letters, so UTF-8 names pass without being decoded. For example,
    // "NFe35" passes, while "1abc", "a:b" and "a b" all fail.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  };
  if (id.empty() || !letra(id[0])) return false;
  return std::all_of(id.begin(), id.end(),
                     [&](char c) { return letra(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; });
}

namespace {

xmlNode* ElementoDoDocumento(xmlDoc* doc, std::string_view docElement) {
  xmlNode* raiz = xmlDocGetRootElement(doc);
  const std::string_view local = ParteLocal(docElement);
  // An empty docElement, or a document with no root, returns the root as it is.
  return local.empty() || !raiz ? raiz : xs::LocalizarElemento(raiz, local);
}

}  // namespace

std::string DocumentoUtf8(std::string xml) {
  if (DeclaresUtf8(xml)) return xml;
  const std::string codificacao = CodificacaoDeclarada(xml);
  // Only these declared names are converted. No declaration, or "utf-8", keeps the bytes unchanged
  // and only replaces the declaration.
  if (codificacao == "iso-8859-1")
    xml = utf8::FromLatin1(xml);
  else if (codificacao == "windows-1252")
    xml = utf8::FromCp1252(xml);
  else if (!codificacao.empty() && codificacao != "utf-8")
    throw EZetaDFeException("Codificação do XML não suportada: " + codificacao +
                            " (use UTF-8, ISO-8859-1 ou Windows-1252)");
  RemoverDeclaracaoXml(xml);
  // The new UTF-8 declaration is put in front, so the declared encoding matches the converted
  // bytes.
  return std::string(kDeclaracaoXmlUtf8) + xml;
}

xmlNode* ElementoAssinavel(xmlDoc* doc, std::string_view docElement, std::string_view infElement) {
  xmlNode* documento = ElementoDoDocumento(doc, docElement);
  const std::string_view local = ParteLocal(infElement);
  return documento && !local.empty() ? Primeiro(documento, local, Href(documento)) : nullptr;
}

Alvo LocalizarAlvo(xmlDoc* doc, std::string_view docElement, std::string_view infElement, std::string_view idAttr) {
  Alvo alvo;
  alvo.documento = ElementoDoDocumento(doc, docElement);
  if (!alvo.documento) throw EZetaDFeException("Nenhum elemento encontrado");
  // Without infElement, elemento stays null and id stays empty, so the whole document is the
  // signed target.
  if (ParteLocal(infElement).empty()) return alvo;
  alvo.elemento = Primeiro(alvo.documento, ParteLocal(infElement), Href(alvo.documento));
  if (!alvo.elemento) throw EZetaDFeException("Erro: Falha ao localizar o nó de Assinatura");
  const std::string atributo = NomeId(idAttr);
  const std::string nome(ParteLocal(infElement));
  // A verifier that reads attributes by name alone could take that one.
  for (const xmlAttr* a = alvo.elemento->properties; a; a = a->next)
    if (a->ns && Texto(a->name) == atributo)
      throw EZetaDFeException("O elemento " + nome + " tem outro atributo " + atributo + ", de prefixo " +
                              std::string(Texto(a->ns->prefix)));
  alvo.id = xs::Atributo(alvo.elemento, atributo);
  // An empty Id is allowed here; it means the Reference uses URI "".
  if (!alvo.id.empty() && !IdReferenciavel(alvo.id))
    throw EZetaDFeException("O Id \"" + alvo.id + "\" de " + nome + " não pode ser a referência da assinatura");
  // The search starts at the root rather than at documento, so a repeat anywhere in the document
  // counts.
  if (!alvo.id.empty() && OutroComId(xmlDocGetRootElement(doc), alvo.elemento, atributo, alvo.id))
    throw EZetaDFeException("O Id \"" + alvo.id + "\" de " + nome + " não é único no documento");
  return alvo;
}

std::optional<std::string> IdDoPrimeiroElemento(std::string_view xml, std::string_view docElement,
                                                std::string_view infElement, std::string_view idAttr) {
  const std::string_view docLocal = ParteLocal(docElement);
  const std::string_view infLocal = ParteLocal(infElement);
  // A DTD would be read whole before the first element: the tree's way refuses it.
  if (infLocal.empty() || xml.size() > static_cast<std::size_t>(INT_MAX) || !RecusaDoPrologo(xml).empty())
    return std::nullopt;
  xs::Preparar();
  const xs::CapturaErros silencio;
  // The reader parses as it goes: only the start of a note is read.
  const TextReaderPtr leitor(
      xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
  if (!leitor) return std::nullopt;
  int profundidadeDoc = -1;
  std::string espacoDoc;
  while (xmlTextReaderRead(leitor.get()) == 1) {
    if (xmlTextReaderNodeType(leitor.get()) != XML_READER_TYPE_ELEMENT) continue;
    const int profundidade = xmlTextReaderDepth(leitor.get());
    const std::string_view nome = Texto(xmlTextReaderConstLocalName(leitor.get()));
    const std::string_view espaco = Texto(xmlTextReaderConstNamespaceUri(leitor.get()));
    // The first element with docElement's local name, or the very first element when docElement is
    // empty, becomes the document element. It can also be the element sought, just as Primeiro
    // includes itself.
    if (profundidadeDoc < 0 && (docLocal.empty() || nome == docLocal)) {
      profundidadeDoc = profundidade;
      espacoDoc = espaco;
    } else if (profundidadeDoc >= 0 && profundidade <= profundidadeDoc) {
      return std::nullopt;  // docElement ended before the element to sign
    }
    if (nome != infLocal) continue;
    // The search stops at the first element of that name. If that element lies outside docElement
    // or in another namespace, the answer is nullopt; the reader does not look further.
    if (profundidadeDoc < 0 || espaco != espacoDoc) return std::nullopt;
    const xs::XmlCharPtr id(xmlTextReaderGetAttribute(leitor.get(), X(NomeId(idAttr))));
    return std::string(Texto(id.get()));
  }
  return std::nullopt;
}

xmlNode* IncluirModelo(xmlDoc* doc, xmlNode* pai, const std::string& modelo) {
  // Wrapping the template in one root lets it hold several top-level nodes and still parse as a
  // single document.
  const xs::DocPtr temporario = xs::LerDocumento("<a>" + modelo + "</a>");
  xmlNode* raizModelo = temporario ? xmlDocGetRootElement(temporario.get()) : nullptr;
  if (!raizModelo) throw EZetaDFeException("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  if (!pai) throw EZetaDFeException("Nenhum elemento encontrado");
  xmlNode* primeiro = nullptr;
  for (xmlNode* no = raizModelo->children; no; no = no->next) {
    // This is a deep copy into `doc`, so the new nodes belong to the destination document. The
    // temporary document is freed on return.
    xmlNode* copia = xmlDocCopyNode(no, doc, 1);
    if (!copia || !xmlAddChild(pai, copia)) {
      // Only the failed copy is freed; the nodes appended before it stay in `pai`.
      xmlFreeNode(copia);
      throw EZetaDFeException("Erro ao selecionar os elementos do XML.");
    }
    // This can be a text node if the template starts with text, and the result is null for an
    // empty template.
    if (!primeiro) primeiro = copia;
  }
  return primeiro;
}

std::string SemBrancos(std::string texto) {
  // Only these four ASCII whitespace characters are removed; other bytes are kept.
  std::erase_if(texto, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  return texto;
}

void RemoverQuebrasDeLinha(xmlNode* no) {
  for (; no; no = no->next) {
    switch (no->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        // This cheap scan skips copying any node that has no break in it.
        if (no->content && std::strpbrk(reinterpret_cast<const char*>(no->content), "\r\n")) {
          std::string texto(reinterpret_cast<const char*>(no->content));
          if (std::erase_if(texto, [](char c) { return c == '\r' || c == '\n'; }) > 0) xmlNodeSetContent(no, X(texto));
        }
        break;
      case XML_ELEMENT_NODE:
        // Recursion goes into element children only, so attribute values keep their breaks.
        RemoverQuebrasDeLinha(no->children);
        break;
      default:
        break;
    }
  }
}

}  // namespace xs

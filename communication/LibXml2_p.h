#pragma once
// What the XML signer needs of libxml2, with an owner for each of its objects.
// Documents are parsed without substituting entities, without loading any DTD
// or external entity and without the network; the entity loader of the
// process refuses network addresses (schemas include local files only).

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xs {

struct Free {
  void operator()(xmlDoc* p) const noexcept { xmlFreeDoc(p); }
  void operator()(xmlBuffer* p) const noexcept { xmlBufferFree(p); }
  void operator()(xmlSchemaParserCtxt* p) const noexcept { xmlSchemaFreeParserCtxt(p); }
  void operator()(xmlSchema* p) const noexcept { xmlSchemaFree(p); }
  void operator()(xmlSchemaValidCtxt* p) const noexcept { xmlSchemaFreeValidCtxt(p); }
  void operator()(xmlChar* p) const noexcept { xmlFree(p); }
  void operator()(xmlNode* p) const noexcept { xmlFreeNode(p); }
  void operator()(xmlTextReader* p) const noexcept { xmlFreeTextReader(p); }
};

using DocPtr = std::unique_ptr<xmlDoc, Free>;
using BufferPtr = std::unique_ptr<xmlBuffer, Free>;
using SchemaParserCtxtPtr = std::unique_ptr<xmlSchemaParserCtxt, Free>;
using SchemaValidCtxtPtr = std::unique_ptr<xmlSchemaValidCtxt, Free>;
using XmlCharPtr = std::unique_ptr<xmlChar, Free>;
using NodePtr = std::unique_ptr<xmlNode, Free>;
using TextReaderPtr = std::unique_ptr<xmlTextReader, Free>;

// libxml2's text (null: empty) as a view.
inline std::string_view Texto(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}
// The node's namespace; empty when it has none.
inline std::string_view Href(const xmlNode* no) { return no->ns ? Texto(no->ns->href) : std::string_view(); }
// A text node holding blanks only.
bool SoBrancos(const xmlNode* no);

// Once per process: the library and its entity loader.
void Preparar();

// The last error libxml2 reported on this thread while the object lived; libxml2's
// own printing to the standard error is silenced meanwhile.
class CapturaErros {
 public:
  CapturaErros();
  ~CapturaErros();
  CapturaErros(const CapturaErros&) = delete;
  CapturaErros& operator=(const CapturaErros&) = delete;

  bool Houve() const { return houve_; }
  int Codigo() const { return codigo_; }
  // libxml2 ran out of memory at some point (XML_ERR_NO_MEMORY), whatever it
  // reported after.
  bool SemMemoria() const { return semMemoria_; }
  int Linha() const { return linha_; }
  // A reading (well-formedness) error was among them.
  bool FalhaLeitura() const { return falhaLeitura_; }
  const std::string& Mensagem() const { return mensagem_; }
  // The first error's message: the cause, where later ones follow from it.
  const std::string& PrimeiraMensagem() const { return primeiraMensagem_; }
  // The handler for validation contexts.
  static void Registrar(void* captura, xmlError* erro);

 private:
  bool houve_ = false;
  bool falhaLeitura_ = false;
  bool semMemoria_ = false;
  int codigo_ = 0;
  int linha_ = 0;
  std::string mensagem_;
  std::string primeiraMensagem_;
  xmlStructuredErrorFunc anterior_;
  void* anteriorDados_;
};

// The reason the readers below give when libxml2 ran out of memory: no
// judgement on the text.
inline constexpr std::string_view kSemMemoria = "memória insuficiente para ler o documento";
// Why libxml2 did not read a text, in Portuguese: out of memory (kSemMemoria),
// one of its own limits (depth, length of a name or of an attribute's value),
// else its last error with the line ("documento mal formado" when it gave none).
std::string MotivoDaRecusa(const CapturaErros& captura);

// Null when the text is not well-formed or carries a DTD, which is found in
// the prolog's bytes and never parsed (entities beyond the predefined ones are
// then undeclared, so a reference to one fails too). The reason is in
// Portuguese.
DocPtr LerDocumento(std::string_view xml);
// The same, with the reason (MotivoDaRecusa) in `erro` when null.
DocPtr LerDocumento(std::string_view xml, std::string& erro);
// The text as the layout's signature verifier reads it: a DTD is cut out
// from the bytes (see PrologoXml_p.h) without a parser reading it, nothing it
// declares used (no entity replaced, no default
// attribute filled in, no ID, no attribute type, no external subset
// fetched); the document after it is read as if it had none, so a reference
// to an entity the DTD declares leaves the text unread. `padroes` gets the
// attributes the DTD gives a default value ("atributo a=\"v\" em <e>"),
// which a reader that uses it would add. Null, with the reason in `erro`,
// when not well-formed, when the DTD is not or declares through parameter
// entities, or when the text's encoding is not read byte for byte. Only for
// judging the signature of a text no reader takes.
DocPtr LerDocumentoComoEscrito(std::string_view xml, std::string& erro, std::vector<std::string>& padroes);
class LinhaDaArvore;
// Frees a tree: a big one on the thread that parsed it (see
// LerDocumentoSoLeitura), any other here.
struct LiberarArvore {
  std::shared_ptr<LinhaDaArvore> linha;
  void operator()(xmlDoc* p) const noexcept;
};
using ArvorePtr = std::unique_ptr<xmlDoc, LiberarArvore>;
// The same for a tree that is only read, never changed: short texts kept
// inside their nodes, which saves much of a big document's memory. A big
// text is parsed on a thread of its own, which frees the tree when it is let
// go and then has malloc merge the freed nodes at once: millions of small
// blocks left in the allocator's fast bins would otherwise all be merged by
// the next large allocation of the thread that made them, a pause longer
// than the free itself. With a thread of its own the tree lies in its own
// malloc arena, so that merge never holds up the caller.
ArvorePtr LerDocumentoSoLeitura(std::string_view xml, std::string& erro);

std::string_view Nome(const xmlNode* no);
// The element's local name is `nome` and, when `ns` is given, its namespace is `ns`.
bool NoConfere(const xmlNode* no, std::string_view nome, std::string_view ns);
// `inicio` itself or its first matching descendant in document order; `inicio`
// for an empty (trimmed) name; null when none.
xmlNode* LocalizarElemento(xmlNode* inicio, std::string_view nome, std::string_view ns = "");
// The first element child of the node that matches.
xmlNode* FilhoElemento(xmlNode* pai, std::string_view nome, std::string_view ns);
std::string Conteudo(const xmlNode* no);
std::string Atributo(const xmlNode* no, std::string_view nome);

// Canonical XML 1.0 without comments of the subtree at `apice` (in the context
// of its document, so the namespaces in scope are declared on it), or of the
// whole document when `apice` is null, leaving out the subtree at `excluido`.
// Raises EZetaDFeException "Erro ao aplicar transformação C14N".
// `previsto`: the size the result is expected to reach (a big document's is
// then made without reallocating).
std::string Canonizar(xmlDoc* doc, xmlNode* apice, xmlNode* excluido = nullptr, std::size_t previsto = 0);
// The escapes a writer uses, per byte; an empty entry keeps the byte.
using TabelaEscapes = std::array<std::string_view, 256>;
// Appends `texto` to `saida`, each byte the table names replaced.
void AnexarEscapado(std::string& saida, std::string_view texto, const TabelaEscapes& trocas);
// The document as text with every empty element written as start and end tag.
std::string Serializar(xmlDoc* doc);
// The node alone as text.
std::string SerializarNo(xmlDoc* doc, xmlNode* no);

}  // namespace xs

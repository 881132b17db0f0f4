#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "ErroLeituraPortugues_p.h"
#include "LibXml2_p.h"
#include "PrologoXml_p.h"
#include "Utf8.h"
#include "ZetaDFeException.h"

namespace xs {

namespace {

const xmlChar* X(std::string_view s) { return reinterpret_cast<const xmlChar*>(s.data()); }

struct Visibilidade {
  xmlNode* apice;
  xmlNode* excluido;
};

// Whether a node belongs to the canonical text: inside the apex (anywhere when
// there is none) and outside the excluded subtree. A namespace node is judged
// by the element it is seen from.
int Visivel(void* dados, xmlNode* no, xmlNode* pai) {
  const auto* v = static_cast<const Visibilidade*>(dados);
  const xmlNode* p = (no == nullptr || no->type == XML_NAMESPACE_DECL) ? pai : no;
  for (; p; p = p->parent) {
    if (p == v->excluido) return 0;
    if (p == v->apice) return 1;
  }
  return v->apice ? 0 : 1;
}

struct FreeOutput {
  void operator()(xmlOutputBuffer* p) const noexcept { xmlOutputBufferClose(p); }
};

}  // namespace

void Preparar() {
  static std::once_flag feito;
  std::call_once(feito, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  });
}

CapturaErros::CapturaErros() : anterior_(xmlStructuredError), anteriorDados_(xmlStructuredErrorContext) {
  xmlSetStructuredErrorFunc(this, &CapturaErros::Registrar);
}

CapturaErros::~CapturaErros() { xmlSetStructuredErrorFunc(anteriorDados_, anterior_); }

void CapturaErros::Registrar(void* captura, xmlError* erro) {
  auto* c = static_cast<CapturaErros*>(captura);
  if (!c || !erro) return;
  c->houve_ = true;
  if (erro->domain == XML_FROM_PARSER || erro->domain == XML_FROM_NAMESPACE) c->falhaLeitura_ = true;
  if (erro->code == XML_ERR_NO_MEMORY) c->semMemoria_ = true;
  c->codigo_ = erro->code;
  // Called from C: nothing may be raised through libxml2.
  c->linha_ = erro->line;
  try {
    c->mensagem_ = erro->message ? erro->message : "";
    if (c->primeiraMensagem_.empty()) c->primeiraMensagem_ = c->mensagem_;
  } catch (const std::bad_alloc&) {
    c->mensagem_.clear();
    c->semMemoria_ = true;
  }
}

namespace {

// libxml2's own limits, which its messages tell in English with advice for
// its callers; the rest of its messages are kept as they are.
struct LimiteDoLeitor {
  std::string_view trecho;  // part of libxml2's message
  std::string_view motivo;
};

constexpr LimiteDoLeitor kLimitesDoLeitor[] = {
    {"Excessive depth in document", "documento com elementos aninhados em níveis demais"},
    {"Name too long", "documento com um nome grande demais"},
    {"AttValue length too long", "documento com um valor de atributo grande demais"},
};

}  // namespace

std::string MotivoDaRecusa(const CapturaErros& captura) {
  // A limit is the first error; the ones after it follow from it, a failed
  // allocation among them (an attribute's value past its limit).
  for (const LimiteDoLeitor& limite : kLimitesDoLeitor)
    if (captura.PrimeiraMensagem().find(limite.trecho) != std::string::npos) return std::string(limite.motivo);
  if (captura.SemMemoria()) return std::string(kSemMemoria);
  if (!captura.Houve()) return "documento mal formado";
  return ErroDeLeituraEmPortugues(captura.Codigo(), captura.Mensagem(), captura.Linha());
}

DocPtr LerDocumento(std::string_view xml) {
  std::string erro;
  return LerDocumento(xml, erro);
}

namespace {

// The text reaches the parser a piece at a time, as a file's would: handed
// over whole, libxml2 copies it into a buffer of its own first.
int LerAosPedacos(void* contexto, char* destino, int tamanho) {
  auto& resto = *static_cast<std::string_view*>(contexto);
  const std::size_t n = std::min(resto.size(), static_cast<std::size_t>(tamanho));
  std::memcpy(destino, resto.data(), n);
  resto.remove_prefix(n);
  return static_cast<int>(n);
}

// The tree, a DTD and all.
DocPtr LerArvore(std::string_view xml, std::string& erro, int opcoes) {
  Preparar();
  erro.clear();
  if (xml.size() > static_cast<std::size_t>(INT_MAX)) {
    erro = "documento grande demais";
    return nullptr;
  }
  // libxml2 would read a DTD whole, however its entities multiply, before
  // the tree could be refused for carrying one.
  if (erro = RecusaDoPrologo(xml); !erro.empty()) return nullptr;
  const CapturaErros captura;
  std::string_view resto = xml;
  DocPtr doc(xmlReadIO(LerAosPedacos, nullptr, &resto, nullptr, nullptr, XML_PARSE_NONET | opcoes));
  if (!doc) erro = MotivoDaRecusa(captura);
  return doc;
}

DocPtr Ler(std::string_view xml, std::string& erro, int opcoes) {
  DocPtr doc = LerArvore(xml, erro, opcoes);
  if (!doc) return nullptr;
  // A DTD could declare entities, so what a reader sees would not be what was
  // written; fiscal documents never carry one.
  if (doc->intSubset || doc->extSubset) {
    erro = "DTD (DOCTYPE) não é aceita";
    return nullptr;
  }
  return doc;
}

// Past this size a tree is worth a thread of its own.
constexpr std::size_t kArvoreGrande = 1 << 20;

}  // namespace

// The thread that parses a big text and, once the tree is let go, frees it.
class LinhaDaArvore {
 public:
  // Parses the text on a new thread and waits for the tree; raises what the
  // parse raised, or std::system_error when no thread can be started.
  LinhaDaArvore(std::string_view xml, int opcoes) : linha_([this, xml, opcoes] { Correr(xml, opcoes); }) {
    try {
      lida_.get_future().get();
    } catch (...) {
      linha_.join();
      throw;
    }
  }
  ~LinhaDaArvore() {
    if (doc_ && !liberada_) Liberar();
    if (linha_.joinable()) linha_.join();
  }
  LinhaDaArvore(const LinhaDaArvore&) = delete;
  LinhaDaArvore& operator=(const LinhaDaArvore&) = delete;

  xmlDoc* Doc() const { return doc_; }
  const std::string& Erro() const { return erro_; }
  // Has the thread free the tree, and waits until it has.
  void Liberar() {
    liberada_ = true;
    liberar_.set_value();
    linha_.join();
  }

 private:
  void Correr(std::string_view xml, int opcoes) {
    DocPtr doc;
    try {
      doc = Ler(xml, erro_, opcoes);
    } catch (...) {
      return lida_.set_exception(std::current_exception());
    }
    doc_ = doc.get();
    const std::future<void> ordem = liberar_.get_future();
    lida_.set_value();
    if (!doc) return;
    ordem.wait();
    doc.reset();
    // The nodes just freed wait in this thread's fast bins; a block too big
    // for those bins has malloc merge them now, here, not in whichever thread
    // takes this arena next.
    void* volatile bloco = std::malloc(kBlocoQueJunta);
    std::free(bloco);
  }

  static constexpr std::size_t kBlocoQueJunta = 64 << 10;
  std::string erro_;
  xmlDoc* doc_ = nullptr;
  bool liberada_ = false;
  std::promise<void> lida_, liberar_;
  std::thread linha_;  // last: it starts once the rest is made
};

DocPtr LerDocumento(std::string_view xml, std::string& erro) { return Ler(xml, erro, 0); }

DocPtr LerDocumentoComoEscrito(std::string_view xml, std::string& erro, std::vector<std::string>& padroes) {
  Preparar();
  padroes.clear();
  TPrologo prologo = LerPrologo(xml);
  if (!prologo.legivel) {
    erro =
        "a DTD (DOCTYPE) que o texto possa ter só é separada dele em UTF-8, US-ASCII, ISO-8859-1 ou "
        "Windows-1252, e ele está em " +
        prologo.codificacao;
    return nullptr;
  }
  if (!prologo.temDtd) return Ler(xml, erro, 0);
  if (!prologo.malFormada.empty()) {
    erro = "a DTD (DOCTYPE) não está bem formada: " + prologo.malFormada;
    return nullptr;
  }
  // What a parameter entity holds would be declared too, and it is not read.
  if (prologo.entidadesDeParametro) {
    erro = "a DTD (DOCTYPE) declara por entidades de parâmetro o que o programa não lê";
    return nullptr;
  }
  padroes = std::move(prologo.padroes);
  // The document without its DTD: a reference to an entity it declares is
  // then a reference to none, and the text is not read.
  std::string semDtd(xml.substr(0, prologo.inicio));
  semDtd.append(xml.substr(prologo.fim));
  DocPtr doc = Ler(semDtd, erro, 0);
  if (!doc) erro = "o texto só se lê com o que a DTD (DOCTYPE) declara, e o programa não usa nada dela: " + erro;
  return doc;
}

ArvorePtr LerDocumentoSoLeitura(std::string_view xml, std::string& erro) {
  if (xml.size() >= kArvoreGrande) {
    std::shared_ptr<LinhaDaArvore> linha;
    try {
      linha = std::make_shared<LinhaDaArvore>(xml, XML_PARSE_COMPACT);
    } catch (const std::system_error&) {  // no thread to be had: read here
    }
    if (linha) {
      erro = linha->Erro();
      xmlDoc* doc = linha->Doc();
      return doc ? ArvorePtr(doc, LiberarArvore{std::move(linha)}) : nullptr;
    }
  }
  return ArvorePtr(Ler(xml, erro, XML_PARSE_COMPACT).release());
}

void LiberarArvore::operator()(xmlDoc* p) const noexcept {
  if (linha && linha->Doc() == p)
    linha->Liberar();
  else
    xmlFreeDoc(p);
}

std::string_view Nome(const xmlNode* no) { return no ? Texto(no->name) : std::string_view(); }

bool SoBrancos(const xmlNode* no) { return utf8::Trim(Texto(no->content)).empty(); }

bool NoConfere(const xmlNode* no, std::string_view nome, std::string_view ns) {
  if (!no || no->type != XML_ELEMENT_NODE || Nome(no) != nome) return false;
  return ns.empty() || (no->ns && Texto(no->ns->href) == ns);
}

xmlNode* LocalizarElemento(xmlNode* inicio, std::string_view nome, std::string_view ns) {
  nome = utf8::Trim(nome);
  if (nome.empty() || !inicio) return inicio;
  if (NoConfere(inicio, nome, ns)) return inicio;
  for (xmlNode* filho = inicio->children; filho; filho = filho->next) {
    if (filho->type != XML_ELEMENT_NODE) continue;
    if (xmlNode* achado = LocalizarElemento(filho, nome, ns)) return achado;
  }
  return nullptr;
}

xmlNode* FilhoElemento(xmlNode* pai, std::string_view nome, std::string_view ns) {
  for (xmlNode* filho = pai ? pai->children : nullptr; filho; filho = filho->next)
    if (NoConfere(filho, nome, ns)) return filho;
  return nullptr;
}

std::string Conteudo(const xmlNode* no) {
  const XmlCharPtr texto(xmlNodeGetContent(no));
  return std::string(Texto(texto.get()));
}

std::string Atributo(const xmlNode* no, std::string_view nome) {
  const std::string n(nome);
  const XmlCharPtr valor(xmlGetNoNsProp(no, X(n)));
  return std::string(Texto(valor.get()));
}

namespace {

// Whether an ancestor of the node carries an attribute of the xml namespace,
// which canonical XML 1.0 would carry over to it.
bool HerdaAtributosXml(const xmlNode* no) {
  for (const xmlNode* a = no->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent)
    for (const xmlAttr* atributo = a->properties; atributo; atributo = atributo->next)
      if (atributo->ns && Texto(atributo->ns->prefix) == "xml") return true;
  return false;
}

bool DeclaraPrefixo(const xmlNode* no, const xmlChar* prefixo) {
  for (const xmlNs* ns = no->nsDef; ns; ns = ns->next)
    if (Texto(ns->prefix) == Texto(prefixo)) return true;
  return false;
}

// Nodes of the subtree, counted no further than `limite`.
std::size_t ContarNos(const xmlNode* no, std::size_t limite) {
  std::size_t n = 1;
  for (const xmlNode* filho = no->children; filho && n <= limite; filho = filho->next)
    n += ContarNos(filho, limite - n);
  return n;
}

// The subtree at `apice` as a document of its own: a deep copy as its root,
// with every namespace in scope at the apex declared on the copy (the nearest
// declaration of each prefix). Its canonical form is the subtree's canonical
// form in its document, and libxml2 makes it without visiting the rest of the
// source. Null for the root element (the whole document is walked anyway),
// where that would not hold (inherited xml attributes, an empty namespace) or
// when the copy fails.
DocPtr DocumentoDoNo(xmlNode* apice) {
  if (apice->type != XML_ELEMENT_NODE || !apice->parent || apice->parent->type != XML_ELEMENT_NODE ||
      HerdaAtributosXml(apice))
    return nullptr;
  DocPtr copia(xmlNewDoc(X("1.0")));
  xmlNode* raiz = copia ? xmlDocCopyNode(apice, copia.get(), 1) : nullptr;
  if (!raiz) return nullptr;
  xmlDocSetRootElement(copia.get(), raiz);
  for (const xmlNode* a = apice->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent) {
    for (const xmlNs* ns = a->nsDef; ns; ns = ns->next) {
      if (DeclaraPrefixo(raiz, ns->prefix)) continue;
      if (Texto(ns->href).empty() || !xmlNewNs(raiz, ns->href, ns->prefix)) return nullptr;
    }
  }
  return copia;
}

}  // namespace

std::string Canonizar(xmlDoc* doc, xmlNode* apice, xmlNode* excluido, std::size_t previsto) {
  const CapturaErros silencio;
  // Copying pays where the copy is the lesser part of the document: the walk
  // over the rest is then the larger cost.
  DocPtr proprio;
  // The root, or an element whose copy could not stand alone, is never copied.
  if (apice && !excluido && apice->doc && apice->parent && apice->parent->type == XML_ELEMENT_NODE) {
    const std::size_t nosApice = ContarNos(apice, SIZE_MAX / 4);
    if (2 * nosApice < ContarNos(reinterpret_cast<xmlNode*>(apice->doc), 2 * nosApice + 1))
      proprio = DocumentoDoNo(apice);
  }
  Visibilidade visibilidade{apice, excluido};
  // Written straight into the result as libxml2 flushes, so a big document's
  // canonical form is never held twice.
  std::string canonico;
  canonico.reserve(previsto);
  {
    const std::unique_ptr<xmlOutputBuffer, FreeOutput> saida(xmlOutputBufferCreateIO(
        [](void* destino, const char* bytes, int tamanho) {
          static_cast<std::string*>(destino)->append(bytes, static_cast<std::size_t>(tamanho));
          return tamanho;
        },
        nullptr, &canonico, nullptr));
    const int gravado = !saida ? -1
                        : proprio
                            ? xmlC14NExecute(proprio.get(), nullptr, nullptr, XML_C14N_1_0, nullptr, 0, saida.get())
                            : xmlC14NExecute(doc, &Visivel, &visibilidade, XML_C14N_1_0, nullptr, 0, saida.get());
    if (gravado < 0) throw EZetaDFeException("Erro ao aplicar transformação C14N");
  }
  if (canonico.empty()) throw EZetaDFeException("Erro ao aplicar transformação C14N");
  return canonico;
}

void AnexarEscapado(std::string& saida, std::string_view texto, const TabelaEscapes& trocas) {
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const std::string_view troca = trocas[static_cast<unsigned char>(texto[i])];
    if (troca.empty()) continue;
    saida.append(texto, inicio, i - inicio).append(troca);
    inicio = i + 1;
  }
  saida.append(texto, inicio);
}

std::string Serializar(xmlDoc* doc) {
  const BufferPtr buffer(xmlBufferCreate());
  xmlSaveCtxt* salvar = buffer ? xmlSaveToBuffer(buffer.get(), nullptr, XML_SAVE_NO_EMPTY) : nullptr;
  if (!salvar) throw EZetaDFeException("Erro ao gravar o XML");
  const long gravado = xmlSaveDoc(salvar, doc);
  if (xmlSaveClose(salvar) < 0 || gravado < 0) throw EZetaDFeException("Erro ao gravar o XML");
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

std::string SerializarNo(xmlDoc* doc, xmlNode* no) {
  const BufferPtr buffer(xmlBufferCreate());
  if (!buffer || xmlNodeDump(buffer.get(), doc, no, 0, 0) < 0) throw EZetaDFeException("Erro ao gravar o XML");
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace xs

/*
 * Writes Canonical XML 1.0 without comments for an element subtree that uses only unprefixed names
 * and default namespaces, passing the output to a callback in pieces of about 64 KiB.
 * CanonizarSemPrefixos first checks the apex's ancestors. Escritor::Elemento then recurses through
 * No over the children, writing attributes sorted by name and escaping each context with its own
 * table. Any unsupported shape makes the call return false, possibly after some output has already
 * been passed on.
 */
#include "CanonicoSemPrefixos_p.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace xs {

namespace {

// Default namespaces only, none undone.
bool DeclaracoesAceitas(const xmlNode* no) {
  // A prefixed declaration, or xmlns="" (an empty href), refuses the element.
  for (const xmlNs* d = no->nsDef; d; d = d->next)
    if (d->prefix || Texto(d->href).empty()) return false;
  return true;
}

enum class Contexto { texto, atributo, instrucao };

// The escapes of Canonical XML 1.0, per byte; empty: written as is.
constexpr xs::TabelaEscapes Escapes(Contexto c) {
  // The table is indexed by byte value; an entry left empty means the byte is copied unchanged.
  xs::TabelaEscapes t{};
  t['\r'] = "&#xD;";
  // Processing instructions escape only CR.
  if (c == Contexto::instrucao) return t;
  t['&'] = "&amp;";
  t['<'] = "&lt;";
  // For example, in text `a>b` becomes `a&gt;b`, while an attribute value "x<TAB>y" is written
  // x&#x9;y.
  if (c == Contexto::texto) {
    t['>'] = "&gt;";
  } else {
    t['"'] = "&quot;";
    t['\t'] = "&#x9;";
    t['\n'] = "&#xA;";
  }
  return t;
}

// All three tables are built at compile time.
constexpr auto kEscapesTexto = Escapes(Contexto::texto);
constexpr auto kEscapesAtributo = Escapes(Contexto::atributo);
constexpr auto kEscapesInstrucao = Escapes(Contexto::instrucao);

// What is written collects in a buffer handed on whenever it fills.
class Escritor {
 public:
  explicit Escritor(const std::function<void(std::string_view)>& escrever) : escrever_(escrever) {
    // The extra 1024 bytes cover most growth past the flush threshold before Escoar hands the
    // buffer on.
    buffer_.reserve(kBloco + 1024);
  }
  Escritor(const Escritor&) = delete;
  Escritor& operator=(const Escritor&) = delete;

  // `ns`: the default namespace its nearest written ancestor declared.
  bool Elemento(const xmlNode* no, std::string_view ns) {
    if (no->nsDef && !DeclaracoesAceitas(no)) return false;
    if (no->ns && no->ns->prefix) return false;
    const std::string_view proprio = no->ns ? Texto(no->ns->href) : std::string_view();
    // Undoing a default namespace takes xmlns="", which is left to libxml2.
    if (proprio.empty() && !ns.empty()) return false;
    const std::string_view nome = Texto(no->name);
    buffer_ += '<';
    buffer_.append(nome);
    // A declaration is written only when this element's namespace differs from the inherited one.
    // An apex in "urn:a" writes xmlns="urn:a", and its children in the same namespace write none.
    if (proprio != ns) Valor(" xmlns=\"", proprio);
    if (!Atributos(no)) return false;
    buffer_ += '>';
    for (const xmlNode* filho = no->children; filho; filho = filho->next)
      if (!No(filho, proprio)) return false;
    buffer_.append("</").append(nome) += '>';
    Escoar(false);
    return true;
  }

  void Fim() { Escoar(true); }

 private:
  static constexpr std::size_t kBloco = 64 * 1024;

  bool No(const xmlNode* no, std::string_view ns) {
    switch (no->type) {
      case XML_ELEMENT_NODE:
        return Elemento(no, ns);
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        Escapar(Texto(no->content), kEscapesTexto);
        return true;
      case XML_COMMENT_NODE:
        // Comments are dropped, as the without-comments form requires.
        return true;
      case XML_PI_NODE: {
        buffer_.append("<?").append(Texto(no->name));
        if (const std::string_view dados = Texto(no->content); !dados.empty()) {
          buffer_ += ' ';
          Escapar(dados, kEscapesInstrucao);
        }
        buffer_.append("?>");
        return true;
      }
      default:
        // Any other node type, such as an entity reference, refuses the whole subtree.
        return false;
    }
  }

  // Sorted by name: without prefixes the name is the whole key.
  bool Atributos(const xmlNode* no) {
    if (!no->properties) return true;
    // The vector is cut back to `base` on every exit, so its storage is reused from element to
    // element.
    const std::size_t base = atributos_.size();
    for (const xmlAttr* a = no->properties; a; a = a->next) {
      if (a->ns) {
        atributos_.resize(base);
        return false;
      }
      atributos_.push_back(a);
    }
    const auto inicio = atributos_.begin() + static_cast<std::ptrdiff_t>(base);
    // strcmp orders UTF-8 names by their bytes, which matches code point order.
    std::sort(inicio, atributos_.end(), [](const xmlAttr* x, const xmlAttr* y) {
      return std::strcmp(reinterpret_cast<const char*>(x->name), reinterpret_cast<const char*>(y->name)) < 0;
    });
    bool aceito = true;
    for (auto a = inicio; a != atributos_.end() && aceito; ++a) {
      buffer_ += ' ';
      buffer_.append(Texto((*a)->name)).append("=\"");
      for (const xmlNode* v = (*a)->children; v && aceito; v = v->next) {
        // A value containing anything other than text nodes refuses the element.
        aceito = v->type == XML_TEXT_NODE;
        if (aceito) Escapar(Texto(v->content), kEscapesAtributo);
      }
      buffer_ += '"';
    }
    atributos_.resize(base);
    return aceito;
  }

  void Valor(std::string_view antes, std::string_view valor) {
    buffer_.append(antes);
    Escapar(valor, kEscapesAtributo);
    buffer_ += '"';
  }

  void Escapar(std::string_view s, const xs::TabelaEscapes& escapes) {
    xs::AnexarEscapado(buffer_, s, escapes);
    Escoar(false);
  }

  void Escoar(bool sempre) {
    // The buffer is handed on only when forced, or once it reaches 64 KiB. For example, 70000
    // buffered bytes go out in one call.
    if (buffer_.empty() || (!sempre && buffer_.size() < kBloco)) return;
    escrever_(buffer_);
    buffer_.clear();
  }

  const std::function<void(std::string_view)>& escrever_;
  std::string buffer_;
  std::vector<const xmlAttr*> atributos_;
};

}  // namespace

bool CanonizarSemPrefixos(const xmlNode* apice, const std::function<void(std::string_view)>& escrever) {
  if (!apice || apice->type != XML_ELEMENT_NODE) return false;
  // What is declared above reaches the apex's canonical form too, and so do
  // the xml: attributes of its ancestors.
  for (const xmlNode* acima = apice->parent; acima && acima->type == XML_ELEMENT_NODE; acima = acima->parent) {
    if (!DeclaracoesAceitas(acima)) return false;
    for (const xmlAttr* a = acima->properties; a; a = a->next)
      if (a->ns) return false;
  }
  Escritor escritor(escrever);
  if (!escritor.Elemento(apice, {})) return false;
  // Fim passes on the rest of the buffer, but only after the whole subtree was accepted.
  escritor.Fim();
  return true;
}

}  // namespace xs

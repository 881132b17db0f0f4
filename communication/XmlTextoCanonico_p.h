#pragma once
// Signing and loading straight from the text. A document written plainly (the UTF-8
// declaration, then one element with no DTD, comment, instruction, prefix,
// line break or blank inside a tag, and only the predefined entities and &#39;)
// gives in one pass the canonical form of the signed element and the text
// libxml2 would write back, without building a tree. Anything else is left to
// libxml2, which then says what is wrong with it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xs {

struct TextoAssinavel {
  // Canonical XML 1.0 of the first element named `infElement`.
  std::string canonico;
  // The document as libxml2 writes it back (see Serializar, without the line
  // break after the declaration), less the signature signing replaces.
  std::string escrito;
  // Where in `escrito` the new signature goes: the end tag of `docElement`.
  std::size_t posicaoAssinatura = 0;
  // The signed element's own attribute that the Reference names it by, as
  // written (empty when it has none).
  std::string id;
};

// Null unless the text is plainly written and both elements are found by local
// name (`docElement` empty: the root) outside the signature to replace.
// `idAtributo` names the signed element's identifying attribute.
std::optional<TextoAssinavel> LerTextoAssinavel(std::string_view xml, std::string_view docElement,
                                                std::string_view infElement, std::string_view idAtributo = "Id");

// An element as read: names point into the text read; offsets are in the text
// written (when signing, what is written back; when loading, the canonical form).
struct ElementoLido {
  std::string_view nome;    // local name
  std::string_view espaco;  // the default namespace in scope
  std::size_t pai;          // index of the parent, npos for the root
  std::size_t inicio;       // its "<"
  std::size_t depoisDoNome;
  std::size_t fimAbertura = 0;  // past its start tag
  std::size_t fimTag = 0;       // its "</"
  std::size_t fim = 0;          // past its end tag
  bool declarou = false;        // its canonical start tag carries its namespace
  bool dsig = false;            // in the XML-DSig namespace
};

struct DocumentoCanonico {
  // Canonical XML 1.0 of the document, comments dropped.
  std::string canonico;
  // In document order, down to the depth asked for.
  std::vector<ElementoLido> elementos;
};

// The canonical form of a plainly written document (as for signing, with any
// of the usual UTF-8 declarations or none, blanks around the root, namespaces
// declared again or anew inside it, line breaks in content written or as
// references, and no CDATA section), with its elements
// down to `profundidade` (the root's is 0). Null for any other text: libxml2
// then reads it and says what is wrong with it.
std::optional<DocumentoCanonico> LerDocumentoCanonico(std::string_view xml, std::size_t profundidade);

// The canonical form of one of those elements standing alone (its namespace
// declared on it): what C14N gives for that subtree. In pieces, pointing into
// the document's form, to be hashed without a copy; or whole.
std::vector<std::string_view> PartesDoElemento(const DocumentoCanonico& documento, std::size_t indice);
std::string CanonicoDoElemento(const DocumentoCanonico& documento, std::size_t indice);

}  // namespace xs

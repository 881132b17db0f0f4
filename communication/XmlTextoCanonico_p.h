#pragma once
// Signing straight from the text. A document written plainly (the UTF-8
// declaration, then one element with no DTD, comment, instruction, prefix,
// line break or blank inside a tag, and only the predefined entities and &#39;)
// gives in one pass the canonical form of the signed element and the text
// libxml2 would write back, without building a tree. Anything else is left to
// libxml2, which then says what is wrong with it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace xs

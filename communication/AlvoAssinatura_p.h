#pragma once
// What every XML signer takes from the parsed document before it signs: the
// text in UTF-8 as its declaration says, the element the signature goes under,
// the element it covers and the Id the Reference names it by — the covered
// element's own attribute, never a text found near it. The signed element is
// looked for by its namespace as well as its name, so an element of the same
// name from another vocabulary, a comment or an attribute value never stands in
// for it.

#include <optional>
#include <string>
#include <string_view>

#include "LibXml2_p.h"

namespace xs {

// The text as the signers parse it: unchanged when it declares UTF-8;
// otherwise decoded as its declaration says (none: UTF-8; ISO-8859-1 and
// windows-1252 are read as such) and put behind the UTF-8 declaration instead
// of its own. Raises EZetaDFeException for any other encoding.
std::string DocumentoUtf8(std::string xml);

struct Alvo {
  xmlNode* documento = nullptr;  // docElement: the signature becomes its last child
  xmlNode* elemento = nullptr;   // infElement; null when none is named
  std::string id;                // its own Id; empty: the whole document is signed, URI ""
};

// The first element named infElement inside docElement (the first element of
// that local name, or the root for an empty one) in docElement's namespace.
// Null when none.
xmlNode* ElementoAssinavel(xmlDoc* doc, std::string_view docElement, std::string_view infElement);

// What a Reference "#Id" can point at: an XML name without a colon (any
// character beyond ASCII taken as a letter).
bool IdReferenciavel(std::string_view id);

// docElement, infElement and its Id (attribute idAttr, "Id" when empty, without
// namespace). Raises EZetaDFeException "Nenhum elemento encontrado" without
// docElement, "Erro: Falha ao localizar o nó de Assinatura" without a named
// infElement, when infElement carries a prefixed attribute of the Id's name
// as well, when the Id is no name a Reference can point at (a blank, a colon,
// a quote), and when another element carries the same Id (the Reference would
// not name one element).
Alvo LocalizarAlvo(xmlDoc* doc, std::string_view docElement, std::string_view infElement, std::string_view idAttr);

// Read from the start of the text alone: the Id of the element LocalizarAlvo
// takes, when that element is also the first of its name in the document.
// Nullopt otherwise, or when the text does not read as far.
std::optional<std::string> IdDoPrimeiroElemento(std::string_view xml, std::string_view docElement,
                                                std::string_view infElement, std::string_view idAttr);

// Appends the template's elements as the last children of `pai`; the first of
// them comes back. Raises EZetaDFeException.
xmlNode* IncluirModelo(xmlDoc* doc, xmlNode* pai, const std::string& modelo);

// Base64 as found in a signature, where signers break its lines: without
// blanks, tabs or line breaks.
std::string SemBrancos(std::string texto);

// Line breaks of text, comments and instructions go before the digest: the
// signed text carries none, and what is digested is what is sent.
void RemoverQuebrasDeLinha(xmlNode* no);

}  // namespace xs

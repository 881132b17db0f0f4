/*
 * Rewrites a schema validator message in Portuguese through an ordered list of regex replacements.
 * Each replacement runs over the result of the one before it. The patterns are built once, in a
 * function-local static array, and reused by every call. Any part that no pattern matches stays in
 * English.
 */
#include "ErroSchemaPortugues.h"

#include <regex>

namespace {

// A pattern and its replacement; $1 and $2 in `para` insert the captured groups.
struct Troca {
  std::regex de;
  const char* para;
};

// Returns the static array and passes its length out through `quantas`.
const Troca* Trocas(std::size_t& quantas) {
  // Namespaces first: "{urn:...}" before a name (an enumeration's set has quotes inside).
  static const Troca trocas[] = {
      {std::regex(R"(\{[^}']*\})"), ""},
      {std::regex(R"(Element '([^']*)', attribute '([^']*)': )"), "Elemento $1, atributo $2: "},
      {std::regex(R"(Element '([^']*)': )"), "Elemento $1: "},
      {std::regex(R"(\[facet 'minLength'\] The value has a length of '(\d+)'; this underruns the allowed minimum )"
                  R"(length of '(\d+)'\.)"),
       "o texto tem $1 caracteres; o mínimo é $2."},
      {std::regex(R"(\[facet 'maxLength'\] The value has a length of '(\d+)'; this exceeds the allowed maximum )"
                  R"(length of '(\d+)'\.)"),
       "o texto tem $1 caracteres; o máximo é $2."},
      {std::regex(R"(\[facet 'length'\] The value has a length of '(\d+)'; this differs from the allowed length )"
                  R"(of '(\d+)'\.)"),
       "o texto tem $1 caracteres; devem ser $2."},
      {std::regex(R"(\[facet 'pattern'\] The value '(.*)' is not accepted by the pattern '(.*)'\.)"),
       "o valor '$1' não tem o formato exigido ($2)."},
      {std::regex(R"(\[facet 'enumeration'\] The value '(.*)' is not an element of the set \{(.*)\}\.)"),
       "o valor '$1' não está entre os aceitos ($2)."},
      {std::regex(R"('(.*)' is not a valid value of the atomic type '(.*)'\.)"),
       "o valor '$1' não é válido para o tipo $2."},
      {std::regex(R"(This element is not expected\. Expected is one of \( (.*) \)\.)"),
       "elemento fora do lugar; era esperado um destes: $1."},
      {std::regex(R"(This element is not expected\. Expected is \( (.*) \)\.)"),
       "elemento fora do lugar; era esperado: $1."},
      {std::regex(R"(This element is not expected\.)"), "elemento fora do lugar."},
      {std::regex(R"(Missing child element\(s\)\. Expected is one of \( (.*) \)\.)"), "falta um destes elementos: $1."},
      {std::regex(R"(Missing child element\(s\)\. Expected is \( (.*) \)\.)"), "falta o elemento $1."},
      {std::regex(R"(The attribute '(.*)' is required but missing\.)"), "falta o atributo $1."},
      {std::regex(R"(Character content other than whitespace is not allowed because the content type is )"
                  R"('element-only'\.)"),
       "texto não permitido aqui."},
  };
  quantas = std::size(trocas);
  return trocas;
}

}  // namespace

// Example: "Element '{urn:x}xCorrecao': [facet 'minLength'] ..." first loses "{urn:x}", then
// becomes "Elemento xCorrecao: ...", and then the minLength text is rewritten.
std::string ErroDeSchemaEmPortugues(std::string_view mensagem) {
  std::string texto(mensagem);
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
  std::size_t quantas = 0;
  const Troca* trocas = Trocas(quantas);
  // Order matters. The bare "This element is not expected." comes after the longer forms; run
  // first, it would turn their opening into Portuguese and leave the list of expected elements in
  // English. The namespace pattern excludes apostrophes, so an enumeration set like {'1', '2'} is
  // kept.
  for (std::size_t i = 0; i < quantas; ++i) texto = std::regex_replace(texto, trocas[i].de, trocas[i].para);
  return texto;
}

/*
 * Turns a libxml2 parse error (its code, its English message and its line) into a Portuguese
 * reason for the user. The code is looked up in a fixed table, and several codes share one text. A
 * code the table lacks gets a generic reason that carries the number. For an undeclared entity,
 * the name quoted in libxml2's message replaces the table's text. The line is added at the end
 * when it is positive.
 */
#include "ErroLeituraPortugues_p.h"

#include <libxml/xmlerror.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace xs {

namespace {

// The lookup takes the first pair whose code matches, by a linear scan; each code here appears
// once.
constexpr std::pair<int, std::string_view> kMotivos[] = {
    {XML_ERR_NO_MEMORY, "sem memória para ler o documento"},
    {XML_ERR_DOCUMENT_EMPTY, "o documento está vazio ou não começa por um elemento"},
    {XML_ERR_DOCUMENT_END, "há conteúdo depois do fim do documento"},
    {XML_ERR_EXTRA_CONTENT, "há conteúdo depois do fim do documento"},
    {XML_ERR_INVALID_HEX_CHARREF, "referência a caractere inválida"},
    {XML_ERR_INVALID_DEC_CHARREF, "referência a caractere inválida"},
    {XML_ERR_INVALID_CHARREF, "referência a caractere inválida"},
    {XML_ERR_INVALID_CHAR, "caractere que o XML não admite"},
    {XML_ERR_ENTITYREF_SEMICOL_MISSING, "referência a entidade sem o \";\""},
    {XML_ERR_UNDECLARED_ENTITY, "referência a uma entidade não declarada"},
    {XML_WAR_UNDECLARED_ENTITY, "referência a uma entidade não declarada"},
    {XML_ERR_ENTITY_LOOP, "entidade que se refere a si mesma"},
    {XML_ERR_UNSUPPORTED_ENCODING, "codificação não suportada"},
    {XML_ERR_INVALID_ENCODING, "byte que não é da codificação do documento"},
    {XML_ERR_STRING_NOT_CLOSED, "valor entre aspas sem fim"},
    {XML_ERR_LT_IN_ATTRIBUTE, "\"<\" no valor de um atributo"},
    {XML_ERR_ATTRIBUTE_NOT_STARTED, "valor de atributo sem aspas"},
    {XML_ERR_ATTRIBUTE_NOT_FINISHED, "valor de atributo sem fim"},
    {XML_ERR_ATTRIBUTE_WITHOUT_VALUE, "atributo sem valor"},
    {XML_ERR_ATTRIBUTE_REDEFINED, "atributo repetido no mesmo elemento"},
    {XML_ERR_COMMENT_NOT_FINISHED, "comentário sem fim"},
    {XML_ERR_HYPHEN_IN_COMMENT, "\"--\" dentro de um comentário"},
    {XML_ERR_PI_NOT_FINISHED, "instrução de processamento sem fim"},
    {XML_ERR_XMLDECL_NOT_FINISHED, "declaração XML mal formada"},
    {XML_ERR_VERSION_MISSING, "declaração XML sem a versão"},
    {XML_ERR_RESERVED_XML_NAME, "declaração XML fora do início do documento"},
    {XML_ERR_MISPLACED_CDATA_END, "\"]]>\" fora de uma seção CDATA"},
    {XML_ERR_CDATA_NOT_FINISHED, "seção CDATA sem fim"},
    {XML_ERR_SPACE_REQUIRED, "falta um espaço"},
    {XML_ERR_NAME_REQUIRED, "falta um nome"},
    {XML_ERR_LT_REQUIRED, "falta \"<\""},
    {XML_ERR_GT_REQUIRED, "falta \">\""},
    {XML_ERR_TAG_NAME_MISMATCH, "a marca de fim não fecha o elemento aberto"},
    {XML_ERR_TAG_NOT_FINISHED, "elemento sem a marca de fim"},
    {XML_ERR_NOT_WELL_BALANCED, "elementos mal aninhados"},
    {XML_NS_ERR_UNDEFINED_NAMESPACE, "prefixo de espaço de nomes não declarado"},
};

// The name libxml2 quotes in its message ('e' of "Entity 'e' not defined").
std::string_view Citado(std::string_view mensagem) {
  // Takes the text between the first two apostrophes. If there is no first apostrophe, or no
  // second one, the result is empty. Example: "Entity 'nbsp' not defined" has its apostrophes at 7
  // and 12, so substr(8, 4) gives "nbsp".
  const std::size_t a = mensagem.find('\'');
  const std::size_t b = a == std::string_view::npos ? a : mensagem.find('\'', a + 1);
  return b == std::string_view::npos ? std::string_view() : mensagem.substr(a + 1, b - a - 1);
}

}  // namespace

std::string ErroDeLeituraEmPortugues(int codigo, std::string_view mensagem, int linha) {
  const auto* m =
      std::find_if(std::begin(kMotivos), std::end(kMotivos), [&](const auto& e) { return e.first == codigo; });
  // A code outside the table, say 999, gives "o texto não é XML bem formado (erro 999)".
  std::string motivo = m != std::end(kMotivos) ? std::string(m->second)
                                               : "o texto não é XML bem formado (erro " + std::to_string(codigo) + ")";
  const bool entidade = codigo == XML_ERR_UNDECLARED_ENTITY || codigo == XML_WAR_UNDECLARED_ENTITY;
  // The named form is used only for the two undeclared-entity codes, and only when a quoted name
  // was found. Empty quotes ('') keep the table's text.
  if (const std::string_view nome = Citado(mensagem); entidade && !nome.empty())
    motivo = "referência à entidade \"" + std::string(nome) + "\", não declarada";
  return linha > 0 ? motivo + " (linha " + std::to_string(linha) + ")" : motivo;
}

}  // namespace xs

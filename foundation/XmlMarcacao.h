#pragma once
// The one reader of XML markup that works on text: where a construct that
// opens with "<" ends, what kind it is, its name and its attributes. Quoted
// values are passed over, so a ">" or a name inside one is never taken for
// markup. It checks no more than it must to find those; whether the text is
// well-formed is libxml2's to say.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace xmltexto {

enum class TipoMarcacao { Abertura, Vazia, Fechamento, Comentario, Instrucao, Cdata, Declaracao };

struct Marcacao {
  TipoMarcacao tipo = TipoMarcacao::Abertura;
  // Past its end; npos when the text ends before it does.
  std::size_t fim = std::string_view::npos;
  // The element's qualified name (for an instruction, its target).
  std::string_view nome;
  // A start tag's text between the name and ">" or "/>" (the end of the
  // text when it is cut short).
  std::string_view atributos;
};

// The markup whose "<" is at `inicio`.
Marcacao LerMarcacao(std::string_view texto, std::size_t inicio);

struct Atributo {
  std::string_view nome;
  std::string_view valor;  // as written, between its quotes
};

// The next attribute of a start tag's attribute text, which is moved past it;
// none when no more follow or what follows is not name = quoted value.
std::optional<Atributo> ProximoAtributo(std::string_view& atributos);

// The value as written of the attribute named `nome` in the attribute text.
std::optional<std::string_view> ValorDoAtributo(std::string_view atributos, std::string_view nome);

// Where the first start tag (or empty-element tag) of the element named
// `nome` opens, from `desde` on, comments, instructions and CDATA passed over;
// npos when there is none.
std::size_t BuscarAbertura(std::string_view texto, std::string_view nome, std::size_t desde = 0);

}  // namespace xmltexto

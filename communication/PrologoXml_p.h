#pragma once
// The prolog of an XML text read from its bytes, before any parser sees it.
// A parser reads a DTD whole before the program could refuse it, its
// parameter entities expanded however they multiply; so a DOCTYPE is found
// here, by the program, and never handed on.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xs {

struct TPrologo {
  // The text's encoding, as declared (lower case) or as its first bytes tell
  // ("utf-16", "utf-32", "ebcdic"); "utf-8" when nothing says otherwise.
  std::string codificacao;
  // Its markup is read byte for byte (UTF-8, US-ASCII, ISO-8859-1,
  // Windows-1252 and their usual names); otherwise nothing below is known.
  bool legivel = false;
  bool temDtd = false;
  // The DOCTYPE: where it starts and the byte past its ">".
  std::size_t inicio = 0;
  std::size_t fim = 0;
  // Why the DOCTYPE is not well-formed; empty when it is.
  std::string malFormada;
  // A parameter entity is referenced: what the DTD declares is not all
  // written in it.
  bool entidadesDeParametro = false;
  // The attributes the DTD gives a default value, the first declaration of
  // each, as "atributo a=\"v\" em <e>" (UTF-8).
  std::vector<std::string> padroes;
};

// Reads the prolog: a byte-order mark, the XML declaration, blanks, comments
// and processing instructions, then the DOCTYPE with its internal subset
// (quoted literals, comments and instructions understood). Linear in the
// DOCTYPE's length; nothing is expanded.
TPrologo LerPrologo(std::string_view xml);

// Why a parser must not be handed the text, found from its prolog alone: a
// DOCTYPE ("DTD (DOCTYPE) não é aceita"), or an encoding whose prolog cannot
// be read byte for byte. Empty when it may.
std::string RecusaDoPrologo(std::string_view xml);

}  // namespace xs

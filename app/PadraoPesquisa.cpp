/*
 * Maps a stored search mode to TModoPesquisa and builds the escaped LIKE pattern or padded code
 * the search statements take.
 */
#include "PadraoPesquisa.h"

#include <Utf8.h>

#include "StrCon.h"

TModoPesquisa ModoPorCodigo(long long codigo) {
  switch (codigo) {
    case 2:
      return TModoPesquisa::Contem;
    case 3:
      return TModoPesquisa::TerminaCom;
    default:
      return TModoPesquisa::ComecaCom;
  }
}

std::string EscaparLike(std::string_view texto) {
  std::string saida;
  saida.reserve(texto.size());
  for (const char c : texto) {
    // Each special character doubles, so "50%" with ComecaCom gives "50\%%"; hence the 2n+2 of
    // TamanhoPadraoLike.
    if (c == kEscapeLike || c == '%' || c == '_') saida += kEscapeLike;
    saida += c;
  }
  return saida;
}

db::TValue PadraoLike(std::string_view texto, TModoPesquisa modo, int tamanhoColuna) {
  // The length is counted in UTF-8 characters, not bytes, to compare with the column's size.
  if (utf8::Length(texto) > static_cast<std::size_t>(tamanhoColuna)) return {};
  const std::string escapado = EscaparLike(texto);
  switch (modo) {
    case TModoPesquisa::ComecaCom:
      return db::TValue::Text(escapado + "%");
    case TModoPesquisa::Contem:
      return db::TValue::Text("%" + escapado + "%");
    case TModoPesquisa::TerminaCom:
      break;
  }
  return db::TValue::Text("%" + escapado);
}

std::string CodigoPreenchido(std::string_view texto) { return StringCollection.Preencher(texto, -8, U'0'); }

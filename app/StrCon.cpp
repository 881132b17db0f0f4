/*
 * Implements TStringCollection's text helpers on UTF-8 through the utf8 functions, so widths and
 * positions count code points rather than bytes. Positions taken and returned start at 1, with 0
 * meaning not found. Other code reaches these helpers through the single constant instance
 * StringCollection.
 */
#include "StrCon.h"

#include <Utf8.h>

const TStringCollection StringCollection;

namespace {

// The text's ends count as delimiters on either side of a word.
bool DelimitadoAntes(const utf8::Cursor& c, const TConjuntoCaracteres& delim) {
  char32_t antes = 0;
  return !c.Before(antes) || CaractereNoConjunto(antes, delim);
}

bool DelimitadoDepois(std::string_view texto, std::size_t b, const TConjuntoCaracteres& delim) {
  return b >= texto.size() || CaractereNoConjunto(utf8::CodePointAt(texto, b), delim);
}

}  // namespace

std::string TStringCollection::Maiusculas(std::string_view texto) const { return utf8::Upper(texto); }

std::size_t TStringCollection::PosicaoDe(std::string_view procurado, std::string_view texto, long long inicio,
                                         bool ignorarCaixa) const {
  // A start below 1 is treated as 1.
  const std::size_t de = inicio < 1 ? 1 : static_cast<std::size_t>(inicio);
  // Ignoring case upper-cases both texts before the search.
  if (ignorarCaixa) return utf8::Pos(utf8::Upper(procurado), utf8::Upper(texto), de);
  return utf8::Pos(procurado, texto, de);
}

std::size_t TStringCollection::PosicaoPalavra(std::string_view palavra, std::string_view texto,
                                              const TConjuntoCaracteres& delimitadores, long long inicio) const {
  if (palavra.empty()) return 0;
  // One walk: each near miss resumes one character after itself.
  for (utf8::Cursor c(texto, inicio < 1 ? 0 : static_cast<std::size_t>(inicio - 1)); c.Find(palavra); c.Step()) {
    // A hit counts only when the characters on both sides are delimiters or the text's ends.
    // Searching "AB" in "CAB AB" with a blank as delimiter rejects position 2, preceded by C, and
    // returns 5.
    if (DelimitadoAntes(c, delimitadores) && DelimitadoDepois(texto, c.Byte() + palavra.size(), delimitadores))
      return c.Index() + 1;
  }
  return 0;
}

bool TStringCollection::ContemPalavra(std::string_view palavra, std::string_view texto) const {
  static const TConjuntoCaracteres kBranco = ConjuntoDe(" ");
  // Both texts are upper-cased, and the blank is the only delimiter.
  return PosicaoPalavra(Maiusculas(palavra), Maiusculas(texto), kBranco, 0) > 0;
}

std::string TStringCollection::Preencher(std::string_view texto, std::int16_t largura, char32_t caractere) const {
  // The sign of largura picks the side (negative pads on the left) and its absolute value is the
  // target length in code points; widening to long long keeps −32768 from overflowing.
  const long long alvo = largura < 0 ? -static_cast<long long>(largura) : largura;
  const long long tamanho = static_cast<long long>(utf8::Length(texto));
  if (tamanho >= alvo) return std::string(texto);
  const std::string enchimento = Replicar(caractere, alvo - tamanho);
  return largura > 0 ? std::string(texto) + enchimento : enchimento + std::string(texto);
}

std::string TStringCollection::Replicar(char32_t caractere, long long quantidade) const {
  // A count of zero or below gives an empty string.
  return quantidade > 0 ? utf8::Repeat(caractere, static_cast<std::size_t>(quantidade)) : std::string();
}

int TStringCollection::CodigoPrimeiroCaractere(std::string_view texto) const {
  if (texto.empty()) return 0;
  const char32_t c = utf8::CodePointAt(texto, 0);
  // A character with a Windows-1252 code gives that code; any other gives its code point. Empty
  // text gives 0.
  const int code = utf8::Cp1252Code(c);
  return code >= 0 ? code : static_cast<int>(c);
}

std::string TStringCollection::ManterCaracteres(std::string_view texto, const TConjuntoCaracteres& conjunto) const {
  std::string r;
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t inicio = i;
    // Next moves i past one code point, so the original bytes of each kept character are copied
    // whole.
    if (CaractereNoConjunto(utf8::Next(texto, i), conjunto)) r.append(texto.substr(inicio, i - inicio));
  }
  return r;
}

std::size_t TStringCollection::ContarCaracteres(std::string_view texto, const TConjuntoCaracteres& conjunto) const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < texto.size();)
    if (CaractereNoConjunto(utf8::Next(texto, i), conjunto)) ++n;
  return n;
}

std::string TStringCollection::Copiar(std::string_view texto, long long inicio, long long quantidade) const {
  return std::string(utf8::Copy(texto, inicio, quantidade));
}

std::string TStringCollection::CopiarAteFim(std::string_view texto, long long inicio) const {
  if (inicio < 1) inicio = 1;
  // The 1-based character position becomes a 0-based index before conversion to a byte offset.
  return std::string(texto.substr(utf8::ByteOffset(texto, static_cast<std::size_t>(inicio - 1))));
}

std::string TStringCollection::Centralizar(std::string_view texto, long long largura, char32_t caractere) const {
  const long long tamanho = static_cast<long long>(utf8::Length(texto));
  if (tamanho >= largura) return std::string(texto);
  // Any odd padding goes to the right: "AB" at width 7 gets 2 before (3 − 1) and 3 after (7 − 2 −
  // 2).
  const long long antes = largura / 2 - tamanho / 2;
  return Replicar(caractere, antes) + std::string(texto) + Replicar(caractere, largura - antes - tamanho);
}

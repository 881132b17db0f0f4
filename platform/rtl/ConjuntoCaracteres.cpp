/*
 * Turns a text into a set of Windows-1252 code bits and tests one character against such a set.
 */
#include "ConjuntoCaracteres.h"

#include "Utf8.h"

TConjuntoCaracteres ConjuntoDe(std::string_view caracteres) {
  TConjuntoCaracteres r;
  for (std::size_t i = 0; i < caracteres.size();) {
    const int code = utf8::Cp1252Code(utf8::Next(caracteres, i));
    // A character with no Windows-1252 code (a negative code) is dropped.
    if (code >= 0) r.set(static_cast<std::size_t>(code));
  }
  return r;
}

bool CaractereNoConjunto(char32_t c, const TConjuntoCaracteres& set) {
  const int code = utf8::Cp1252Code(c);
  return code >= 0 && set.test(static_cast<std::size_t>(code));
}

#pragma once
// String helpers shared by the windows: one stateless object, StringCollection,
// used for upper-casing, searching, padding and filtering text. Text is UTF-8 and
// every length or position counts characters; positions are 1-based, 0 = not found.

#include <cstdint>
#include <string>
#include <string_view>

#include "ConjuntoCaracteres.h"

class TStringCollection {
 public:
  // Upper case by the Windows-1252 rules (accented letters included).
  std::string Maiusculas(std::string_view texto) const;
  // First occurrence of `procurado` at or after `inicio` (0 = whole text); the
  // position still counts from the text's beginning.
  std::size_t PosicaoDe(std::string_view procurado, std::string_view texto, long long inicio, bool ignorarCaixa) const;
  // First case-sensitive occurrence of `palavra` with a delimiter (or the text's
  // start) before it and a delimiter (or the text's end) after it.
  std::size_t PosicaoPalavra(std::string_view palavra, std::string_view texto, const TConjuntoCaracteres& delimitadores,
                             long long inicio) const;
  // Whole blank-delimited word, ignoring case.
  bool ContemPalavra(std::string_view palavra, std::string_view texto) const;
  // Width > 0 pads on the right, < 0 on the left; never cuts.
  std::string Preencher(std::string_view texto, std::int16_t largura, char32_t caractere) const;
  std::string Replicar(char32_t caractere, long long quantidade) const;
  // Windows-1252 code of the first character (its code point when it has none); 0 when empty.
  int CodigoPrimeiroCaractere(std::string_view texto) const;
  std::string ManterCaracteres(std::string_view texto, const TConjuntoCaracteres& conjunto) const;
  std::size_t ContarCaracteres(std::string_view texto, const TConjuntoCaracteres& conjunto) const;
  std::string Copiar(std::string_view texto, long long inicio, long long quantidade) const;
  std::string CopiarAteFim(std::string_view texto, long long inicio) const;
  std::string Centralizar(std::string_view texto, long long largura, char32_t caractere) const;
};

extern const TStringCollection StringCollection;

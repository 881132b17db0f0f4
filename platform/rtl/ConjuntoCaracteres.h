#pragma once
// A set of the 256 Windows-1252 characters. A character outside that code page
// is in no set.

#include <bitset>
#include <string_view>

using TConjuntoCaracteres = std::bitset<256>;

// The set of the characters of a text.
TConjuntoCaracteres ConjuntoDe(std::string_view caracteres);
bool CaractereNoConjunto(char32_t c, const TConjuntoCaracteres& set);

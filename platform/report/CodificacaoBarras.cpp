/*
 * Builds module strings for EAN-13, EAN-8, UPC-A, Industrial 2 of 5 and Code 39 from fixed tables.
 * The EAN/UPC encoders check length and digits, compute the check digit with DigitoVerificador and
 * hand the two halves to EanUpc, which derives sets B and C from set A. The other two build each
 * character's modules from its narrow and wide letters. A refused code gives the Erro text through
 * Recusado, with a Digito that differs between the two groups.
 */
#include "CodificacaoBarras.h"

#include <algorithm>
#include <array>

namespace relatorio {

namespace {

// EAN/UPC number set A (odd parity); set C is its complement and set B is set
// C read backwards.
constexpr std::array<std::string_view, 10> kConjuntoA = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                         "0110001", "0101111", "0111011", "0110111", "0001011"};

// Sets of positions 2 to 7 of an EAN-13 chosen by its first digit.
constexpr std::array<std::string_view, 10> kParidadeEAN13 = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                                             "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Bar widths of the 2 of 5 digits, N narrow and W wide.
constexpr std::array<std::string_view, 10> kBarras2de5 = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                                          "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};

// Code 39: each character's nine elements (bar, space, ... bar), three wide.
struct TCaractere39 {
  char Caractere;
  std::string_view Elementos;
};
constexpr std::array<TCaractere39, 44> kTabela39 = {{
    {'0', "NNNWWNWNN"}, {'1', "WNNWNNNNW"}, {'2', "NNWWNNNNW"}, {'3', "WNWWNNNNN"}, {'4', "NNNWWNNNW"},
    {'5', "WNNWWNNNN"}, {'6', "NNWWWNNNN"}, {'7', "NNNWNNWNW"}, {'8', "WNNWNNWNN"}, {'9', "NNWWNNWNN"},
    {'A', "WNNNNWNNW"}, {'B', "NNWNNWNNW"}, {'C', "WNWNNWNNN"}, {'D', "NNNNWWNNW"}, {'E', "WNNNWWNNN"},
    {'F', "NNWNWWNNN"}, {'G', "NNNNNWWNW"}, {'H', "WNNNNWWNN"}, {'I', "NNWNNWWNN"}, {'J', "NNNNWWWNN"},
    {'K', "WNNNNNNWW"}, {'L', "NNWNNNNWW"}, {'M', "WNWNNNNWN"}, {'N', "NNNNWNNWW"}, {'O', "WNNNWNNWN"},
    {'P', "NNWNWNNWN"}, {'Q', "NNNNNNWWW"}, {'R', "WNNNNNWWN"}, {'S', "NNWNNNWWN"}, {'T', "NNNNWNWWN"},
    {'U', "WWNNNNNNW"}, {'V', "NWWNNNNNW"}, {'W', "WWWNNNNNN"}, {'X', "NWNNWNNNW"}, {'Y', "WWNNWNNNN"},
    {'Z', "NWWNWNNNN"}, {'-', "NWNNNNWNW"}, {'.', "WWNNNNWNN"}, {' ', "NWWNNNWNN"}, {'*', "NWNNWNWNN"},
    {'$', "NWNWNWNNN"}, {'/', "NWNWNNNWN"}, {'+', "NWNNNWNWN"}, {'%', "NNNWNWNWN"},
}};

bool SoDigitos(std::string_view codigo) {
  return std::all_of(codigo.begin(), codigo.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Meaningful only for '0' to '9'; the EAN/UPC and 2 of 5 callers check with SoDigitos first.
int Valor(char digito) { return digito - '0'; }

std::string ConjuntoC(int digito) {
  std::string modulos(kConjuntoA[static_cast<std::size_t>(digito)]);
  // Set C swaps every module of set A, bars for spaces.
  for (char& m : modulos) m = m == '1' ? '0' : '1';
  return modulos;
}

std::string Conjunto(char conjunto, int digito) {
  if (conjunto == 'A') return std::string(kConjuntoA[static_cast<std::size_t>(digito)]);
  std::string modulos = ConjuntoC(digito);
  // Any letter other than A and B gives set C.
  if (conjunto == 'B') std::reverse(modulos.begin(), modulos.end());
  return modulos;
}

// c = (10 − s mod 10) mod 10, s weighing positions 1, 3, 5... by `pesoImpar`
// and positions 2, 4, 6... by `pesoPar`.
int DigitoVerificador(std::string_view codigo, int pesoImpar, int pesoPar) {
  int soma = 0;
  // Positions count from the left of the code without its check digit, i = 0 being position 1. For
  // EAN-13 "590123412345": odd positions sum to 17, even ones to 22×3 = 66, total 83, check (10 −
  // 3) mod 10 = 7.
  for (std::size_t i = 0; i < codigo.size(); ++i) soma += Valor(codigo[i]) * (i % 2 == 0 ? pesoImpar : pesoPar);
  return (10 - soma % 10) % 10;
}

// Guards, the left half in the given sets, the right half and the check digit
// in set C.
TBarrasCodificadas EanUpc(std::string_view esquerda, std::string_view conjuntos, std::string_view direita, int digito) {
  // Start guard 101, 7 modules per digit, centre guard 01010 and end guard 101: EAN-13 has 3 + 6×7
  // + 5 + 5×7 + 7 + 3 = 95 modules.
  std::string modulos = "101";
  for (std::size_t i = 0; i < esquerda.size(); ++i) modulos += Conjunto(conjuntos[i], Valor(esquerda[i]));
  modulos += "01010";
  for (const char c : direita) modulos += ConjuntoC(Valor(c));
  modulos += ConjuntoC(digito);
  modulos += "101";
  return {std::move(modulos), std::string(1, static_cast<char>('0' + digito))};
}

TBarrasCodificadas Recusado(std::optional<std::string> digito) { return {std::string(kErroBarras), std::move(digito)}; }

// Narrow bar "1", wide bar "11", every space "00".
std::string Barras2de5(std::string_view larguras) {
  std::string modulos;
  for (std::size_t i = 0; i < larguras.size(); ++i) {
    // Every space is narrow and sits only between bars, so the string starts and ends on a bar.
    if (i > 0) modulos += "00";
    modulos += larguras[i] == 'W' ? "11" : "1";
  }
  return modulos;
}

std::string_view Elementos39(char c) {
  for (const TCaractere39& e : kTabela39)
    if (e.Caractere == c) return e.Elementos;
  return {};
}

// Bars '1', spaces '0', a wide element twice as wide as a narrow one.
std::string Modulos39(std::string_view elementos) {
  std::string modulos;
  for (std::size_t i = 0; i < elementos.size(); ++i) {
    const char m = i % 2 == 0 ? '1' : '0';
    // Even indexes are bars and odd ones spaces; nine elements with three wide give 12 modules per
    // character.
    modulos.append(elementos[i] == 'W' ? 2 : 1, m);
  }
  return modulos;
}

}  // namespace

TBarrasCodificadas CodificarEAN13(std::string_view codigo) {
  if (codigo.size() != 12 || !SoDigitos(codigo)) return Recusado(std::nullopt);
  // The first digit draws no bars of its own; it only picks the A/B pattern of digits 2 to 7, and
  // digits 8 to 12 plus the check go to the right half.
  return EanUpc(codigo.substr(1, 6), kParidadeEAN13[static_cast<std::size_t>(Valor(codigo[0]))], codigo.substr(7),
                DigitoVerificador(codigo, 1, 3));
}

TBarrasCodificadas CodificarEAN8(std::string_view codigo) {
  if (codigo.size() != 7 || !SoDigitos(codigo)) return Recusado(std::nullopt);
  // EAN-8 and UPC-A weigh from the left with 3 then 1 and use set A for the whole left half.
  return EanUpc(codigo.substr(0, 4), "AAAA", codigo.substr(4), DigitoVerificador(codigo, 3, 1));
}

TBarrasCodificadas CodificarUPCA(std::string_view codigo) {
  if (codigo.size() != 11 || !SoDigitos(codigo)) return Recusado(std::nullopt);
  return EanUpc(codigo.substr(0, 6), "AAAAAA", codigo.substr(6), DigitoVerificador(codigo, 3, 1));
}

TBarrasCodificadas Codificar2de5(std::string_view codigo) {
  // A refusal keeps Digito as " ", as a success does, since 2 of 5 carries no check digit.
  if (codigo.size() >= 14 || !SoDigitos(codigo)) return Recusado(" ");
  // Start WWN gives 110011001 followed by the gap 00; each digit is followed by 00 too, and stop
  // WNW gives 110010011.
  std::string modulos = Barras2de5("WWN") + "00";
  for (const char c : codigo) modulos += Barras2de5(kBarras2de5[static_cast<std::size_t>(Valor(c))]) + "00";
  modulos += Barras2de5("WNW");
  return {std::move(modulos), " "};
}

TBarrasCodificadas Codificar39(std::string_view codigo) {
  if (codigo.size() >= 18) return Recusado(" ");
  const std::string limite = Modulos39(Elementos39('*'));
  // The start and every character are each followed by one narrow space module; the stop is not.
  std::string modulos = limite + "0";
  for (const char c : codigo) {
    const std::string_view elementos = Elementos39(c);
    // A character outside the table, lowercase letters included, refuses the whole code.
    if (elementos.empty()) return Recusado(" ");
    modulos += Modulos39(elementos) + "0";
  }
  modulos += limite;
  return {std::move(modulos), " "};
}

}  // namespace relatorio

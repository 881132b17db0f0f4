/*
 * Builds valid state registration numbers: each state function takes the base digits, appends the
 * check digits from that state's weights and returns them as an Amostra with the check digits'
 * positions. The digit helpers come from DigitosTeste.h. Soma reads digits with at(), so a base
 * shorter than its weight list throws std::out_of_range. Variantes pairs each state and form with
 * a generator that fixes the leading digits and draws the rest from the caller's mt19937, so a
 * seeded engine gives the same samples each run.
 */
#pragma once
// Valid state registrations (IE) of every state, made by each state's
// check-digit arithmetic written out as the state publishes it, independently
// of the program's validator: samples for the tests of the validator and of
// the windows that check an IE.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "DigitosTeste.h"

namespace inscricoes_teste {

// A valid registration and the indexes of its check digits.
struct Amostra {
  // The whole registration, check digits included; for the São Paulo rural form it starts with
  // "P".
  std::string numero;
  // Zero-based indexes into numero, one per check digit, so a caller can change one (as Corrompido
  // does) to get an invalid number.
  std::vector<std::size_t> digitos;
};

// Each state's arithmetic written out as the state publishes it.
inline Amostra Padrao9(std::string base8) {
  base8.push_back(Chr(Mod11(Soma(base8, {9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base8, {8}};
}

inline Amostra ModuloDez11(std::string base, std::initializer_list<int> pesos) {
  // Ten times the sum, modulo 11, with 10 becoming 0: a sum of 21 gives 210 % 11 = 1, so the digit
  // is 1.
  const int d = Soma(base, pesos) * 10 % 11;
  base.push_back(Chr(d == 10 ? 0 : d));
  return {base, {base.size() - 1}};
}

// AC (13 digits) and DF.
inline Amostra DoisDigitos13(std::string base11) {
  // The second sum runs over twelve characters, so it includes the first check digit appended
  // here.
  base11.push_back(Chr(Mod11(Soma(base11, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  base11.push_back(Chr(Mod11(Soma(base11, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base11, {11, 12}};
}

inline Amostra AP(std::string base8) {
  int p = 0;
  int dd = 0;
  // Both strings are eight digits, so comparing text compares numbers. Above 03019022, p and dd
  // both stay 0.
  if (base8 < "03017001") {
    p = 5;
  } else if (base8 <= "03019022") {
    p = 9;
    dd = 1;
  }
  // (p + sum) % 11 is 0 to 10, so d is 1 to 11; 11 (remainder 0) becomes dd.
  int d = 11 - (p + Soma(base8, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
  if (d == 10) d = 0;
  if (d == 11) d = dd;
  base8.push_back(Chr(d));
  return {base8, {8}};
}

// BA: the last digit is computed first; the modulus follows the first digit
// of an 8-digit number and the second digit of a 9-digit one.
inline Amostra BA(std::string base) {
  // A seven-digit base makes a nine-digit number, and a six-digit base an eight-digit one.
  const bool nove = base.size() == 7;
  const char seletor = nove ? base[1] : base[0];
  const int m = (seletor == '6' || seletor == '7' || seletor == '9') ? 11 : 10;
  auto digito = [m](int sum) {
    const int r = sum % m;
    if (m == 10) return r == 0 ? 0 : 10 - r;
    return r < 2 ? 0 : 11 - r;
  };
  int ultimo = 0;
  int penultimo = 0;
  if (nove) {
    ultimo = digito(Soma(base, {8, 7, 6, 5, 4, 3, 2}));
    // The penultimate digit's sum includes the last digit, so the last digit is computed first but
    // pushed second.
    penultimo = digito(Soma(base + Chr(ultimo), {9, 8, 7, 6, 5, 4, 3, 2}));
  } else {
    ultimo = digito(Soma(base, {7, 6, 5, 4, 3, 2}));
    penultimo = digito(Soma(base + Chr(ultimo), {8, 7, 6, 5, 4, 3, 2}));
  }
  base.push_back(Chr(penultimo));
  base.push_back(Chr(ultimo));
  return {base, {base.size() - 2, base.size() - 1}};
}

inline Amostra GO(std::string base8) {
  const int r = Soma(base8, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
  const std::string n = base8 + "0";
  // The base with a 0 appended is compared as nine-digit text; a remainder of 1 gives 1 only
  // inside this range. For example, "10110" plus three digits gives 101100000 to 101109999, always
  // inside.
  const bool faixa = n >= "101031050" && n <= "101199979";
  base8.push_back(Chr(r == 0 ? 0 : r == 1 ? (faixa ? 1 : 0) : 11 - r));
  return {base8, {8}};
}

inline Amostra MT(std::string base10) {
  base10.push_back(Chr(Mod11(Soma(base10, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base10, {10}};
}

// MG: a 0 is put after the municipality code (the first three digits), the
// digits are weighted 1, 2, 1, 2 ... and the digits of the products summed.
inline Amostra MG(std::string base11) {
  // Twelve digits. Even indexes are weighted 1 and odd ones 2, and a product of at most 18 adds
  // its two figures: 7 × 2 = 14 adds 1 + 4.
  const std::string com0 = base11.substr(0, 3) + "0" + base11.substr(3);
  int sum = 0;
  for (std::size_t i = 0; i < com0.size(); ++i) {
    const int v = (com0[i] - '0') * (i % 2 == 0 ? 1 : 2);
    sum += v / 10 + v % 10;
  }
  // The figure that brings the sum to a multiple of 10; a sum ending in 0 gives 0.
  base11.push_back(Chr((10 - sum % 10) % 10));
  // The second digit's twelve weights cover the base and the first check digit.
  base11.push_back(Chr(Mod11(Soma(base11, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base11, {11, 12}};
}

inline Amostra PR(std::string base8) {
  base8.push_back(Chr(Mod11(Soma(base8, {3, 2, 7, 6, 5, 4, 3, 2}))));
  base8.push_back(Chr(Mod11(Soma(base8, {4, 3, 2, 7, 6, 5, 4, 3, 2}))));
  return {base8, {8, 9}};
}

// 11 minus the remainder, less 10 when above 9 (PE of 14 digits, RO).
inline int Menos10(int sum) {
  // d is 1 to 11, so 10 becomes 0 and 11 becomes 1.
  const int d = 11 - sum % 11;
  return d > 9 ? d - 10 : d;
}

inline Amostra PE14(std::string base13) {
  base13.push_back(Chr(Menos10(Soma(base13, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base13, {13}};
}

inline Amostra PE9(std::string base7) {
  base7.push_back(Chr(Mod11(Soma(base7, {8, 7, 6, 5, 4, 3, 2}))));
  base7.push_back(Chr(Mod11(Soma(base7, {9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base7, {7, 8}};
}

inline Amostra RJ(std::string base7) {
  base7.push_back(Chr(Mod11(Soma(base7, {2, 7, 6, 5, 4, 3, 2}))));
  return {base7, {7}};
}

inline Amostra RS(std::string base9) {
  base9.push_back(Chr(Mod11(Soma(base9, {2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base9, {9}};
}

inline Amostra RO9(std::string base8) {
  // Only the five digits from index 3 enter the sum.
  base8.push_back(Chr(Menos10(Soma(base8.substr(3), {6, 5, 4, 3, 2}))));
  return {base8, {8}};
}

inline Amostra RO14(std::string base13) {
  base13.push_back(Chr(Menos10(Soma(base13, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base13, {13}};
}

inline Amostra RR(std::string base8) {
  // The check digit is the remainder modulo 9, with weights rising from 1.
  base8.push_back(Chr(Soma(base8, {1, 2, 3, 4, 5, 6, 7, 8}) % 9));
  return {base8, {8}};
}

// SP: digits are the last figure of the remainder.
inline Amostra SP(const std::string& base8, const std::string& meio2) {
  // % 11 % 10 turns a remainder of 10 into 0. The first check digit sits at index 8, followed by
  // meio2. The second is computed over those eleven characters and lands at index 11.
  std::string n = base8 + Chr(Soma(base8, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10) + meio2;
  n.push_back(Chr(Soma(n, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10));
  return {n, {8, 11}};
}

inline Amostra SPRural(const std::string& base8, const std::string& fim3) {
  // The check digit is at index 9, after the "P" and eight digits, and fim3 follows it.
  return {"P" + base8 + Chr(Soma(base8, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10) + fim3, {9}};
}

inline Amostra TO11(std::string base10) {
  // The third and fourth digits are left out, so eight digits meet the eight weights.
  const std::string conta = base10.substr(0, 2) + base10.substr(4);
  base10.push_back(Chr(Mod11(Soma(conta, {9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base10, {10}};
}

struct Variante {
  std::string uf;
  std::string nome;
  std::function<Amostra(std::mt19937&)> gerar;
};

// Each generator takes the engine by reference, so consecutive calls continue its sequence. The
// fixed leading digits keep each sample in the range its label names.
inline std::vector<Variante> Variantes() {
  using R = std::mt19937;
  auto d = [](R& r, std::size_t n) { return DigitosAleatorios(r, n); };
  return {
      {"AC", "9 digits", [=](R& r) { return Padrao9("01" + d(r, 6)); }},
      {"AC", "13 digits", [=](R& r) { return DoisDigitos13("01" + d(r, 9)); }},
      {"AL", "",
       [=](R& r) {
         return ModuloDez11("24" + d(r, 6), {9, 8, 7, 6, 5, 4, 3, 2});
       }},
      {"AP", "below 030170010", [=](R& r) { return AP("0300" + d(r, 4)); }},
      {"AP", "030170010 to 030190229", [=](R& r) { return AP("03018" + d(r, 3)); }},
      {"AP", "from 030190230", [=](R& r) { return AP("0302" + d(r, 4)); }},
      {"AM", "", [=](R& r) { return Padrao9(d(r, 8)); }},
      {"BA", "modulus 10",
       [=](R& r) { return BA(std::string(1, UmDe(r, "0123456789")) + UmDe(r, "0123458") + d(r, 5)); }},
      {"BA", "modulus 11", [=](R& r) { return BA(std::string(1, UmDe(r, "0123456789")) + UmDe(r, "679") + d(r, 5)); }},
      {"BA", "8 digits", [=](R& r) { return BA(d(r, 6)); }},
      {"CE", "", [=](R& r) { return Padrao9("0" + d(r, 7)); }},
      {"DF", "", [=](R& r) { return DoisDigitos13("07" + d(r, 9)); }},
      {"ES", "", [=](R& r) { return Padrao9(d(r, 8)); }},
      {"GO", "inside 101031050-101199979", [=](R& r) { return GO("10110" + d(r, 3)); }},
      {"GO", "any", [=](R& r) { return GO(std::string("1") + UmDe(r, "015") + d(r, 6)); }},
      {"MA", "", [=](R& r) { return Padrao9("12" + d(r, 6)); }},
      {"MT", "", [=](R& r) { return MT(d(r, 10)); }},
      {"MS", "", [=](R& r) { return Padrao9("28" + d(r, 6)); }},
      {"MG", "", [=](R& r) { return MG(d(r, 11)); }},
      {"PA", "", [=](R& r) { return Padrao9("15" + d(r, 6)); }},
      {"PB", "", [=](R& r) { return Padrao9("16" + d(r, 6)); }},
      {"PR", "", [=](R& r) { return PR(d(r, 8)); }},
      {"PE", "14 digits", [=](R& r) { return PE14("18" + std::string(1, UmDe(r, "123456789")) + d(r, 10)); }},
      {"PE", "9 digits", [=](R& r) { return PE9(d(r, 7)); }},
      {"PI", "", [=](R& r) { return Padrao9("19" + d(r, 6)); }},
      {"RJ", "", [=](R& r) { return RJ(std::string(1, UmDe(r, "1789")) + d(r, 6)); }},
      {"RN", "9 digits",
       [=](R& r) {
         return ModuloDez11("20" + d(r, 6), {9, 8, 7, 6, 5, 4, 3, 2});
       }},
      {"RN", "10 digits",
       [=](R& r) {
         return ModuloDez11("20" + d(r, 7), {10, 9, 8, 7, 6, 5, 4, 3, 2});
       }},
      {"RS", "", [=](R& r) { return RS(std::string(1, UmDe(r, "01234")) + d(r, 8)); }},
      {"RO", "9 digits", [=](R& r) { return RO9(std::string(1, UmDe(r, "123456789")) + d(r, 7)); }},
      {"RO", "14 digits", [=](R& r) { return RO14(d(r, 13)); }},
      {"RR", "", [=](R& r) { return RR("24" + d(r, 6)); }},
      {"SC", "", [=](R& r) { return Padrao9(d(r, 8)); }},
      {"SE", "", [=](R& r) { return Padrao9(d(r, 8)); }},
      {"SP", "12 digits", [=](R& r) { return SP(d(r, 8), d(r, 2)); }},
      {"SP", "rural producer", [=](R& r) { return SPRural(d(r, 8), d(r, 3)); }},
      {"TO", "11 digits", [=](R& r) { return TO11("29" + std::string(1, UmDe(r, "09")) + UmDe(r, "1239") + d(r, 6)); }},
      {"TO", "9 digits", [=](R& r) { return Padrao9(d(r, 8)); }},
  };
}

}  // namespace inscricoes_teste

/*
 * Keeps the digits of a text and checks CPF and CNPJ check digits by weighted sums modulo 11. The
 * state-registration check is a hook, empty here, that InscricaoRecusada calls once the exempt
 * values and the state are settled.
 */
#include "DocumentosCadastro.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

bool SoDigitosAscii(std::string_view texto) {
  return std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Digito(char c) { return c - '0'; }

// Sum of the first `pesos.size()` digits times their weights.
template <std::size_t N>
int SomaPonderada(std::string_view digitos, const std::array<int, N>& pesos) {
  int soma = 0;
  for (std::size_t i = 0; i < N; ++i) soma += Digito(digitos[i]) * pesos[i];
  return soma;
}

// CPF: 11 - sum mod 11, 0 when that is 10 or more.
int DigitoCPF(int soma) {
  const int d = 11 - soma % 11;
  return d >= 10 ? 0 : d;
}

// CNPJ: 0 when sum mod 11 is below 2, otherwise 11 - sum mod 11.
int DigitoCNPJ(int soma) {
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

}  // namespace

std::string SoDigitos(std::string_view texto) {
  std::string digitos;
  for (const char c : texto)
    if (c >= '0' && c <= '9') digitos += c;
  return digitos;
}

bool ValidarCPF(std::string_view digitos) {
  if (digitos.size() != 11 || !SoDigitosAscii(digitos)) return false;
  // For "12345678909" the first sum is 210; 210 mod 11 is 1, and 11 − 1 = 10 gives 0, the tenth
  // digit. The second sum, over ten digits, is 255, remainder 2, giving 9, the eleventh.
  constexpr std::array<int, 9> kPrimeiro{10, 9, 8, 7, 6, 5, 4, 3, 2};
  constexpr std::array<int, 10> kSegundo{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  return DigitoCPF(SomaPonderada(digitos, kPrimeiro)) == Digito(digitos[9]) &&
         DigitoCPF(SomaPonderada(digitos, kSegundo)) == Digito(digitos[10]);
}

bool ValidaCNPJ(std::string_view digitos) {
  if (digitos.size() != 14 || !SoDigitosAscii(digitos)) return false;
  constexpr std::array<int, 12> kPrimeiro{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  constexpr std::array<int, 13> kSegundo{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  return DigitoCNPJ(SomaPonderada(digitos, kPrimeiro)) == Digito(digitos[12]) &&
         DigitoCNPJ(SomaPonderada(digitos, kSegundo)) == Digito(digitos[13]);
}

TConferenciaInscricao ConferirInscricao;

std::string InscricaoRecusada(std::string_view ie, std::string_view uf) {
  // Exempt values pass before the state is asked for, and a missing state is reported before a
  // missing check.
  if (ie.empty() || ie == "ISENTO" || ie == "00") return {};
  if (uf.empty()) return "Sem a UF, a inscrição estadual não pode ser conferida.";
  if (!ConferirInscricao) return "A conferência da inscrição estadual não está disponível.";
  return ConferirInscricao(ie, uf);
}

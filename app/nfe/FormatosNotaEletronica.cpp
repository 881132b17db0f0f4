/*
 * Fixed texts for the NF-e entry window. The freight description comes from a linear search of the
 * code table. The telephone text is cut down to its digits, one leading zero is set aside, and the
 * mask whose digit count matches is filled in.
 */
#include "FormatosNotaEletronica.h"

#include <array>
#include <utility>

#include "DocumentosCadastro.h"
#include "ZetaValidador.h"

namespace {

constexpr std::array<std::pair<int, const char*>, 6> kModalidades = {{
    {0, "Contratação do Frete por conta do Remetente (CIF)"},
    {1, "Contratação do Frete por conta do Destinatário (FOB)"},
    {2, "Contratação do Frete por conta de Terceiros"},
    {3, "Transporte Próprio por conta do Remetente"},
    {4, "Transporte Próprio por conta do Destinatário"},
    {9, "Sem Ocorrência de Transporte"},
}};

// Masks by digit count: each '*' takes the next digit, the rest is literal.
constexpr std::array<std::pair<std::size_t, std::string_view>, 6> kMascaras = {{
    {8, "****-****"},
    {9, "* ****-****"},
    {10, "(**) ****-****"},
    {11, "(**) * ****-****"},
    {12, "**(**)****-****"},
    {13, "**(**)* ****-****"},
}};

}  // namespace

std::string TextoModalidadeFrete(int codigo) {
  for (const auto& [c, texto] : kModalidades)
    if (c == codigo) return texto;
  return {};
}

std::string FormatarTelefone(std::string_view texto) {
  std::string digitos = SoDigitos(texto);
  if (digitos.empty()) return {};
  const bool zero = digitos.front() == '0';
  // Only the first zero goes. For example, "011987654321" leaves 11 digits, filled as "(11) 9
  // 8765-4321" and returned as "0(11) 9 8765-4321".
  if (zero) digitos.erase(0, 1);
  // Starts as the text as given, which is what remains when no mask has the digit count.
  std::string resultado(texto);
  for (const auto& [quantidade, mascara] : kMascaras)
    if (quantidade == digitos.size()) resultado = PreencherMascara(digitos, mascara);
  return zero ? "0" + resultado : resultado;
}

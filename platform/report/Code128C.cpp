/*
 * Encodes a string of digit pairs as Code 128 subset C: ValoresCode128C turns it into symbol
 * values framed by start, check and stop, and BarrasCode128C expands each value through the
 * pattern table into bar and space widths.
 */
#include "Code128C.h"

#include <array>

namespace relatorio {

namespace {

// Widths of bar, space, bar, space, bar, space for each value 0..105, then the
// stop's seven (ISO/IEC 15417, table 1).
constexpr std::array<const char*, 107> kPadroes = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kInicioC = 105;
constexpr int kParada = 106;

}  // namespace

std::vector<int> ValoresCode128C(std::string_view digitos) {
  if (digitos.empty() || digitos.size() % 2 != 0)
    throw Exception("Code 128C: número de dígitos deve ser par e maior que zero");
  // The start value weighs 1 in the check sum; each pair weighs its position, which is the
  // vector's size before the push (1, 2, ...).
  std::vector<int> valores{kInicioC};
  int soma = kInicioC;
  for (std::size_t i = 0; i < digitos.size(); i += 2) {
    const char a = digitos[i], b = digitos[i + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') throw Exception("Code 128C: caractere que não é dígito");
    const int valor = (a - '0') * 10 + (b - '0');
    soma += valor * static_cast<int>(valores.size());
    valores.push_back(valor);
  }
  // Example: "1234" gives pairs 12 and 34, sum 105 + 12×1 + 34×2 = 185, check 185 mod 103 = 82, so
  // the values are 105, 12, 34, 82, 106.
  valores.push_back(soma % 103);
  valores.push_back(kParada);
  return valores;
}

std::vector<int> BarrasCode128C(std::string_view digitos) {
  std::vector<int> larguras;
  for (const int valor : ValoresCode128C(digitos))
    for (const char* p = kPadroes[static_cast<std::size_t>(valor)]; *p; ++p) larguras.push_back(*p - '0');
  return larguras;
}

}  // namespace relatorio

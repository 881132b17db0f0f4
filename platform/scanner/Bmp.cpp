/*
 * Writes a TImagem, whose rows of red, green and blue bytes start at the top, as an uncompressed
 * 24-bit BMP. It checks the buffer size, builds the 14-byte file header and the 40-byte
 * information header, then copies the rows bottom first, with each pixel's bytes reversed and each
 * row padded. The finished bytes go to ReplaceAtomically.
 */
#include <cstdint>
#include <string>

#include "ArquivoAtomico.h"
#include "Scanner.h"

namespace scanner {

namespace {

// Appends the low tamanho bytes of valor, least significant first, which is how BMP stores its
// numbers.
void Anexar(std::string& bytes, std::uint32_t valor, int tamanho) {
  for (int i = 0; i < tamanho; ++i) bytes.push_back(static_cast<char>((valor >> (8 * i)) & 0xFFu));
}

}  // namespace

void GravarBmp(const TImagem& imagem, const std::string& arquivo) {
  const auto largura = static_cast<std::size_t>(imagem.Largura);
  const auto altura = static_cast<std::size_t>(imagem.Altura);
  if (imagem.Largura <= 0 || imagem.Altura <= 0 || imagem.Rgb.size() != largura * altura * 3)
    throw EScannerError("Imagem vazia ou incompleta: " + arquivo);
  // Each row of blue, green, red takes a multiple of four bytes.
  const std::size_t linha = (largura * 3 + 3) / 4 * 4;
  constexpr std::uint32_t kCabecalhos = 14 + 40;
  const std::size_t dados = linha * altura;
  // The file size has to fit the 32-bit size field.
  if (dados > 0xFFFFFFFFu - kCabecalhos) throw EScannerError("Imagem grande demais para BMP: " + arquivo);
  std::string bytes;
  bytes.reserve(kCabecalhos + dados);
  bytes += "BM";
  Anexar(bytes, kCabecalhos + static_cast<std::uint32_t>(dados), 4);
  Anexar(bytes, 0, 4);
  Anexar(bytes, kCabecalhos, 4);
  Anexar(bytes, 40, 4);
  Anexar(bytes, static_cast<std::uint32_t>(imagem.Largura), 4);
  Anexar(bytes, static_cast<std::uint32_t>(imagem.Altura), 4);  // positive: rows from the bottom
  Anexar(bytes, 1, 2);                                          // planes
  Anexar(bytes, 24, 2);                                         // bits a pixel
  Anexar(bytes, 0, 4);                                          // no compression
  Anexar(bytes, static_cast<std::uint32_t>(dados), 4);
  Anexar(bytes, 2835, 4);  // 72 dpi, in pixels a metre
  Anexar(bytes, 2835, 4);
  Anexar(bytes, 0, 4);
  Anexar(bytes, 0, 4);
  // y counts down from altura - 1 to 0 without wrapping below zero, because the decrement happens
  // after the comparison.
  for (std::size_t y = altura; y-- > 0;) {
    const std::uint8_t* origem = imagem.Rgb.data() + y * largura * 3;
    for (std::size_t x = 0; x < largura; ++x) {
      // The source order is red, green, blue, and BMP wants blue, green, red.
      bytes.push_back(static_cast<char>(origem[x * 3 + 2]));
      bytes.push_back(static_cast<char>(origem[x * 3 + 1]));
      bytes.push_back(static_cast<char>(origem[x * 3]));
    }
    bytes.append(linha - largura * 3, '\0');
  }
  ReplaceAtomically(arquivo, bytes);
}

}  // namespace scanner

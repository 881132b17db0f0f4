/*
 * Turns the raw frames a picture source delivers into one picture with 8-bit RGB samples.
 * MontarImagem first checks every frame with Conferir, which requires a depth of 1, 8 or 16,
 * positive sizes and a line long enough for its pixels. It then accepts either one grey or RGB
 * frame, or three single-colour frames with each colour exactly once. The picture's height is the
 * fewest whole lines any frame holds, and every frame must share the width. Copiar then reads each
 * line through Amostra, which reduces a sample of any depth to 8 bits, and writes it into the
 * picture's interleaved buffer.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "Quadros_p.h"

namespace scanner::detail {

namespace {

// Samples per pixel: an RGB frame interleaves three, while grey and single-colour frames carry
// one.
int Amostras(TFormatoQuadro formato) { return formato == TFormatoQuadro::Rgb ? 3 : 1; }

// One sample of a line as 8 bits; a 1-bit sample is 0 or 255 as it stands.
std::uint8_t Amostra(const std::uint8_t* linha, std::size_t indice, int profundidade) {
  switch (profundidade) {
    case 1:
      // Bits run from the most significant down, so index 9 reads bit 0x40 of byte 1.
      return (linha[indice / 8] & (0x80u >> (indice % 8))) != 0 ? 255 : 0;
    case 8:
      return linha[indice];
    // Only depth 16 reaches this branch, because Conferir refused the other depths. memcpy reads
    // the two bytes in machine order without an aligned load, and the shift keeps the high byte,
    // so 0xFE01 becomes 0xFE.
    default: {
      std::uint16_t valor = 0;
      std::memcpy(&valor, linha + indice * 2, sizeof valor);
      return static_cast<std::uint8_t>(valor >> 8);
    }
  }
}

// Counts whole lines only: 3 bytes at 2 bytes a line give 1 line, so a partial last line is
// dropped.
std::size_t Linhas(const TQuadro& q) { return q.Dados.size() / static_cast<std::size_t>(q.BytesPorLinha); }

void Conferir(const TQuadro& q) {
  if (q.Profundidade != 1 && q.Profundidade != 8 && q.Profundidade != 16)
    throw EScannerError("Profundidade de imagem não suportada: " + std::to_string(q.Profundidade) + " bits");
  // Bits a line needs, held in long long so a wide line cannot overflow int. For example, 9 grey
  // 1-bit pixels need (9+7)/8 = 2 bytes, so a BytesPorLinha of 1 is refused.
  const auto bits = static_cast<long long>(q.PixelsPorLinha) * Amostras(q.Formato) * q.Profundidade;
  if (q.PixelsPorLinha <= 0 || q.BytesPorLinha <= 0 || (bits + 7) / 8 > q.BytesPorLinha)
    throw EScannerError("Linha de imagem inválida: " + std::to_string(q.PixelsPorLinha) + " pixels em " +
                        std::to_string(q.BytesPorLinha) + " bytes");
}

// Writes the frame's samples into channel `canal` of the picture (all three for grey and RGB).
void Copiar(const TQuadro& q, int canal, TImagem& imagem) {
  const auto largura = static_cast<std::size_t>(imagem.Largura);
  const bool cinza = q.Formato == TFormatoQuadro::Cinza;
  // Reads only the picture's height of lines, which MontarImagem set to no more than any frame's
  // whole lines.
  for (std::size_t y = 0; y < static_cast<std::size_t>(imagem.Altura); ++y) {
    const std::uint8_t* linha = q.Dados.data() + y * static_cast<std::size_t>(q.BytesPorLinha);
    std::uint8_t* destino = imagem.Rgb.data() + y * largura * 3;
    for (std::size_t x = 0; x < largura; ++x) {
      if (q.Formato == TFormatoQuadro::Rgb) {
        for (std::size_t c = 0; c < 3; ++c) destino[x * 3 + c] = Amostra(linha, x * 3 + c, q.Profundidade);
      } else {
        std::uint8_t v = Amostra(linha, x, q.Profundidade);
        // In line art a set bit is black.
        if (cinza && q.Profundidade == 1) v = static_cast<std::uint8_t>(255 - v);
        if (cinza) {
          // Grey fills all three channels; a single-colour frame writes only its own, and the
          // other two passes fill the rest.
          destino[x * 3] = destino[x * 3 + 1] = destino[x * 3 + 2] = v;
        } else {
          destino[x * 3 + static_cast<std::size_t>(canal)] = v;
        }
      }
    }
  }
}

}  // namespace

TImagem MontarImagem(const std::vector<TQuadro>& quadros) {
  if (quadros.empty()) throw EScannerError("A origem não enviou imagem");
  for (const TQuadro& q : quadros) Conferir(q);
  const TFormatoQuadro primeiro = quadros.front().Formato;
  // The first frame decides the kind, and a grey or RGB frame must stand alone.
  const bool unico = primeiro == TFormatoQuadro::Cinza || primeiro == TFormatoQuadro::Rgb;
  std::array<const TQuadro*, 3> cores{};
  if (unico) {
    if (quadros.size() != 1) throw EScannerError("A origem enviou quadros demais");
  } else {
    for (const TQuadro& q : quadros) {
      // The channel index comes from the enum's order: Vermelho 0, Verde 1, Azul 2. Cinza gives -2
      // and Rgb gives -1, so a grey or RGB frame among colours is refused.
      const int canal = static_cast<int>(q.Formato) - static_cast<int>(TFormatoQuadro::Vermelho);
      if (canal < 0 || cores[static_cast<std::size_t>(canal)] != nullptr)
        throw EScannerError("A origem enviou quadros de cor misturados");
      cores[static_cast<std::size_t>(canal)] = &q;
    }
    // A slot still null means one of the three colours never came.
    for (const TQuadro* q : cores)
      if (q == nullptr) throw EScannerError("A origem não enviou as três cores da imagem");
  }
  TImagem imagem;
  imagem.Largura = quadros.front().PixelsPorLinha;
  std::size_t altura = Linhas(quadros.front());
  for (const TQuadro& q : quadros) {
    if (q.PixelsPorLinha != imagem.Largura) throw EScannerError("Os quadros da imagem têm larguras diferentes");
    // Frames of unequal length keep only the lines all of them have: 3, 2 and 3 lines give a
    // height of 2.
    altura = std::min(altura, Linhas(q));
  }
  if (altura == 0) throw EScannerError("A origem não enviou imagem");
  imagem.Altura = static_cast<int>(altura);
  // The buffer is zero-filled here, then every byte is overwritten by Copiar.
  imagem.Rgb.assign(static_cast<std::size_t>(imagem.Largura) * altura * 3, 0);
  if (unico) {
    Copiar(quadros.front(), 0, imagem);
  } else {
    for (int canal = 0; canal < 3; ++canal) Copiar(*cores[static_cast<std::size_t>(canal)], canal, imagem);
  }
  return imagem;
}

}  // namespace scanner::detail

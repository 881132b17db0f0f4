/*
 * Drives MontarImagem with frames built by hand. One table of cases gives the expected size and a
 * few chosen pixels for every depth and frame kind, for padding, for partial lines and for three
 * passes in any order. A second table lists frame sets that must raise EScannerError.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Quadros_p.h"

namespace {

using scanner::detail::MontarImagem;
using scanner::detail::TFormatoQuadro;
using scanner::detail::TQuadro;

using Rgb = std::array<int, 3>;

// Two 16-bit samples in the machine's byte order, as SANE delivers them.
std::vector<std::uint8_t> Amostras16(std::initializer_list<std::uint16_t> valores) {
  std::vector<std::uint8_t> bytes(valores.size() * 2);
  std::size_t i = 0;
  // Each value is copied as its two bytes in machine order, so the expected high byte holds on
  // either endianness.
  for (std::uint16_t v : valores) std::memcpy(bytes.data() + 2 * i++, &v, 2);
  return bytes;
}

// Arguments follow TQuadro's member order: format, depth, bytes a line, pixels a line, data.
TQuadro Quadro(TFormatoQuadro formato, int profundidade, int bytes, int pixels, std::vector<std::uint8_t> dados) {
  return {formato, profundidade, bytes, pixels, std::move(dados)};
}

Rgb Pixel(const scanner::TImagem& imagem, int x, int y) {
  // Index of the pixel's red sample in the row-major buffer of three samples a pixel.
  const auto i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(imagem.Largura) + static_cast<std::size_t>(x)) * 3;
  return {imagem.Rgb[i], imagem.Rgb[i + 1], imagem.Rgb[i + 2]};
}

// One case: its frames, the picture size they must give, and the pixels to check.
struct Caso {
  const char* nome;
  std::vector<TQuadro> quadros;
  int largura, altura;
  std::vector<std::pair<std::pair<int, int>, Rgb>> pixels;  // (x, y) → colour
};

TEST(MontarImagem, EachFrameKindMakesItsPicture) {
  constexpr TFormatoQuadro C = TFormatoQuadro::Cinza, R = TFormatoQuadro::Rgb;
  const std::vector<Caso> casos = {
      {"grey 8 bits",
       {Quadro(C, 8, 2, 2, {0, 255, 128, 7})},
       2,
       2,
       {{{0, 0}, {0, 0, 0}}, {{1, 0}, {255, 255, 255}}, {{0, 1}, {128, 128, 128}}, {{1, 1}, {7, 7, 7}}}},
      {"padding past the pixels is skipped",
       {Quadro(C, 8, 4, 1, {10, 99, 99, 99, 20, 99, 99, 99})},
       1,
       2,
       {{{0, 0}, {10, 10, 10}}, {{0, 1}, {20, 20, 20}}}},
      // 10 pixels in two bytes, first bit the leftmost: a set bit is black.
      {"grey 1 bit",
       {Quadro(C, 1, 2, 10, {0b1000'0000, 0b0100'0000})},
       10,
       1,
       {{{0, 0}, {0, 0, 0}}, {{1, 0}, {255, 255, 255}}, {{8, 0}, {255, 255, 255}}, {{9, 0}, {0, 0, 0}}}},
      {"grey 16 bits keeps the high byte",
       {Quadro(C, 16, 4, 2, Amostras16({0x12FF, 0xFE01}))},
       2,
       1,
       {{{0, 0}, {0x12, 0x12, 0x12}}, {{1, 0}, {0xFE, 0xFE, 0xFE}}}},
      {"colour 8 bits",
       {Quadro(R, 8, 6, 2, {1, 2, 3, 250, 251, 252})},
       2,
       1,
       {{{0, 0}, {1, 2, 3}}, {{1, 0}, {250, 251, 252}}}},
      {"colour 16 bits",
       {Quadro(R, 16, 6, 1, Amostras16({0x0100, 0x80FF, 0xFF00}))},
       1,
       1,
       {{{0, 0}, {1, 0x80, 0xFF}}}},
      // In colour a set bit is full intensity: 101 010.
      {"colour 1 bit", {Quadro(R, 1, 1, 2, {0b1010'1000})}, 2, 1, {{{0, 0}, {255, 0, 255}}, {{1, 0}, {0, 255, 0}}}},
      {"three passes in any order",
       {Quadro(TFormatoQuadro::Verde, 8, 1, 1, {20}), Quadro(TFormatoQuadro::Azul, 8, 1, 1, {30}),
        Quadro(TFormatoQuadro::Vermelho, 8, 1, 1, {10})},
       1,
       1,
       {{{0, 0}, {10, 20, 30}}}},
      {"three passes of unequal length keep the common lines",
       {Quadro(TFormatoQuadro::Vermelho, 8, 1, 1, {1, 2, 3}), Quadro(TFormatoQuadro::Verde, 8, 1, 1, {4, 5}),
        Quadro(TFormatoQuadro::Azul, 8, 1, 1, {6, 7, 8})},
       1,
       2,
       {{{0, 1}, {2, 5, 7}}}},
      {"a partial last line is dropped", {Quadro(C, 8, 2, 2, {1, 2, 3})}, 2, 1, {{{1, 0}, {2, 2, 2}}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const scanner::TImagem imagem = MontarImagem(c.quadros);
    ASSERT_EQ(imagem.Largura, c.largura);
    ASSERT_EQ(imagem.Altura, c.altura);
    // The buffer must hold exactly width × height × 3 bytes, with no padding.
    ASSERT_EQ(imagem.Rgb.size(), static_cast<std::size_t>(c.largura * c.altura * 3));
    for (const auto& [ponto, cor] : c.pixels) EXPECT_EQ(Pixel(imagem, ponto.first, ponto.second), cor);
  }
}

TEST(MontarImagem, FramesThatCannotMakeAPictureAreRefused) {
  constexpr TFormatoQuadro C = TFormatoQuadro::Cinza, V = TFormatoQuadro::Vermelho, G = TFormatoQuadro::Verde;
  // Each case breaks one rule: depth 4; 2 RGB pixels needing 6 bytes in 5; 9 one-bit pixels
  // needing 2 bytes in 1; zero width; a grey frame not alone; a repeated or missing colour; grey
  // among colours; unequal widths; or data shorter than one line.
  const std::vector<std::pair<const char*, std::vector<TQuadro>>> casos = {
      {"no frame", {}},
      {"4-bit samples", {Quadro(C, 4, 1, 2, {0})}},
      {"line shorter than its pixels", {Quadro(TFormatoQuadro::Rgb, 8, 5, 2, std::vector<std::uint8_t>(10))}},
      {"1-bit line shorter than its pixels", {Quadro(C, 1, 1, 9, {0, 0})}},
      {"no pixels", {Quadro(C, 8, 1, 0, {0})}},
      {"two grey frames", {Quadro(C, 8, 1, 1, {0}), Quadro(C, 8, 1, 1, {0})}},
      {"red twice", {Quadro(V, 8, 1, 1, {0}), Quadro(V, 8, 1, 1, {0}), Quadro(G, 8, 1, 1, {0})}},
      {"blue missing", {Quadro(V, 8, 1, 1, {0}), Quadro(G, 8, 1, 1, {0})}},
      {"grey among colours", {Quadro(V, 8, 1, 1, {0}), Quadro(C, 8, 1, 1, {0}), Quadro(G, 8, 1, 1, {0})}},
      {"widths differ",
       {Quadro(V, 8, 2, 2, {0, 0}), Quadro(G, 8, 2, 1, {0, 0}), Quadro(TFormatoQuadro::Azul, 8, 2, 2, {0, 0})}},
      {"not one whole line", {Quadro(C, 8, 4, 4, {1, 2, 3})}},
  };
  for (const auto& [nome, quadros] : casos) {
    SCOPED_TRACE(nome);
    EXPECT_THROW(MontarImagem(quadros), scanner::EScannerError);
  }
}

}  // namespace

/*
 * Checks AreaOcupada, which is the box a text really covers. It comes from the measured width, the
 * line height, the alignment, the turn and the clipping. The test also checks Sobreposicoes, which
 * returns index pairs of page operations whose covered boxes overlap. Frames and blank texts never
 * count, and boxes that only touch do not overlap.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Conferencia.h"
#include "Medidas.h"

using namespace relatorio;

namespace {

TOpTexto Texto(const std::string& texto, TRetangulo area, TAlinhamento a = TAlinhamento::Esquerda,
               TAlinhamentoVertical v = TAlinhamentoVertical::Topo) {
  TOpTexto t;
  t.Texto = texto;
  t.Area = area;
  t.Alinhamento = a;
  t.AlinhamentoVertical = v;
  return t;
}

TOpBarras Barras(TRetangulo area) {
  TOpBarras b;
  b.Area = area;
  // The bar widths are arbitrary; only the area matters for overlap.
  b.Larguras = {2, 1, 2};
  return b;
}

}  // namespace

TEST(Conferencia, AreaDoTextoPelaLarguraMedidaEPeloAlinhamento) {
  const TFonte fonte;
  const double w = LarguraTexto(fonte, "ABC"), h = AlturaLinha(fonte);
  struct Caso {
    const char* nome;
    TOpTexto texto;
    TRetangulo esperado;
  };
  // The box runs from x 10 to 40. With the base against its right side, the text starts at 40 - h
  // and is centred along the 200-unit height.
  TOpTexto girado = Texto("ABC", {10, 20, 30, 200}, TAlinhamento::Centro, TAlinhamentoVertical::Base);
  girado.Girado = true;
  // Clipping limits the covered box to the half-size area even though the text is wider.
  TOpTexto recortado = Texto("ABC", {10, 20, w / 2, h / 2});
  recortado.Recortar = true;
  const Caso casos[] = {
      {"esquerda", Texto("ABC", {10, 20, 200, 50}), {10, 20, w, h}},
      {"centro e meio",
       Texto("ABC", {10, 20, 200, 50}, TAlinhamento::Centro, TAlinhamentoVertical::Centro),
       {10 + (200 - w) / 2, 20 + (50 - h) / 2, w, h}},
      {"direita e base",
       Texto("ABC", {10, 20, 200, 50}, TAlinhamento::Direita, TAlinhamentoVertical::Base),
       {210 - w, 70 - h, w, h}},
      // Reads upwards: centred along the box's height, against its right side.
      {"girado", girado, {40 - h, 20 + (200 - w) / 2, h, w}},
      {"recortado", recortado, {10, 20, w / 2, h / 2}},
      {"em branco", Texto(" \r\n", {10, 20, 200, 50}), {10, 20, 0, 0}},
  };
  for (const Caso& c : casos) {
    const TRetangulo a = AreaOcupada(c.texto);
    EXPECT_NEAR(a.X, c.esperado.X, 1e-6) << c.nome;
    EXPECT_NEAR(a.Y, c.esperado.Y, 1e-6) << c.nome;
    EXPECT_NEAR(a.Largura, c.esperado.Largura, 1e-6) << c.nome;
    EXPECT_NEAR(a.Altura, c.esperado.Altura, 1e-6) << c.nome;
  }
}

TEST(Conferencia, SobreposicoesDeTextosEBarras) {
  const double h = AlturaLinha(TFonte{});
  TPaginaPronta p;
  p.Operacoes.emplace_back(Texto("linha um", {0, 0, 300, h}));                             // 0
  // 1 starts exactly where 0 ends, so touching is not an overlap. Text 2 is right-aligned, so its
  // covered box lies far to the right of "linha um".
  p.Operacoes.emplace_back(Texto("linha dois", {0, h, 300, h}));                           // 1: just below, touching
  p.Operacoes.emplace_back(Texto("outra coluna", {0, 0, 500, h}, TAlinhamento::Direita));  // 2: same line, far right
  p.Operacoes.emplace_back(Barras({0, 3 * h, 200, 40}));                                   // 3
  p.Operacoes.emplace_back(Texto("sobre as barras", {20, 3 * h + 10, 300, h}));            // 4: over 3
  p.Operacoes.emplace_back(Texto("linha dois de novo", {5, h + 2, 300, h}));               // 5: over 1
  TOpQuadro moldura;
  moldura.Area = {0, 0, 500, 500};
  p.Operacoes.emplace_back(moldura);                       // frames never count
  p.Operacoes.emplace_back(Texto("   ", {0, 0, 300, h}));  // blanks never count
  const std::vector<TSobreposicao> pares = Sobreposicoes(p);
  ASSERT_EQ(pares.size(), 2u);
  std::vector<std::pair<std::size_t, std::size_t>> achados;
  for (const TSobreposicao& s : pares) achados.emplace_back(s.Primeira, s.Segunda);
  // The pairs are sorted before the comparison, so their order does not matter.
  std::sort(achados.begin(), achados.end());
  EXPECT_EQ(achados[0], std::make_pair(std::size_t{1}, std::size_t{5}));
  EXPECT_EQ(achados[1], std::make_pair(std::size_t{3}, std::size_t{4}));
}

/*
 * Works out the rectangle each text really covers and finds texts and barcodes that overlap on a
 * laid-out page. Area picks which operations take part; Sobreposicoes sorts their areas by top and
 * compares each with the later ones that start above its bottom.
 */
#include "Conferencia.h"

#include <algorithm>

#include "Medidas.h"

namespace relatorio {

namespace {

// Start of a run of `ocupa` inside a run of `cabe` from `inicio`.
double Alinhar(double inicio, double cabe, double ocupa, int modo) {
  // Modo 1 centres, 2 puts the run at the end, anything else at the start: inicio 10, cabe 100,
  // ocupa 40 gives 40 centred and 70 at the end.
  if (modo == 1) return inicio + (cabe - ocupa) / 2;
  if (modo == 2) return inicio + cabe - ocupa;
  return inicio;
}

int Modo(TAlinhamento a) { return a == TAlinhamento::Centro ? 1 : a == TAlinhamento::Direita ? 2 : 0; }
int Modo(TAlinhamentoVertical a) {
  return a == TAlinhamentoVertical::Centro ? 1 : a == TAlinhamentoVertical::Base ? 2 : 0;
}

TRetangulo Intersecao(const TRetangulo& a, const TRetangulo& b) {
  const double x = std::max(a.X, b.X), y = std::max(a.Y, b.Y);
  const double direita = std::min(a.X + a.Largura, b.X + b.Largura);
  const double baixo = std::min(a.Y + a.Altura, b.Y + b.Altura);
  // Rectangles that do not meet give zero width or height instead of a negative one.
  return {x, y, std::max(0.0, direita - x), std::max(0.0, baixo - y)};
}

bool SoBrancos(const std::string& texto) { return texto.find_first_not_of(" \t\r\n") == std::string::npos; }

// The area a text or a barcode covers; none for anything else.
bool Area(const TOperacao& op, TRetangulo& area) {
  if (const auto* t = std::get_if<TOpTexto>(&op)) {
    area = AreaOcupada(*t);
    // A text of blanks only has a zero area and so stays out of the check.
    return area.Largura > 0 && area.Altura > 0;
  }
  if (const auto* b = std::get_if<TOpBarras>(&op)) {
    area = b->Area;
    return true;
  }
  return false;
}

}  // namespace

TRetangulo AreaOcupada(const TOpTexto& t) {
  if (SoBrancos(t.Texto)) return {t.Area.X, t.Area.Y, 0, 0};
  const double largura = LarguraTexto(t.Fonte, t.Texto);
  const double altura = AlturaLinha(t.Fonte);
  TRetangulo area;
  if (t.Girado) {
    // Along the text runs up the box; across it runs from the box's left side.
    const double ao = Alinhar(0, t.Area.Altura, largura, Modo(t.Alinhamento));
    const double atraves = Alinhar(0, t.Area.Largura, altura, Modo(t.AlinhamentoVertical));
    // A rotated text's area is one line wide and its width tall; with a box from Y 0 of height 100
    // and a 40-wide text, start alignment puts it at Y 60 (the bottom 40), centre at Y 30.
    area = {t.Area.X + atraves, t.Area.Y + t.Area.Altura - ao - largura, altura, largura};
  } else {
    area = {Alinhar(t.Area.X, t.Area.Largura, largura, Modo(t.Alinhamento)),
            Alinhar(t.Area.Y, t.Area.Altura, altura, Modo(t.AlinhamentoVertical)), largura, altura};
  }
  return t.Recortar ? Intersecao(area, t.Area) : area;
}

std::vector<TSobreposicao> Sobreposicoes(const TPaginaPronta& pagina, double folga) {
  std::vector<std::size_t> indices;
  std::vector<TRetangulo> areas;
  for (std::size_t i = 0; i < pagina.Operacoes.size(); ++i) {
    TRetangulo a;
    if (!Area(pagina.Operacoes[i], a)) continue;
    indices.push_back(i);
    areas.push_back(a);
  }
  // Sorted by top, each area is compared only with those that start above its bottom.
  std::vector<std::size_t> ordem(areas.size());
  for (std::size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
  std::sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) { return areas[a].Y < areas[b].Y; });
  std::vector<TSobreposicao> pares;
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    const TRetangulo& a = areas[ordem[i]];
    // The sort makes every later area start at or below this one, so the loop stops at the first
    // whose top reaches this bottom less folga.
    for (std::size_t j = i + 1; j < ordem.size() && areas[ordem[j]].Y < a.Y + a.Altura - folga; ++j) {
      const TRetangulo comum = Intersecao(a, areas[ordem[j]]);
      // Both overlaps must exceed folga, so a shared edge or a thin sliver is not reported.
      if (comum.Largura <= folga || comum.Altura <= folga) continue;
      const std::size_t p = indices[ordem[i]], s = indices[ordem[j]];
      // Pairs are reported by their indexes in Operacoes, smaller first, each pair once since j
      // runs only past i.
      pares.push_back({std::min(p, s), std::max(p, s)});
    }
  }
  return pares;
}

}  // namespace relatorio

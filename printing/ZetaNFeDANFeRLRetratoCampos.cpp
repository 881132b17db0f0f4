/*
 * Shared helpers that add controls to a band with the portrait's common settings: Rotulo, Memo and
 * Quadro each create one control, Campo combines them into a captioned box with its value at the
 * foot, and Linha lays a row of Campo boxes across the width from fractions.
 */
#include "ZetaNFeDANFeRLRetrato_p.h"

namespace retrato {

using namespace relatorio;

TRotulo& Rotulo(TBanda& banda, double x, double y, double largura, double altura, const std::string& texto, int tag,
                double tamanho, bool negrito, TAlinhamento alinhamento) {
  TRotulo& r = banda.Adicionar<TRotulo>(x, y, largura, altura);
  r.Texto = texto;
  r.Tag = tag;
  r.Fonte.Tamanho = tamanho;
  r.Fonte.Negrito = negrito;
  r.Alinhamento = alinhamento;
  // Labels clip their text to their own box.
  r.Recortar = true;
  return r;
}

TMemo& Memo(TBanda& banda, double x, double y, double largura, double altura, const std::string& texto, int tag,
            double tamanho, TAlinhamento alinhamento) {
  TMemo& m = banda.Adicionar<TMemo>(x, y, largura, altura);
  m.Texto = texto;
  m.Tag = tag;
  m.Fonte.Tamanho = tamanho;
  m.Alinhamento = alinhamento;
  return m;
}

TQuadro& Quadro(TBanda& banda, double x, double y, double largura, double altura) {
  TQuadro& q = banda.Adicionar<TQuadro>(x, y, largura, altura);
  q.Espessura = 1;
  return q;
}

TRotulo& TituloBloco(TBanda& banda, double y, const std::string& texto) {
  // Always 600 wide, whatever the band's width.
  return Rotulo(banda, 0, y, 600, kAlturaTitulo, texto, kTagTitulo, kTamanhoTitulo, true);
}

TRotulo& Campo(TBanda& banda, double x, double y, double largura, double altura, const std::string& legenda,
               const std::string& valor, TAlinhamento alinhamento) {
  Quadro(banda, x, y, largura, altura);
  Rotulo(banda, x + 2, y + 1, largura - 4, 9, legenda, kTagLegenda, kTamanhoLegenda);
  TRotulo& v =
      Rotulo(banda, x + 2, y + altura - 15, largura - 4, 14, valor, kTagValor, kTamanhoValor, true, alinhamento);
  // The caption sits at y + 1 and the value runs from y + altura - 15, ending 1 unit above the
  // box's foot, with the text resting on its base.
  v.AlinhamentoVertical = TAlinhamentoVertical::Base;
  return v;
}

void Linha(TBanda& banda, double y, double altura, double largura, const std::vector<TColuna>& colunas) {
  double x = 0;
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    const TColuna& c = colunas[i];
    // The last column takes largura - x and its own fraction is never read. For example, fractions
    // 0.62 and 0.22 on a width of 500 give columns of 310, 110 and 80.
    const double w = i + 1 == colunas.size() ? largura - x : largura * c.Fracao;
    Campo(banda, x, y, w, altura, c.Legenda, c.Valor, c.Alinhamento);
    x += w;
  }
}

}  // namespace retrato

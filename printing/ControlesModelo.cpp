/*
 * Helpers that add preset controls to a report band and set the font family of a template's text.
 * Each helper creates its control through TBanda::Adicionar and returns a reference to the control
 * the band holds. Campo stacks a box, a caption and a value in one area, and AplicarNomeFonte
 * walks every band's controls to set the family.
 */
#include "ControlesModelo.h"

#include "Clock.h"
#include "ZetaUtilData.h"

namespace modelo {

using namespace relatorio;

TRotulo& Rotulo(TBanda& banda, double x, double y, double largura, double altura, const std::string& texto,
                double tamanho, bool negrito, int tag, TAlinhamento alinhamento) {
  TRotulo& r = banda.Adicionar<TRotulo>(x, y, largura, altura);
  r.Texto = texto;
  r.Fonte.Tamanho = tamanho;
  r.Fonte.Negrito = negrito;
  r.Tag = tag;
  r.Alinhamento = alinhamento;
  // The label's text is cut at its bounds instead of overflowing.
  r.Recortar = true;
  return r;
}

TMemo& MemoCrescente(TBanda& banda, double x, double y, double largura, double altura, double tamanho, int tag) {
  TMemo& m = banda.Adicionar<TMemo>(x, y, largura, altura);
  m.Fonte.Tamanho = tamanho;
  m.Crescer = true;
  m.Tag = tag;
  banda.AutoAltura = true;
  return m;
}

TQuadro& Quadro(TBanda& banda, double x, double y, double largura, double altura) {
  return banda.Adicionar<TQuadro>(x, y, largura, altura);
}

TCampo Campo(TBanda& banda, double x, double y, double largura, double altura, const std::string& legenda,
             double tamanhoValor) {
  TCampo c;
  c.Quadro = &Quadro(banda, x, y, largura, altura);
  // The caption sits 2 units in and 1 down, 10 high. The value sits 3 units in, 15 high, ending 1
  // unit above the box's bottom and set on the baseline. A box at y 0 with height 30 puts the
  // value at y 14.
  c.Legenda = &Rotulo(banda, x + 2, y + 1, largura - 4, 10, legenda, 5.5, false, kTagLegenda);
  c.Valor = &Rotulo(banda, x + 3, y + altura - 16, largura - 6, 15, "", tamanhoValor, true, kTagValor);
  c.Valor->AlinhamentoVertical = TAlinhamentoVertical::Base;
  return c;
}

std::string FamiliaFonte(TNomeFonte nome) {
  switch (nome) {
    case nfCourierNew:
      return "Courier New";
    case nfArial:
      return "Arial";
    case nfTimesNewRoman:
      // Times New Roman, and any value not listed above, fall to the default family.
      break;
  }
  return "Times New Roman";
}

void AplicarNomeFonte(const std::vector<TBanda*>& bandas, TNomeFonte nome) {
  const std::string familia = FamiliaFonte(nome);
  for (TBanda* banda : bandas)
    for (const auto& controle : banda->Controles())
      if (auto* texto = dynamic_cast<TControleTexto*>(controle.get())) {
        texto->Fonte.Nome = familia;
        // The point comes off on every call, so applying Courier New twice takes off two points.
        if (nome == nfCourierNew) texto->Fonte.Tamanho -= 1;
      }
}

std::string AgoraImpresso() { return FormatDateTimeSlashed(Clock::Now()); }

}  // namespace modelo

#pragma once
// Building blocks the printout templates share: labels and memos in the
// templates' type, the framed field (a small caption over its value inside a
// box), and the rule that gives every control of a template the family the
// component's Fonte names. Sizes are in report units (1/96 inch), font sizes
// in points.

#include <array>
#include <string>
#include <vector>

#include "Banda.h"
#include "ZetaNFeDANFeRL.h"

namespace modelo {

// Tags the templates give their controls (the font rules read them).
inline constexpr int kTagLegenda = 10;
inline constexpr int kTagTitulo = 30;
inline constexpr int kTagCabecalho = 40;
inline constexpr int kTagValor = 70;

relatorio::TRotulo& Rotulo(relatorio::TBanda& banda, double x, double y, double largura, double altura,
                           const std::string& texto, double tamanho, bool negrito = false, int tag = 0,
                           relatorio::TAlinhamento alinhamento = relatorio::TAlinhamento::Esquerda);

// A memo that grows with its text (the band must grow with it: AutoAltura).
relatorio::TMemo& MemoCrescente(relatorio::TBanda& banda, double x, double y, double largura, double altura,
                                double tamanho, int tag = kTagValor);

relatorio::TQuadro& Quadro(relatorio::TBanda& banda, double x, double y, double largura, double altura);

// A box with its caption at the top and its value (cut at the box) below.
struct TCampo {
  relatorio::TQuadro* Quadro = nullptr;
  relatorio::TRotulo* Legenda = nullptr;
  relatorio::TRotulo* Valor = nullptr;

  std::array<relatorio::TControle*, 3> Controles() const { return {Quadro, Legenda, Valor}; }
};
TCampo Campo(relatorio::TBanda& banda, double x, double y, double largura, double altura, const std::string& legenda,
             double tamanhoValor = 9);

// The family of TFonte::Nome as the report layer names it.
std::string FamiliaFonte(TNomeFonte nome);
// Every text control of the bands gets the family; Courier New also one point
// less.
void AplicarNomeFonte(const std::vector<relatorio::TBanda*>& bandas, TNomeFonte nome);

// "dd/mm/yyyy hh:nn:ss" of the clock's now.
std::string AgoraImpresso();

}  // namespace modelo

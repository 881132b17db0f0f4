/*
 * Finds a band's controls by tag, works out its placed height and emits its visible controls in
 * the order they were added; with AutoAltura the height is the largest of Altura and each visible
 * control's bottom.
 */
#include "Banda.h"

#include <algorithm>

namespace relatorio {

TControle* TBanda::PorTag(int tag) const {
  for (const auto& c : controles_)
    if (c->Tag == tag) return c.get();
  return nullptr;
}

double TBanda::AlturaFinal() const {
  double altura = Altura;
  if (AutoAltura)
    for (const auto& c : controles_)
      if (c->Visivel) altura = std::max(altura, c->Topo + c->AlturaNecessaria());
  return altura;
}

void TBanda::Emitir(double x, double y, TEmissao& saida) const {
  for (const auto& c : controles_)
    if (c->Visivel) c->Emitir(x, y, saida);
}

}  // namespace relatorio

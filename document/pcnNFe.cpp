/*
 * Gives infNFe its fallback version, 2.0 when unset, and starts each new note with issuer and
 * recipient addresses in Brazil.
 */
#include "pcnNFe.h"

#include "ZetaUtilNumero.h"

double TInfNFe::VersaoOuPadrao() const { return Versao > 0 ? Versao : 2.0; }

std::string TInfNFe::AtributoVersao() const {
  if (!(Versao > 0)) return R"(versao="2.00")";
  // Always two decimals after a point, so a Versao of 4.0 gives versao="4.00".
  return "versao=\"" + FloatToTextWithSeparator(Versao, '.', "#0.00") + '"';
}

TNFe::TNFe() {
  constexpr std::int32_t kBrasil = 1058;
  Emit.EnderEmit.cPais = kBrasil;
  Emit.EnderEmit.xPais = "BRASIL";
  Dest.EnderDest.cPais = kBrasil;
  Dest.EnderDest.xPais = "BRASIL";
}

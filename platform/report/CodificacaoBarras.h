#pragma once
// Encoders of the one-dimensional symbologies the barcode control draws
// (EAN-13, EAN-8, UPC-A, Industrial 2 of 5, Code 39). Each turns a code into
// its module string, '1' for a bar module and '0' for a space module, quiet
// zones not included. They keep no state, so the application's control and the
// label code share them; Code 128 lives beside them in Code128C.h.

#include <optional>
#include <string>
#include <string_view>

namespace relatorio {

// The module text an encoder gives for a code it refuses.
inline constexpr std::string_view kErroBarras = "Erro";

struct TBarrasCodificadas {
  // The modules, or kErroBarras when the code is refused.
  std::string Modulos;
  // The check digit to keep as "the last check digit": the digit (one
  // character) after a successful EAN/UPC encoding, " " for the symbologies
  // without a check digit (refused or not), empty (nullopt) when a refused
  // EAN/UPC code leaves the previous one as it was.
  std::optional<std::string> Digito;

  bool Erro() const { return Modulos == kErroBarras; }
};

// EAN-13 of 12 digits (the check digit is added): 95 modules.
TBarrasCodificadas CodificarEAN13(std::string_view codigo);
// EAN-8 of 7 digits: 67 modules.
TBarrasCodificadas CodificarEAN8(std::string_view codigo);
// UPC-A of 11 digits: 95 modules.
TBarrasCodificadas CodificarUPCA(std::string_view codigo);
// Industrial 2 of 5 of up to 13 digits, no check digit (an empty code gives
// start and stop only).
TBarrasCodificadas Codificar2de5(std::string_view codigo);
// Code 39 of up to 17 characters among 0-9, A-Z, blank and "$%*+-./"; a "*"
// is drawn as the start/stop character. No check digit.
TBarrasCodificadas Codificar39(std::string_view codigo);

}  // namespace relatorio

#pragma once
// Field readers of the NF-e reader: one per kind of model field, each reading
// the tag from the reader's current group.

#include <cstdint>
#include <string>
#include <string_view>

#include "Currency.h"
#include "DateTime.h"
#include "pcnLeitor.h"

namespace nfer {

inline std::string Texto(const TLeitor& l, std::string_view tag) { return l.LerCampo(fcTexto, tag).Texto(); }
// Keys and digit strings: trimmed, no entity decoding.
inline std::string Numerico(const TLeitor& l, std::string_view tag) { return l.LerCampo(fcTextoNumerico, tag).Texto(); }
inline std::int32_t Inteiro(const TLeitor& l, std::string_view tag) { return l.LerCampo(fcInteiro, tag).Inteiro(); }
inline double Decimal(const TLeitor& l, std::string_view tag, TFormatoCampo formato = fcDecimal2) {
  return l.LerCampo(formato, tag).Decimal();
}
// The number of decimals of the format plays no part: four are kept.
inline Currency Valor(const TLeitor& l, std::string_view tag, TFormatoCampo formato = fcDecimal2) {
  return Currency::FromDouble(Decimal(l, tag, formato));
}
inline TDateTime Data(const TLeitor& l, std::string_view tag) { return l.LerCampo(fcData, tag).DataHora(); }
inline TDateTime DataHora(const TLeitor& l, std::string_view tag) { return l.LerCampo(fcDataHora, tag).DataHora(); }

// A coded field through its TextoPara conversion; the ok flag is ignored, so
// an unknown or absent code gives the table's default.
template <typename Conversao>
auto Codigo(const TLeitor& l, std::string_view tag, Conversao conversao) {
  bool ok = false;
  return conversao(ok, Texto(l, tag));
}

}  // namespace nfer

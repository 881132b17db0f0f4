#pragma once
// Helpers shared by the writers of an item's det and prod groups.

#include <string_view>

class TGerador;

namespace nfew_itens {

// The description of the item-number and list-limit alerts.
inline constexpr std::string_view kDescricaoNumeroItem = "Numero do item";

// One alert when a list of `quantidade` entries passed its limit; the list was
// written whole all the same.
void AlertarLimiteLista(TGerador& gerador, int quantidade, int limite, std::string_view id, std::string_view tag);

}  // namespace nfew_itens

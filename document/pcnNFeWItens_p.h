#pragma once
// Helpers shared by the writers of an item's det and prod groups.

#include <string_view>

namespace nfew_itens {

// The description of the item-number and list-limit alerts.
inline constexpr std::string_view kDescricaoNumeroItem = "Numero do item";

}  // namespace nfew_itens

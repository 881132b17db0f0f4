#pragma once
// The checks "Gerar NFe" makes on a built note before it is signed, as the
// tax authority makes them on what the writer puts into the XML: each item's
// value against its quantity and unit value, its own ICMS against base and
// rate, the totals against the sums of the items, the ICMS code against the
// issuer's regime, and a contributor recipient's state registration. A note
// that fails one would only come back refused, after it was signed and saved.

#include <optional>
#include <string>
#include <string_view>

#include "pcnConversaoImpostos.h"

class TNFe;

// What the operator reads in the information box: the finding (naming the
// item, the field and both values) and what to do.
struct TRecusaConferencia {
  std::string Linha1;
  std::string Linha2;
};

// The first finding, in the order above; none for a note the authority takes.
std::optional<TRecusaConferencia> ConferirAntesDeAssinar(const TNFe& nfe);

// The ICMS codes a note carries in each regime: the CSTs of the normal
// regime's groups and the CSOSNs of Simples Nacional.
bool CstDoRegimeNormal(TCodigoCSTICMS cst);
bool CsosnDoSimples(TCodigoCSOSN csosn);

// The item's stored ST as the code of the company's regime: origin digit and
// CST in the normal regime, the CSOSN itself in Simples Nacional. None for an
// empty text or one that is no such code.
struct TCodigoIcmsItem {
  TCodigoOrig Origem = origNacional;
  TCodigoCSTICMS Cst = csticms00;
  TCodigoCSOSN Csosn = icmssnNenhum;
};
std::optional<TCodigoIcmsItem> LerCodigoIcmsItem(std::string_view st, bool regimeNormal);

// What to do about an item whose ICMS code cannot go into the note.
inline constexpr const char* kCorrigirCodigoItem =
    "Corrija a situação tributária no cadastro do produto, abra a nota, exclua o item, inclua-o de novo e grave.";

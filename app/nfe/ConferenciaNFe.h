#pragma once
// The checks "Gerar NFe" makes on a built note before it is signed: the tax
// authority's own rules, in its scope and tolerance, on what the writer puts
// into the XML. Each refuses only what the authority refuses, so a note that
// fails one would only come back refused, after it was signed and saved; a
// note the authority takes passes them all.

#include <optional>
#include <string>
#include <string_view>

#include "DateTime.h"
#include "pcnConversaoImpostos.h"

class TNFe;
class TTimeZoneConf;

// What the operator reads in the information box: the finding (naming the
// item, the field and both values) and what to do; with the code the
// authority refuses the same note with.
struct TRecusaConferencia {
  std::string Linha1;
  std::string Linha2;
  int Codigo = 0;
  // "Detalhe: " and the validator's own text, when there is one.
  std::string Detalhe = {};
};

// The first finding, in the authority's order; none for a note it takes.
std::optional<TRecusaConferencia> ConferirAntesDeAssinar(const TNFe& nfe);

// The zone the settings `conf` put after the note's date-times, when the
// layout has no place for it: the box names it and where it comes from.
std::optional<TRecusaConferencia> ConferirFusoHorario(const TNFe& nfe, const TTimeZoneConf& conf);
// The same for a document of the state `uf` dated `momento` (an event on a
// note writes its date-time with the same zone); `refazer` says what to do
// again once the zone is right ("gere a nota").
std::optional<TRecusaConferencia> ConferirFusoHorario(std::string_view uf, TDateTime momento,
                                                      const TTimeZoneConf& conf, std::string_view refazer);

// A note the layout's schema refuses, from the validator's message: the
// field it names (a negative amount said as such, with what to do about the
// discounts that make it), its text in Portuguese after "Detalhe:".
TRecusaConferencia RecusaDoSchema(const std::string& mensagem);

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

#pragma once
// The writers of an item's tax groups, as free functions over the generator so
// the NF-e writer's members stay thin. Each writes at most one group (PISST and
// COFINSST may write two) and raises nothing: problems become alerts.

#include <cstdint>
#include <string_view>

#include "Currency.h"
#include "pcnConversao.h"
#include "pcnConversaoNota.h"
#include "pcnGerador.h"
#include "pcnNFeItens.h"

namespace nfew {

// The layout version and what depends on it, fixed for one note.
struct TVersaoImposto {
  double versao = 2.0;
  bool DesdeLayout310() const { return versao >= 3.10; }
  bool Desde(double v) const { return versao >= v; }
};

// A value: two decimals, 1 to 15 digits. Occurrence 0 leaves out a zero.
void EscreverValor(TGerador& g, std::string_view id, std::string_view tag, int ocorrencia, Currency valor,
                   std::string_view descricao);
// A rate: four decimals and 1 to 7 digits from layout 3.10, two and 1 to 5 before.
void EscreverPercentual(TGerador& g, TVersaoImposto v, std::string_view id, std::string_view tag, int ocorrencia,
                        Currency valor, std::string_view descricao);
inline bool Positivo(Currency c) { return c > Currency(); }

// 1 when the fields behind rejection 938 must be written for this environment.
int ForceRejection938Tags(TForcarGeracaoTag opcao, TpcnTipoAmbiente tpAmb);

// The ICMS group of a goods item. A CST without a group of its own gets an
// empty ICMS group and an alert rather than a nested ICMS element.
void EscreverIcms(TGerador& g, const TICMS& icms, TCodigoCRT crt, TVersaoImposto v, int forcado);

void EscreverIPI(TGerador& g, TIPI& ipi, std::int32_t modelo, bool gerarParaNaoTributado, TVersaoImposto v);
void EscreverII(TGerador& g, const TII& ii, std::string_view cfop);
void EscreverImpostoDevol(TGerador& g, Currency pDevol, Currency vIPIDevol);

void EscreverPIS(TGerador& g, const TPIS& pis, std::int32_t modelo, TVersaoImposto v);
void EscreverPISST(TGerador& g, const TPISST& pisst, TVersaoImposto v);
void EscreverCOFINS(TGerador& g, const TCOFINS& cofins, std::int32_t modelo, TVersaoImposto v);
void EscreverCOFINSST(TGerador& g, const TCOFINSST& cofinsst, TVersaoImposto v);

// Whether the item is taxed as a service (ISSQN in place of ICMS and II).
bool ItemDeServico(const TISSQN& issqn, TVersaoImposto v);
// Whether the ISSQN group has anything to write.
bool IssqnTemConteudo(const TISSQN& issqn);
void EscreverISSQN(TGerador& g, const TISSQN& issqn, bool validarListaServicos, TVersaoImposto v);
void EscreverICMSUFDest(TGerador& g, const TICMSUFDest& uf, TVersaoImposto v);

}  // namespace nfew

// The service tax of a service item and the destination-state ICMS of an
// interstate sale to a final consumer.

#include <charconv>

#include "pcnAuxiliar.h"
#include "pcnConversaoImpostos.h"
#include "pcnNFeWImpostos_p.h"

namespace nfew {
namespace {

// The service-list item as a number (1401 for "14.01" from 3.10); 0 when it is
// not a number.
std::int32_t NumeroItemLista(const std::string& cListServ, TVersaoImposto v) {
  // Before layout 3.10 the code is parsed as given. From 3.10 on, characters 0–1 and 3–4 are
  // joined to skip the separator, so "14.01" becomes "1401". A code of three characters or fewer
  // keeps only its first two.
  std::string item = cListServ;
  if (v.DesdeLayout310()) item = cListServ.substr(0, 2) + (cListServ.size() > 3 ? cListServ.substr(3, 2) : "");
  std::int32_t numero = 0;
  // from_chars must consume the whole string. An empty string, a sign or trailing text such as
  // "14a" yields 0, and 0 is what the validity check then receives.
  const auto [fim, erro] = std::from_chars(item.data(), item.data() + item.size(), numero);
  if (erro != std::errc() || fim != item.data() + item.size()) return 0;
  return numero;
}

// EscreverISSQN calls this only from layout 3.10 on, right after cListServ, so U07 to U18 follow
// U06 inside the ISSQN group. indISS and indIncentivo are written as required, and the rest as
// optional.
void EscreverCamposDesde310(TGerador& g, const TISSQN& s) {
  EscreverValor(g, "U07", "vDeducao", 0, s.vDeducao, "Valor da Dedução");
  EscreverValor(g, "U08", "vOutro", 0, s.vOutro, "Valor Outras Deduções");
  EscreverValor(g, "U09", "vDescIncond", 0, s.vDescIncond, "Valor Desconto Incondicionado");
  EscreverValor(g, "U10", "vDescCond", 0, s.vDescCond, "Valor Desconto Condicionado");
  EscreverValor(g, "U12", "vISSRet", 0, s.vISSRet, "Valor Retenção ISS");
  g.EscreverCampo(fcTexto, "U13", "indISS", 1, 1, 1, IndISSParaTexto(s.indISS), "Indicador da Exigibilidade do ISS");
  g.EscreverCampo(fcTexto, "U14", "cServico", 1, 20, 0, s.cServico, "Código do Serviço");
  g.EscreverCampo(fcInteiro, "U15", "cMun", 1, 7, 0, s.cMun, "Código do Município");
  g.EscreverCampo(fcInteiro, "U16", "cPais", 1, 4, 0, s.cPais, "Código do País");
  g.EscreverCampo(fcTexto, "U17", "nProcesso", 1, 30, 0, s.nProcesso, "Número do Processo");
  g.EscreverCampo(fcTexto, "U18", "indIncentivo", 1, 1, 1, IndIncentivoParaTexto(s.indIncentivo),
                  "Indicador de Incentivo Fiscal");
}

}  // namespace

// An item counts as a service when it has a tax-situation code, or when it carries a service-list
// code and the version is strictly above 3.0. For example, version 3.0 with only cListServ is not
// a service item, while 3.10 is.
bool ItemDeServico(const TISSQN& issqn, TVersaoImposto v) {
  return issqn.cSitTrib != csittribNenhum || (v.versao > 3.0 && !issqn.cListServ.empty());
}

// If no amount is positive, the municipality code is not above zero and there is no list code,
// EscreverISSQN writes nothing, not even an empty group.
bool IssqnTemConteudo(const TISSQN& s) {
  return Positivo(s.vBC) || Positivo(s.vAliq) || Positivo(s.vISSQN) || s.cMunFG > 0 || !s.cListServ.empty();
}

void EscreverISSQN(TGerador& g, const TISSQN& s, bool validarListaServicos, TVersaoImposto v) {
  if (!IssqnTemConteudo(s)) return;
  g.EscreverGrupo("ISSQN", "U01");
  EscreverValor(g, "U02", "vBC", 1, s.vBC, "Valor da Base de Cálculo do ISSQN");
  EscreverPercentual(g, v, "U03", "vAliq", 1, s.vAliq, "Alíquota");
  EscreverValor(g, "U04", "vISSQN", 1, s.vISSQN, "Valor do Imposto sobre Serviço de Qualquer Natureza");
  g.EscreverCampo(fcInteiro, "U05", "cMunFG", 7, 7, 1, s.cMunFG, "Código do Município FG");
  // The field is written first and only then flagged, so an invalid municipality still goes out
  // with an alert.
  if (!CodigoMunicipioValido(s.cMunFG)) g.RegistrarAlerta("U05", "cMunFG", "Código do Município FG", kAlertaInvalido);
  // From 3.10 the list code must be exactly 5 characters (the "14.01" form); earlier layouts take
  // 3 to 4.
  if (v.DesdeLayout310())
    g.EscreverCampo(fcTexto, "U06", "cListServ", 5, 5, 1, s.cListServ, "Lista Prestação de Serviços");
  else
    g.EscreverCampo(fcTexto, "U06", "cListServ", 3, 4, 1, s.cListServ, "Lista Prestação de Serviços");
  // The check runs only when requested and only for a non-empty code. A code that does not parse
  // reaches ItemListaServicoValido as 0.
  if (validarListaServicos && !s.cListServ.empty() && !ItemListaServicoValido(NumeroItemLista(s.cListServ, v)))
    g.RegistrarAlerta("U06", "cListServ", "Lista Prestação de Serviços", kAlertaInvalido);
  // cSitTrib exists only in the 2.x layouts: from 2.0 up to, but not including, 3.0.
  if (v.Desde(2.0) && !v.Desde(3.0))
    g.EscreverCampo(fcTexto, "U07", "cSitTrib", 1, 1, 1, CSitTribParaTexto(s.cSitTrib),
                    "Código de Tributação do ISSQN");
  if (v.DesdeLayout310()) EscreverCamposDesde310(g, s);
  g.EscreverGrupo("/ISSQN");
}

void EscreverICMSUFDest(TGerador& g, const TICMSUFDest& u, TVersaoImposto v) {
  g.EscreverGrupo("ICMSUFDest", "NA01");
  EscreverValor(g, "NA03", "vBCUFDest", 1, u.vBCUFDest, "Valor da BC do ICMS na UF do destinatário");
  // The FCP base field is written only from version 4.0.
  if (v.Desde(4.0))
    EscreverValor(g, "NA04", "vBCFCPUFDest", 1, u.vBCFCPUFDest, "Valor da BC do ICMS na UF do destinatário");
  EscreverPercentual(g, v, "NA05", "pFCPUFDest", 1, u.pFCPUFDest,
                     "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
  EscreverPercentual(g, v, "NA07", "pICMSUFDest", 1, u.pICMSUFDest, "Alíquota interna da UF do destinatário");
  // pICMSInter uses a fixed two-decimal format instead of EscreverPercentual, whose call takes the
  // version.
  g.EscreverCampo(fcDecimal2, "NA09", "pICMSInter", 1, 5, 1, u.pICMSInter, "Alíquota interestadual das UF envolvidas");
  EscreverPercentual(g, v, "NA11", "pICMSInterPart", 1, u.pICMSInterPart,
                     "Percentual provisório de partilha entre os Estados");
  EscreverValor(g, "NA13", "vFCPUFDest", 1, u.vFCPUFDest, "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
  EscreverValor(g, "NA15", "vICMSUFDest", 1, u.vICMSUFDest, "Valor do ICMS de partilha para a UF do destinatário");
  EscreverValor(g, "NA17", "vICMSUFRemet", 1, u.vICMSUFRemet, "Valor do ICMS de partilha para a UF do remetente");
  g.EscreverGrupo("/ICMSUFDest");
}

}  // namespace nfew

// The imposto group of an item and its IPI, import-tax and returned-tax groups;
// the members of TNFeW here only pick the item and hand it to the group writers.

#include "pcnNFe.h"
#include "pcnNFeW.h"
#include "pcnNFeWImpostos_p.h"

namespace nfew {

// Every monetary value in the tax groups goes through here: two decimals, 1 to 15 digits.
void EscreverValor(TGerador& g, std::string_view id, std::string_view tag, int ocorrencia, Currency valor,
                   std::string_view descricao) {
  g.EscreverCampo(fcDecimal2, id, tag, 1, 15, ocorrencia, valor, descricao);
}

void EscreverPercentual(TGerador& g, TVersaoImposto v, std::string_view id, std::string_view tag, int ocorrencia,
                        Currency valor, std::string_view descricao) {
  // The boundary is 3.10, not 3.0. A 3.00 note therefore still gets two decimals and at most 5
  // digits.
  if (v.DesdeLayout310())
    g.EscreverCampo(fcDecimal4, id, tag, 1, 7, ocorrencia, valor, descricao);
  else
    g.EscreverCampo(fcDecimal2, id, tag, 1, 5, ocorrencia, valor, descricao);
}

namespace {

// CST 00, 49, 50 and 99 take the IPITrib group. Every other CST is written as IPINT with only its
// CST.
bool IpiTributado(TCodigoCSTIPI cst) {
  return cst == cstipi00 || cst == cstipi49 || cst == cstipi50 || cst == cstipi99;
}

void EscreverIpiTributado(TGerador& g, const TIPI& ipi, TVersaoImposto v) {
  // Each mode is detected by a positive sum of its two fields. For example, vBC 100 with pIPI 0
  // still counts as a rate-based charge.
  const bool porAliquota = Positivo(ipi.vBC + ipi.pIPI);
  const bool porUnidade = Positivo(ipi.qUnid + ipi.vUnid);
  // When both modes appear, only an alert is raised. The per-unit branch below takes precedence,
  // and vBC and pIPI are dropped.
  if (porAliquota && porUnidade)
    g.RegistrarAlerta("O07", "IPITrib", "IPI Tributável",
                      "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
  g.EscreverGrupo("IPITrib", "O07");
  g.EscreverCampo(fcTexto, "O09", "CST", 2, 2, 1, CSTIPIParaTexto(ipi.CST), "Código da situação tributária");
  // When neither mode has values, the else branch writes vBC and pIPI as zeros.
  if (porUnidade) {
    g.EscreverCampo(fcDecimal4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
                    "Quantidade total na unidade padrão para tributação (somente para os produtos tributados por "
                    "unidade)");
    g.EscreverCampo(fcDecimal4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
  } else {
    EscreverValor(g, "O10", "vBC", 1, ipi.vBC, "Valor da BC do ICMS");
    EscreverPercentual(g, v, "O13", "pIPI", 1, ipi.pIPI, "Alíquota do IPI");
  }
  EscreverValor(g, "O14", "vIPI", 1, ipi.vIPI, "Valor do Imposto sobre Produtos Industrializados");
  g.EscreverGrupo("/IPITrib");
}

}  // namespace

void EscreverIPI(TGerador& g, TIPI& ipi, std::int32_t modelo, bool gerarParaNaoTributado, TVersaoImposto v) {
  // The IPI group is written only for model 55. Any other model returns without output or alert.
  if (modelo != 55) return;
  const bool tributado = IpiTributado(ipi.CST);
  // A non-taxed CST is written as IPINT only when the caller's option asks for it.
  if (!tributado && !gerarParaNaoTributado) return;
  const Currency zero;
  // A CST 00 item with no enquadramento code and all values zero writes nothing. This keeps an
  // untouched default TIPI out of the output.
  if (ipi.cEnq.empty() && ipi.CST == cstipi00 && ipi.vBC == zero && ipi.qUnid == zero && ipi.vUnid == zero &&
      ipi.pIPI == zero && ipi.vIPI == zero)
    return;

  g.EscreverGrupo("IPI", "O01");
  // clEnq is written only for layouts below 4.0.
  if (!v.Desde(4.0))
    g.EscreverCampo(fcTexto, "O02", "clEnq", 1, 5, 0, ipi.clEnq,
                    "Classe de enquadramento do IPI para Cigarros e Bebidas");
  g.EscreverCampo(fcTexto, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd,
                  "CNPJ do produtor da mercadoria, quando diferente do emitente");
  g.EscreverCampo(fcTexto, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
  g.EscreverCampo(fcInteiro, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
  // The default "999" is stored into the caller's TIPI, not just written. It therefore persists
  // after the call, which is why ipi is taken by non-const reference.
  if (ipi.cEnq.empty()) ipi.cEnq = "999";
  g.EscreverCampo(fcTexto, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");
  if (tributado) {
    EscreverIpiTributado(g, ipi, v);
  } else {
    g.EscreverGrupo("IPINT", "O08");
    g.EscreverCampo(fcTexto, "O09", "CST", 2, 2, 1, CSTIPIParaTexto(ipi.CST), "Código da situação tributária");
    g.EscreverGrupo("/IPINT");
  }
  g.EscreverGrupo("/IPI");
}

void EscreverII(TGerador& g, const TII& ii, std::string_view cfop) {
  // A CFOP starting with '3', such as "3102", marks an import. The II group is then written even
  // when all its values are zero. Otherwise it appears only if some value is positive.
  const bool importacao = !cfop.empty() && cfop.front() == '3';
  if (!importacao && !Positivo(ii.vBC) && !Positivo(ii.vDespAdu) && !Positivo(ii.vII) && !Positivo(ii.vIOF)) return;
  g.EscreverGrupo("II", "P01");
  EscreverValor(g, "P02", "vBC", 1, ii.vBC, "Valor da BC do ICMS");
  EscreverValor(g, "P03", "vDespAdu", 1, ii.vDespAdu, "Valor das despesas aduaneiras");
  EscreverValor(g, "P04", "vII", 1, ii.vII, "Valor do Imposto de Importação");
  EscreverValor(g, "P05", "vIOF", 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
  g.EscreverGrupo("/II");
}

// No condition is checked here. The caller decides whether the returned-tax group belongs to the
// item.
void EscreverImpostoDevol(TGerador& g, Currency pDevol, Currency vIPIDevol) {
  g.EscreverGrupo("impostoDevol", "U50");
  g.EscreverCampo(fcDecimal2, "U51", "pDevol", 1, 5, 1, pDevol, "Percentual da Mercadoria Devolvida");
  g.EscreverGrupo("IPI", "U60");
  EscreverValor(g, "U61", "vIPIDevol", 1, vIPIDevol, "Valor do IPI Devolvido");
  g.EscreverGrupo("/IPI");
  g.EscreverGrupo("/impostoDevol");
}

}  // namespace nfew

namespace {
// Each Write member rebuilds the version descriptor from the note. All groups of an item therefore
// see the same layout version.
nfew::TVersaoImposto VersaoDe(const TNFe& nfe) { return {nfe.infNFe.VersaoOuPadrao()}; }
}  // namespace

void TNFeW::WriteImposto(int i) {
  const TImposto& imposto = nfe_.Det[i].Imposto;
  const nfew::TVersaoImposto v = VersaoDe(nfe_);
  gerador_.EscreverGrupo("imposto", "M01");
  nfew::EscreverValor(gerador_, "M02", "vTotTrib", 0, imposto.vTotTrib, "Valor Aproximado Total de Tributos");
  // A service item skips ICMS and II. From 3.0 it still gets IPI, written before ISSQN.
  if (nfew::ItemDeServico(imposto.ISSQN, v)) {
    if (v.Desde(3.0)) WriteIPI(i);
    // A service item without ISSQN content would leave imposto without ICMS or
    // ISSQN, which no layout accepts.
    if (!nfew::IssqnTemConteudo(imposto.ISSQN))
      gerador_.RegistrarAlerta("U01", "ISSQN", "Grupo do ISSQN", kAlertaVazio);
    WriteISSQN(i);
  } else {
    WriteIcms(i);
    WriteIPI(i);
    WriteII(i);
  }
  // PIS, PISST, COFINS and COFINSST are called for goods and service items alike. Whether each one
  // writes anything is decided by its writer.
  WritePIS(i);
  WritePISST(i);
  WriteCOFINS(i);
  WriteCOFINSST(i);
  // The interstate destination group is written only when the partition percentage is positive. A
  // zero percentage omits it even if other fields are set.
  if (nfew::Positivo(imposto.ICMSUFDest.pICMSInterPart)) WriteICMSUFDest(i);
  gerador_.EscreverGrupo("/imposto");
}

void TNFeW::WriteImpostoDevol(int i) {
  const TDetCollectionItem& det = nfe_.Det[i];
  nfew::EscreverImpostoDevol(gerador_, det.pDevol, det.vIPIDevol);
}

void TNFeW::WriteIcms(int i) {
  // The CRT comes from the issuer, not the item. The rejection-938 flag is recomputed on every
  // call from the options and environment.
  nfew::EscreverIcms(gerador_, nfe_.Det[i].Imposto.ICMS, nfe_.Emit.CRT, VersaoDe(nfe_), ForceRejection938Tags());
}

void TNFeW::WriteIPI(int i) {
  nfew::EscreverIPI(gerador_, nfe_.Det[i].Imposto.IPI, nfe_.Ide.mod, opcoes_.GerarTagIPIparaNaoTributado(),
                    VersaoDe(nfe_));
}

// The import check uses the item's product CFOP, not any note-level field.
void TNFeW::WriteII(int i) { nfew::EscreverII(gerador_, nfe_.Det[i].Imposto.II, nfe_.Det[i].Prod.CFOP); }

void TNFeW::WritePIS(int i) { nfew::EscreverPIS(gerador_, nfe_.Det[i].Imposto.PIS, nfe_.Ide.mod, VersaoDe(nfe_)); }

void TNFeW::WritePISST(int i) { nfew::EscreverPISST(gerador_, nfe_.Det[i].Imposto.PISST, VersaoDe(nfe_)); }

void TNFeW::WriteCOFINS(int i) {
  nfew::EscreverCOFINS(gerador_, nfe_.Det[i].Imposto.COFINS, nfe_.Ide.mod, VersaoDe(nfe_));
}

void TNFeW::WriteCOFINSST(int i) { nfew::EscreverCOFINSST(gerador_, nfe_.Det[i].Imposto.COFINSST, VersaoDe(nfe_)); }

void TNFeW::WriteISSQN(int i) {
  nfew::EscreverISSQN(gerador_, nfe_.Det[i].Imposto.ISSQN, opcoes_.ValidarListaServicos(), VersaoDe(nfe_));
}

void TNFeW::WriteICMSUFDest(int i) {
  nfew::EscreverICMSUFDest(gerador_, nfe_.Det[i].Imposto.ICMSUFDest, VersaoDe(nfe_));
}

// Combines the option with the note's environment into the 0 or 1 flag that EscreverIcms receives.
int TNFeW::ForceRejection938Tags() const {
  return nfew::ForceRejection938Tags(opcoes_.ForcarGerarTagRejeicao938, nfe_.Ide.tpAmb);
}

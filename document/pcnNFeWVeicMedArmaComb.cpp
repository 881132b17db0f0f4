// The special-product groups inside prod: new vehicles, medicines, firearms
// and fuels (with CIDE, the pump meter and the fuel ICMS of the oldest
// layouts). Each writer decides itself whether its group is written.

#include <string>

#include "Utf8.h"
#include "pcnAuxiliar.h"
#include "pcnConversaoNFe.h"
#include "pcnGerador.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"
#include "pcnNFeWItens_p.h"
#include "pcnNFeWLimites_p.h"

namespace {

// The one cProdANP for which EscreverDescricaoANP adds pGLP, pGNn, pGNi and vPart.
constexpr std::int32_t kProdutoGLP = 210203001;

void EscreverVeiculo(TGerador& g, const TveicProd& v, double versao) {
  // From 2.0 on, two tags change name (CM3 becomes cilin, CMKG becomes CMT) and J24 to J26 are
  // added. The members read are the same in every layout.
  const bool desde200 = versao >= 2.0;
  g.EscreverGrupo("veicProd", "J01");
  g.EscreverCampo(fcTexto, "J02", "tpOp", 1, 1, 1, TpOpParaTexto(v.tpOp), "Tipo da operação");
  g.EscreverCampo(fcTexto, "J03", "chassi", 17, 17, 1, v.chassi, "Número do chassi");
  g.EscreverCampo(fcTexto, "J04", "cCor", 4, 4, 1, v.cCor, "Cor do Veículo");
  g.EscreverCampo(fcTexto, "J05", "xCor", 1, 40, 1, v.xCor, "Descrição da Cor");
  g.EscreverCampo(fcTexto, "J06", "pot", 1, 4, 1, v.pot, "Potência Motor");
  g.EscreverCampo(fcTexto, "J07", desde200 ? "cilin" : "CM3", 4, 4, 1, v.cilin, "Cilindradas");
  // pesoL, pesoB and nSerie are written as text, exactly as stored, with no numeric formatting.
  g.EscreverCampo(fcTexto, "J08", "pesoL", 0, 9, 1, v.pesoL, "Peso Líquido (em kg)");
  g.EscreverCampo(fcTexto, "J09", "pesoB", 0, 9, 1, v.pesoB, "Peso Bruto (em kg)");
  g.EscreverCampo(fcTexto, "J10", "nSerie", 0, 9, 1, v.nSerie, "Número de série");
  g.EscreverCampo(fcTexto, "J11", "tpComb", 2, 2, 1, v.tpComb, "Tipo de combustível");
  g.EscreverCampo(fcTexto, "J12", "nMotor", 0, 21, 1, v.nMotor, "Número de Motor");
  g.EscreverCampo(fcTexto, "J13", desde200 ? "CMT" : "CMKG", 9, 9, 1, v.CMT, "Capacidade Máxima de Tração");
  g.EscreverCampo(fcTexto, "J14", "dist", 0, 4, 1, v.dist, "Distância entre os eixos");
  g.EscreverCampo(fcInteiro, "J16", "anoMod", 0, 4, 1, v.anoMod, "Ano do Modelo de Fabricação");
  g.EscreverCampo(fcInteiro, "J17", "anoFab", 0, 4, 1, v.anoFab, "Ano de Fabricação");
  g.EscreverCampo(fcTexto, "J18", "tpPint", 0, 1, 1, v.tpPint, "Tipo de Pintura");
  g.EscreverCampo(fcInteiro, "J19", "tpVeic", 0, 2, 1, v.tpVeic, "Tipo de Veículo");
  g.EscreverCampo(fcInteiro, "J20", "espVeic", 0, 1, 1, v.espVeic, "Espécie de veículo");
  g.EscreverCampo(fcTexto, "J21", "VIN", 0, 1, 1, v.VIN, "Condição do VIN");
  g.EscreverCampo(fcTexto, "J22", "condVeic", 0, 1, 1, CondVeicParaTexto(v.condVeic), "Condições do Veículo");
  g.EscreverCampo(fcTexto, "J23", "cMod", 0, 6, 1, v.cMod, "Modelo do Veículo");
  if (desde200) {
    g.EscreverCampo(fcTexto, "J24", "cCorDENATRAN", 0, 2, 1, v.cCorDENATRAN, "Código da Cor DENATRAN");
    g.EscreverCampo(fcInteiro, "J25", "lota", 1, 3, 1, v.lota, "Indicador de lotação");
    g.EscreverCampo(fcInteiro, "J26", "tpRest", 1, 1, 1, v.tpRest, "Restrição");
  }
  g.EscreverGrupo("/veicProd");
}

void EscreverMedicamento(TGerador& g, const TmedCollectionItem& m, double versao) {
  g.EscreverGrupo("med", "K01");
  // From 4.00 the group carries the ANVISA code and an optional exemption reason instead of lot,
  // quantity and dates. vPMC follows in every layout.
  if (versao >= 4.0) {
    g.EscreverCampo(fcTexto, "K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA, "Código de Produto da ANVISA");
    // The code has already been written; the alert only flags a value AnvisaCodeAcceptable
    // rejects.
    if (!AnvisaCodeAcceptable(m.cProdANVISA))
      g.RegistrarAlerta("K01a", "cProdANVISA", "Código de Produto da ANVISA", "Valor inválido.");
    g.EscreverCampo(fcTexto, "K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao, "Motivo da isenção da ANVISA");
  } else {
    g.EscreverCampo(fcTexto, "K02", "nLote", 1, 20, 1, m.nLote, "Número do Lote do medicamento");
    g.EscreverCampo(fcDecimal3, "K03", "qLote", 0, 11, 1, m.qLote, "Quantidade de produto no Lote do medicamento");
    g.EscreverCampo(fcData, "K04", "dFab", 10, 10, 1, m.dFab, "Data de fabricação");
    g.EscreverCampo(fcData, "K05", "dVal", 10, 10, 1, m.dVal, "Data de validade");
  }
  g.EscreverCampo(fcDecimal2, "K06", "vPMC", 0, 15, 1, m.vPMC, "Preço Máximo ao Consumidor");
  g.EscreverGrupo("/med");
}

void EscreverArma(TGerador& g, const TarmaCollectionItem& a) {
  g.EscreverGrupo("arma", "L01");
  g.EscreverCampo(fcTexto, "L02", "tpArma", 1, 1, 1, TpArmaParaTexto(a.tpArma), "Indicador do tipo de arma de fogo");
  g.EscreverCampo(fcTexto, "L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série");
  g.EscreverCampo(fcTexto, "L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano");
  g.EscreverCampo(fcTexto, "L05", "descr", 1, 256, 1, a.descr, "Descrição completa");
  g.EscreverGrupo("/arma");
}

// A share of exactly 100 goes out with two decimals and may be left out; any
// other value, zero included, with four and always.
void EscreverPercentualGLP(TGerador& g, std::string_view id, std::string_view tag, Currency valor,
                           std::string_view descricao) {
  // The comparison with Currency(100) is exact. For example, 100 gives a two-decimal optional
  // field, while 42.5 gives a four-decimal required one.
  const bool cem = valor == Currency(100);
  g.EscreverCampo(cem ? fcDecimal2 : fcDecimal4, id, tag, 1, 7, cem ? 0 : 1, valor, descricao);
}

void EscreverDescricaoANP(TGerador& g, const TComb& c) {
  // descANP is required in every 4.00 comb group. The GLP shares follow only for kProdutoGLP.
  g.EscreverCampo(fcTexto, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
  if (c.cProdANP != kProdutoGLP) return;
  EscreverPercentualGLP(g, "LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
  EscreverPercentualGLP(g, "LA03b", "pGNn", c.pGNn, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
  EscreverPercentualGLP(g, "LA03c", "pGNi", c.pGNi, "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
  // vPart is optional, unlike the three shares written above.
  g.EscreverCampo(fcDecimal2, "LA03d", "vPart", 1, 15, 0, c.vPart, "Valor de partida");
}

void EscreverUFConsumo(TGerador& g, const std::string& uf) {
  g.EscreverCampo(fcTexto, "L120", "UFCons", 2, 2, 1, uf, "Sigla da UF de consumo");
  // The state is written even when invalid; the alert is registered alongside it.
  if (!SiglaUFValida(uf)) g.RegistrarAlerta("L120", "UFCons", "Sigla da UF de consumo", kAlertaInvalido);
}

// The oldest layouts carry the fuel's ICMS in groups of their own.
bool TemICMSCombustivel(const TComb& c) {
  const Currency zero;
  // Any one of these eight amounts above zero is enough. WriteComb uses the result only for
  // layouts before 2.0.
  for (const Currency v :
       {c.ICMSComb.vBCICMS, c.ICMSComb.vICMS, c.ICMSComb.vBCICMSST, c.ICMSComb.vICMSST, c.ICMSInter.vBCICMSSTDest,
        c.ICMSInter.vICMSSTDest, c.ICMSCons.vBCICMSSTCons, c.ICMSCons.vICMSSTCons})
    if (v > zero) return true;
  return false;
}

}  // namespace

// Rejects only six-character codes other than "ISENTO"; any other length passes. For example,
// "1234567" passes and "123456" fails. utf8::Length counts characters, not bytes.
bool AnvisaCodeAcceptable(std::string_view codigo) { return utf8::Length(codigo) != 6 || codigo == "ISENTO"; }

void TNFeW::WriteVeicProd(int item) {
  const TveicProd& v = NFe().Det[item].Prod.veicProd;
  // The chassis decides presence: a blank or whitespace-only chassi writes no veicProd, whatever
  // the other fields hold.
  if (utf8::Trim(v.chassi).empty()) return;
  EscreverVeiculo(Gerador(), v, NFe().infNFe.VersaoOuPadrao());
}

void TNFeW::WriteMed(int item) {
  const TmedCollection& lista = NFe().Det[item].Prod.med;
  const double versao = NFe().infNFe.VersaoOuPadrao();
  // Every entry is written first. The count is then checked against 1 from 4.00, or 500 before.
  for (const TmedCollectionItem& m : lista) EscreverMedicamento(Gerador(), m, versao);
  AlertarMaximo(Gerador(), "K01", "med", nfew_itens::kDescricaoNumeroItem, lista.Count(), versao >= 4.0 ? 1 : 500);
}

void TNFeW::WriteArma(int item) {
  const TarmaCollection& lista = NFe().Det[item].Prod.arma;
  // Every entry is written first, then the count is checked against 500.
  for (const TarmaCollectionItem& a : lista) EscreverArma(Gerador(), a);
  AlertarMaximo(Gerador(), "L01", "arma", nfew_itens::kDescricaoNumeroItem, lista.Count(), 500);
}

void TNFeW::WriteComb(int item) {
  const TComb& c = NFe().Det[item].Prod.comb;
  // A cProdANP of zero or below means the item has no fuel group.
  if (c.cProdANP <= 0) return;
  const double versao = NFe().infNFe.VersaoOuPadrao();
  TGerador& g = Gerador();
  g.EscreverGrupo("comb", "L01");
  g.EscreverCampo(fcInteiro, "L102", "cProdANP", 9, 9, 1, c.cProdANP, "Código do produto ANP");
  // The ANP description block belongs to 4.00 and later; pMixGN is written only before 4.00.
  if (versao >= 4.0)
    EscreverDescricaoANP(g, c);
  else
    g.EscreverCampo(fcDecimal4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural");
  // CODIF goes out only when non-blank, and qTemp only when not zero, negative values included.
  if (!utf8::Trim(c.CODIF).empty())
    g.EscreverCampo(fcTextoNumerico, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
  if (c.qTemp != Currency())
    g.EscreverCampo(fcDecimal4, "L104", "qTemp", 1, 16, 1, c.qTemp,
                    "Quantidade de combustível faturada à temperatura ambiente.");
  // Layouts from 2.0, and older ones with no positive fuel ICMS amount, write UFCons, CIDE and the
  // meter. Older layouts with any such amount write CIDE and the three ICMS groups instead. For
  // example, version 1.10 with ICMSComb.vICMS 5 takes the else branch, where the meter never
  // appears.
  if (versao >= 2.0 || !TemICMSCombustivel(c)) {
    EscreverUFConsumo(g, c.UFCons);
    WriteCIDE(item);
    // The meter group is written only when a nozzle number above zero is given.
    if (c.encerrante.nBico > 0) WriteEncerrante(item);
  } else {
    WriteCIDE(item);
    WriteICMSComb(item);
    WriteICMSInter(item);
    WriteICMSCons(item);
  }
  g.EscreverGrupo("/comb");
}

void TNFeW::WriteCIDE(int item) {
  const TCIDE& cide = NFe().Det[item].Prod.comb.CIDE;
  const Currency zero;
  // Any positive amount makes the group present, and then all three fields are required.
  if (cide.qBCProd <= zero && cide.vAliqProd <= zero && cide.vCIDE <= zero) return;
  TGerador& g = Gerador();
  g.EscreverGrupo("CIDE", "L105");
  g.EscreverCampo(fcDecimal4, "L106", "qBCProd", 1, 16, 1, cide.qBCProd, "BC da CIDE");
  g.EscreverCampo(fcDecimal4, "L107", "vAliqProd", 1, 15, 1, cide.vAliqProd, "Valor da alíquota (em reais)");
  g.EscreverCampo(fcDecimal2, "L108", "vCIDE", 1, 15, 1, cide.vCIDE, "Valor da CIDE");
  g.EscreverGrupo("/CIDE");
}

void TNFeW::WriteEncerrante(int item) {
  const Tencerrante& e = NFe().Det[item].Prod.comb.encerrante;
  TGerador& g = Gerador();
  g.EscreverGrupo("encerrante", "LA11");
  g.EscreverCampo(fcInteiro, "LA12", "nBico", 1, 3, 1, e.nBico, "Número de identificação do bico");
  // nBomba is the meter's only optional field.
  g.EscreverCampo(fcInteiro, "LA13", "nBomba", 1, 3, 0, e.nBomba, "Número de identificação da bomba");
  g.EscreverCampo(fcInteiro, "LA14", "nTanque", 1, 3, 1, e.nTanque, "Número de identificação do tanque");
  g.EscreverCampo(fcDecimal3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni, "Valor do Encerrante no início do abastecimento");
  g.EscreverCampo(fcDecimal3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin, "Valor do Encerrante no final do abastecimento");
  g.EscreverGrupo("/encerrante");
}

void TNFeW::WriteICMSComb(int item) {
  // There is no presence check here. WriteComb calls this only when TemICMSCombustivel found a
  // positive amount, which may lie in ICMSInter or ICMSCons, so this group can go out with four
  // required zero fields.
  const TICMSComb& icms = NFe().Det[item].Prod.comb.ICMSComb;
  TGerador& g = Gerador();
  g.EscreverGrupo("ICMSComb", "L109");
  g.EscreverCampo(fcDecimal2, "L110", "vBCICMS", 1, 15, 1, icms.vBCICMS, "BC do ICMS");
  g.EscreverCampo(fcDecimal2, "L111", "vICMS", 1, 15, 1, icms.vICMS, "Valor do ICMS");
  g.EscreverCampo(fcDecimal2, "L112", "vBCICMSST", 1, 15, 1, icms.vBCICMSST, "BC do ICMS ST retido");
  g.EscreverCampo(fcDecimal2, "L113", "vICMSST", 1, 15, 1, icms.vICMSST, "Valor do ICMS Substituição Tributaria");
  g.EscreverGrupo("/ICMSComb");
}

void TNFeW::WriteICMSInter(int item) {
  const TICMSInter& icms = NFe().Det[item].Prod.comb.ICMSInter;
  const Currency zero;
  // The group is written only with a positive base or value.
  if (icms.vBCICMSSTDest <= zero && icms.vICMSSTDest <= zero) return;
  TGerador& g = Gerador();
  g.EscreverGrupo("ICMSInter", "L114");
  g.EscreverCampo(fcDecimal2, "L115", "vBCICMSSTDest", 1, 15, 1, icms.vBCICMSSTDest, "BC do ICMS ST da UF de destino");
  g.EscreverCampo(fcDecimal2, "L116", "vICMSSTDest", 1, 15, 1, icms.vICMSSTDest,
                  "Valor do ICMS Substituição Tributaria da UF de Destino");
  g.EscreverGrupo("/ICMSInter");
}

void TNFeW::WriteICMSCons(int item) {
  const TICMSCons& icms = NFe().Det[item].Prod.comb.ICMSCons;
  const Currency zero;
  // A filled UFCons alone also makes the group present, even with both amounts at zero.
  if (icms.vBCICMSSTCons <= zero && icms.vICMSSTCons <= zero && utf8::Trim(icms.UFCons).empty()) return;
  TGerador& g = Gerador();
  g.EscreverGrupo("ICMSCons", "L117");
  g.EscreverCampo(fcDecimal2, "L118", "vBCICMSSTCons", 1, 15, 1, icms.vBCICMSSTCons,
                  "Valor do ICMS ST da UF de consumo");
  g.EscreverCampo(fcDecimal2, "L119", "vICMSSTCons", 1, 15, 1, icms.vICMSSTCons,
                  "Valor do ICMS Substituição Tributaria da UF de Consumo");
  // Uses the same L120 id and validation as the UFCons of later layouts, written here inside
  // ICMSCons.
  EscreverUFConsumo(g, icms.UFCons);
  g.EscreverGrupo("/ICMSCons");
}

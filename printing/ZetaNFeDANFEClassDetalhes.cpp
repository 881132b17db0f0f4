// The specific details appended to an item's description.
#include <array>

#include "ZetaNFeDANFEClass.h"
#include "ZetaUtilData.h"
#include "ZetaUtilNumero.h"
#include "pcnConversaoNFe.h"
#include "pcnNFe.h"

namespace {

// Any index outside 0 to Count() - 1 yields null, and each caller then returns an empty text.
const TDetCollectionItem* ItemDa(const TNFe& nfe, int item) {
  if (item < 0 || item >= nfe.Det.Count()) return nullptr;
  return &nfe.Det[item];
}

// The Currency value goes through double before the decimal-comma mask is applied.
std::string Valor(Currency v, const char* mascara) { return FormatDecimalComma(v.ToDouble(), mascara); }

// One row of the vehicle table: the option that enables it, its printed label, and a function that
// reads its value from veicProd.
struct TCampoVeiculo {
  TDetVeiculo detalhe;
  const char* rotulo;
  std::string (*valor)(const TveicProd&);
};

// There is one entry for each of the 24 TDetVeiculo values, in enum order, and that order is the
// order in which fields are printed.
constexpr std::array<TCampoVeiculo, 24> kCamposVeiculo = {{
    {dv_tpOp, "TIPO DA OPERAÇÃO: ", [](const TveicProd& v) { return DescricaoTpOp(v.tpOp); }},
    {dv_chassi, "CHASSI: ", [](const TveicProd& v) { return v.chassi; }},
    {dv_cCor, "CÓDIGO DA COR: ", [](const TveicProd& v) { return v.cCor; }},
    {dv_xCor, "NOME DA COR: ", [](const TveicProd& v) { return v.xCor; }},
    {dv_pot, "POTÊNCIA DO MOTOR: ", [](const TveicProd& v) { return v.pot; }},
    {dv_cilin, "CILINDRADAS: ", [](const TveicProd& v) { return v.cilin; }},
    {dv_pesoL, "PESO LÍQUIDO: ", [](const TveicProd& v) { return v.pesoL; }},
    {dv_pesoB, "PESO BRUTO: ", [](const TveicProd& v) { return v.pesoB; }},
    {dv_nSerie, "NÚMERO DE SÉRIE: ", [](const TveicProd& v) { return v.nSerie; }},
    {dv_tpComb, "COMBUSTÍVEL: ", [](const TveicProd& v) { return DescricaoTpComb(v.tpComb); }},
    {dv_nMotor, "NÚMERO DO MOTOR: ", [](const TveicProd& v) { return v.nMotor; }},
    {dv_CMT, "CAP. MÁX. TRAÇÃO: ", [](const TveicProd& v) { return v.CMT; }},
    {dv_dist, "DISTÂNCIA ENTRE EIXOS: ", [](const TveicProd& v) { return v.dist; }},
    {dv_anoMod, "ANO DO MODELO: ", [](const TveicProd& v) { return std::to_string(v.anoMod); }},
    {dv_anoFab, "ANO DE FABRICAÇÃO: ", [](const TveicProd& v) { return std::to_string(v.anoFab); }},
    {dv_tpPint, "TIPO DE PINTURA: ", [](const TveicProd& v) { return v.tpPint; }},
    {dv_tpVeic, "TIPO DE VEÍCULO: ", [](const TveicProd& v) { return DescricaoTpVeic(v.tpVeic); }},
    {dv_espVeic, "ESPÉCIE DO VEÍCULO: ", [](const TveicProd& v) { return DescricaoEspVeic(v.espVeic); }},
    {dv_VIN, "VIN (CHASSI): ", [](const TveicProd& v) { return DescricaoCondVIN(v.VIN); }},
    {dv_condVeic, "CONDIÇÃO DO VEÍCULO: ", [](const TveicProd& v) { return DescricaoCondVeic(v.condVeic); }},
    {dv_cMod, "CÓDIGO MARCA MODELO: ", [](const TveicProd& v) { return v.cMod; }},
    {dv_cCorDENATRAN,
     "CÓDIGO COR DENATRAN: ", [](const TveicProd& v) { return DescricaoCCorDENATRAN(v.cCorDENATRAN); }},
    {dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", [](const TveicProd& v) { return std::to_string(v.lota); }},
    {dv_tpRest, "RESTRIÇÃO: ", [](const TveicProd& v) { return DescricaoTpRest(v.tpRest); }},
}};

// The system's short date (left to us: day/month/year with four digits).
std::string DataCurta(TDateTime d) { return FormatDateSlashed(d); }

}  // namespace

std::string TZetaNFeDANFEClass::DetalheVeiculo(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = ItemDa(nfe, item);
  // The vehicle group counts as present only when it has a chassis. Every selected field is then
  // printed, even with an empty value.
  if (det == nullptr || det->Prod.veicProd.chassi.empty()) return {};
  const std::string sep = SeparadorDetalhe();
  // The text starts with the separator so the details stand apart from whatever the item text
  // already holds.
  std::string texto = sep;
  for (const TCampoVeiculo& campo : kCamposVeiculo)
    if (DetVeiculos.count(campo.detalhe)) texto += campo.rotulo + campo.valor(det->Prod.veicProd) + sep;
  return texto;
}

std::string TZetaNFeDANFEClass::DetalheMedicamentos(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = ItemDa(nfe, item);
  if (det == nullptr || det->Prod.med.Empty()) return {};
  const std::string sep = SeparadorDetalhe();
  // From layout 4.0 onward each medicine prints its ANVISA code instead of lot, quantity and
  // dates, and those four options are ignored. vPMC applies under both layouts.
  const bool layout4 = nfe.infNFe.VersaoOuPadrao() >= 4.0;
  std::string texto = sep;
  for (const TmedCollectionItem& med : det->Prod.med) {
    if (layout4) {
      texto += "C.P. ANVISA " + med.cProdANVISA + sep;
    } else {
      if (DetMedicamentos.count(dm_nLote)) texto += "LOTE: " + med.nLote + sep;
      if (DetMedicamentos.count(dm_qLote)) texto += "QTD: " + Valor(med.qLote, ",0.000") + sep;
      if (DetMedicamentos.count(dm_dFab)) texto += "FAB: " + DataCurta(med.dFab) + sep;
      if (DetMedicamentos.count(dm_dVal)) texto += "VAL: " + DataCurta(med.dVal) + sep;
    }
    // The maximum consumer price is printed only when it is above zero.
    if (DetMedicamentos.count(dm_vPMC) && med.vPMC > Currency()) texto += "PMC: R$" + Valor(med.vPMC, ",0.00") + sep;
  }
  return texto;
}

std::string TZetaNFeDANFEClass::DetalheArmamentos(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = ItemDa(nfe, item);
  if (det == nullptr || det->Prod.arma.Empty()) return {};
  const std::string sep = SeparadorDetalhe();
  std::string texto = sep;
  for (const TarmaCollectionItem& arma : det->Prod.arma) {
    if (DetArmamentos.count(da_tpArma)) texto += "TIPO DE ARMA: " + DescricaoTpArma(arma.tpArma) + sep;
    if (DetArmamentos.count(da_nSerie)) texto += "No. SÉRIE ARMA: " + arma.nSerie + sep;
    if (DetArmamentos.count(da_nCano)) texto += "No. SÉRIE CANO: " + arma.nCano + sep;
    if (DetArmamentos.count(da_descr)) texto += "DESCRIÇÃO ARMA: " + arma.descr + sep;
  }
  return texto;
}

std::string TZetaNFeDANFEClass::DetalheCombustivel(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = ItemDa(nfe, item);
  // Fuel data counts as present only with an ANP product code above zero.
  if (det == nullptr || det->Prod.comb.cProdANP <= 0) return {};
  const TComb& c = det->Prod.comb;
  const std::string sep = SeparadorDetalhe();
  // The lambda is a shorthand for "this detail is selected in DetCombustiveis".
  const auto com = [this](TDetCombustivel d) { return DetCombustiveis.count(d) > 0; };
  std::string texto = sep;
  if (com(dc_cProdANP)) texto += "CÓD. PRODUTO ANP: " + std::to_string(c.cProdANP) + sep;
  if (com(dc_CODIF) && !c.CODIF.empty()) texto += "AUTORIZAÇÃO/CODIF: " + c.CODIF + sep;
  if (com(dc_qTemp) && c.qTemp > Currency())
    texto += "QTD. FATURADA TEMP. AMBIENTE: " + Valor(c.qTemp, ",0.0000") + sep;
  if (com(dc_UFCons)) texto += "UF DE CONSUMO: " + c.UFCons + sep;
  // The CIDE lines appear only when the CIDE base quantity is above zero; each line still depends
  // on its own option.
  if (c.CIDE.qBCProd > Currency()) {
    if (com(dc_qBCProd)) texto += "BASE DE CÁLCULO CIDE: " + Valor(c.CIDE.qBCProd, ",0.0000") + sep;
    if (com(dc_vAliqProd)) texto += "ALÍQUOTA CIDE: " + Valor(c.CIDE.vAliqProd, ",0.0000") + sep;
    if (com(dc_vCIDE)) texto += "VALOR CIDE: " + Valor(c.CIDE.vCIDE, ",0.00") + sep;
  }
  const Tencerrante& e = c.encerrante;
  // The meter readings are printed whenever a nozzle number is set, and no DetCombustiveis option
  // controls them. The pump line needs a pump number above zero; the tank line is always printed.
  if (e.nBico > 0) {
    texto += "ENCERRANTE" + sep + "BICO: " + std::to_string(e.nBico) + sep;
    if (e.nBomba > 0) texto += "BOMBA: " + std::to_string(e.nBomba) + sep;
    texto += "TANQUE: " + std::to_string(e.nTanque) + sep;
    texto += "NO INÍCIO: " + Valor(e.vEncIni, ",0.000") + sep;
    texto += "NO FINAL: " + Valor(e.vEncFin, ",0.000") + sep;
  }
  return texto;
}

std::string TZetaNFeDANFEClass::DetalheRastro(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = ItemDa(nfe, item);
  // With no traceability option chosen, the result is empty rather than a bare separator.
  if (det == nullptr || DetRastros.empty() || det->Prod.rastro.Empty()) return {};
  const std::string sep = SeparadorDetalhe();
  std::string texto = sep;
  for (const TRastroCollectionItem& r : det->Prod.rastro) {
    if (DetRastros.count(dr_nLote)) texto += "LOTE: " + r.nLote + sep;
    // The lot quantity here uses two decimals, while the medicine lot uses three.
    if (DetRastros.count(dr_qLote)) texto += "QTD: " + Valor(r.qLote, ",0.00") + sep;
    if (DetRastros.count(dr_dFab)) texto += "FAB: " + FormatDateSlashed(r.dFab) + sep;
    if (DetRastros.count(dr_dVal)) texto += "VAL: " + FormatDateSlashed(r.dVal) + sep;
    if (DetRastros.count(dr_cAgreg) && !r.cAgreg.empty()) texto += "C.AGREGAÇÃO: " + r.cAgreg + sep;
  }
  return texto;
}

std::string TZetaNFeDANFEClass::TextoTributosItem(const TNFe& nfe, int item) const {
  const TDetCollectionItem* det = ItemDa(nfe, item);
  // Nothing is printed unless ExibeTotalTributosItem is set and the item carries a nonzero
  // approximate tax.
  if (det == nullptr || !ExibeTotalTributosItem || det->Imposto.vTotTrib == Currency()) return {};
  const TProd& p = det->Prod;
  Currency base = p.vProd;
  // With ptValorNF the base is the item's share of the note total. Every other base,
  // ptPersonalizado included, uses the product value alone.
  if (tributosPercentual_ == ptValorNF)
    base = p.vProd + p.vFrete + p.vSeg + p.vOutro + det->Imposto.IPI.vIPI + det->Imposto.ICMS.vICMSST;
  std::string texto = SeparadorDetalhe() + "Val Aprox Tributos: " + Valor(det->Imposto.vTotTrib, ",0.00");
  // A zero base never divides: the percentage is left out.
  if (base != Currency()) {
    // Example: taxes of 15 on vProd 100 print "(15,00%)". Under ptValorNF with a freight of 50,
    // the base is 150 and the percentage is 10.
    const double percentual = det->Imposto.vTotTrib.ToDouble() * 100 / base.ToDouble();
    texto += " (" + FormatDecimalComma(percentual, ",0.00") + "%)";
  }
  return texto;
}

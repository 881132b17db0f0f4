#pragma once
// TZetaNFeDANFEClass: the NF-e level of the DANFE printer. It adds the options
// only an NF-e DANFE has and the texts built from NF-e groups: the specific
// details appended to an item's description (vehicle, medicines, weapons,
// fuel, batch traceability), the item's approximate taxes, the referenced
// documents, the contingency texts and the whole additional-information text.
// It has no report engine; the printer component derives from it.

#include <set>
#include <string>

#include "ZetaDFeDANFeReport.h"

enum TDetVeiculo {
  dv_tpOp,
  dv_chassi,
  dv_cCor,
  dv_xCor,
  dv_pot,
  dv_cilin,
  dv_pesoL,
  dv_pesoB,
  dv_nSerie,
  dv_tpComb,
  dv_nMotor,
  dv_CMT,
  dv_dist,
  dv_anoMod,
  dv_anoFab,
  dv_tpPint,
  dv_tpVeic,
  dv_espVeic,
  dv_VIN,
  dv_condVeic,
  dv_cMod,
  dv_cCorDENATRAN,
  dv_lota,
  dv_tpRest
};
enum TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel { dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE };
enum TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
enum TpcnInformacoesDePagamento { eipNunca, eipAdicionais, eipQuadro };

class TZetaNFeDANFEClass : public TZetaDFeDANFeReport {
 public:
  TZetaNFeDANFEClass() = default;
  std::string ClassName() const override { return "TZetaNFeDANFEClass"; }

  TImprimirUnidQtdeValor ImprimeValor = iuComercial;
  bool ImprimeDescPorPercentual = false;
  bool ImprimeDetalhamentoEspecifico = true;
  TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
  TPosRecibo PosCanhoto = prCabecalho;
  TPosReciboLayout PosCanhotoLayout = prlPadrao;
  bool ExibeResumoCanhoto = true;
  std::string TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeDadosISSQN = false;
  bool ExibeDadosDocReferenciados = true;
  std::set<TDetVeiculo> DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
  std::set<TDetMedicamento> DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
  std::set<TDetArmamento> DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
  std::set<TDetCombustivel> DetCombustiveis{dc_cProdANP, dc_CODIF,   dc_qTemp,     dc_UFCons,
                                            dc_CIDE,     dc_qBCProd, dc_vAliqProd, dc_vCIDE};
  std::set<TDetRastro> DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
  bool ExpandirDadosAdicionaisAuto = false;
  TpcnInformacoesDePagamento ExibeCampoDePagamento = eipNunca;

  TpcnPercentualTributos TributosPercentual() const { return tributosPercentual_; }
  // Any base but ptPersonalizado resets the custom percentage to 0.
  void SetTributosPercentual(TpcnPercentualTributos value);
  double TributosPercentualPersonalizado() const { return tributosPercentualPersonalizado_; }
  // Stored only while the base is ptPersonalizado; 0 otherwise.
  void SetTributosPercentualPersonalizado(double value);

  // --- item texts (0-based item; outside the items: empty) ---
  // infAdProd, the approximate taxes, then the specific details.
  std::string TextoInfAdProduto(const TNFe& nfe, int item) const override;
  virtual std::string DetalheVeiculo(const TNFe& nfe, int item) const;
  virtual std::string DetalheMedicamentos(const TNFe& nfe, int item) const;
  virtual std::string DetalheArmamentos(const TNFe& nfe, int item) const;
  virtual std::string DetalheCombustivel(const TNFe& nfe, int item) const;
  virtual std::string DetalheRastro(const TNFe& nfe, int item) const;
  // The discount, or with ImprimeDescPorPercentual its share of vUnCom × qCom
  // (0 when any of the three is not above zero).
  virtual double ValorDescontoItem(double vDesc, double vUnCom, double qCom) const;
  virtual std::string TextoDocsReferenciados(const TNFe& nfe) const;
  virtual std::string TextoContingencia(const TNFe& nfe) const;
  // Taxes as a percentage of the base TributosPercentual names; 0 for a zero base.
  virtual double PercentualTributos(double tributos, double valorProdutos, double valorNF) const;
  virtual std::string TextoTributosItem(const TNFe& nfe, int item) const;

  bool ExibeColunaDesconto(double descontoNota) const;
  std::string TextoProtocoloContingencia(const TNFe& nfe) const;
  std::string TextoSUFRAMA(const TNFe& nfe) const;
  std::string TextoPagamentos(const TNFe& nfe) const;
  // The DANFE's additional-information box: every text above in its order,
  // then each ";" turned into CR LF.
  std::string TextoDadosAdicionais(const TNFe& nfe) const;

 private:
  TpcnPercentualTributos tributosPercentual_ = ptValorProdutos;
  double tributosPercentualPersonalizado_ = 0;
};

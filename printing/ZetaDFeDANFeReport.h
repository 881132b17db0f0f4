#pragma once
// TZetaDFeDANFeReport: the DANFE printer as every layout sees it. It links to
// the NF-e component both ways (each side is told when the other goes away),
// holds the DANFE options all layouts share, declares the print operations
// (which raise "not implemented" here; the printer component implements them)
// and builds the texts that turn groups of a note into printed text.
//
// Everything runs on the main thread.

#include <string>
#include <vector>

#include "ZetaDFeReport.h"
#include "ZetaNFeDANFe.h"
#include "pcnConversaoImpostos.h"
#include "pcnConversaoNota.h"

class TNFe;
class TEventoNFe;
class TinutNFe;

// How the item's additional information prints: not at all, after the
// description, or on a line of its own.
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };

// Stored for the application; no printout reads it.
enum TpcnTributos { trbNormal };

class TZetaDFeDANFeReport : public TZetaDFeReport, public IZetaNFeDANFe {
 public:
  TZetaDFeDANFeReport() = default;
  // Drops the NF-e component's back link (through the free notification).
  ~TZetaDFeDANFeReport() override = default;

  // The concrete class's name, for the "not implemented" messages.
  virtual std::string ClassName() const { return "TZetaDFeDANFeReport"; }

  // --- the NF-e component ---
  TZetaComponent& ComponenteDANFe() override { return *this; }
  TZetaComponent* ZetaNFe() const override { return zetaNFe_; }
  // Raises EZetaNFeException "ZetaDANFE.NFE deve ser do tipo TZetaNFe" for a
  // component that is not an NF-e component (the old link stays).
  void SetZetaNFe(TZetaComponent* nfe) override;

  // --- options ---
  TpcnTipoImpressao TipoDANFE() const override { return tipoDANFE_; }
  virtual void SetTipoDANFE(TpcnTipoImpressao value);
  bool QuebraLinhaEmDetalhamentos = true;
  bool ImprimeTotalLiquido = true;
  TpcnTributos ImprimeTributos = trbNormal;
  bool ExibeTotalTributosItem = false;
  TinfAdcProd ExibeInforAdicProduto = infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeInfContr = true;
  bool ImprimeNomeFantasia = false;

  // True only while ImprimirDANFEMarcaCancelada runs; the templates mark the
  // note as cancelled.
  bool ImprimindoCancelada() const { return imprimindoCancelada_; }

  // With a linked NF-e component holding notes, the first note decides the
  // folder by the component's file rules; otherwise the path unchanged.
  std::string AjustarCaminhoPDF(const std::string& caminho) const override;

  // --- print operations: each raises "<name> não implementado em: <class>" ---
  void ImprimirDANFE(const TNFe* nfe) override;
  // Sets ImprimindoCancelada around ImprimirDANFE, cleared also when it raises.
  void ImprimirDANFEMarcaCancelada(const TNFe* nfe) override;
  // The same around ImprimirDANFEPDF: the file of a cancelled note says so.
  void ImprimirDANFEPDFMarcaCancelada(const TNFe* nfe);
  void ImprimirDANFEResumido(const TNFe* nfe) override;
  void ImprimirDANFEPDF(const TNFe* nfe) override;
  void ImprimirDANFEResumidoPDF(const TNFe* nfe) override;
  void ImprimirEVENTO(const TNFe* nfe) override;
  void ImprimirEVENTOPDF(const TNFe* nfe) override;
  void ImprimirINUTILIZACAO(const TNFe* nfe) override;
  void ImprimirINUTILIZACAOPDF(const TNFe* nfe) override;

  // --- text builders (item indexes are 0-based; outside the items: empty) ---
  // CR LF, or " - " when QuebraLinhaEmDetalhamentos is off.
  virtual std::string SeparadorDetalhe() const;
  virtual std::string TextoCodigoProduto(const std::string& cEAN, const std::string& cProd) const;
  virtual std::string TextoNomeEmitente(const std::string& xNome, const std::string& xFant) const;
  virtual std::string TextoUnidades(const std::string& uCom, const std::string& uTrib) const;
  virtual std::string TextoQuantidades(double qCom, double qTrib) const;
  virtual std::string TextoValoresUnitarios(double vUnCom, double vUnTrib) const;
  virtual std::string TextoInfAdFisco(const TNFe& nfe) const;
  virtual std::string TextoCNPJCPF(const std::string& documento) const;
  virtual std::string TextoInfAdProduto(const TNFe& nfe, int item) const;
  virtual std::string TextoInfCpl(const TNFe& nfe) const;
  virtual std::string TextoObsCont(const TNFe& nfe) const;
  virtual std::string TextoObsFisco(const TNFe& nfe) const;
  virtual std::string TextoProcRef(const TNFe& nfe) const;
  virtual std::string ValorTotalItem(double vProd, double vDesc) const;
  virtual std::string TextoCSTCSOSN(bool usaCST, TCodigoCSOSN csosn, TCodigoCSTICMS cst) const;
  virtual std::string ValorTributosItem(double valor) const;
  // xProd followed by TextoInfAdProduto (the override of the NF-e level).
  std::string DescricaoItem(const TNFe& nfe, int item) const;

 protected:
  void Notification(TZetaComponent* componente, TOperation operacao) override;
  // Raises EZetaNFeException "<operacao> não implementado em: <ClassName()>".
  [[noreturn]] void NaoImplementado(const std::string& operacao) const;

  // What the printer reads of the linked NF-e component: its notes in list
  // order (empty without a link), its event request and its voiding request
  // (nullptr without a link).
  std::vector<const TNFe*> NotasVinculadas() const;
  const TEventoNFe* EventosVinculados() const;
  const TinutNFe* InutilizacaoVinculada() const;

 private:
  TZetaComponent* zetaNFe_ = nullptr;
  TpcnTipoImpressao tipoDANFE_ = tiRetrato;
  bool imprimindoCancelada_ = false;
};

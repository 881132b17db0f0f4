#pragma once
// A DANFE printer that prints nothing: it keeps the link to its NF-e
// component by the same both-way rule the real printer follows, and records
// which print operations were called and for which note.

#include <string>
#include <utility>
#include <vector>

#include "ZetaBase.h"
#include "ZetaNFe.h"
#include "ZetaNFeDANFe.h"

class DanfeFalso : public TZetaComponent, public IZetaNFeDANFe {
 public:
  DanfeFalso() = default;
  ~DanfeFalso() override = default;

  TZetaComponent& ComponenteDANFe() override { return *this; }
  TZetaComponent* ZetaNFe() const override { return nfe_; }
  void SetZetaNFe(TZetaComponent* nfe) override { TrocarNFeDoDANFe(*this, nfe_, nfe); }

  TpcnTipoImpressao TipoDANFE() const override { return tipoDANFE; }

  void ImprimirDANFE(const TNFe* nfe) override { Registrar("ImprimirDANFE", nfe); }
  void ImprimirDANFEMarcaCancelada(const TNFe* nfe) override { Registrar("ImprimirDANFEMarcaCancelada", nfe); }
  void ImprimirDANFEResumido(const TNFe* nfe) override { Registrar("ImprimirDANFEResumido", nfe); }
  void ImprimirDANFEPDF(const TNFe* nfe) override { Registrar("ImprimirDANFEPDF", nfe); }
  void ImprimirDANFEResumidoPDF(const TNFe* nfe) override { Registrar("ImprimirDANFEResumidoPDF", nfe); }
  void ImprimirEVENTO(const TNFe* nfe) override { Registrar("ImprimirEVENTO", nfe); }
  void ImprimirEVENTOPDF(const TNFe* nfe) override { Registrar("ImprimirEVENTOPDF", nfe); }
  void ImprimirINUTILIZACAO(const TNFe* nfe) override { Registrar("ImprimirINUTILIZACAO", nfe); }
  void ImprimirINUTILIZACAOPDF(const TNFe* nfe) override { Registrar("ImprimirINUTILIZACAOPDF", nfe); }

  TpcnTipoImpressao tipoDANFE = tiRetrato;
  // Operation name and note of every call, in order.
  std::vector<std::pair<std::string, const TNFe*>> chamadas;

 protected:
  void Notification(TZetaComponent* componente, TOperation operacao) override {
    if (operacao == opRemove && componente == nfe_) nfe_ = nullptr;
  }

 private:
  void Registrar(const char* operacao, const TNFe* nfe) { chamadas.emplace_back(operacao, nfe); }

  TZetaComponent* nfe_ = nullptr;
};

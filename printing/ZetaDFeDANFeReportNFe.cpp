// What the DANFE printer reads of the NF-e component.
#include "ZetaDFeDANFeReport.h"
#include "ZetaNFeException.h"

void TZetaDFeDANFeReport::SetZetaNFe(TZetaComponent* nfe) {
  if (nfe == zetaNFe_) return;
  if (nfe != nullptr) throw EZetaNFeException("ZetaDANFE.NFE deve ser do tipo TZetaNFe");
  zetaNFe_ = nullptr;
}

void TZetaDFeDANFeReport::Notification(TZetaComponent* componente, TOperation operacao) {
  TZetaDFeReport::Notification(componente, operacao);
  if (operacao == opRemove && componente == zetaNFe_) zetaNFe_ = nullptr;
}

std::string TZetaDFeDANFeReport::AjustarCaminhoPDF(const std::string& caminho) const { return caminho; }

std::vector<const TNFe*> TZetaDFeDANFeReport::NotasVinculadas() const { return {}; }
const TEventoNFe* TZetaDFeDANFeReport::EventosVinculados() const { return nullptr; }
const TinutNFe* TZetaDFeDANFeReport::InutilizacaoVinculada() const { return nullptr; }

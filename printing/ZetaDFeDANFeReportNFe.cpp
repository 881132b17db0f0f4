// The link to the NF-e component and what the printer reads of it.
#include "Clock.h"
#include "ZetaDFeDANFeReport.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

namespace {

// dynamic_cast gives nullptr for any component that is not a TZetaNFe. Every reader below treats
// that as having no link.
TZetaNFe* ComoNFe(TZetaComponent* componente) { return dynamic_cast<TZetaNFe*>(componente); }

}  // namespace

// TrocarNFeDoDANFe replaces the link. zetaNFe_ is passed by reference so it can be updated there.
void TZetaDFeDANFeReport::SetZetaNFe(TZetaComponent* nfe) { TrocarNFeDoDANFe(*this, zetaNFe_, nfe); }

void TZetaDFeDANFeReport::Notification(TZetaComponent* componente, TOperation operacao) {
  // The base class handles its own part of the notification first.
  TZetaDFeReport::Notification(componente, operacao);
  // When the linked NF-e component is freed, the pointer is cleared so later reads see no link
  // instead of a dangling pointer.
  if (operacao == opRemove && componente != nullptr && componente == zetaNFe_) zetaNFe_ = nullptr;
}

std::string TZetaDFeDANFeReport::AjustarCaminhoPDF(const std::string& caminho) const {
  TZetaNFe* componente = ComoNFe(zetaNFe_);
  // With no NF-e link, or an empty note list, there is no note to decide the folder, so the path
  // is returned as given.
  if (componente == nullptr || componente->ListaNotas().Empty()) return caminho;
  const TNFe& nfe = componente->ListaNotas().Nota(0).NFe();
  TArquivosConfNFe& arquivos = componente->Configuracoes().Arquivos();
  // EmissaoPathNFe selects the note's emission date for the folder. Otherwise the current clock
  // time is used.
  const TDateTime data = arquivos.EmissaoPathNFe ? nfe.Ide.dEmi : Clock::Now();
  std::string literal;
  // Model 55 adds NFe, model 65 adds NFCe and model 0 adds the component's model name. Other
  // models add no literal.
  if (arquivos.AdicionarLiteral) {
    if (nfe.Ide.mod == 55) literal = "NFe";
    if (nfe.Ide.mod == 65) literal = "NFCe";
    if (nfe.Ide.mod == 0) literal = componente->NomeModelo();
  }
  return arquivos.MontarPastaArquivos(caminho, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, "");
}

std::vector<const TNFe*> TZetaDFeDANFeReport::NotasVinculadas() const {
  std::vector<const TNFe*> notas;
  if (const TZetaNFe* componente = ComoNFe(zetaNFe_))
    for (const NotaFiscal& nota : componente->ListaNotas()) notas.push_back(&nota.NFe());
  return notas;
}

const TEventoNFe* TZetaDFeDANFeReport::EventosVinculados() const {
  TZetaNFe* componente = ComoNFe(zetaNFe_);
  return componente != nullptr ? &componente->ListaEventos() : nullptr;
}

const TinutNFe* TZetaDFeDANFeReport::InutilizacaoVinculada() const {
  TZetaNFe* componente = ComoNFe(zetaNFe_);
  return componente != nullptr ? &componente->PedidoInutilizacao() : nullptr;
}

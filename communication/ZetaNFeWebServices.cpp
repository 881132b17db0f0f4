// The component's service set and its batch transmission.

#include "ZetaNFeWebServices.h"
#include "Utf8.h"
#include "ZetaNFeNotasFiscais.h"

// Every service is built against the same component, so the component must outlive this set. The
// batch services (reception, polling, receipt and consultation) share the component's note list,
// and the event service uses its event list.
TWebServices::TWebServices(TZetaNFe& componente)
    : componente_(componente),
      status_(std::make_unique<TNFeStatusServico>(componente)),
      recepcao_(std::make_unique<TNFeRecepcao>(componente, componente.ListaNotas())),
      retRecepcao_(std::make_unique<TNFeRetRecepcao>(componente, componente.ListaNotas())),
      recibo_(std::make_unique<TNFeRecibo>(componente, componente.ListaNotas())),
      consulta_(std::make_unique<TNFeConsulta>(componente, componente.ListaNotas())),
      inutilizacao_(std::make_unique<TNFeInutilizacao>(componente)),
      consultaCadastro_(std::make_unique<TNFeConsultaCadastro>(componente)),
      csc_(std::make_unique<TAdministrarCSCNFCe>(componente)),
      distribuicao_(std::make_unique<TDistribuicaoDFe>(componente)),
      envioGenerico_(std::make_unique<TNFeEnvioWebService>(componente)),
      evento_(std::make_unique<TNFeEnvEvento>(componente, componente.ListaEventos())) {
  // The two receipt services are put into their cleared state before their first use.
  retRecepcao_->Limpar();
  recibo_->Limpar();
}

TWebServices::~TWebServices() = default;

bool TWebServices::ProcessarLote(const std::string& numeroLote, bool sincrono, bool compactado) {
  // Both services are reset before each batch, and LimparLote forgets the previous receipt. A
  // batch whose reception went unanswered therefore cannot poll a stale receipt.
  recepcao_->Limpar();
  retRecepcao_->LimparLote();
  recepcao_->NumeroLote = numeroLote;
  recepcao_->ModoSincrono = sincrono;
  recepcao_->CompactarLote = compactado;
  // LancarErro raises unless a log handler marks the failure handled, in which case the flow goes
  // on.
  if (!recepcao_->Processar()) componente_.LancarErro(recepcao_->Mensagem);
  // A synchronous batch skips polling when it got no receipt or cStat is not 103. For example, a
  // synchronous 104 already carries the result and returns here.
  if (sincrono && (utf8::Trim(recepcao_->NumeroRecibo).empty() || recepcao_->cStat != 103)) return true;
  retRecepcao_->NumeroRecibo = recepcao_->NumeroRecibo;
  // The receipt polling runs only for an asynchronous batch or a synchronous one answered with
  // 103.
  if (!retRecepcao_->Processar()) componente_.LancarErro(retRecepcao_->Mensagem);
  // Failures are raised above, so reaching here always returns true.
  return true;
}

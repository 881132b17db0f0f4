// Cancellation of an authorised note from the management window, with its
// loaded XML file or by the key and protocol of its row.

#include <Clock.h>

#include <QPlainTextEdit>

#include "ComandosGerenciarNFe_p.h"
#include "ForaDaJanela.h"
#include "GerenciarNFeConsultas_p.h"
#include "LancamentoNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "pcnAuxiliar.h"
#include "pcnConversaoNota.h"
#include "pcnRetEnvEventoNFe.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"

namespace consultas_nfe {

namespace {

constexpr const char* kPecaCancelamento = "peça o cancelamento";

// The request's one cancellation event; key, CNPJ and protocol as given
// (empty ones are completed by the component from a loaded note).
TInfEvento& NovoCancelamento(TZetaNFe& nfe, const std::string& justificativa) {
  TEventoNFe& pedido = nfe.ListaEventos();
  pedido.Evento.Clear();
  pedido.idLote = 1;
  TInfEvento& evento = pedido.Evento.IncluirItem().InfEvento;
  evento.dhEvento = Clock::Now();
  evento.tpEvento = tpevCancelamento;
  evento.detEvento.xJust = justificativa;
  return evento;
}

void RelatorioEvento(TfrmGerenciarNFE& j) {
  TNFeEnvEvento& servico = j.ZetaNFe1.Servicos().ServicoEvento();
  AcrescentarLinhas(*j.memoLog, {"", "Status   : " + std::to_string(servico.cStat) + " - " + servico.xMotivo,
                                 "Ambiente : " + TpAmbParaTexto(servico.tpAmb)});
  const TRetInfEventoCollection& resultados = servico.RetornoEvento().retEvento;
  if (resultados.Count() == 0) return;
  const TRetInfEvento& primeiro = resultados[0].RetInfEvento;
  AcrescentarLinhas(*j.memoLog, {"Protocolo: " + primeiro.nProt, "Mensagem : " + primeiro.xMotivo});
}

// Runs the event service on the event request, emptied of any earlier
// answer first; then memoLog gets the event report, also when the run
// failed, whose error is raised after it.
void TransmitirCancelamento(TfrmGerenciarNFE& janela) {
  TNFeEnvEvento& servico = janela.ZetaNFe1.Servicos().ServicoEvento();
  // An answer left by an earlier event must never be taken for this one's.
  servico.Limpar();
  try {
    ExecutarSemStatus(janela.ZetaNFe1, [&janela] { (void)janela.ZetaNFe1.TransmitirEventos(1); });
  } catch (const Exception&) {
    RelatorioEvento(janela);
    throw;
  }
  RelatorioEvento(janela);
}

// The first event result when the batch was processed (128) and the
// authority registered that event; null otherwise.
const TRetInfEvento* CancelamentoRegistrado(TNFeEnvEvento& servico) {
  const TRetInfEventoCollection& resultados = servico.RetornoEvento().retEvento;
  if (servico.cStat != 128 || resultados.Count() == 0) return nullptr;
  const TRetInfEvento& primeiro = resultados[0].RetInfEvento;
  // Registered and linked, registered unlinked, or accepted after the deadline.
  const bool registrado = primeiro.cStat == 135 || primeiro.cStat == 136 || primeiro.cStat == 155;
  return registrado ? &primeiro : nullptr;
}

}  // namespace

void RegistrarCancelamento(TfrmGerenciarNFE& janela, int idNota, const std::string& protocolo,
                           TpcnTipoAmbiente ambiente) {
  LocalizarNota(janela, idNota);
  db::TQuery& nota = janela.qrNFe;
  // Recorded before: its stock was already given back.
  if (comandos_nfe::Sim(nota, "CANCELADA")) return;
  if (!comandos_nfe::Sim(nota, "TRANSMITIDA")) {
    // Never stored as authorised, so never posted: nothing to give back.
    if (protocolo.empty())
      MarcarNota(janela, idNota, {{"CANCELADA", "SIM"}});
    else
      MarcarNota(janela, idNota, {{"CANCELADA", "SIM"}, {"PROTOCOLO_CAN", protocolo}});
    return;
  }
  if (!protocolo.empty()) {
    nota.Edit();
    try {
      nota.FieldByName("PROTOCOLO_CAN").SetAsString(protocolo);
      nota.Post();
    } catch (const Exception&) {
      nota.Cancel();
      throw;
    }
  }
  // Commits the protocol with the mark and the reverse posting, or rolls all back.
  GravarCancelamentoNFe(janela, ambiente);
}

}  // namespace consultas_nfe

using namespace consultas_nfe;

void TfrmGerenciarNFE::btnCancNFClick() {
  const std::optional<int> id = CarregarNotaDaLinha(*this);
  if (!id) return;
  if (!comandos_nfe::FusoDoEventoAceito(ZetaNFe1, ZetaNFe1.ListaNotas().Nota(0).NumeroChave(), kPecaCancelamento))
    return;
  const std::optional<std::string> justificativa = PedirJustificativa();
  if (!justificativa) return;
  NovoCancelamento(ZetaNFe1, *justificativa);
  TransmitirCancelamento(*this);
  if (const TRetInfEvento* registro = CancelamentoRegistrado(ZetaNFe1.Servicos().ServicoEvento()))
    RegistrarCancelamento(*this, *id, registro->nProt, registro->tpAmb);
}

void TfrmGerenciarNFE::btnCancelarChaveClick() {
  if (!comandos_nfe::Sim(qrNFe, "TRANSMITIDA")) {
    ExibirMensagem("Esta NFe ainda não foi transmitida ao fisco!", "", "", "!", "");
    return;
  }
  const db::TField& campoChave = qrNFe.FieldByName("CHAVE");
  const db::TField& campoProtocolo = qrNFe.FieldByName("PROTOCOLO");
  if (campoChave.IsNull() || campoProtocolo.IsNull()) {
    ExibirMensagem("A Chave desta NFe não foi encontrada", "Certifique-se que a mesma já foi gerada!", "", "!", "");
    return;
  }
  const std::string chave = campoChave.AsString();
  const std::string protocoloNota = campoProtocolo.AsString();
  const int id = qrNFe.FieldByName("ID").AsInteger();
  if (!comandos_nfe::FusoDoEventoAceito(ZetaNFe1, chave, kPecaCancelamento)) return;
  const std::optional<std::string> justificativa = PedirJustificativa();
  if (!justificativa) return;
  TInfEvento& evento = NovoCancelamento(ZetaNFe1, *justificativa);
  evento.chNFe = chave;
  // No note is loaded to take it from: the emitter's CNPJ is in the key.
  evento.CNPJ = CNPJDaChave(chave);
  evento.detEvento.nProt = protocoloNota;
  TransmitirCancelamento(*this);
  if (const TRetInfEvento* registro = CancelamentoRegistrado(ZetaNFe1.Servicos().ServicoEvento()))
    RegistrarCancelamento(*this, id, registro->nProt, registro->tpAmb);
}

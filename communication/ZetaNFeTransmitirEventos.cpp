// The component's event transmission: the events completed from the loaded
// notes (sequence, environment, key, author and the cancellation's protocol),
// then sent as one batch by the event service.

#include "Utf8.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "ZetaUtilTexto.h"
#include "pcnNFe.h"

namespace {

constexpr int kMaximoEventos = 20;

bool Vazio(const std::string& texto) { return utf8::Trim(texto).empty(); }

// The loaded note of the key (digits only), or the first note for an empty
// key; null when no loaded note has that key.
NotaFiscal* NotaDoEvento(TNotasFiscais& notas, const std::string& chave) {
  if (chave.empty()) return &notas.Nota(0);
  for (int n = 0; n < notas.Count(); ++n)
    if (notas.Nota(n).NumeroChave() == chave) return &notas.Nota(n);
  return nullptr;
}

}  // namespace

bool TZetaNFe::TransmitirEventos(std::int64_t numeroLote) {
  TEventoNFe& eventos = ListaEventos();
  const int quantidade = eventos.Evento.Count();
  // A refusal the log handler marks handled still sends nothing.
  if (quantidade == 0) {
    LancarErro("ERRO: Nenhum Evento adicionado ao Lote");
    return false;
  }
  if (quantidade > kMaximoEventos) {
    LancarErro("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
               std::to_string(quantidade));
    return false;
  }
  TNFeEnvEvento& servico = Servicos().ServicoEvento();
  servico.IdLote = numeroLote;

  for (TInfEventoCollectionItem& item : eventos.Evento) {
    TInfEvento& evento = item.InfEvento;
    if (evento.nSeqEvento == 0) evento.nSeqEvento = 1;
    evento.tpAmb = Configuracoes().WebServices().Ambiente;
    if (ListaNotas().Count() == 0) continue;

    const std::string chave = KeepDigits(evento.chNFe);
    NotaFiscal* nota = NotaDoEvento(ListaNotas(), chave);
    if (nota == nullptr) {
      LancarErro("Não existe NFe com a chave [" + chave + "] carregada");
      return false;
    }
    if (Vazio(evento.CNPJ)) evento.CNPJ = nota->NFe().Emit.CNPJCPF;
    if (Vazio(evento.chNFe)) evento.chNFe = nota->NumeroChave();
    if (evento.CodigoDoEvento() != "110111" || !Vazio(evento.detEvento.nProt)) continue;

    evento.detEvento.nProt = nota->NFe().procNFe.nProt;
    if (!Vazio(evento.detEvento.nProt)) continue;
    // The note carries no protocol: the authority is asked for it first.
    TNFeConsulta& consulta = Servicos().ServicoConsulta();
    consulta.AtribuirChave(evento.chNFe);
    if (!consulta.Processar()) {
      LancarErro(consulta.Mensagem);
      return false;
    }
    evento.detEvento.nProt = consulta.NumeroProtocolo;
  }

  if (!servico.Processar()) {
    LancarErro(servico.Mensagem);
    return false;
  }
  return true;
}

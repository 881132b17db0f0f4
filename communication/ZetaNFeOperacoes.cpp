// The component's batch transmission and situation query.

#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"

namespace {

// Upper bound on notes per batch. It is checked before any signing, so a list of 51 notes is
// refused without anything being built or sent.
constexpr int kMaximoNotasLote = 50;

}  // namespace

bool TZetaNFe::TransmitirLote(const std::string& numeroLote, bool imprimir, bool sincrono, bool zipado) {
  // Both services are cleared first so that a previous batch's receipt, protocol and status cannot
  // carry into this one's result.
  Servicos().ServicoRecepcao().Limpar();
  Servicos().ServicoRetRecepcao().LimparLote();
  TNotasFiscais& notas = ListaNotas();
  // A refusal a log handler marks handled does not raise: nothing is sent then.
  if (notas.Count() == 0) {
    LancarErro("ERRO: Nenhuma NF-e adicionada ao Lote");
    return false;
  }
  if (notas.Count() > kMaximoNotasLote) {
    LancarErro("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
               std::to_string(notas.Count()));
    return false;
  }
  // Signing and validating run before anything is sent. The first note that fails raises and ends
  // the call, so ProcessarLote only sees a list that has passed both.
  notas.AssinarNotas();
  notas.ValidarNotas();
  const bool resultado = Servicos().ProcessarLote(numeroLote, sincrono, zipado);
  // Printing runs after processing whatever `resultado` is, one note at a time. It covers only
  // notes whose model now holds a status code that counts as processed.
  if (DANFE() != nullptr && imprimir)
    for (int n = 0; n < notas.Count(); ++n)
      if (StatusProcessado(notas.Nota(n).CodigoStatus())) notas.Nota(n).ImprimirNota();
  return resultado;
}

bool TZetaNFe::TransmitirLoteNumero(int numeroLote, bool imprimir, bool sincrono, bool zipado) {
  return TransmitirLote(std::to_string(numeroLote), imprimir, sincrono, zipado);
}

bool TZetaNFe::ConsultarSituacao(const std::string& chave, bool extrairEventos) {
  TNotasFiscais& notas = ListaNotas();
  if (notas.Count() == 0 && chave.empty()) {
    LancarErro("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    return false;
  }
  TNFeConsulta& consulta = Servicos().ServicoConsulta();
  // With a key, the list is emptied and only that key is queried, and its result is returned as it
  // is.
  if (!chave.empty()) {
    notas.Clear();
    consulta.AtribuirChave(chave);
    consulta.SepararEventos = extrairEventos;
    return consulta.Processar();
  }
  // True only when the authority answered every note's query.
  bool todas = true;
  for (int n = 0; n < notas.Count(); ++n) {
    consulta.AtribuirChave(notas.Nota(n).NumeroChave());
    consulta.SepararEventos = extrairEventos;
    // Processar is called before `&& todas`, so one failed query does not stop the later notes
    // from being queried.
    todas = consulta.Processar() && todas;
  }
  return todas;
}

/*
 * Shared plumbing for the management window's commands. ConectarComandos wires each button to a
 * window method, and every click runs through Executar, so any std::exception ends in the error
 * box in TextoFalha's words. The other helpers serve the commands themselves: reading a SIM flag
 * from the row, finding the note's XML file, loading that file as the component's only note, and
 * refusing an event whose time zone is outside the layout.
 */
#include "ComandosGerenciarNFe_p.h"

#include <Clock.h>

#include <QAbstractButton>

#include "CausasBanco.h"
#include "ConferenciaNFe.h"
#include "Dialogos.h"
#include "Exception.h"
#include "Protecao.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaUtilArquivo.h"
#include "pcnAuxiliar.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"

namespace comandos_nfe {

void Executar(const std::function<void()>& comando) {
  // A database failure is told by its cause and what to do, not by the engine's own words.
  try {
    comando();
  } catch (const std::exception& e) {
    ExibirErro(TextoFalha(e));
  }
}

void ConectarComandos(TfrmGerenciarNFE& janela,
                      std::initializer_list<std::pair<QAbstractButton*, TComandoGerenciar>> comandos,
                      TAntesDoComando antes) {
  for (const auto& [botao, comando] : comandos)
    QObject::connect(botao, &QAbstractButton::clicked, &janela, [&janela, antes, comando] {
      Executar([&] {
        // The list is cleared before the check, so even a command that antes refuses leaves the
        // component with no note.
        janela.ZetaNFe1.ListaNotas().Clear();
        if (antes == nullptr || (janela.*antes)()) (janela.*comando)();
      });
    });
}

bool Sim(const db::TQuery& q, std::string_view coluna) {
  const db::TField* campo = q.FindField(coluna);
  // The displayed text must equal "SIM" exactly, so 'sim' or 'SIM ' read as false.
  return campo != nullptr && !campo->IsNull() && campo->DisplayText() == "SIM";
}

std::string ArquivoXMLDaNota(const db::TQuery& q, const char* semCaminho, bool nuloComoVazio) {
  const db::TField* campo = q.FindField("XMLPATH");
  // A missing column always shows semCaminho. A null shows it only when nuloComoVazio is false;
  // otherwise the null goes on to the path check below.
  if (campo == nullptr || (campo->IsNull() && !nuloComoVazio)) {
    ExibirMensagem(semCaminho, "Certifique-se que o mesmo já foi gerado!", "", "!", "1");
    return {};
  }
  const std::string caminho = campo->DisplayText();
  // An empty path, or one that no file on disk matches, gets the same not-found box and returns
  // empty.
  if (caminho.empty() || !AnyFileMatches(caminho)) {
    ExibirMensagem("O XML desta NFe não foi encontrado", "Verifique o repositório dos XML", "", "!", "1");
    return {};
  }
  return caminho;
}

void CarregarSomente(TZetaNFe& nfe, const std::string& arquivo) {
  TNotasFiscais& notas = nfe.ListaNotas();
  notas.Clear();
  // Without a note the command could only fail further on, or act on nothing and report it done.
  if (!notas.CarregarArquivo(arquivo)) throw Exception("O arquivo não contém uma NFe: " + arquivo);
}

bool FusoDoEventoAceito(TZetaNFe& nfe, std::string_view chave, std::string_view refazer) {
  // The key starts with the code of the note's state.
  const bool comEstado = chave.size() >= 2 && chave[0] >= '0' && chave[0] <= '9' && chave[1] >= '0' && chave[1] <= '9';
  const std::string uf = comEstado ? SiglaUFDoCodigo((chave[0] - '0') * 10 + (chave[1] - '0')) : std::string();
  const std::optional<TRecusaConferencia> recusa =
      ConferirFusoHorario(uf, Clock::Now(), nfe.Configuracoes().WebServices().TimeZoneConf(), refazer);
  if (!recusa) return true;
  ExibirMensagem(recusa->Linha1, recusa->Linha2, "", "!", "");
  return false;
}

}  // namespace comandos_nfe

#include "ComandosGerenciarNFe_p.h"

#include "CausasBanco.h"
#include "Dialogos.h"
#include "Protecao.h"
#include "ZetaUtilArquivo.h"
#include "untFuncoes.h"

namespace comandos_nfe {

void Executar(const std::function<void()>& comando) {
  // A database failure is told by its cause and what to do, not by the engine's own words.
  try {
    comando();
  } catch (const std::exception& e) {
    ExibirErro(TextoFalha(e));
  }
}

bool Sim(const db::TQuery& q, std::string_view coluna) {
  const db::TField* campo = q.FindField(coluna);
  return campo != nullptr && !campo->IsNull() && campo->DisplayText() == "SIM";
}

std::string ArquivoXMLDaNota(const db::TQuery& q, const char* semCaminho, bool nuloComoVazio) {
  const db::TField* campo = q.FindField("XMLPATH");
  if (campo == nullptr || (campo->IsNull() && !nuloComoVazio)) {
    ExibirMensagem(semCaminho, "Certifique-se que o mesmo já foi gerado!", "", "!", "1");
    return {};
  }
  const std::string caminho = campo->DisplayText();
  if (caminho.empty() || !AnyFileMatches(caminho)) {
    ExibirMensagem("O XML desta NFe não foi encontrado", "Verifique o repositório dos XML", "", "!", "1");
    return {};
  }
  return caminho;
}

}  // namespace comandos_nfe

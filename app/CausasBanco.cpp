#include "CausasBanco.h"

#include "DbError.h"
#include "Exception.h"
#include "Query.h"
#include "untDados.h"
#include "untFuncoes.h"

std::optional<TCausaFalha> CausaConhecida(const std::exception& erro) {
  if (dynamic_cast<const db::ERowChanged*>(&erro) != nullptr)
    return TCausaFalha{"Outra estação alterou ou excluiu este registro depois que ele foi aberto aqui.",
                       "Cancele, abra o registro de novo para ver como ficou e refaça a sua alteração (o que foi "
                       "digitado fica na tela até cancelar)."};
  const auto* banco = dynamic_cast<const db::EDatabaseError*>(&erro);
  if (banco == nullptr) return std::nullopt;
  if (banco->RowLocked())
    return TCausaFalha{"Este registro está sendo alterado em outra estação agora.",
                       "Tente de novo depois que ela gravar ou cancelar."};
  if (banco->HasCode(db::errcode::AlreadyOpened))
    return TCausaFalha{
        "O arquivo da base de dados está em uso por outro programa (um servidor Firebird ou outra "
        "cópia deste programa).",
        "Feche-o, ou use o servidor para abrir a base."};
  if (banco->HasCode(db::errcode::Login))
    return TCausaFalha{"O servidor de dados recusou o acesso: o usuário ou a senha do banco de dados não conferem.",
                       "Confira o usuário e a senha configurados para o banco de dados."};
  if (dynamic_cast<const db::ECommitUnconfirmed*>(banco) != nullptr)
    return TCausaFalha{"A comunicação com o servidor de dados caiu durante a gravação: não foi possível confirmar "
                       "se ela foi concluída.",
                       "Quando o servidor voltar, pressione Gravar de novo: o programa verifica se já estava "
                       "gravado."};
  if (banco->LinkLost())
    return TCausaFalha{"Sem comunicação com o servidor de dados: ele está parado ou fora do alcance da rede.",
                       "Verifique o servidor e tente de novo."};
  if (banco->HasCode(db::errcode::IoError))
    return TCausaFalha{"O arquivo da base de dados não foi encontrado ou não pode ser aberto.",
                       "Confira o caminho da base de dados na configuração."};
  if (banco->HasCode(db::errcode::UniqueKeyViolation))
    return TCausaFalha{"Já existe outro registro com um valor que não pode se repetir.",
                       "Troque o valor repetido (o detalhe abaixo diz qual) e grave de novo, ou cancele."};
  return std::nullopt;
}

std::string CausaFalhaBanco(const std::exception& erro) {
  const std::optional<TCausaFalha> causa = CausaConhecida(erro);
  return causa ? causa->Causa + " " + causa->OQueFazer : std::string();
}

std::string TextoFalha(const std::exception& erro) {
  const std::string causa = CausaFalhaBanco(erro);
  return causa.empty() ? std::string(erro.what()) : causa + "\nDetalhe: " + erro.what();
}

void InformarFalhaGravacao(const std::string& titulo, const std::string& subtitulo, const std::exception& erro,
                           bool digitadoMantido) {
  const TCausaFalha causa = CausaConhecida(erro).value_or(
      TCausaFalha{"O banco de dados recusou a gravação.",
                  "Confira o que foi digitado (o detalhe abaixo diz o que foi recusado), corrija e grave de novo, "
                  "ou cancele."});
  std::string linha2 = causa.Causa + "\n" + causa.OQueFazer;
  if (digitadoMantido) linha2 += " O que foi digitado continua aqui.";
  if (!subtitulo.empty()) linha2 = subtitulo + "\n" + linha2;
  ExibirMensagem(titulo, linha2, std::string("Detalhe: ") + erro.what(), "!", "1");
}

bool Religar(db::TQuery& dados, const std::function<void()>& reabrir) {
  if (dados.Active()) return true;
  try {
    dmDados->BDValdrin.Open();
    reabrir();
  } catch (const Exception& e) {
    ExibirMensagem("Não foi possível reabrir os dados desta janela", TextoFalha(e),
                   "Quando o servidor de dados responder, tente de novo ou feche e abra a janela.", "!", "1");
    return false;
  }
  return dados.Active();
}

void LerReligando(const std::function<void()>& ler) {
  try {
    ler();
  } catch (const db::EDatabaseError& e) {
    // Nothing was changed, so reading again on a new connection is safe.
    if (!e.LinkLost()) throw;
    ler();
  }
}

bool AbrirDados(const std::string& titulo, const std::function<void()>& abrir) {
  try {
    LerReligando(abrir);
    return true;
  } catch (const Exception& e) {
    ExibirMensagem(titulo, TextoFalha(e), "", "!", "1");
    return false;
  }
}

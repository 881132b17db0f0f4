#include "CausasBanco.h"

#include "DbError.h"
#include "Exception.h"
#include "Query.h"
#include "untDados.h"
#include "untFuncoes.h"

std::string CausaFalhaBanco(const std::exception& erro) {
  if (dynamic_cast<const db::ERowChanged*>(&erro) != nullptr)
    return "Outra estação alterou ou excluiu este registro depois que ele foi aberto aqui. Cancele, abra o registro "
           "de novo para ver como ficou e refaça a sua alteração.";
  const auto* banco = dynamic_cast<const db::EDatabaseError*>(&erro);
  if (banco == nullptr) return {};
  if (banco->RowLocked())
    return "Este registro está sendo alterado em outra estação agora. Tente de novo depois que ela gravar ou "
           "cancelar.";
  if (banco->HasCode(db::errcode::AlreadyOpened))
    return "O arquivo da base de dados está em uso por outro programa (um servidor Firebird ou outra cópia deste "
           "programa): feche-o, ou use o servidor para abrir a base.";
  if (banco->HasCode(db::errcode::Login))
    return "O servidor de dados recusou o acesso: o usuário ou a senha do banco de dados não conferem.";
  if (banco->LinkLost())
    return "Sem comunicação com o servidor de dados: ele está parado ou fora do alcance da rede. Verifique o "
           "servidor e tente de novo.";
  if (banco->HasCode(db::errcode::IoError))
    return "O arquivo da base de dados não foi encontrado ou não pode ser aberto.";
  return {};
}

std::string TextoFalha(const std::exception& erro) {
  const std::string causa = CausaFalhaBanco(erro);
  return causa.empty() ? std::string(erro.what()) : std::string(erro.what()) + "\n" + causa;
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

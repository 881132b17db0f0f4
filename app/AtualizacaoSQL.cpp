#include "AtualizacaoSQL.h"

#include <string>

void MontarAtualizacao(db::TUpdateSQL& update, std::string_view tabela, std::span<const char* const> colunas,
                       std::string_view chave) {
  std::string lista, valores, atribuicoes;
  for (const char* c : colunas) {
    const std::string sep = lista.empty() ? "" : ", ";
    lista += sep + c;
    valores += sep + ":" + c;
    atribuicoes += sep + c + " = :" + c;
  }
  const std::string t(tabela), k(chave);
  update.InsertSQL = "insert into " + t + " (" + lista + ") values (" + valores + ")";
  update.ModifySQL = "update " + t + " set " + atribuicoes + " where " + k + " = :OLD_" + k;
  update.DeleteSQL = "delete from " + t + " where " + k + " = :OLD_" + k;
  update.RefreshSQL = "select * from " + t + " where " + k + " = :" + k;
}

#include "AtualizacaoSQL.h"

#include <algorithm>
#include <string>

void MontarAtualizacao(db::TUpdateSQL& update, std::string_view tabela, std::span<const char* const> colunas,
                       std::string_view chave, std::span<const char* const> derivadas) {
  std::string lista, valores, atribuicoes, comoLido;
  for (const char* c : colunas) {
    const std::string sep = lista.empty() ? "" : ", ";
    lista += sep + c;
    valores += sep + ":" + c;
    atribuicoes += sep + c + " = :" + c;
    const bool derivada = std::any_of(derivadas.begin(), derivadas.end(),
                                      [c](const char* d) { return std::string_view(c) == d; });
    if (c != chave && !derivada) comoLido += std::string(" and ") + c + " is not distinct from :OLD_" + c;
  }
  const std::string t(tabela), k(chave);
  update.InsertSQL = "insert into " + t + " (" + lista + ") values (" + valores + ")";
  // Another workstation may have saved the row since it was read here: the
  // change then finds no row and is refused, instead of undoing that save.
  update.ModifySQL = "update " + t + " set " + atribuicoes + " where " + k + " = :OLD_" + k + comoLido;
  update.DeleteSQL = "delete from " + t + " where " + k + " = :OLD_" + k;
  update.RefreshSQL = "select * from " + t + " where " + k + " = :" + k;
}

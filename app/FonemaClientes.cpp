#include "FonemaClientes.h"

#include <utility>
#include <vector>

#include "Database.h"
#include "Query.h"
#include "StrCon.h"
#include "Transaction.h"
#include "untFuncoes.h"

std::string FonemaCliente(std::string_view nome) {
  return FoneticaFrase(StringCollection.Maiusculas(nome));
}

int PreencherFonemasClientes(db::TDatabase& banco) {
  db::TTransaction tr;
  tr.SetDefaultDatabase(&banco);
  tr.DefaultAction = db::TTransactionAction::taRollback;
  std::vector<std::pair<std::string, std::string>> chaves;
  {
    db::TQuery ler;
    ler.SetDatabase(&banco);
    ler.SetTransaction(&tr);
    ler.SetSQL("select COD, NOME from TBCLIENTES where FONEMA is null");
    ler.Open();
    for (; !ler.Eof(); ler.Next()) {
      const db::TField& nome = ler.FieldByName("NOME");
      chaves.emplace_back(ler.FieldByName("COD").AsString(), nome.IsNull() ? std::string() : FonemaCliente(nome.AsString()));
    }
  }
  db::TQuery gravar;
  gravar.SetDatabase(&banco);
  gravar.SetTransaction(&tr);
  gravar.SetSQL("update TBCLIENTES set FONEMA = :FONEMA where COD = :COD");
  for (const auto& [codigo, fonema] : chaves) {
    gravar.ParamByName("FONEMA").SetAsString(fonema);
    gravar.ParamByName("COD").SetAsString(codigo);
    gravar.ExecSQL();
  }
  if (tr.InTransaction()) tr.Commit();
  return static_cast<int>(chaves.size());
}

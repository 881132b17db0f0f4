#include "VezGravacao.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "Database.h"
#include "DbError.h"
#include "Exception.h"
#include "Query.h"

namespace {

// Ends `tr` when it is active, whatever the link says.
void Desfazer(db::TTransaction& tr) noexcept {
  if (!tr.InTransaction()) return;
  try {
    tr.Rollback();
  } catch (...) {
    // The engine ends what it could not roll back once the link goes.
  }
}

// One statement in a short transaction of its own, rolled back unless committed.
struct TAparte {
  db::TTransaction tr;
  db::TQuery q;
  TAparte(db::TDatabase& banco, std::vector<std::string> params) {
    tr.SetDefaultDatabase(&banco);
    tr.Params = std::move(params);
    tr.DefaultAction = db::TTransactionAction::taRollback;
    q.SetDatabase(&banco);
    q.SetTransaction(&tr);
  }
};

}  // namespace

TVezGravacao::TVezGravacao(db::TDatabase& banco, std::string nome, int espera) : nome_(std::move(nome)) {
  // A link found dead just before is attached anew.
  banco.Open();
  tr_.SetDefaultDatabase(&banco);
  tr_.Params = {"read_committed", "rec_version", "wait", "lock_timeout=" + std::to_string(espera)};
  // Given up, never kept: a waiting save then goes on without a conflict.
  tr_.DefaultAction = db::TTransactionAction::taRollback;
  // What may be missing is made at most once each: the table, then its row.
  for (int feitos = 0;;) {
    const auto inicio = std::chrono::steady_clock::now();
    try {
      if (Tomar(banco)) return;
    } catch (const db::EDatabaseError& e) {
      Desfazer(tr_);
      if (e.RowLocked()) {
        // A save that kept its change of the row ends the wait with a
        // conflict, as the wait's own time running out does (the engine's
        // clock a little ahead of ours): the turn is taken again, unless
        // the wait lasted about its time.
        if (std::chrono::steady_clock::now() - inicio < std::chrono::milliseconds(espera * 750)) continue;
        throw Exception(
            "Outra estação está gravando um produto e ainda não terminou. Grave de novo daqui a pouco; se "
            "continuar, confira se a outra estação perdeu a comunicação com o servidor de dados.");
      }
      if (!e.HasCode(db::errcode::TableUnknown) || feitos > 0) throw;
      Criar(banco, true);
    }
    if (++feitos > 2) throw Exception("Não foi possível preparar a vez de gravar de " + nome_);
  }
}

TVezGravacao::~TVezGravacao() { Soltar(); }

void TVezGravacao::Soltar() noexcept { Desfazer(tr_); }

bool TVezGravacao::Tomar(db::TDatabase& banco) {
  db::TQuery q;
  q.SetDatabase(&banco);
  q.SetTransaction(&tr_);
  q.SetSQL("update TBTRAVAS set NOME = NOME where NOME = :NOME");
  q.ParamByName("NOME").SetAsString(nome_);
  q.ExecSQL();
  if (q.RowsAffected() == 1) return true;
  Desfazer(tr_);
  Criar(banco, false);
  return false;
}

void TVezGravacao::Criar(db::TDatabase& banco, bool tabela) const {
  TAparte aparte(banco, {"read_committed", "rec_version", "nowait"});
  db::TQuery& q = aparte.q;
  try {
    if (tabela) {
      q.SetSQL("create table TBTRAVAS (NOME varchar(20) not null, constraint PK_TBTRAVAS primary key (NOME))");
    } else {
      q.SetSQL("insert into TBTRAVAS (NOME) values (:NOME)");
      q.ParamByName("NOME").SetAsString(nome_);
    }
    q.ExecSQL();
    aparte.tr.Commit();
  } catch (const db::EDatabaseError&) {
    Desfazer(aparte.tr);
    // Another workstation made it at the same moment: it is there now.
    if (!Existe(banco, tabela)) throw;
  }
}

bool TVezGravacao::Existe(db::TDatabase& banco, bool tabela) const {
  TAparte aparte(banco, {"read_committed", "rec_version", "nowait", "read"});
  db::TQuery& q = aparte.q;
  if (tabela) {
    q.SetSQL("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'TBTRAVAS'");
  } else {
    q.SetSQL("select 1 from TBTRAVAS where NOME = :NOME");
    q.ParamByName("NOME").SetAsString(nome_);
  }
  q.Open();
  return !q.IsEmpty();
}

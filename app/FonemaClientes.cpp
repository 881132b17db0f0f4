/*
 * Computes a customer's phonetic key and fills the null keys of TBCLIENTES in batches. Each read
 * takes the rows past the last code seen, and each batch is written with one generated update. The
 * background class runs that fill on a jthread with its own connection and publishes the count and
 * completion through atomics.
 */
#include "FonemaClientes.h"

#include <iostream>
#include <utility>

#include "Database.h"
#include "DbError.h"
#include "Query.h"
#include "StrCon.h"
#include "Transaction.h"
#include "Utf8.h"
#include "untFuncoes.h"

namespace {

constexpr std::size_t kTamanhoFonema = 50;

// One statement writes a whole batch: a round trip for the batch, not for
// each row. Slots of a short batch hold no code and match no row.
std::string ComandoGravacao(int lote) {
  std::string casos, codigos;
  for (int i = 0; i < lote; ++i) {
    const std::string n = std::to_string(i);
    casos += " when :C" + n + " then cast(:F" + n + " as varchar(50))";
    codigos += (i > 0 ? ", :C" : ":C") + n;
  }
  return "update TBCLIENTES set FONEMA = case COD" + casos + " end where FONEMA is null and COD in (" + codigos + ")";
}

}  // namespace

std::string FonemaCliente(std::string_view nome) {
  return std::string(utf8::Left(FoneticaFrase(StringCollection.Maiusculas(nome)), kTamanhoFonema));
}

int PreencherFonemasClientes(db::TDatabase& banco, std::stop_token parar, int lote) {
  db::TTransaction tr;
  tr.SetDefaultDatabase(&banco);
  // nowait makes a locked row raise at once instead of blocking, which the RowLocked catch below
  // relies on.
  tr.Params = {"read_committed", "rec_version", "nowait"};
  tr.DefaultAction = db::TTransactionAction::taRollback;
  db::TQuery ler, gravar;
  for (db::TQuery* q : {&ler, &gravar}) {
    q->SetDatabase(&banco);
    q->SetTransaction(&tr);
  }
  // Each read starts after the last code handled, so a row the update skipped is not read again.
  ler.SetSQL("select first " + std::to_string(lote) +
             " COD, NOME from TBCLIENTES where COD > :ULTIMO and FONEMA is null order by COD");
  gravar.SetSQL(ComandoGravacao(lote));
  std::string ultimo;
  int gravados = 0;
  while (!parar.stop_requested()) {
    ler.ParamByName("ULTIMO").SetAsString(ultimo);
    ler.Open();
    int linhas = 0;
    for (; !ler.Eof(); ler.Next(), ++linhas) {
      const db::TField& nome = ler.FieldByName("NOME");
      ultimo = ler.FieldByName("COD").AsString();
      const std::string n = std::to_string(linhas);
      gravar.ParamByName("C" + n).SetAsString(ultimo);
      gravar.ParamByName("F" + n).SetAsString(nome.IsNull() ? std::string() : FonemaCliente(nome.AsString()));
    }
    ler.Close();
    if (linhas == 0) break;
    for (int i = linhas; i < lote; ++i) gravar.ParamByName("C" + std::to_string(i)).Clear();
    try {
      gravar.ExecSQL();
      tr.Commit();
    } catch (const db::EDatabaseError& e) {
      if (tr.InTransaction()) tr.Rollback();
      // Another workstation holds some of these rows: it is filling them.
      if (e.RowLocked()) break;
      throw;
    }
    gravados += linhas;
    // A short batch means the read found every remaining row.
    if (linhas < lote) break;
  }
  if (tr.InTransaction()) tr.Commit();
  return gravados;
}

// trabalho_ is declared after the atomics, so they exist before the thread that writes them
// starts. The jthread destructor requests stop and joins.
TFonemasEmSegundoPlano::TFonemasEmSegundoPlano(std::string nome, std::vector<std::string> params)
    : trabalho_([this, nome = std::move(nome), params = std::move(params)](std::stop_token parar) {
        try {
          db::TDatabase banco;
          banco.DatabaseName = nome;
          banco.Params = params;
          banco.Open();
          gravados_ = PreencherFonemasClientes(banco, parar);
          banco.Close();
        } catch (const std::exception& e) {
          std::cerr << "fiscora: chaves fonéticas dos clientes não preenchidas: " << e.what() << '\n';
        }
        // Set after a failure as well, so Terminado does not mean the fill succeeded.
        terminado_ = true;
      }) {}

TFonemasEmSegundoPlano::~TFonemasEmSegundoPlano() = default;

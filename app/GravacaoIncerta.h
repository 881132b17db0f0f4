#pragma once
// A save whose commit went out but whose answer was lost with the link: the
// server may hold the row or not. What was sent is kept, so that the next
// "Gravar" reads the row back by its key and compares it with what was sent
// before writing anything: a row written once is never written twice.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Value.h"

namespace db {
class TDatabase;
class TQuery;
class TTransaction;
}  // namespace db

class TGravacaoIncerta {
 public:
  enum class TAchado {
    NaoGravado,       // no row under the key: nothing was written
    ComoEnviado,      // the row is as sent
    AlteradoEmOutra,  // the save was written, and the row changed elsewhere since
    Outro,            // the key holds a row that is not what was sent
    Incerto,          // an edit: what is stored does not tell whether it went through
  };

  // `dados` holds the row of the save (back in edit or insert, as a lost link
  // leaves it, with what was typed); `sqlChave` reads the stored row, its
  // parameters named as the fields that form the key.
  void Lembrar(db::TQuery& dados, std::string sqlChave);
  // Rows of another table that the save writes with its row (a note's items
  // and references), held in `linhas`: `sql` reads them back, its parameters
  // named as columns of the row. `chave` is a column whose values come from a
  // counter, so a row under such a key is one this program wrote; empty, rows
  // are told apart by what they hold. A save is as sent only when these rows
  // are too.
  void AcompanharLinhas(db::TQuery& linhas, std::string sql, std::string chave);
  // Called when those rows were read from the database: what a save changes them from.
  void LinhasLidas();
  // Columns every save writes afresh (its time, marks it resets): finding
  // their value stored does not tell which save wrote it.
  void ColunasDeCadaGravacao(std::vector<std::string> colunas) { deCada_ = std::move(colunas); }
  // Columns the window sums from the rows followed: they change with those
  // rows, which tell an edit apart by themselves.
  void ColunasSomadas(std::vector<std::string> colunas) { somadas_ = std::move(colunas); }
  // Columns the database keeps by itself (its triggers), with the value a
  // new record starts them with: a record written again as new starts them
  // so, as "Novo" would, and the database counts what was typed once.
  void ColunasDoBanco(std::vector<std::pair<std::string, db::TValue>> colunas) { doBanco_ = std::move(colunas); }
  // The window's button that opens a stored record for changes, named in its boxes.
  void BotaoAlterar(std::string nome) { botaoAlterar_ = std::move(nome); }
  // Called right after `dados` posted the save's row, before the commit: the
  // row as the database made it (read back, with what it filled in), which a
  // stored row found later may hold instead of what was sent.
  void Postado(const db::TQuery& dados);
  bool Pendente() const { return !enviado_.empty(); }
  void Esquecer() { enviado_.clear(); }
  // The record in the user's words ("o cliente"). Given, a save whose row is
  // found missing is not written again without a word: the program cannot
  // tell a save that never reached the server from a row deleted at another
  // workstation since, so the box says what it knows and asks.
  void Registro(std::string registro) { registro_ = std::move(registro); }

  // What a window does before saving `dados`. With no answer lost, nothing.
  // Otherwise the row is looked up: written and unchanged since (and nothing
  // else of the save written again: no row followed differs from what was
  // sent), `mostrar` shows it in browse mode, the box says `jaGravado`, and
  // the result is true: the save is over. Written and changed here since,
  // `dados` passes to an edit of the stored row (`reabrir` opens it) with the
  // columns changed here, and `alteradoDepois` is set. Written and changed at
  // another workstation since (a new row's key comes from a counter, so a row
  // under it is the one this save wrote, and so is a row followed under such a
  // key that this save added, while a row it removed under such a key still
  // stored says it was not written; otherwise the stored rows hold changes of
  // this save and none as it found them), `mostrar` shows the stored row, the box says so,
  // and the result is true: nothing is written over the other workstation's
  // save. With Registro given and no row under the key, the user chooses:
  // "Sim" writes the record again as a new one (false: the save runs, an
  // edit having become an insert), "Não" gives up what was typed and
  // `mostrar` shows what is stored (true). An edit whose stored rows show
  // neither its changes nor the rows as they were before it (another
  // workstation changed the same since) is not written either: `mostrar`
  // shows the stored row, the box says the program cannot tell, and the
  // result is true. False is a save to run. A failure of the lookup is
  // raised, and the save stays unconfirmed.
  bool Resolver(db::TQuery& dados, db::TDatabase& banco, const std::string& jaGravado,
                const std::function<void()>& mostrar, const std::function<void()>& reabrir, bool& alteradoDepois);

 private:
  using TLinha = std::vector<db::TValue>;  // the columns written, in order
  struct TLinhas {
    db::TQuery* Dados;
    std::string Sql;
    std::string Chave;
    std::vector<TLinha> Lidas;     // as the database held them before the save
    std::vector<TLinha> Enviadas;  // as the save wrote them
  };

  // Reads what the database holds under the key, committed, attaching again
  // when the link was lost; a failure is raised and the save stays unconfirmed.
  TAchado Verificar(db::TDatabase& banco) const;
  // The parameters of `consulta` named as columns of the row, as sent.
  void DarChaves(db::TQuery& consulta) const;
  // The rows of `t` the database holds for the row sent, read in `leitura`.
  std::vector<TLinha> LinhasGuardadas(const TLinhas& t, db::TDatabase& banco, db::TTransaction& leitura) const;
  // True when `dados` or a row followed no longer holds what was sent.
  bool MudouDesdeOEnvio(const db::TQuery& dados) const;

  // Puts `dados` on the stored row in edit with the columns changed in the
  // window since the save, so that saving again changes that row instead of
  // adding one, and leaves what the database filled in as it is stored.
  // `reabrir` opens `dados` on the stored row.
  void PassarParaAlteracao(db::TQuery& dados, const std::function<void()>& reabrir);
  // Puts what `dados` holds into a new row, to be inserted instead of
  // changing a row that is no longer stored; the columns the database keeps
  // start as a new record's.
  void PassarParaInclusao(db::TQuery& dados, bool inserindo) const;

  struct TColuna {
    std::string Nome;
    db::TValue Enviado;                    // as sent
    db::TValue Lido;                       // as read before the save; NULL for a new row
    std::optional<db::TValue> Armazenado;  // as the database made it, when known
  };
  std::string sqlChave_;
  bool inserindo_ = false;
  std::vector<TColuna> enviado_;  // the columns written
  std::vector<std::pair<std::string, db::TValue>> postado_;
  std::vector<TLinhas> linhas_;
  std::vector<std::string> deCada_;
  std::string registro_;
  std::vector<std::string> somadas_;
  std::vector<std::pair<std::string, db::TValue>> doBanco_;
  std::string botaoAlterar_ = "Alterar";
};

// A row looked up by its key, in a read of its own that attaches again when
// the link was lost: what a write whose answer was lost left behind.
class TBuscaPorChave {
 public:
  virtual ~TBuscaPorChave() = default;
  // `sqlChave` reads the row by its key, its parameters given by `chave`.
  void Lembrar(std::string sqlChave, std::vector<std::pair<std::string, db::TValue>> chave);
  bool Pendente() const { return !sqlChave_.empty(); }
  void Esquecer() {
    sqlChave_.clear();
    chave_.clear();
  }

  // Looks the row up, attaching again when the link was lost; `mostrar` then
  // shows the window's data as stored, and the box says what was found. A
  // lookup that cannot be made yet says so and stays pending (false).
  bool Conferir(db::TDatabase& banco, const std::function<void()>& mostrar);

 protected:
  // The boxes: the lookup could not be made; the row is stored or not.
  virtual void SemResposta(const std::exception& erro) const = 0;
  virtual void Achado(bool guardado) const = 0;

 private:
  // True when the row is stored; a failure of the read is raised.
  bool Guardado(db::TDatabase& banco) const;

  std::string sqlChave_;
  std::vector<std::pair<std::string, db::TValue>> chave_;
};

// A deletion whose commit went out but whose answer was lost with the link:
// the server removed the row or not. Whether it is still stored is read back
// by its key, at once and, while the link is down, at the window's next action.
class TExclusaoIncerta : public TBuscaPorChave {
 public:
  // `registro` names the record in the user's words ("o produto"), `botao`
  // the window's deletion button as its caption reads ("Apagar").
  TExclusaoIncerta(std::string registro, std::string botao)
      : registro_(std::move(registro)), botao_(std::move(botao)) {}

 private:
  // The box says what is stored: deleted, or still there and how to delete it.
  void SemResposta(const std::exception& erro) const override;
  void Achado(bool guardado) const override;

  std::string registro_;
  std::string botao_;
};

// Stock postings written in one transaction whose commit went out but whose
// answer was lost: the server wrote all of them or none. One of them (Lembrar)
// is looked up, at once and, while the link is down, at the next posting.
class TLancamentoIncerto : public TBuscaPorChave {
 public:
  // `botao` is the window's posting button as its caption reads.
  explicit TLancamentoIncerto(std::string botao) : botao_(std::move(botao)) {}

 private:
  // The box says whether the posting was stored or is to be made again with the button.
  void SemResposta(const std::exception& erro) const override;
  void Achado(bool guardado) const override;

  std::string botao_;
};

// The box of a save whose answer was lost. `jaGravado` says in the user's
// words what is checked next ("a nota já estava gravada").
void InformarGravacaoNaoConfirmada(const std::string& jaGravado, const std::exception& erro);
// The box of a save found written already (`jaGravado` as a sentence); when
// `alteradoDepois`, what was changed since was saved over it.
void InformarJaGravado(const std::string& jaGravado, bool alteradoDepois);
// The box of a save found written and changed at another workstation since:
// the window shows the row as stored. When `mudouAqui`, it says that what was
// changed here since the save was not written, to be done again with `botaoAlterar`.
void InformarAlteradoEmOutra(const std::string& jaGravado, bool mudouAqui, const std::string& botaoAlterar = "Alterar");
// The box of an edit that cannot be told stored or not: the window shows the
// row as stored, and the change is to be checked and done again with `botaoAlterar`.
void InformarGravacaoIncerta(const std::string& botaoAlterar);

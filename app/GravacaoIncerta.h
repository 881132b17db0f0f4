#pragma once
// A save whose commit went out but whose answer was lost with the link: the
// server may hold the row or not. What was sent is kept, so that the next
// "Gravar" reads the row back by its key and compares it with what was sent
// before writing anything: a row written once is never written twice.

#include <exception>
#include <functional>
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
    NaoGravado,  // no row under the key: nothing was written
    Gravado,     // the row is as sent, and the window still holds just that
    Alterado,    // the row is as sent, but the window was changed since
    Outro,       // the key holds a row that is not what was sent
  };

  // `dados` holds the row of the save (back in edit or insert, as a lost link
  // leaves it); `sqlChave` reads the stored row, its parameters named as the
  // fields that form the key.
  void Lembrar(const db::TQuery& dados, std::string sqlChave);
  bool Pendente() const { return !enviado_.empty(); }
  void Esquecer() { enviado_.clear(); }

  // What a window does before saving `dados`. With no answer lost, nothing.
  // Otherwise the row is looked up: written and unchanged since (and nothing
  // else of the save written again, `outrasMudaram` false), `mostrar` shows
  // it in browse mode, the box says `jaGravado`, and the result is true: the
  // save is over. Written and changed since, `dados` passes to an edit of the
  // stored row (`reabrir` opens it) and `alteradoDepois` is set. False is a
  // save to run. A failure of the lookup is raised, and the save stays
  // unconfirmed.
  bool Resolver(db::TQuery& dados, db::TDatabase& banco, db::TTransaction& transacao, const std::string& jaGravado,
                bool outrasMudaram, const std::function<void()>& mostrar, const std::function<void()>& reabrir,
                bool& alteradoDepois);

 private:
  // Reads the row by its key in `transacao`, attaching again when the link
  // was lost; a failure is raised and the save stays unconfirmed.
  TAchado Verificar(const db::TQuery& dados, db::TDatabase& banco, db::TTransaction& transacao) const;

  // Puts `dados` on the stored row in edit with the values the window holds
  // now, so that saving again changes that row instead of adding one.
  // `reabrir` opens `dados` on the stored row.
  static void PassarParaAlteracao(db::TQuery& dados, const std::function<void()>& reabrir);

  std::string sqlChave_;
  std::vector<std::pair<std::string, db::TValue>> enviado_;  // the columns written, as sent
};

// The box of a save whose answer was lost. `jaGravado` says in the user's
// words what is checked next ("a nota já estava gravada").
void InformarGravacaoNaoConfirmada(const std::string& jaGravado, const std::exception& erro);
// The box of a save found written already (`jaGravado` as a sentence); when
// `alteradoDepois`, what was changed since was saved over it.
void InformarJaGravado(const std::string& jaGravado, bool alteradoDepois);

#pragma once
// The turn of the saves whose check must see every other save: a product's
// barcode and reference are never stored twice, however close two
// workstations save them. Each such save takes the turn before it checks and
// gives it up only once it committed, so a second save waits for the first
// and then sees what it stored. No unique key does this, since databases kept
// before may hold repeats that the program keeps.
//
// The turn is a row of TBTRAVAS, changed in a transaction of its own on the
// save's connection that waits for another workstation's change of it (the
// save's own transaction fails at once on any lock, as the others do). A
// database without that table or row gets it on the first take.

#include <string>

#include "Transaction.h"

namespace db {
class TDatabase;
}

class TVezGravacao {
 public:
  // How long a save waits for another that holds the turn before it is told
  // to try again: a save holds it for a moment, unless its workstation lost
  // the server midway, which the server may take long to notice.
  static constexpr int kEsperaSegundos = 15;

  // Takes the turn `nome` on `banco` (connected), waiting for a save that
  // holds it. Raises Exception when it is still held after `espera` seconds,
  // and db::EDatabaseError when the database fails.
  TVezGravacao(db::TDatabase& banco, std::string nome, int espera = kEsperaSegundos);
  // Gives the turn up.
  ~TVezGravacao();
  TVezGravacao(const TVezGravacao&) = delete;
  TVezGravacao& operator=(const TVezGravacao&) = delete;

  // Gives the turn up now (before a box that waits for the user, say).
  void Soltar() noexcept;

 private:
  db::TTransaction tr_;
  std::string nome_;

  // True when the row was changed (the turn taken); false when the row or its
  // table is missing and was made now, to be taken again.
  bool Tomar(db::TDatabase& banco);
  // Makes the table or the row; one another workstation made meanwhile will do.
  void Criar(db::TDatabase& banco, bool tabela) const;
  bool Existe(db::TDatabase& banco, bool tabela) const;
};

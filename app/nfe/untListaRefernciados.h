#pragma once
// The list of the documents a note references, with "Excluir item" to remove
// the current one. The list is read and changed inside the transaction the
// caller names (the note's own), so a removal lasts only if the note is saved.

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <memory>

#include "DBFonte.h"
#include "DBGrade.h"
#include "Query.h"

namespace db {
class TDatabase;
class TTransaction;
}  // namespace db

class TfrmListaRefernciados : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmListaRefernciados(QWidget* parent = nullptr);
  ~TfrmListaRefernciados() override;

  db::TUpdateSQL upRef;
  db::TQuery qrRef;
  std::unique_ptr<TDataSource> dsRef;
  TDBGrid* DBGrid1;
  QPushButton* BitBtn1;  // "&Fechar"
  QPushButton* BitBtn2;  // "&Excluir item"

  // Shows the references of note `idNota` modally; the list is closed after.
  // Database errors of the opening reach the caller. `restaurar`, when given,
  // runs once the list is read: true when it put back rows that the read
  // found undone (a link lost since they were written), which are then read too.
  void Listar(db::TDatabase& banco, db::TTransaction& transacao, int idNota,
              const std::function<bool()>& restaurar = {});

  // Asks, then deletes the current reference; a failure goes to the error box.
  void BitBtn2Click();
};

#pragma once
// A list of texts bound to one text field: each item is the value it stores.
// Pick-only, it still shows a stored value that is not among its items (that
// value stays selectable until another row is shown); editable, what is typed
// is stored upper-cased as it is typed.

#include <QComboBox>
#include <QStringList>

#include "DBControles.h"

class TDBLista : public QComboBox, public TControleDados {
  Q_OBJECT

 public:
  explicit TDBLista(QWidget* parent = nullptr);

  // Replaces the items; an editable list takes typed text.
  void SetItens(const QStringList& itens, bool editavel);
  void SetSomenteLeitura(bool valor) override { setEnabled(!valor); }
  // True while the list shows its field, so its changes are not the user's.
  bool Mostrando() const { return mostrando_; }

 protected:
  void Mostrar() override;
  QObject* Contexto() override { return this; }

 private:
  int itensFixos_ = 0;
  bool mostrando_ = false;
};

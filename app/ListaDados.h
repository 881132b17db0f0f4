#pragma once
// A list of texts bound to one text field: each item is the value it stores.
// Pick-only, it still shows a stored value that is not among its items (that
// value stays selectable until another row is shown); editable, what is typed
// is stored upper-cased as it is typed, never more characters than the text
// column holds: a key or a paste past that is refused where it is typed.

#include <QComboBox>
#include <QStringList>

#include "DBControles.h"

class TDBLista : public QComboBox, public TControleDados {
  Q_OBJECT

 public:
  explicit TDBLista(QWidget* parent = nullptr);

  // Replaces the items; an editable list takes typed text.
  void SetItens(const QStringList& itens, bool editavel);
  // An editable list of codes ("020", "0102") takes digits only.
  void SetSoDigitos(bool valor);
  void SetSomenteLeitura(bool valor) override { setEnabled(!valor); }
  // True while the list shows its field, so its changes are not the user's.
  bool Mostrando() const { return mostrando_; }

 protected:
  void Mostrar() override;
  QObject* Contexto() override { return this; }

 private:
  // The validator of what is typed, inside the column's limit.
  void AjustarForma();

  // While the program sets the items or shows the field: the changes are not
  // the user's, and a text the limit refuses then is not told.
  class TPeloPrograma {
   public:
    explicit TPeloPrograma(TDBLista& lista);
    ~TPeloPrograma();
    TPeloPrograma(const TPeloPrograma&) = delete;
    TPeloPrograma& operator=(const TPeloPrograma&) = delete;

   private:
    TDBLista& lista_;
    bool antes_;
  };

  int itensFixos_ = 0;
  bool mostrando_ = false;
  bool soDigitos_ = false;
};

#include "ListaDados.h"

#include <QLineEdit>

#include "Maiusculas.h"
#include "Protecao.h"

TDBLista::TDBLista(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::textActivated, this, Protegido([this](const QString& texto) {
            if (!mostrando_) Gravar(texto.toStdString());
          }));
  connect(this, &QComboBox::editTextChanged, this, Protegido([this](const QString& texto) {
            if (!mostrando_ && isEditable()) Gravar(texto.toStdString());
          }));
}

void TDBLista::SetItens(const QStringList& itens, bool editavel) {
  mostrando_ = true;
  clear();
  setEditable(editavel);
  if (editavel) lineEdit()->setValidator(new TValidadorMaiusculas(lineEdit()));
  addItems(itens);
  itensFixos_ = static_cast<int>(itens.size());
  mostrando_ = false;
  Mostrar();
}

void TDBLista::Mostrar() {
  mostrando_ = true;
  while (count() > itensFixos_) removeItem(count() - 1);
  const db::TField* campo = CampoAtual();
  const QString valor = campo != nullptr ? QString::fromStdString(campo->DisplayText()) : QString();
  if (isEditable()) {
    // A stored value the items do not hold is shown as it stands; the text
    // never passes through empty on the way, which others would take as typed.
    const int indice = findText(valor);
    if (indice >= 0 && indice != currentIndex()) setCurrentIndex(indice);
    if (currentText() != valor) setEditText(valor);
  } else if (valor.isEmpty()) {
    setCurrentIndex(-1);
  } else {
    int indice = findText(valor);
    if (indice < 0) {
      addItem(valor);
      indice = count() - 1;
    }
    setCurrentIndex(indice);
  }
  mostrando_ = false;
}

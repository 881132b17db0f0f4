#include "NomeCampo.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace {

// A label's text as a field's name: without its shortcut mark and the ':'
// that closes it ("Valor:" names the field "Valor").
QString Legenda(QString texto) {
  texto.remove(QLatin1Char('&'));
  texto = texto.trimmed();
  while (texto.endsWith(QLatin1Char(':'))) texto.chop(1);
  return texto.trimmed();
}

// The item placed just before the one at `indice` of `layout`: to its left in
// a grid, before it in a row or column, its label in a form. `primeiro`: none
// stands before it there.
const QLabel* Vizinho(QLayout* layout, int indice, bool& primeiro) {
  QLayoutItem* item = layout->itemAt(indice);
  QLayoutItem* antes = nullptr;
  if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    QWidget* rotulo = item->widget() != nullptr ? form->labelForField(item->widget())
                                                : form->labelForField(item->layout());
    primeiro = rotulo == nullptr;
    return qobject_cast<const QLabel*>(rotulo);
  }
  if (auto* grade = qobject_cast<QGridLayout*>(layout)) {
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    grade->getItemPosition(indice, &linha, &coluna, &linhas, &colunas);
    if (coluna > 0) antes = grade->itemAtPosition(linha, coluna - 1);
  } else if (indice > 0) {
    antes = layout->itemAt(indice - 1);
  }
  primeiro = antes == nullptr;
  return antes == nullptr ? nullptr : qobject_cast<const QLabel*>(antes->widget());
}

// Looks for `campo` in `layout` at any depth (`achou`): the label before it,
// null when something else stands there or, with `primeiro`, nothing does. A
// field first in a nested row takes the label before that row.
const QLabel* RotuloAntes(QLayout* layout, const QWidget* campo, bool& achou, bool& primeiro) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() != campo) {
      if (item->layout() == nullptr) continue;
      const QLabel* rotulo = RotuloAntes(item->layout(), campo, achou, primeiro);
      if (!achou) continue;
      if (!primeiro) return rotulo;
    }
    achou = true;
    return Vizinho(layout, i, primeiro);
  }
  return nullptr;
}

}  // namespace

std::string NomeDoCampo(const QWidget& campo, const std::string& semRotulo) {
  if (campo.parentWidget() == nullptr) return semRotulo;
  const QLabel* rotulo = nullptr;
  for (const QLabel* l : campo.parentWidget()->findChildren<QLabel*>()) {
    if (l->buddy() == &campo) rotulo = l;
  }
  if (rotulo == nullptr && campo.parentWidget()->layout() != nullptr) {
    bool achou = false;
    bool primeiro = false;
    rotulo = RotuloAntes(campo.parentWidget()->layout(), &campo, achou, primeiro);
  }
  const QString texto = rotulo == nullptr ? QString() : Legenda(rotulo->text());
  return texto.isEmpty() ? semRotulo : texto.toStdString();
}

/*
 * Groups radio buttons that show a field. Each button's id indexes valores_, the value that button
 * stands for. A click writes that value with Gravar, then Mostrar checks the button whose value
 * equals the field's text, or none. While Mostrar sets the buttons, mostrando_ makes the click
 * handler do nothing.
 */
#include "DBGrupoRadio.h"
#include "Protecao.h"

#include <QRadioButton>
#include <QVBoxLayout>

TDBRadioGroup::TDBRadioGroup(const QString& titulo, QWidget* parent) : QGroupBox(titulo, parent), grupo_(this) {
  new QVBoxLayout(this);
  grupo_.setExclusive(true);
  connect(&grupo_, &QButtonGroup::idClicked, this, Protegido([this](int id) {
    if (mostrando_) return;
    // The id is an index into valores_, so ids and values must stay in step; a mismatch makes at()
    // throw.
    Gravar(valores_.at(static_cast<std::size_t>(id)));
    // Refused (browsing, or a value the field cannot take): the field shown again.
    Mostrar();
  }));
}

QRadioButton* TDBRadioGroup::AdicionarItem(const QString& texto, const std::string& valor) {
  auto* b = new QRadioButton(texto, this);
  layout()->addWidget(b);
  // This id must equal the index that valor takes in valores_ on the next line.
  grupo_.addButton(b, Quantidade());
  valores_.push_back(valor);
  b->setEnabled(!somenteLeitura_);
  Mostrar();
  return b;
}

QRadioButton* TDBRadioGroup::Botao(int indice) const { return qobject_cast<QRadioButton*>(grupo_.button(indice)); }

int TDBRadioGroup::ItemIndex() const { return grupo_.checkedId(); }

void TDBRadioGroup::SetSomenteLeitura(bool valor) {
  somenteLeitura_ = valor;
  for (QAbstractButton* b : grupo_.buttons()) b->setEnabled(!valor);
}

void TDBRadioGroup::Mostrar() {
  mostrando_ = true;
  const db::TField* campo = CampoAtual();
  int achado = -1;
  if (campo != nullptr && !campo->IsNull()) {
    const std::string texto = campo->AsString();
    for (std::size_t i = 0; i < valores_.size(); ++i)
      if (valores_[i] == texto) achado = static_cast<int>(i);
  }
  // An exclusive group cannot uncheck its checked button.
  grupo_.setExclusive(false);
  // When achado is -1 (null field or no matching value), every button is left unchecked.
  for (QAbstractButton* b : grupo_.buttons()) b->setChecked(grupo_.id(b) == achado);
  grupo_.setExclusive(true);
  mostrando_ = false;
}

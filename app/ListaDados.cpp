#include "ListaDados.h"

#include <QLineEdit>

#include "LimiteTexto.h"
#include "Maiusculas.h"
#include "Protecao.h"

namespace {

class TValidadorDigitos : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& texto, int&) const override {
    for (const QChar c : texto)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
    return Acceptable;
  }
};

}  // namespace

TDBLista::TDBLista(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::textActivated, this, Protegido([this](const QString& texto) {
            if (!mostrando_) Gravar(texto.toStdString());
          }));
  connect(this, &QComboBox::editTextChanged, this, Protegido([this](const QString& texto) {
            if (!mostrando_ && isEditable()) Gravar(texto.toStdString());
          }));
}

void TDBLista::SetItens(const QStringList& itens, bool editavel) {
  {
    const TPeloPrograma programa(*this);
    clear();
    setEditable(editavel);
    if (editavel) AjustarForma();
    // The first item becomes the text shown: the limit of the column bound
    // until now is no measure of the new items.
    if (editavel) LimiteDe(*lineEdit()).SetLimite(0);
    addItems(itens);
    itensFixos_ = static_cast<int>(itens.size());
  }
  Mostrar();
}

void TDBLista::SetSoDigitos(bool valor) {
  soDigitos_ = valor;
  if (isEditable()) AjustarForma();
}

void TDBLista::AjustarForma() {
  TValidadorLimite& limite = LimiteDe(*lineEdit());
  QValidator* anterior = limite.Dentro();
  limite.SetDentro(soDigitos_ ? static_cast<QValidator*>(new TValidadorDigitos(lineEdit()))
                              : new TValidadorMaiusculas(lineEdit()));
  if (anterior != nullptr && anterior->parent() == lineEdit()) delete anterior;
}

void TDBLista::Mostrar() {
  const TPeloPrograma programa(*this);
  while (count() > itensFixos_) removeItem(count() - 1);
  const db::TField* campo = CampoAtual();
  // The database would refuse a longer text only when the row is saved; the
  // limit is the column's bound now (none without one), not an earlier one's.
  if (isEditable())
    LimiteDe(*lineEdit())
        .SetLimite(campo != nullptr && campo->DataKind() == db::TValueKind::Text && campo->Size() > 0 ? campo->Size()
                                                                                                      : 0);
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
}

TDBLista::TPeloPrograma::TPeloPrograma(TDBLista& lista) : lista_(lista), antes_(lista.mostrando_) {
  lista_.mostrando_ = true;
  if (lista_.lineEdit() != nullptr) LimiteDe(*lista_.lineEdit()).SetCalado(true);
}

TDBLista::TPeloPrograma::~TPeloPrograma() {
  lista_.mostrando_ = antes_;
  if (lista_.lineEdit() != nullptr) LimiteDe(*lista_.lineEdit()).SetCalado(antes_);
}

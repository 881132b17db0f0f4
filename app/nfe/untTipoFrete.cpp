/*
 * Builds the freight-mode dialog from six texts, checks the button of the last recorded choice,
 * and turns the checked button into its freight code through kCodigos. The choice lives in a
 * file-level variable that done() updates before closing, so it carries over to every later dialog
 * of the run. Because QDialog's reject() also goes through the virtual done(), closing with Escape
 * records the selection as well.
 */
#include "untTipoFrete.h"

#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The last choice of the run (the first button until one is confirmed or cancelled).
int ultimaEscolha = 0;

// Index i here, in Opcoes and in kCodigos names the same mode; for example index 5 is the "9 -
// ..." text and code 9, so any change must keep the three in step.
constexpr const char* kTextos[] = {
    "0 - Contratação do Frete por conta do Remetente (CIF)",
    "1 - Contratação do Frete por conta do Destinatário (FOB);",
    "2 - Contratação do Frete por conta de Terceiros;",
    "3 - Transporte Próprio por conta do Remetente",
    "4 - Transporte Próprio por conta do Destinatário;",
    "9 - Sem Ocorrência de Transporte",
};

}  // namespace

TfrmTipoFrete::TfrmTipoFrete(QWidget* parent) : QDialog(parent) {
  setObjectName("frmTipoFrete");
  setWindowTitle(QStringLiteral("Fiscora - Tipo do Frrete"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Escolha a modalidade do frete"), this));
  for (std::size_t i = 0; i < Opcoes.size(); ++i) {
    Opcoes[i] = new QRadioButton(QString::fromUtf8(kTextos[i]), this);
    // Object names run RadioButton1 to RadioButton6, so index 0 gets RadioButton1.
    Opcoes[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    l->addWidget(Opcoes[i]);
  }
  // ultimaEscolha only ever holds an index from 0 to 5 set by done(), so it always addresses a
  // created button.
  Opcoes[static_cast<std::size_t>(ultimaEscolha)]->setChecked(true);
  auto* botoes = new QHBoxLayout;
  btGravar = new QPushButton(QStringLiteral("&Gravar [F10]"), this);
  btGravar->setObjectName("btGravar");
  btCancelar = new QPushButton(QStringLiteral("&Cancelar [ESC]"), this);
  btCancelar->setObjectName("btCancelar");
  botoes->addWidget(btGravar);
  botoes->addWidget(btCancelar);
  l->addLayout(botoes);
  // Gravar ends the dialog with 1, the value of QDialog::Accepted; Cancelar ends it with 2, which
  // differs from the 0 (Rejected) that Escape's reject() gives.
  connect(btGravar, &QPushButton::clicked, this, [this] { done(1); });
  connect(btCancelar, &QPushButton::clicked, this, [this] { done(2); });
  // F10 clicks btGravar, so it takes exactly the path of the button.
  connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, btGravar, &QPushButton::click);
}

// Returns the code of the first checked button, or code 0 when none is checked.
int TfrmTipoFrete::Modalidade() const {
  for (std::size_t i = 0; i < Opcoes.size(); ++i)
    if (Opcoes[i]->isChecked()) return kCodigos[i];
  return kCodigos[0];
}

// When no button is checked, the loop leaves the previous choice in place.
void TfrmTipoFrete::done(int resultado) {
  for (std::size_t i = 0; i < Opcoes.size(); ++i)
    if (Opcoes[i]->isChecked()) ultimaEscolha = static_cast<int>(i);
  QDialog::done(resultado);
}

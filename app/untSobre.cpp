/*
 * Builds the About dialog and, on each showing, fills the shop lines from the TBOPCOES row whose
 * caixa is the CAIXA field of tbCaminho. Closing the dialog closes both the query and tbCaminho
 * again, so each showing reads the current values.
 */
#include "untSobre.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "DbError.h"
#include "CausasBanco.h"
#include "Dialogos.h"
#include "Exception.h"
#include "untDados.h"

std::unique_ptr<TfrmSobre> frmSobre;

TfrmSobre::TfrmSobre(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmSobre");
  setWindowTitle(QStringLiteral("Sobre"));
  lbPrograma = new QLabel(QStringLiteral("Fiscora - Nota Fiscal Eletrônica"), this);
  lbPrograma->setObjectName("lbPrograma");
  lbPrograma->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
  lbVersao = new QLabel(this);
  lbVersao->setObjectName("lbVersao");
  lbLoja = new QLabel(this);
  lbLoja->setObjectName("lbLoja");
  lbCab1 = new QLabel(this);
  lbCab1->setObjectName("lbCab1");
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName("btOK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 12);
  // The casts give the initializer list one element type, which a braced list needs for the loop
  // to compile.
  for (QWidget* w : {static_cast<QWidget*>(lbPrograma), static_cast<QWidget*>(lbVersao), static_cast<QWidget*>(lbLoja),
                     static_cast<QWidget*>(lbCab1)})
    layout->addWidget(w);
  layout->addWidget(ok, 0, Qt::AlignRight);

  // The SQL is set once here; each showing only rebinds the database and the :caixa parameter
  // before opening.
  qrOpcoes.SetSQL({"select * from TBOPCOES", "where caixa = :caixa"});
}

TfrmSobre::~TfrmSobre() = default;

void TfrmSobre::showEvent(QShowEvent* event) {
  // Cleared first so a failed read shows blanks rather than the values from an earlier showing.
  lbLoja->clear();
  lbCab1->clear();
  // Without the data module nothing is read, and both shop lines stay empty.
  if (dmDados) {
    std::string caixa;
    try {
      dmDados->tbCaminho.Open();
      caixa = dmDados->tbCaminho.Campo("CAIXA");
    } catch (const Exception&) {
      // No terminal code reads as a terminal without options.
    }
    try {
      // The query is closed before its database and parameter are set again for this showing.
      qrOpcoes.Close();
      qrOpcoes.SetDatabase(&dmDados->BDValdrin);
      qrOpcoes.ParamByName("caixa").SetAsString(caixa);
      qrOpcoes.Open();
      lbLoja->setText(QString::fromStdString(qrOpcoes.FieldByName("LOJA").DisplayText()));
      lbCab1->setText(QString::fromStdString(qrOpcoes.FieldByName("CAB1").DisplayText()));
    } catch (const db::EDatabaseError& e) {
      // A database failure is reported, the shop lines stay empty, and the dialog still opens.
      Dialogos().Excecao(TextoFalha(e));
    }
  }
  QDialog::showEvent(event);
}

void TfrmSobre::done(int resultado) {
  qrOpcoes.Close();
  // tbCaminho was opened in showEvent under the same dmDados check.
  if (dmDados) dmDados->tbCaminho.Close();
  QDialog::done(resultado);
}

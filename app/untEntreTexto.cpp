/*
 * Builds the input box as a fixed 420 by 170 dialog: a gradient title band on top, then the label,
 * the yellow upper-case edit and the buttons pushed to the bottom right. Ok ends it with result 1,
 * and Cancelar, Escape and the close button end it with 2.
 */
#include "untEntreTexto.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FontesCaixa.h"
#include "Maiusculas.h"
#include "SelecaoEntrada.h"

TFrmEntreTexto::TFrmEntreTexto(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("FrmEntreTexto");
  setFixedSize(420, 170);

  lbTitulo = new TBandaGradiente(Qt::black, Qt::white, this);
  lbTitulo->setObjectName("lbTitulo");
  lbTitulo->setFixedHeight(33);
  lbTitulo->SetTexto(QStringLiteral("Digite a informação desejada"));
  lbTexto = new QLabel(this);
  lbTexto->setObjectName("lbTexto");
  edTexto = new QLineEdit(this);
  edTexto->setObjectName("edTexto");
  edTexto->setFrame(false);
  edTexto->setStyleSheet(QStringLiteral("background-color: #FFFFE1;"));
  edTexto->setValidator(new TValidadorMaiusculas(edTexto));
  btnOk = new QPushButton(QStringLiteral("&Ok"), this);
  btnOk->setObjectName("btnOk");
  // As the default button, Ok is the one Enter presses while typing in the edit.
  btnOk->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName("btnCancelar");

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btnOk);
  botoes->addWidget(btnCancelar);

  auto* corpo = new QVBoxLayout;
  corpo->setContentsMargins(12, 8, 12, 10);
  corpo->addWidget(lbTexto);
  corpo->addWidget(edTexto);
  corpo->addStretch();
  corpo->addLayout(botoes);

  auto* tudo = new QVBoxLayout(this);
  tudo->setContentsMargins(0, 0, 0, 0);
  tudo->setSpacing(0);
  tudo->addWidget(lbTitulo);
  tudo->addLayout(corpo, 1);

  connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { done(2); });
  TSelecaoEntrada::Instalar(this);
}

// QDialog would end with 0 (Rejected) on Escape or the close button; ending with 2 gives callers
// the same result as Cancelar.
void TFrmEntreTexto::reject() { done(2); }

/*
 * Builds the question box on TCaixaMensagem with Sim and Não. Each time it is shown, it rebuilds
 * its title from the application's display name and lets the hidden label choose which button gets
 * the focus.
 */
#include "UntPergunta.h"

#include <QGuiApplication>
#include <QHBoxLayout>

TfrmInfo::TfrmInfo(QWidget* parent) : TCaixaMensagem(7, 614, QStyle::SP_MessageBoxQuestion, parent) {
  setObjectName("frmInfo");
  // Starts as "1", so Sim gets the focus unless a caller changes this text before showing the box.
  lbbotao = new QLabel(QStringLiteral("1"), this);
  lbbotao->setObjectName("lbbotao");
  lbbotao->hide();

  btSim = new QPushButton(QStringLiteral("&Sim"), this);
  btSim->setObjectName("btSim");
  btSim->setDefault(true);
  btNao = new QPushButton(QStringLiteral("&Não"), this);
  btNao->setObjectName("btNao");
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btSim);
  botoes->addWidget(btNao);
  MontarBotoes(botoes);

  connect(btSim, &QPushButton::clicked, this, [this] { done(6); });
  connect(btNao, &QPushButton::clicked, this, [this] { done(7); });
}

void TfrmInfo::showEvent(QShowEvent* event) {
  const QString legenda = QGuiApplication::applicationDisplayName() + QStringLiteral(" - Atenção");
  setWindowTitle(legenda);
  Titulo->SetTexto(legenda);
  // Enter presses whichever button holds the focus.
  if (lbbotao->text() == QStringLiteral("1"))
    btSim->setFocus();
  else
    btNao->setFocus();
  TCaixaMensagem::showEvent(event);
}

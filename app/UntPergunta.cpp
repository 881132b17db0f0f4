#include "UntPergunta.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "FontesCaixa.h"

TfrmInfo::TfrmInfo(QWidget* parent) : TCaixaSemBorda(7, parent) {
  setObjectName("frmInfo");
  setFixedWidth(614);

  Titulo = new TBandaGradiente(Qt::blue, QColor(0, 0, 128), this);
  Titulo->setFixedHeight(41);

  Icone = new QLabel(this);
  Icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  Icone->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  Linha1 = new QLabel(this);
  Linha1->setObjectName("Linha1");
  Linha1->setFont(FonteCaixa(13, true));
  Linha2 = new QLabel(this);
  Linha2->setObjectName("Linha2");
  Linha2->setFont(FonteCaixa(11, false));
  Linha2->setWordWrap(true);
  Linha2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Linha3 = new QLabel(this);
  Linha3->setObjectName("Linha3");
  Linha3->setFont(FonteCaixa(11, false));
  Linha3->setWordWrap(true);
  Linha3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Linha3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  lbbotao = new QLabel(QStringLiteral("1"), this);
  lbbotao->setObjectName("lbbotao");
  lbbotao->hide();

  btSim = new QPushButton(QStringLiteral("&Sim"), this);
  btSim->setObjectName("btSim");
  btSim->setDefault(true);
  btNao = new QPushButton(QStringLiteral("&Não"), this);
  btNao->setObjectName("btNao");

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btSim);
  botoes->addWidget(btNao);

  auto* painel = new QGridLayout;
  painel->setContentsMargins(10, 8, 10, 8);
  painel->addWidget(Icone, 0, 0, 3, 1);
  painel->addWidget(Linha1, 0, 1);
  painel->addWidget(Linha2, 1, 1);
  painel->addWidget(Linha3, 2, 1);
  painel->addLayout(botoes, 3, 1);
  painel->setColumnStretch(1, 1);

  auto* tudo = new QVBoxLayout(this);
  tudo->setContentsMargins(0, 0, 0, 0);
  tudo->setSpacing(0);
  tudo->addWidget(Titulo);
  tudo->addLayout(painel, 1);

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
  TCaixaSemBorda::showEvent(event);
}

#include "UntInformacao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "FontesCaixa.h"

TfrmInformacao::TfrmInformacao(QWidget* parent) : TCaixaSemBorda(1, parent) {
  setObjectName("frmInformacao");
  setFixedWidth(612);

  Titulo = new TBandaGradiente(Qt::blue, QColor(0, 0, 128), this);
  Titulo->setFixedHeight(41);
  Titulo->SetTexto(QStringLiteral("Valdrin - Atenção "));
  sbtnFechar = new QToolButton(Titulo);
  sbtnFechar->setObjectName("sbtnFechar");
  sbtnFechar->setAutoRaise(true);
  sbtnFechar->setText(QStringLiteral("X"));
  sbtnFechar->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  auto* band = new QHBoxLayout(Titulo);
  band->setContentsMargins(0, 0, 6, 0);
  band->addStretch();
  band->addWidget(sbtnFechar);

  Icone = new QLabel(this);
  Icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  Icone->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  Linha1 = new QLabel(this);
  Linha1->setObjectName("Linha1");
  Linha1->setFont(FonteCaixa(13, true));
  Linha2 = new QLabel(this);
  Linha2->setObjectName("Linha2");
  Linha2->setFont(FonteCaixa(11, false));
  Linha2->setWordWrap(true);
  Linha2->setFixedHeight(Linha2->fontMetrics().lineSpacing() * 2);
  Linha2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Linha3 = new QLabel(this);
  Linha3->setObjectName("Linha3");
  Linha3->setFont(FonteCaixa(11, true));
  Linha3->setStyleSheet(QStringLiteral("color: red;"));
  Linha3->setWordWrap(true);
  Linha3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Linha3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);

  auto* painel = new QGridLayout;
  painel->setContentsMargins(10, 8, 10, 8);
  painel->addWidget(Icone, 0, 0, 3, 1);
  painel->addWidget(Linha1, 0, 1);
  painel->addWidget(Linha2, 1, 1);
  painel->addWidget(Linha3, 2, 1);
  painel->addWidget(btnOK, 3, 1, Qt::AlignRight);
  painel->setColumnStretch(1, 1);

  auto* tudo = new QVBoxLayout(this);
  tudo->setContentsMargins(0, 0, 0, 0);
  tudo->setSpacing(0);
  tudo->addWidget(Titulo);
  tudo->addLayout(painel, 1);

  connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
  connect(sbtnFechar, &QToolButton::clicked, this, [this] { done(2); });
}

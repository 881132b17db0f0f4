/*
 * Builds the information box on TCaixaMensagem. A bold white "X" sits in the title band, the third
 * line is bold red, and a single OK button is the default. The box ends with 1 from OK and 2 from
 * the "X".
 */
#include "UntInformacao.h"

#include <QHBoxLayout>

#include "BotaoRapido.h"
#include "FontesCaixa.h"

TfrmInformacao::TfrmInformacao(QWidget* parent) : TCaixaMensagem(1, 612, QStyle::SP_MessageBoxInformation, parent) {
  setObjectName("frmInformacao");
  Titulo->SetTexto(QStringLiteral("Valdrin - Atenção "));
  sbtnFechar = new TBotaoRapido(QStringLiteral("X"), Titulo, "sbtnFechar");
  sbtnFechar->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  // The stretch before the button pushes it to the band's right edge, 6 pixels in.
  auto* banda = new QHBoxLayout(Titulo);
  banda->setContentsMargins(0, 0, 6, 0);
  banda->addStretch();
  banda->addWidget(sbtnFechar);

  // Two lines at least; a longer text is shown whole (the box grows for it).
  Linha2->setMinimumHeight(Linha2->fontMetrics().lineSpacing() * 2);
  Linha3->setFont(FonteCaixa(11, true));
  Linha3->setStyleSheet(QStringLiteral("color: red;"));

  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btnOK);
  MontarBotoes(botoes);

  connect(btnOK, &QPushButton::clicked, this, [this] { done(1); });
  connect(sbtnFechar, &QPushButton::clicked, this, [this] { done(2); });
}

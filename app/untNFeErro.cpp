/*
 * Builds the fixed-size note-error dialog: an error icon and three bold labels above a read-only
 * log, and a Fechar button whose only action is closing. The labels open with fixed texts, and the
 * public members let the caller replace them and fill the log before showing. A hidden label next
 * to the button appears when keys are typed into the box.
 */
#include "untNFeErro.h"
#include "BotaoRapido.h"
#include "CaixaMensagem.h"
#include "Protecao.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>

namespace {

// Each label is owned by dono and styled bold in the given colour.
QLabel* Rotulo(const char* nome, const QString& texto, const char* cor, QWidget* dono) {
  auto* r = new QLabel(texto, dono);
  r->setObjectName(nome);
  r->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(cor)));
  return r;
}

}  // namespace

TfrmNFeErro::TfrmNFeErro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmNFeErro");
  setWindowTitle(QStringLiteral("Fiscora - Erro na emissão da nota"));
  setFixedSize(627, 319);

  auto* icone = new QLabel(this);
  icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
  lbTitulo = Rotulo("lbTitulo", QStringLiteral("NFe - Não autorizada"), "black", this);
  lbErro = Rotulo("lbErro", QStringLiteral("Erro: 213"), "red", this);
  lbMensagem = Rotulo("lbMensagem", QStringLiteral("NFe - Não autorizada"), "red", this);
  lbMensagem->setWordWrap(true);
  memoLog = new QPlainTextEdit(this);
  memoLog->setObjectName("memoLog");
  memoLog->setReadOnly(true);
  memoLog->setFixedSize(609, 137);
  memoLog->setFont(QFont(QStringLiteral("Lucida Console")));
  memoLog->setStyleSheet(QStringLiteral("background-color: #FFFFE1;"));
  btFechar = new TBotaoRapido(QStringLiteral("&Fechar [ESC]"), this, "btFechar");
  btFechar->setToolTip(QStringLiteral("Fechar janela - ESC"));
  // Enter, the main key or the keypad's, closes the window as "Fechar" does.
  btFechar->setDefault(true);
  connect(btFechar, &QPushButton::clicked, this, Protegido([this] { btFecharClick(); }));

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(9, 9, 9, 9);
  // The icon spans rows 0 to 2 of column 0, the log spans both columns on row 3, and the button
  // row goes on row 4.
  layout->addWidget(icone, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(lbTitulo, 0, 1);
  layout->addWidget(lbErro, 1, 1);
  layout->addWidget(lbMensagem, 2, 1);
  layout->addWidget(memoLog, 3, 0, 1, 2);
  Digitado = new QLabel(this);
  Digitado->setObjectName("Digitado");
  Digitado->setWordWrap(true);
  Digitado->hide();
  // Like every box: typing on, unaware of it, closes nothing and is told.
  new TGuardaCaixa(this, [this](const QString& teclas) {
    // The typed keys are turned into text and shown beside the button.
    Digitado->setText(TextoDigitadoNaCaixa(teclas));
    Digitado->show();
  });
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(Digitado, 1);
  botoes->addWidget(btFechar);
  layout->addLayout(botoes, 4, 0, 1, 2);
  // Column 1 takes the spare width, so the labels fill the space beside the icon.
  layout->setColumnStretch(1, 1);
}

void TfrmNFeErro::btFecharClick() { close(); }

#include "CaixaMensagem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "FontesCaixa.h"

namespace {

QLabel* NovaLinha(const char* nome, int pixels, bool negrito, QWidget* dono) {
  auto* linha = new QLabel(dono);
  linha->setObjectName(nome);
  linha->setFont(FonteCaixa(pixels, negrito));
  linha->setWordWrap(true);
  linha->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return linha;
}

}  // namespace

TCaixaMensagem::TCaixaMensagem(int resultadoEscape, int largura, QStyle::StandardPixmap icone, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), resultadoEscape_(resultadoEscape) {
  setFixedWidth(largura);

  Titulo = new TBandaGradiente(Qt::blue, QColor(0, 0, 128), this);
  Titulo->setFixedHeight(41);
  Icone = new QLabel(this);
  Icone->setPixmap(style()->standardIcon(icone).pixmap(32, 32));
  Icone->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  Linha1 = NovaLinha("Linha1", 13, true, this);
  Linha2 = NovaLinha("Linha2", 11, false, this);
  Linha3 = NovaLinha("Linha3", 11, false, this);
  Linha3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  Digitado = NovaLinha("Digitado", 11, false, this);
  Digitado->hide();
}

void TCaixaMensagem::MontarBotoes(QBoxLayout* botoes) {
  botoes->insertStretch(0);
  botoes->insertWidget(0, Digitado, 1);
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
}

void TCaixaMensagem::reject() { done(resultadoEscape_); }

void TCaixaMensagem::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
    windowHandle()->startSystemMove();
    event->accept();
    return;
  }
  QDialog::mousePressEvent(event);
}

// Enter, Escape, Space and the arrows answer the box; a character would be
// swallowed without a word.
void TCaixaMensagem::keyPressEvent(QKeyEvent* event) {
  const QString texto = event->text();
  const bool caractere = texto.size() == 1 && texto.front().isPrint() && !texto.front().isSpace() &&
                         (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
  if (!caractere) {
    QDialog::keyPressEvent(event);
    return;
  }
  teclas_ += texto;
  Digitado->setText(QStringLiteral("O que foi digitado (\"%1\") não entrou no campo: feche esta mensagem e digite "
                                   "de novo.")
                        .arg(teclas_));
  Digitado->show();
  event->accept();
}

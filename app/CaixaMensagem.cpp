/*
 * Builds a frameless message box: a gradient title band, an icon, three wrapped text lines and a
 * hidden line that reports stray typing. The constructor creates the widgets, and MontarBotoes
 * then lays them out around the caller's button row. A TGuardaCaixa attached to the box swallows
 * printable keys while the box is up and passes everything typed so far to a callback, which shows
 * it in Digitado. On each show it also moves the box to fit the screen. Escape returns a chosen
 * result, and dragging the box moves it.
 */
#include "CaixaMensagem.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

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
  // The width is fixed, so long text wraps downward instead of widening the box.
  setFixedWidth(largura);

  Titulo = new TBandaGradiente(Qt::blue, QColor(0, 0, 128), this);
  Titulo->setFixedHeight(41);
  Icone = new QLabel(this);
  Icone->setPixmap(style()->standardIcon(icone).pixmap(32, 32));
  Icone->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  Linha1 = NovaLinha("Linha1", 13, true, this);
  Linha2 = NovaLinha("Linha2", 11, false, this);
  Linha3 = NovaLinha("Linha3", 11, false, this);
  // Linha3 takes any extra height, which keeps the other lines packed at the top.
  Linha3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  Digitado = NovaLinha("Digitado", 11, false, this);
  Digitado->hide();
  // The guard is parented to the box and is deleted with it.
  new TGuardaCaixa(this, [this](const QString& teclas) {
    Digitado->setText(TextoDigitadoNaCaixa(teclas));
    Digitado->show();
  });
}

void TCaixaMensagem::MontarBotoes(QBoxLayout* botoes) {
  // The result is Digitado, then a stretch, then the caller's buttons. The typing notice sits at
  // the left and the buttons at the right.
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

  // Call this only once, because a widget can hold just one top-level layout.
  auto* tudo = new QVBoxLayout(this);
  tudo->setContentsMargins(0, 0, 0, 0);
  tudo->setSpacing(0);
  tudo->addWidget(Titulo);
  tudo->addLayout(painel, 1);
}

// Escape and closing give resultadoEscape_ instead of QDialog::Rejected.
void TCaixaMensagem::reject() { done(resultadoEscape_); }

void TCaixaMensagem::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
    // The box has no system title bar. A left press on any part that a child does not take starts
    // a system move.
    windowHandle()->startSystemMove();
    event->accept();
    return;
  }
  QDialog::mousePressEvent(event);
}

namespace {

// A key that writes text: it would have gone into the field behind the box.
bool Caractere(const QKeyEvent& tecla) {
  const QString texto = tecla.text();
  if (texto.isEmpty() || (tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
    return false;
  // Every character must be printable. Keys with empty text and shortcuts are let through.
  return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isPrint(); });
}

}  // namespace

QString TextoDigitadoNaCaixa(const QString& teclas) {
  // A long run of typing is told by its end, which the box has room for.
  constexpr int kMostradas = 60;
  // For example, 75 typed characters are shown as "…" followed by the last 60.
  const QString mostradas = teclas.size() > kMostradas ? QStringLiteral("…") + teclas.right(kMostradas) : teclas;
  return QStringLiteral("O que foi digitado (\"%1\") não entrou no campo: feche esta mensagem e digite de novo.")
      .arg(mostradas);
}

void EnquadrarNaTela(QWidget* janela) {
  // The box is fitted to its owner's screen, falling back to the primary screen.
  const QWidget* dono = janela->parentWidget() != nullptr ? janela->parentWidget()->window() : janela;
  const QScreen* tela = dono->screen();
  if (tela == nullptr) tela = QGuiApplication::primaryScreen();
  if (tela == nullptr) return;
  const QRect area = tela->availableGeometry();
  const QRect moldura = janela->frameGeometry();
  // Too big to fit: its top left corner stays in view, with the title and the first lines.
  const int x = std::max(area.left(), std::min(moldura.left(), area.left() + area.width() - moldura.width()));
  const int y = std::max(area.top(), std::min(moldura.top(), area.top() + area.height() - moldura.height()));
  if (x != moldura.left() || y != moldura.top())
    janela->move(janela->pos() + QPoint(x - moldura.left(), y - moldura.top()));
}

TGuardaCaixa::TGuardaCaixa(QDialog* caixa, std::function<void(const QString&)> contar)
    : QObject(caixa), caixa_(caixa), contar_(std::move(contar)) {
  caixa_->installEventFilter(this);
}

bool TGuardaCaixa::eventFilter(QObject* alvo, QEvent* evento) {
  switch (evento->type()) {
    case QEvent::Show:
      if (alvo == caixa_) {
        // The buttons exist now; a key reaches the one with the focus first.
        for (QWidget* filho : caixa_->findChildren<QWidget*>()) filho->installEventFilter(this);
        EnquadrarNaTela(caixa_);
      }
      return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* tecla = static_cast<QKeyEvent*>(evento);
      if (!Caractere(*tecla)) return false;
      // Only the press adds to the text. The release is swallowed as well, so neither event
      // reaches a widget.
      if (evento->type() == QEvent::KeyPress) {
        teclas_ += tecla->text();
        contar_(teclas_);
      }
      tecla->accept();
      return true;
    }
    default:
      return false;
  }
}

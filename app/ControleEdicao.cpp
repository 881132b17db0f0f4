#include "ControleEdicao.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>
#include <utility>
#include <vector>

#include "SelecaoEntrada.h"

namespace {

bool Pintavel(const QObject* o) {
  // A combo box's own line edit is painted through the combo box.
  if (qobject_cast<const QLineEdit*>(o) != nullptr) return qobject_cast<QComboBox*>(o->parent()) == nullptr;
  return qobject_cast<const QComboBox*>(o) != nullptr || qobject_cast<const QAbstractSpinBox*>(o) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(o) != nullptr || qobject_cast<const QTextEdit*>(o) != nullptr;
}

// Enter in a memo starts a new line; everywhere else it moves on.
bool EnterAvanca(const QObject* o) {
  return Pintavel(o) && qobject_cast<const QPlainTextEdit*>(o) == nullptr &&
         qobject_cast<const QTextEdit*>(o) == nullptr;
}

// A check box or a radio button: Enter moves on from it as from an edit.
bool Marcavel(const QObject* o) {
  return qobject_cast<const QCheckBox*>(o) != nullptr || qobject_cast<const QRadioButton*>(o) != nullptr;
}

// A push or tool button: a check box or a radio button is a field.
bool Botao(const QObject* o) { return qobject_cast<const QAbstractButton*>(o) != nullptr && !Marcavel(o); }

// A page's tab: Enter there moves on as Tab does.
bool Aba(const QObject* o) { return qobject_cast<const QTabBar*>(o) != nullptr; }

// While it lives, no button of the window is a stop of Tab: the chain Enter
// walks goes from field to field. A click still gives a button the focus.
class TBotoesForaDaCadeia {
 public:
  explicit TBotoesForaDaCadeia(const QWidget& janela) {
    for (QAbstractButton* b : janela.findChildren<QAbstractButton*>()) {
      const Qt::FocusPolicy politica = b->focusPolicy();
      if (!Botao(b) || (politica & Qt::TabFocus) == 0) continue;
      guardadas_.emplace_back(b, politica);
      b->setFocusPolicy(static_cast<Qt::FocusPolicy>(politica & ~Qt::TabFocus));
    }
  }
  ~TBotoesForaDaCadeia() {
    for (const auto& [botao, politica] : guardadas_)
      if (botao != nullptr) botao->setFocusPolicy(politica);
  }
  TBotoesForaDaCadeia(const TBotoesForaDaCadeia&) = delete;
  TBotoesForaDaCadeia& operator=(const TBotoesForaDaCadeia&) = delete;

 private:
  std::vector<std::pair<QPointer<QAbstractButton>, Qt::FocusPolicy>> guardadas_;
};

// Enter in a field or on a page's tab goes where Tab goes, passing the
// buttons by; on a button the typist went to, it presses that button. True
// when the key was taken.
bool EnterAdiante(QWidget* w, const QKeyEvent& tecla) {
  if (!TeclaEnter(tecla)) return false;
  if (auto* botao = qobject_cast<QPushButton*>(w)) {
    botao->click();
    return true;
  }
  if (!EnterAvanca(w) && !Marcavel(w) && !Aba(w)) return false;
  if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->view()->isVisible()) return false;
  // Enter goes where Tab goes: one chain, the same stops but the buttons.
  const TBotoesForaDaCadeia semBotoes(*w->window());
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &tab);
  return true;
}

// A page's tab clicked: the cursor left in the page turned goes into the page
// shown, as the pages do; anywhere else it comes to the tab, so the next Tab
// goes into the page's first field rather than on from where it was.
void AbaClicada(QWidget* w, const QEvent& evento) {
  auto* barra = qobject_cast<QTabBar*>(w);
  if (barra == nullptr || evento.type() != QEvent::MouseButtonRelease) return;
  if (static_cast<const QMouseEvent&>(evento).button() != Qt::LeftButton) return;
  const QWidget* abas = barra->parentWidget();
  const QWidget* foco = QApplication::focusWidget();
  if (abas == nullptr || barra->focusPolicy() == Qt::NoFocus) return;
  if (foco != nullptr && (foco == barra || abas->isAncestorOf(foco))) return;
  barra->setFocus(Qt::MouseFocusReason);
}

// The controls Enter is watched in: fields, page tabs and the buttons it presses.
bool Vigiado(const QObject* o) {
  return Pintavel(o) || Marcavel(o) || Aba(o) || qobject_cast<const QPushButton*>(o) != nullptr;
}

}  // namespace

bool TeclaEnter(const QKeyEvent& tecla) {
  const bool enter = tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter;
  return enter && (tecla.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void SemBotaoPadrao(QWidget* janela) {
  for (QPushButton* b : janela->findChildren<QPushButton*>()) {
    // A box the window owns keeps its own default.
    if (b->window() != janela->window()) continue;
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}

void PintarFundo(QWidget* controle, const QColor& cor) {
  QPalette paleta = controle->palette();
  paleta.setColor(QPalette::Base, cor);
  controle->setPalette(paleta);
}

TControleEdicao::TControleEdicao(QWidget* janela) : QObject(janela) {}

TControleEdicao* TControleEdicao::Instalar(QWidget* janela) {
  auto* controle = new TControleEdicao(janela);
  TSelecaoEntrada::Instalar(janela);
  for (QWidget* w : janela->findChildren<QWidget*>()) {
    if (Pintavel(w)) {
      PintarFundo(w, kCorNormal);
      w->installEventFilter(controle);
    } else if (Vigiado(w)) {
      w->installEventFilter(controle);
    }
  }
  SemBotaoPadrao(janela);
  return controle;
}

bool TControleEdicao::eventFilter(QObject* objeto, QEvent* evento) {
  auto* w = qobject_cast<QWidget*>(objeto);
  if (w == nullptr) return false;
  switch (evento->type()) {
    case QEvent::FocusIn:
      if (Pintavel(w)) PintarFundo(w, kCorEditando);
      break;
    case QEvent::FocusOut:
      if (Pintavel(w)) PintarFundo(w, kCorNormal);
      break;
    case QEvent::KeyPress:
      if (EnterAdiante(w, *static_cast<const QKeyEvent*>(evento))) return true;
      break;
    case QEvent::MouseButtonRelease:
      AbaClicada(w, *evento);
      break;
    default:
      break;
  }
  return false;
}

TEnterComoTab::TEnterComoTab(QWidget* area) : QObject(area) {}

void TEnterComoTab::Instalar(QWidget* area) {
  auto* filtro = new TEnterComoTab(area);
  if (Vigiado(area)) area->installEventFilter(filtro);
  for (QWidget* w : area->findChildren<QWidget*>())
    if (Vigiado(w)) w->installEventFilter(filtro);
}

bool TEnterComoTab::eventFilter(QObject* objeto, QEvent* evento) {
  auto* w = qobject_cast<QWidget*>(objeto);
  if (w == nullptr) return false;
  if (evento->type() == QEvent::KeyPress) return EnterAdiante(w, *static_cast<QKeyEvent*>(evento));
  AbaClicada(w, *evento);
  return false;
}

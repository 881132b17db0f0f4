#include "ControleEdicao.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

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

// Enter in a field goes where Tab goes; on a button the typist went to, it
// presses that button. True when the key was taken.
bool EnterAdiante(QWidget* w, const QKeyEvent& tecla) {
  if (!TeclaEnter(tecla)) return false;
  if (auto* botao = qobject_cast<QPushButton*>(w)) {
    botao->click();
    return true;
  }
  if (!EnterAvanca(w) && !Marcavel(w)) return false;
  if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->view()->isVisible()) return false;
  // Enter goes where Tab goes: one chain, the same stops.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &tab);
  return true;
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
    } else if (Marcavel(w) || qobject_cast<QPushButton*>(w) != nullptr) {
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
    default:
      break;
  }
  return false;
}

TEnterComoTab::TEnterComoTab(QWidget* area) : QObject(area) {}

void TEnterComoTab::Instalar(QWidget* area) {
  auto* filtro = new TEnterComoTab(area);
  for (QWidget* w : area->findChildren<QWidget*>())
    if (Pintavel(w) || Marcavel(w) || qobject_cast<QPushButton*>(w) != nullptr) w->installEventFilter(filtro);
}

bool TEnterComoTab::eventFilter(QObject* objeto, QEvent* evento) {
  auto* w = qobject_cast<QWidget*>(objeto);
  return w != nullptr && evento->type() == QEvent::KeyPress && EnterAdiante(w, *static_cast<QKeyEvent*>(evento));
}

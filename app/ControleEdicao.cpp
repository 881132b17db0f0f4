#include "ControleEdicao.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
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

}  // namespace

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
    } else if (Marcavel(w)) {
      w->installEventFilter(controle);
    }
  }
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
    case QEvent::KeyPress: {
      const auto* tecla = static_cast<const QKeyEvent*>(evento);
      const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
      if (enter && tecla->modifiers() == Qt::NoModifier && (EnterAvanca(w) || Marcavel(w))) {
        if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->view()->isVisible()) break;
        // Enter goes where Tab goes: one chain, the same stops.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &tab);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

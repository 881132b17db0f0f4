#include "SelecaoEntrada.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kManterCursor = "manterCursorAoVoltar";

// The field a widget belongs to: a list's or a spin box's own line edit
// stands for the list or the spin box, which holds the focus.
QWidget* CampoDe(QWidget* w) {
  QWidget* pai = w->parentWidget();
  if (qobject_cast<QLineEdit*>(w) != nullptr &&
      (qobject_cast<QComboBox*>(pai) != nullptr || qobject_cast<QAbstractSpinBox*>(pai) != nullptr))
    return pai;
  return w;
}

// A list may become editable, and get its line edit, after the window is made.
bool Selecionavel(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

}  // namespace

void SelecionarTexto(QWidget* campo) {
  if (auto* data = qobject_cast<QDateTimeEdit*>(campo)) {
    // A date takes its digits part by part: the first part selected, the
    // whole date typed replaces the old one.
    if (data->sectionCount() > 0) data->setCurrentSectionIndex(0);
    data->setSelectedSection(data->currentSection());
  } else if (auto* numero = qobject_cast<QAbstractSpinBox*>(campo)) {
    numero->selectAll();
  } else if (auto* lista = qobject_cast<QComboBox*>(campo)) {
    if (lista->lineEdit() != nullptr) lista->lineEdit()->selectAll();
  } else if (auto* edit = qobject_cast<QLineEdit*>(campo)) {
    edit->selectAll();
  }
}

void ManterCursorAoVoltar(QWidget* campo) {
  if (!campo->hasFocus()) campo->setProperty(kManterCursor, true);
}

TSelecaoEntrada::TSelecaoEntrada(QWidget* janela) : QObject(janela) {}

TSelecaoEntrada* TSelecaoEntrada::Instalar(QWidget* janela) {
  auto* selecao = new TSelecaoEntrada(janela);
  for (QWidget* w : janela->findChildren<QWidget*>()) {
    // The inner line edits are watched for the clicks they receive.
    if (Selecionavel(w)) w->installEventFilter(selecao);
  }
  return selecao;
}

bool TSelecaoEntrada::eventFilter(QObject* objeto, QEvent* evento) {
  auto* w = qobject_cast<QWidget*>(objeto);
  if (w == nullptr) return false;
  QWidget* campo = CampoDe(w);
  switch (evento->type()) {
    case QEvent::FocusIn:
      if (campo == w) Entrou(campo, static_cast<QFocusEvent*>(evento)->reason());
      break;
    case QEvent::FocusOut:
      if (campo != w) break;
      if (pendente_ == campo) pendente_ = nullptr;
      if (static_cast<QFocusEvent*>(evento)->reason() == Qt::ActiveWindowFocusReason) {
        // A box of the program's own that takes the focus gives it back to
        // be typed over; another window or program leaves the cursor alone.
        const QWidget* modal = QApplication::activeModalWidget();
        deixado_ = modal != nullptr && modal != campo->window() ? nullptr : campo;
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // The click puts the cursor; the selection waiting must not undo it.
      if (pendente_ == campo) pendente_ = nullptr;
      break;
    case QEvent::KeyPress:
      // Typed before the focus handling ended (the events not yet run):
      // what is typed still replaces the text.
      if (pendente_ == campo) {
        pendente_ = nullptr;
        SelecionarTexto(campo);
      }
      break;
    default:
      break;
  }
  return false;
}

void TSelecaoEntrada::Entrou(QWidget* campo, Qt::FocusReason razao) {
  pendente_ = nullptr;
  // Its clicks tell where the cursor goes (installing again changes nothing).
  if (auto* lista = qobject_cast<QComboBox*>(campo); lista != nullptr && lista->lineEdit() != nullptr)
    lista->lineEdit()->installEventFilter(this);
  bool selecionar = true;
  switch (razao) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
      selecionar = false;
      break;
    case Qt::ActiveWindowFocusReason:
      selecionar = campo != deixado_;
      break;
    default:
      break;
  }
  deixado_ = nullptr;
  if (campo->property(kManterCursor).toBool()) {
    campo->setProperty(kManterCursor, QVariant());
    selecionar = false;
  }
  if (!selecionar) return;
  SelecionarTexto(campo);
  // A mask or a date puts its cursor once the focus has arrived; the
  // selection is made again after that.
  pendente_ = campo;
  QTimer::singleShot(0, this, [this, alvo = QPointer<QWidget>(campo)] {
    if (alvo == nullptr || pendente_ != alvo) return;
    pendente_ = nullptr;
    if (alvo->hasFocus()) SelecionarTexto(alvo);
  });
}

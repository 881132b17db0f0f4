// The product window's keys, the rules run when a control is left, and closing.

#include <QCloseEvent>
#include <QKeyEvent>
#include <QProcess>

#include "untCadProdutos.h"

// ---- closing and keys

void TfrmCadProdutos::closeEvent(QCloseEvent* evento) {
  if (Editando()) {
    evento->ignore();
    return;
  }
  edBarras->setFocus();
  QDialog::closeEvent(evento);
}

void TfrmCadProdutos::reject() {
  if (!Editando()) QDialog::reject();
}

bool TfrmCadProdutos::Tecla(QKeyEvent* evento) {
  const bool ctrl = (evento->modifiers() & Qt::ControlModifier) != 0;
  switch (evento->key()) {
    case Qt::Key_F1:
      // The stock-entry program of the family, beside the window's current folder; no shell.
      QProcess::startDetached(QStringLiteral("./EntradaEstoque"), {QStringLiteral("0")});
      return true;
    case Qt::Key_F2:
      if (ctrl) {
        if (Editando()) AbreviarDescricao();
      } else if (btNovo->isEnabled()) {
        Novo();
      }
      return true;
    case Qt::Key_F3:
      if (btFechar->isEnabled()) PesquisarDescricao();
      return true;
    case Qt::Key_F5:
      if (btAlterar->isEnabled()) Alterar();
      return true;
    case Qt::Key_F6:
      if (btApagar->isEnabled()) Apagar();
      return true;
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F11:
      if (!Editando()) {
        if (evento->key() == Qt::Key_F8) PesquisarCodigo();
        if (evento->key() == Qt::Key_F9) PesquisarBarras();
        if (evento->key() == Qt::Key_F11) PesquisarReferencia();
      }
      return true;
    case Qt::Key_F10:
      if (btGravar->isEnabled()) Gravar();
      return true;
    case Qt::Key_F12:
      if (Editando())
        gerarcodbarrasinterno();
      else
        ImprimirEtiquetas();
      return true;
    case Qt::Key_Escape:
      if (Editando())
        Cancelar();
      else
        close();
      return true;
    default:
      return false;
  }
}

void TfrmCadProdutos::keyPressEvent(QKeyEvent* evento) {
  if (!Tecla(evento)) QDialog::keyPressEvent(evento);
}

bool TfrmCadProdutos::eventFilter(QObject* alvo, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress && isVisible() && Tecla(static_cast<QKeyEvent*>(evento))) return true;
  // The left arrow would leave the line being typed in the cost grid.
  if (evento->type() == QEvent::KeyPress && alvo == gradeCusto && dsCusto->Editando() &&
      static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Left)
    return true;
  if (evento->type() == QEvent::FocusIn && (alvo == cbGrupo || alvo == cbSubGrupo))
    Painel0->setText(static_cast<QWidget*>(alvo)->toolTip());
  if (evento->type() == QEvent::FocusIn && alvo == voltarPara_) voltarPara_ = nullptr;
  if (evento->type() == QEvent::FocusOut) {
    const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
    // Another window taking the focus is not leaving the control; a number
    // left unfinished is told by its edit and its rules wait for its value.
    const auto* numero = qobject_cast<const TDBEdit*>(alvo);
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason &&
        (numero == nullptr || !numero->NumeroInacabado()))
      FocoSaiu(alvo);
  }
  return QDialog::eventFilter(alvo, evento);
}

#pragma once
// A field entered without a click shows its whole text selected, so what is
// typed replaces it: entered by Tab or Backtab (Enter sends Tab), by a
// shortcut, by a page turned under the cursor, or by the program's own move
// (setFocus after "Novo", after a box, on a refusal). A click keeps the cursor
// where it put it; the focus coming back to the field it left for another
// program, or from a list's popup, keeps it too.
//
// For plain, number and masked edits, editable lists and spin boxes; a memo
// keeps its cursor. A date-time edit selects its first part, as Qt does, so a
// whole date typed replaces the old one part by part.

#include <QObject>
#include <QPointer>

class QWidget;

class TSelecaoEntrada : public QObject {
  Q_OBJECT

 public:
  // Watches every field inside `janela` that exists now; the object belongs
  // to the window.
  static TSelecaoEntrada* Instalar(QWidget* janela);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  explicit TSelecaoEntrada(QWidget* janela);
  void Entrou(QWidget* campo, Qt::FocusReason razao);

  // Entered, waiting for its own focus handling to end before the selection
  // is made again (a mask or a date puts its cursor after the focus).
  QPointer<QWidget> pendente_;
  // The field that had the focus when the window lost it.
  QPointer<QWidget> deixado_;
};

// Selects what `campo` holds as its value, as entering it does.
void SelecionarTexto(QWidget* campo);

// The program is about to put the cursor into `campo` to have what was typed
// there finished (an unfinished number told in a box, the key that opened an
// input box): that entry keeps the cursor where it was. Nothing happens when
// `campo` has the focus already.
void ManterCursorAoVoltar(QWidget* campo);

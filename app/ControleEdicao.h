#pragma once
// What the registration and entry windows share in their edits: Enter (the
// main key or the keypad's) in a field or on a page's tab moves to the next
// control in tab order that is not a button, and never presses a default
// button; on a button the typist went to (by Tab or a click) it presses that
// button. A click on a page's tab leaves the cursor on the tab unless the page
// turned took it into the page shown. The edit being typed in is painted
// light green, the others light yellow.

#include <QColor>
#include <QObject>

class QKeyEvent;
class QWidget;

// The colour of the edit that has the focus (red 193, green 231, blue 191) and
// of the others (the system's light-yellow "info" colour).
inline const QColor kCorEditando(193, 231, 191);
inline const QColor kCorNormal(255, 255, 225);

class TControleEdicao : public QObject {
  Q_OBJECT

 public:
  // Watches every edit, combo box, spin box, memo, check box, page tab bar
  // and push button inside `janela` that exists now; the object belongs to the window.
  static TControleEdicao* Instalar(QWidget* janela);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  explicit TControleEdicao(QWidget* janela);
};

// Enter without a modifier, from the main keyboard or the keypad.
bool TeclaEnter(const QKeyEvent& tecla);

// No push button inside `janela` is its dialog's default, nor becomes it when
// the dialog is shown or the button takes the focus: Enter in a field then
// never presses a button nobody aimed at.
void SemBotaoPadrao(QWidget* janela);

// Enter moving on as Tab does, buttons passed by, and the clicked page tabs
// as in TControleEdicao, in `area` and the fields and page tabs inside it,
// without the colours; on a button there the typist went to it presses that button.
class TEnterComoTab : public QObject {
  Q_OBJECT

 public:
  static void Instalar(QWidget* area);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  explicit TEnterComoTab(QWidget* area);
};

// Paints the background of an edit-like control.
void PintarFundo(QWidget* controle, const QColor& cor);

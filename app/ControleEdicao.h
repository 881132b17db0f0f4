#pragma once
// What the registration and entry windows share in their edits: Enter moves to
// the next control (in tab order) instead of pressing the default button, and
// the edit being typed in is painted light green, the others light yellow.

#include <QColor>
#include <QObject>

class QWidget;

// The colour of the edit that has the focus (red 193, green 231, blue 191) and
// of the others (the system's light-yellow "info" colour).
inline const QColor kCorEditando(193, 231, 191);
inline const QColor kCorNormal(255, 255, 225);

class TControleEdicao : public QObject {
  Q_OBJECT

 public:
  // Watches every edit, combo box, spin box, memo and check box inside `janela`
  // that exists now; the object belongs to the window.
  static TControleEdicao* Instalar(QWidget* janela);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  explicit TControleEdicao(QWidget* janela);
};

// Paints the background of an edit-like control.
void PintarFundo(QWidget* controle, const QColor& cor);

#pragma once
// Base of the two three-line message boxes: borderless, dragged by pressing the
// left button anywhere on it, a gradient title band, an icon and the lines
// Linha1 to Linha3; each box adds its buttons, and Escape ends it with a fixed result.

#include <QDialog>
#include <QLabel>
#include <QStyle>

#include "BandaGradiente.h"

class QBoxLayout;

class TCaixaMensagem : public QDialog {
  Q_OBJECT

 public:
  TCaixaMensagem(int resultadoEscape, int largura, QStyle::StandardPixmap icone, QWidget* parent);

  void reject() override;

  TBandaGradiente* Titulo;
  QLabel* Icone;
  QLabel* Linha1;
  QLabel* Linha2;
  QLabel* Linha3;
  // Hidden until a character is typed into the box: the user typing on,
  // unaware of it, is told that those keys went nowhere.
  QLabel* Digitado;

 protected:
  // Puts the buttons below the lines, on the right.
  void MontarBotoes(QBoxLayout* botoes);
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int resultadoEscape_;
  QString teclas_;  // typed into the box, not into the field behind it
};

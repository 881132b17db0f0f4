#pragma once
// Base of the two three-line message boxes: borderless, dragged by pressing the
// left button anywhere on it, a gradient title band, an icon and the lines
// Linha1 to Linha3; each box adds its buttons, and Escape ends it with a fixed result.

#include <QDialog>
#include <QLabel>
#include <QStyle>
#include <functional>

#include "BandaGradiente.h"

class QBoxLayout;

// What every modal box does about the keyboard and the screen. A user typing
// on, unaware a box came up, must not answer it: only Enter, Escape (and a
// click) do; a character, the space included, presses no button and is kept,
// and `contar` gets all typed so far, to tell those keys went nowhere. Shown,
// the box is put inside the free area of its parent's screen.
class TGuardaCaixa : public QObject {
 public:
  TGuardaCaixa(QDialog* caixa, std::function<void(const QString&)> contar);

  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  QDialog* caixa_;
  std::function<void(const QString&)> contar_;
  QString teclas_;
};

// The sentence a box shows for the keys typed into it.
QString TextoDigitadoNaCaixa(const QString& teclas);

// Moves the window `janela` so it lies whole inside the available geometry of
// its parent's screen (its own when it has no parent), as far as it fits.
void EnquadrarNaTela(QWidget* janela);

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

 private:
  int resultadoEscape_;
};

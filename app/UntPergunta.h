#pragma once
// The question box: a title band, an icon, three lines of text, "&Sim" and "&Não".

#include <QLabel>
#include <QPushButton>

#include "BandaGradiente.h"
#include "CaixaSemBorda.h"

class TfrmInfo : public TCaixaSemBorda {
  Q_OBJECT

 public:
  explicit TfrmInfo(QWidget* parent = nullptr);

  TBandaGradiente* Titulo;
  QLabel* Icone;
  QLabel* Linha1;
  QLabel* Linha2;
  QLabel* Linha3;
  QLabel* lbbotao;     // hidden: "1" focuses "&Sim" when shown, anything else "&Não"
  QPushButton* btSim;  // result 6
  QPushButton* btNao;  // result 7, also Escape

 protected:
  void showEvent(QShowEvent* event) override;
};

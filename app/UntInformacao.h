#pragma once
// The information box: a title band, an icon, three lines of text and "&OK".

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "BandaGradiente.h"
#include "CaixaSemBorda.h"

class TfrmInformacao : public TCaixaSemBorda {
  Q_OBJECT

 public:
  explicit TfrmInformacao(QWidget* parent = nullptr);

  TBandaGradiente* Titulo;
  QToolButton* sbtnFechar;  // result 2
  QLabel* Icone;
  QLabel* Linha1;
  QLabel* Linha2;
  QLabel* Linha3;
  QPushButton* btnOK;  // result 1, also Escape
};

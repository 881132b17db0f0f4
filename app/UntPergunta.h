#pragma once
// The question box: three lines of text, "&Sim" and "&Não".

#include <QPushButton>

#include "CaixaMensagem.h"

class TfrmInfo : public TCaixaMensagem {
  Q_OBJECT

 public:
  explicit TfrmInfo(QWidget* parent = nullptr);

  QLabel* lbbotao;     // hidden: "1" focuses "&Sim" when shown, anything else "&Não"
  QPushButton* btSim;  // result 6
  QPushButton* btNao;  // result 7, also Escape

 protected:
  void showEvent(QShowEvent* event) override;
};

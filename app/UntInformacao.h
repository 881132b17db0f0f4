#pragma once
// The information box: three lines of text and "&OK".

#include <QPushButton>

#include "CaixaMensagem.h"

class TfrmInformacao : public TCaixaMensagem {
  Q_OBJECT

 public:
  explicit TfrmInformacao(QWidget* parent = nullptr);

  QPushButton* sbtnFechar;  // in the title band, result 2
  QPushButton* btnOK;       // result 1, also Escape
};

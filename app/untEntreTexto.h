#pragma once
// The input box: a title band, a label, an upper-case edit, "&Ok" and "&Cancelar".

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BandaGradiente.h"

class TFrmEntreTexto : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmEntreTexto(QWidget* parent = nullptr);

  TBandaGradiente* lbTitulo;
  QLabel* lbTexto;
  QLineEdit* edTexto;        // turns what is typed into upper case
  QPushButton* btnOk;        // result 1
  QPushButton* btnCancelar;  // result 2, also Escape and the close button

  void reject() override;
};

#pragma once
// The wait window: a borderless band on top of every window whose text is the
// message; callers show it (not modally), work, close it and put the previous
// text back. Any key closes it.

#include <QTimer>
#include <QWidget>
#include <memory>

#include "BandaGradiente.h"

class TfrmAguarde : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmAguarde(QWidget* parent = nullptr);

  TBandaGradiente* GradientGauge2;
  QTimer* Timer1;  // 2500 ms, never started

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

extern std::unique_ptr<TfrmAguarde> frmAguarde;

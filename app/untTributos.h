#pragma once
// The two tax help windows of the product registration: borderless pictures of
// the ICMS tax situations (TfrmTributos) and of the CST x CSOSN table with its
// CFOPs (TfrmTributosSN), each stretched over the whole window; Esc closes them.

#include <QDialog>

class TfrmTributos : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmTributos(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* evento) override;
};

class TfrmTributosSN : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmTributosSN(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* evento) override;
};

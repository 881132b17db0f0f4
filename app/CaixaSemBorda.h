#pragma once
// Base of the borderless message boxes: the window can be dragged by pressing
// the left button anywhere on it, and Escape ends it with a fixed result.

#include <QDialog>

class TCaixaSemBorda : public QDialog {
  Q_OBJECT

 public:
  TCaixaSemBorda(int resultadoEscape, QWidget* parent);

  void reject() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int resultadoEscape_;
};

#pragma once
// A band painted with a horizontal colour gradient carrying one line of text:
// the title bands of the boxes.

#include <QColor>
#include <QString>
#include <QWidget>

class TBandaGradiente : public QWidget {
  Q_OBJECT

 public:
  TBandaGradiente(const QColor& inicio, const QColor& fim, QWidget* parent = nullptr);

  QString Texto() const { return texto_; }
  void SetTexto(const QString& texto);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor inicio_;
  QColor fim_;
  QString texto_;
};

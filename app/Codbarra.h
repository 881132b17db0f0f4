#pragma once
// The barcode control: draws its code as vertical lines, one per module, in
// one of five symbologies, and finds the check digit of those that have one.
// The product window keeps an invisible one only for the EAN-13 check digit of
// its internal barcodes; it may as well be shown on any window.
//
// The check digit is one value shared by every control: the encoders of the
// last paint of any control set it and each paint copies it into the painting
// control's Digito, so a refused EAN/UPC code keeps the digit of the previous
// good one. The controls live on the GUI thread only.

#include <QColor>
#include <QWidget>
#include <string>

class QPainter;

enum class TTipo { cdEAN13, cdEAN8, cdUPC, cd2de5, cd3x9 };

class TCodbarra : public QWidget {
  Q_OBJECT

 public:
  // Placed at (20, 20), 100 × 100.
  explicit TCodbarra(QWidget* parent = nullptr);

  const std::string& Digito() const { return digito_; }
  void SetDigito(const std::string& digito) { digito_ = digito; }
  QColor CorBarra() const { return corBarra_; }
  void SetCorBarra(const QColor& cor);
  QColor CorEspaco() const { return corEspaco_; }
  void SetCorEspaco(const QColor& cor);
  TTipo Tipo() const { return tipo_; }
  void SetTipo(TTipo tipo);
  const std::string& Codigo() const { return codigo_; }
  void SetCodigo(const std::string& codigo);
  // Pixels per module; a value of 0 or less becomes 1 at the next paint.
  int Largura() const { return largura_; }
  void SetLargura(int largura);

  // Encodes the code, takes the shared check digit and sets the width, then
  // repaints. A hidden control computes all but the drawing, so a caller
  // that only wants Digito does not depend on being on screen.
  void Repintar();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Steps of the paint before any drawing; returns the modules or "Erro".
  std::string Compor();
  void DesenharLinha(QPainter& p, int x, bool barra) const;

  std::string digito_ = " ";
  QColor corBarra_ = Qt::black;
  QColor corEspaco_ = Qt::white;
  TTipo tipo_ = TTipo::cdEAN13;
  std::string codigo_ = "123456789123";
  int largura_ = 1;
};

/*
 * Implements the barcode control: every setter stores its value and calls Repintar. Compor encodes
 * the code, updates the shared check digit and resizes the width to fit the modules. paintEvent
 * composes again and draws one pixel column per module repeat, or the error text in place of bars.
 */
#include "Codbarra.h"

#include <QPainter>

#include "CodificacaoBarras.h"

namespace {

// The last check digit found by any control (see the header).
std::string& DigitoCompartilhado() {
  // Function-local static, kept for the life of the program and read by every control.
  static std::string digito;
  return digito;
}

relatorio::TBarrasCodificadas Codificar(TTipo tipo, const std::string& codigo) {
  switch (tipo) {
    case TTipo::cdEAN13:
      return relatorio::CodificarEAN13(codigo);
    case TTipo::cdEAN8:
      return relatorio::CodificarEAN8(codigo);
    case TTipo::cdUPC:
      return relatorio::CodificarUPCA(codigo);
    case TTipo::cd2de5:
      return relatorio::Codificar2de5(codigo);
    case TTipo::cd3x9:
      return relatorio::Codificar39(codigo);
  }
  // Reached only for a value outside the enumerators; such a value encodes as EAN-13.
  return relatorio::CodificarEAN13(codigo);
}

constexpr int kLarguraErro = 30;

}  // namespace

TCodbarra::TCodbarra(QWidget* parent) : QWidget(parent) { setGeometry(20, 20, 100, 100); }

void TCodbarra::SetCorBarra(const QColor& cor) {
  corBarra_ = cor;
  Repintar();
}

void TCodbarra::SetCorEspaco(const QColor& cor) {
  corEspaco_ = cor;
  Repintar();
}

void TCodbarra::SetTipo(TTipo tipo) {
  tipo_ = tipo;
  Repintar();
}

void TCodbarra::SetCodigo(const std::string& codigo) {
  codigo_ = codigo;
  Repintar();
}

void TCodbarra::SetLargura(int largura) {
  largura_ = largura;
  Repintar();
}

void TCodbarra::Repintar() {
  Compor();
  repaint();
}

std::string TCodbarra::Compor() {
  relatorio::TBarrasCodificadas barras = Codificar(tipo_, codigo_);
  // An encoder that returns no digit leaves the shared value unchanged, so the control copies the
  // previous one.
  if (barras.Digito) DigitoCompartilhado() = *barras.Digito;
  digito_ = DigitoCompartilhado();
  // Fixes a zero or negative width here before it is used for sizing and drawing.
  if (largura_ <= 0) largura_ = 1;
  const int modulos = static_cast<int>(barras.Modulos.size());
  // Example: 10 modules at 3 pixels each give 31 pixels; an error takes a fixed 30 pixels instead.
  const int largura = barras.Erro() ? kLarguraErro : modulos * largura_ + 1;
  if (width() != largura) resize(largura, height());
  return std::move(barras.Modulos);
}

void TCodbarra::paintEvent(QPaintEvent*) {
  const std::string modulos = Compor();
  QPainter p(this);
  // On error the module string is the error text itself, drawn at the top left in place of bars.
  if (modulos == relatorio::kErroBarras) {
    p.drawText(QRect(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(modulos));
    return;
  }
  int x = 0;
  for (const char m : modulos)
    for (int i = 0; i < largura_; ++i) DesenharLinha(p, x++, m == '1');
}

// One pixel wide, from the top down to the height (end excluded).
void TCodbarra::DesenharLinha(QPainter& p, int x, bool barra) const {
  p.fillRect(x, 0, 1, height(), barra ? corBarra_ : corEspaco_);
}

/*
 * Draws a laid-out page on a QPainter. RenderizarPagina scales report units (96 per inch) to
 * device pixels and visits the background operations, then the main ones, with a TPintor that
 * dispatches on each operation kind. TPintor caches fonts for the page and draws barcodes in raw
 * device pixels, outside the scaling. ExportarPNG renders one page into a white image of the
 * page's size at the requested dpi and saves it.
 */
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "Exception.h"
#include "Qt_p.h"
#include "Saida.h"

namespace relatorio {

namespace {

// The device scale is dpi / 96. For example, 300 dpi gives 3.125 pixels per unit.
constexpr double kUnidadesPorPolegada = 96;

QRectF Rect(const TRetangulo& r) { return {r.X, r.Y, r.Largura, r.Altura}; }

// TextSingleLine makes Qt print one line and treat line breaks as spaces. One horizontal flag and
// one vertical flag are then added.
int Alinhamento(const TOpTexto& t) {
  int f = Qt::TextSingleLine;
  switch (t.Alinhamento) {
    case TAlinhamento::Esquerda:
      f |= Qt::AlignLeft;
      break;
    case TAlinhamento::Centro:
      f |= Qt::AlignHCenter;
      break;
    case TAlinhamento::Direita:
      f |= Qt::AlignRight;
      break;
  }
  switch (t.AlinhamentoVertical) {
    case TAlinhamentoVertical::Topo:
      f |= Qt::AlignTop;
      break;
    case TAlinhamentoVertical::Centro:
      f |= Qt::AlignVCenter;
      break;
    case TAlinhamentoVertical::Base:
      f |= Qt::AlignBottom;
      break;
  }
  return f;
}

class TPintor {
 public:
  // The font cache lives as long as the painter object, which RenderizarPagina creates once per
  // page.
  TPintor(QPainter& p, double dpi) : p_(p), dpi_(dpi) {}

  // Font and pen are set for each text, and no other drawing uses them, so a
  // text saves the painter's state only to turn it. drawText clips to the
  // area itself unless told not to.
  void operator()(const TOpTexto& t) const {
    p_.setFont(Fonte(t.Fonte));
    p_.setPen(CorQt(t.Fonte.Cor));
    QRectF area = Rect(t.Area);
    const int opcoes = Alinhamento(t) | (t.Recortar ? 0 : Qt::TextDontClip);
    if (!t.Girado) {
      p_.drawText(area, opcoes, Qs(t.Texto));
      return;
    }
    // The translate and the -90° turn put the box's bottom-left at the new origin. The box's width
    // and height then swap: a box 30 wide and 200 high becomes 200 wide and 30 high.
    p_.save();
    // Reads upwards: the text's baseline runs up the box's left side.
    p_.translate(area.left(), area.bottom());
    p_.rotate(-90);
    area = QRectF(0, 0, t.Area.Altura, t.Area.Largura);
    p_.drawText(area, opcoes, Qs(t.Texto));
    p_.restore();
  }

  void operator()(const TOpQuadro& q) const {
    const QRectF area = Rect(q.Area);
    // The fill comes first so the borders draw over it.
    if (q.Preenchimento) p_.fillRect(area, CorQt(*q.Preenchimento));
    const TBordas& b = q.Bordas;
    if (!(b.Superior || b.Inferior || b.Esquerda || b.Direita)) return;
    p_.save();
    // Square caps extend half the pen width past each end, so two meeting borders fill their
    // shared corner.
    QPen caneta(CorQt(q.Cor), q.Espessura, Qt::SolidLine, Qt::SquareCap);
    p_.setPen(caneta);
    if (b.Superior) p_.drawLine(area.topLeft(), area.topRight());
    if (b.Inferior) p_.drawLine(area.bottomLeft(), area.bottomRight());
    if (b.Esquerda) p_.drawLine(area.topLeft(), area.bottomLeft());
    if (b.Direita) p_.drawLine(area.topRight(), area.bottomRight());
    p_.restore();
  }

  void operator()(const TOpLinha& l) const {
    p_.save();
    // Flat caps end the line exactly at its two points.
    p_.setPen(QPen(CorQt(l.Cor), l.Espessura, l.Pontilhada ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap));
    p_.drawLine(QPointF(l.X1, l.Y1), QPointF(l.X2, l.Y2));
    p_.restore();
  }

  void operator()(const TOpImagem& i) const {
    const QImage& imagem = *i.Imagem;
    const QRectF area = Rect(i.Area);
    QRectF destino = area;
    // Esticar fills the area. ManterAspecto fits the image inside it: 400 × 200 into 100 × 100
    // becomes 100 × 50, centred 25 from top and bottom. Any other mode keeps the pixel size as
    // units, centred and cropped by the clip.
    if (i.Modo != TModoImagem::Esticar) {
      QSizeF tamanho(imagem.width(), imagem.height());
      if (i.Modo == TModoImagem::ManterAspecto) tamanho.scale(area.size(), Qt::KeepAspectRatio);
      destino = QRectF(QPointF(0, 0), tamanho);
      destino.moveCenter(area.center());
    }
    p_.save();
    p_.setClipRect(area, Qt::IntersectClip);
    p_.setRenderHint(QPainter::SmoothPixmapTransform);
    p_.drawImage(destino, imagem);
    p_.restore();
  }

  // Every module a whole number of device pixels, so no bar comes out a pixel
  // wider or narrower than its neighbours and a scanner reads the ratios.
  void operator()(const TOpBarras& b) const {
    // At 300 dpi, a module of 1.5 units is 4.6875 pixels and is floored to 4. The 1e-6 keeps a
    // product just under a whole number from losing a pixel, and the minimum of 1 keeps thin
    // modules visible at low dpi.
    const double escala = dpi_ / kUnidadesPorPolegada;
    // The origin is mapped through the current transform before the reset, so the bars start where
    // the page scale would put them. They are then drawn in exact pixels with antialiasing off.
    const QTransform t = p_.worldTransform();
    const QPointF origem = t.map(QPointF(b.Area.X, b.Area.Y));
    const int modulo = std::max(1, static_cast<int>(std::floor(b.Modulo * escala + 1e-6)));
    const int altura = static_cast<int>(std::lround(b.Area.Altura * escala));
    int x = static_cast<int>(std::lround(origem.x()));
    const int y = static_cast<int>(std::lround(origem.y()));
    p_.save();
    p_.resetTransform();
    p_.setRenderHint(QPainter::Antialiasing, false);
    bool barra = true;
    // Widths alternate bar and space, starting with a bar. The drawn width is the sum times modulo
    // and may differ from the area's width.
    for (const int n : b.Larguras) {
      if (barra) p_.fillRect(QRect(x, y, n * modulo, altura), CorQt(b.Cor));
      x += n * modulo;
      barra = !barra;
    }
    p_.restore();
  }

 private:
  // A page draws a few hundred texts in a handful of fonts: each is made once.
  const QFont& Fonte(const TFonte& f) const {
    // std::map keeps its nodes in place, so the returned reference survives later insertions. The
    // map is mutable because std::visit is given a const painter.
    const TChaveFonte chave = ChaveDaFonte(f);
    auto achada = fontes_.find(chave);
    if (achada == fontes_.end()) achada = fontes_.emplace(chave, FonteQt(f, dpi_)).first;
    return achada->second;
  }

  QPainter& p_;
  double dpi_;
  mutable std::map<TChaveFonte, QFont> fontes_;
};

}  // namespace

// The painter's state is saved and restored, so the caller's transform and hints are untouched.
void RenderizarPagina(QPainter& painter, const TPaginaPronta& pagina, double dpi) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double escala = dpi / kUnidadesPorPolegada;
  painter.scale(escala, escala);
  const TPintor pintor(painter, dpi);
  for (const TOperacao& op : pagina.Fundo) std::visit(pintor, op);
  for (const TOperacao& op : pagina.Operacoes) std::visit(pintor, op);
  painter.restore();
}

void ExportarPNG(const TDocumento& documento, std::size_t indice, double dpi, const std::string& caminho) {
  // The index is 0-based, and the message names the page 1-based.
  if (indice >= documento.Paginas.size())
    throw Exception("Página " + std::to_string(indice + 1) + " não existe no relatório");
  const TPaginaPronta& pagina = documento.Paginas[indice];
  const double escala = dpi / kUnidadesPorPolegada;
  // The size is rounded up. For example, an A4 page at 300 dpi gives 2481.25 → 2482 by 3509.375 →
  // 3510 pixels.
  QImage imagem(static_cast<int>(std::ceil(pagina.Largura * escala)),
                static_cast<int>(std::ceil(pagina.Altura * escala)), QImage::Format_RGB32);
  // For example, 300 dpi / 0.0254 is about 11811 dots per meter, so viewers read the image's
  // resolution.
  const int pontosPorMetro = static_cast<int>(std::lround(dpi / 0.0254));
  imagem.setDotsPerMeterX(pontosPorMetro);
  imagem.setDotsPerMeterY(pontosPorMetro);
  // Page operations paint no page background, so the image starts white.
  imagem.fill(Qt::white);
  {
    // The painter is scoped so its painting ends before the image is saved.
    QPainter painter(&imagem);
    RenderizarPagina(painter, pagina, dpi);
  }
  if (!imagem.save(Qs(caminho), "PNG")) throw Exception("Não foi possível gravar o arquivo " + caminho);
}

}  // namespace relatorio

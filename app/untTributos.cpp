/*
 * Draws two fixed help pictures by hand from the constant tables at the top of the file. Each
 * dialog is frameless and fixed in size, and its paintEvent scales the painter from the picture's
 * own coordinates to the window's size before painting. With no title bar, the dialogs are closed
 * from the keyboard through QDialog's usual Esc handling.
 */
#include "untTributos.h"

#include <QPainter>
#include <array>

namespace {

// TfrmTributos draws one line per entry, starting at 8 and 19 units apart. The eleventh line spans
// 198 to 216, which stays inside the height of 225.
constexpr std::array<const char*, 11> kSituacoes = {
    "000 - Nacional tributada integralmente.",
    "010 - Nacional tributada e com cobranca do ICMS por ST.",
    "020 - Nacional com reducao de base de calculo.",
    "030 - Nacional isenta ou nao tributada e com cobranca do ICMS por ST.",
    "040 - Nacional isenta.",
    "041 - Nacional não tributada.",
    "050 - Nacional com suspensao.",
    "051 - Nacional com diferimento.",
    "060 - Nacional ICMS cobrado anteriormente por ST.",
    "070 - Nacional com reducao de base de calculo e cobranca do ICMS por ST.",
    "090 - Nacional outras."};

using TLinhaTabela = std::array<const char*, 6>;
// Row 0 is the header and is drawn shaded. Every row has six cells, matched by position to the six
// widths in TfrmTributosSN::paintEvent.
constexpr std::array<TLinhaTabela, 6> kTabelaSN = {{
    {"CST", "CSOSN", "CFOP entrada\ndentro est.", "CFOP entrada\nfora est.", "CFOP saída (venda)\ndentro est.",
     "CFOP saída (venda)\nfora est."},
    {"000", "0101", "1102", "2102", "5102", "6102"},
    {"010", "0201", "1403", "2403", "5405", "6404"},
    {"040", "0103", "1102", "2102", "5102", "6102"},
    {"041", "0400", "1102", "2102", "5102", "6102"},
    {"060", "0500", "1403", "2403", "5404", "6404"},
}};

void Preparar(QDialog* janela, const char* nome, int largura, int altura) {
  janela->setObjectName(nome);
  janela->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  janela->setFixedSize(largura, altura);
}

// The picture's own size; the painter stretches it over the window.
void Escalar(QPainter& p, const QWidget* janela, double largura, double altura) {
  // The window is fixed at the picture's size, so both factors are 1.0. For example, 386 / 386 = 1
  // and 225 / 225 = 1.
  p.scale(janela->width() / largura, janela->height() / altura);
}

}  // namespace

TfrmTributos::TfrmTributos(QWidget* parent) : QDialog(parent) { Preparar(this, "frmTributos", 386, 225); }

void TfrmTributos::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Escalar(p, this, 386, 225);
  p.fillRect(QRectF(0, 0, 386, 225), QColor(255, 255, 204));
  p.setPen(Qt::black);
  // The half-unit offset places the one-pixel border on whole pixels just inside the 386x225 area.
  p.drawRect(QRectF(0.5, 0.5, 385, 224));
  QFont fonte = p.font();
  fonte.setPixelSize(11);
  p.setFont(fonte);
  double y = 8;
  for (const char* linha : kSituacoes) {
    p.drawText(QRectF(8, y, 370, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(linha));
    y += 19;
  }
}

TfrmTributosSN::TfrmTributosSN(QWidget* parent) : QDialog(parent) { Preparar(this, "frmTributosSN", 581, 329); }

void TfrmTributosSN::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Escalar(p, this, 581, 329);
  p.fillRect(QRectF(0, 0, 581, 329), Qt::white);
  QFont fonte = p.font();
  fonte.setPixelSize(12);
  fonte.setBold(true);
  p.setFont(fonte);
  p.drawText(QRectF(0, 6, 581, 20), Qt::AlignCenter, QStringLiteral("CST x CSOSN"));
  fonte.setPixelSize(11);
  // The widths sum to 569. Starting at x = 6, the table ends at 575, which leaves 6 units of
  // margin on the 581-wide picture.
  const double larguras[6] = {45, 55, 117, 117, 117, 118};
  double y = 32;
  for (std::size_t l = 0; l < kTabelaSN.size(); ++l) {
    // The header's longer texts take a smaller letter to fit their cells.
    fonte.setBold(l == 0);
    fonte.setPixelSize(l == 0 ? 10 : 11);
    p.setFont(fonte);
    double x = 6;
    // The header is 36 units tall for its two-line labels, and the data rows are 24. The table
    // therefore spans 32 to 32 + 36 + 5*24 = 188.
    const double altura = l == 0 ? 36 : 24;
    for (std::size_t c = 0; c < 6; ++c) {
      const QRectF celula(x, y, larguras[c], altura);
      // The grey fill goes first so that the cell border drawn next stays visible on top of it.
      if (l == 0) p.fillRect(celula, QColor(220, 220, 220));
      p.drawRect(celula);
      p.drawText(celula, Qt::AlignCenter, QString::fromUtf8(kTabelaSN[l][c]));
      x += larguras[c];
    }
    y += altura;
  }
  // After the table y is 204. The note bodies start 22 units lower, at 226, and their 60-unit
  // boxes end at 286, which is under 329.
  y += 16;
  fonte.setBold(true);
  p.setFont(fonte);
  p.drawText(QRectF(6, y, 280, 20), Qt::AlignLeft, QStringLiteral("DEVOLUÇÃO"));
  p.drawText(QRectF(300, y, 275, 20), Qt::AlignLeft, QStringLiteral("PERDA DE PRODUTOS"));
  fonte.setBold(false);
  p.setFont(fonte);
  p.drawText(QRectF(6, y + 22, 280, 60), Qt::AlignLeft | Qt::TextWordWrap,
             QStringLiteral("CSOSN conforme produto\nCFOP 5202 dentro do estado\nCFOP 6202 fora do estado"));
  p.drawText(QRectF(300, y + 22, 275, 60), Qt::AlignLeft | Qt::TextWordWrap, QStringLiteral("CSOSN 0900\nCFOP 5927"));
}

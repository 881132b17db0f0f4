/*
 * Fills the whole widget with a left-to-right gradient between the two colours given at
 * construction. It draws the text in white, left-aligned and vertically centred, 10 pixels in from
 * each side. SetTexto stores the text and schedules a repaint.
 */
#include "BandaGradiente.h"

#include <QLinearGradient>
#include <QPainter>

#include "FontesCaixa.h"

TBandaGradiente::TBandaGradiente(const QColor& inicio, const QColor& fim, QWidget* parent)
    : QWidget(parent), inicio_(inicio), fim_(fim) {
  setFont(FonteCaixa(13, true));
}

void TBandaGradiente::SetTexto(const QString& texto) {
  texto_ = texto;
  update();
}

void TBandaGradiente::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient gradiente(0, 0, width(), 0);
  gradiente.setColorAt(0, inicio_);
  gradiente.setColorAt(1, fim_);
  p.fillRect(rect(), gradiente);
  p.setPen(Qt::white);
  p.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, texto_);
}

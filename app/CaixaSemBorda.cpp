/*
 * Implements the borderless dialog: any reject, Escape included, ends it with the stored result,
 * and a left press hands the window move to the platform.
 */
#include "CaixaSemBorda.h"

#include <QMouseEvent>
#include <QWindow>

TCaixaSemBorda::TCaixaSemBorda(int resultadoEscape, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), resultadoEscape_(resultadoEscape) {}

void TCaixaSemBorda::reject() { done(resultadoEscape_); }

void TCaixaSemBorda::mousePressEvent(QMouseEvent* event) {
  // Without a native window handle, the press falls through to QDialog's own handling.
  if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
    windowHandle()->startSystemMove();
    event->accept();
    return;
  }
  QDialog::mousePressEvent(event);
}

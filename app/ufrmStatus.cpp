/*
 * Builds the status box shared through the global frmStatus. It is a fixed 360×80 frameless tool
 * window with a bold title strip over a status label that takes the rest of the height. Each time
 * it is shown, it is placed at the centre of the visible main window or, failing that, the primary
 * screen.
 */
#include "ufrmStatus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

std::unique_ptr<TfrmStatus> frmStatus;

TfrmStatus::TfrmStatus(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName("frmStatus");
  setFixedSize(360, 80);
  lbTitulo = new QLabel(QStringLiteral("Status do serviço de NFe"), this);
  lbTitulo->setObjectName("lbTitulo");
  lbTitulo->setAlignment(Qt::AlignCenter);
  lbTitulo->setStyleSheet(QStringLiteral("background-color: silver; font-weight: bold;"));
  lblStatus = new QLabel(this);
  lblStatus->setObjectName("lblStatus");
  lblStatus->setAlignment(Qt::AlignCenter);
  lblStatus->setStyleSheet(QStringLiteral("background-color: grey;"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(lbTitulo);
  layout->addWidget(lblStatus, 1);
}

void TfrmStatus::showEvent(QShowEvent* event) {
  QRect area;
  // The last visible QMainWindow in the top-level list wins; with none, area stays an invalid
  // QRect and the primary screen's geometry is used instead.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) != nullptr && w->isVisible()) area = w->geometry();
  if (!area.isValid())
    if (const QScreen* tela = QGuiApplication::primaryScreen()) area = tela->geometry();
  move(area.center() - rect().center());
  QWidget::showEvent(event);
}

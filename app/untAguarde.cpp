/*
 * Builds the wait band shared through frmAguarde. It is a 592×31 frameless, always-on-top tool
 * window holding one gradient band that reads "Aguarde...", centred on the primary screen whenever
 * it is shown.
 */
#include "untAguarde.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "FontesCaixa.h"

std::unique_ptr<TfrmAguarde> frmAguarde;

TfrmAguarde::TfrmAguarde(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmAguarde");
  setFixedSize(592, 31);
  setStyleSheet(QStringLiteral("background-color: silver;"));
  GradientGauge2 = new TBandaGradiente(Qt::blue, Qt::black, this);
  GradientGauge2->setObjectName("GradientGauge2");
  GradientGauge2->setFont(FonteCaixa(21, true));
  GradientGauge2->SetTexto(QStringLiteral("Aguarde..."));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(GradientGauge2);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(2500);
  // A timeout would close the window; closeEvent sets the interval back to 2500 ms on every close.
  connect(Timer1, &QTimer::timeout, this, &QWidget::close);
}

void TfrmAguarde::showEvent(QShowEvent* event) {
  // With no primary screen the window keeps its last position.
  if (const QScreen* tela = QGuiApplication::primaryScreen()) move(tela->geometry().center() - rect().center());
  QWidget::showEvent(event);
}

void TfrmAguarde::keyPressEvent(QKeyEvent*) { close(); }

void TfrmAguarde::closeEvent(QCloseEvent* event) {
  Timer1->setInterval(2500);
  QWidget::closeEvent(event);
}

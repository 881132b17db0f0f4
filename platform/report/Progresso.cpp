/*
 * Shows a small progress window for long print or file jobs. The window stays hidden until the
 * first step is reported. Every step method goes through Etapa, which does nothing when no window
 * was made or Fechar has closed it. Impl owns the window, and the label and bar are its children,
 * so Qt deletes them with it.
 */
#include "Progresso.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "Qt_p.h"

namespace relatorio {

struct TProgresso::Impl {
  std::unique_ptr<QDialog> janela;
  QLabel* etapa = nullptr;
  QProgressBar* barra = nullptr;
};

TProgresso::TProgresso(bool mostrar, const std::string& titulo) : impl_(std::make_unique<Impl>()) {
  // Without a widget application there is no screen to show it on.
  if (!mostrar || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  // With CustomizeWindowHint and only the title hint, the window has a title bar but no close or
  // minimise buttons.
  auto janela = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  janela->setObjectName("Progresso");
  // The job's own window keeps the keyboard.
  janela->setAttribute(Qt::WA_ShowWithoutActivating);
  janela->setWindowTitle(Qs(titulo.empty() ? std::string("Progresso") : titulo));
  // The raw label and bar pointers stay valid only while janela lives, since the window deletes
  // its children.
  auto* layout = new QVBoxLayout(janela.get());
  impl_->etapa = new QLabel(janela.get());
  impl_->etapa->setObjectName("lbEtapa");
  impl_->etapa->setMinimumWidth(260);
  impl_->barra = new QProgressBar(janela.get());
  impl_->barra->setObjectName("pbProgresso");
  layout->addWidget(impl_->etapa);
  layout->addWidget(impl_->barra);
  impl_->janela = std::move(janela);
}

TProgresso::~TProgresso() = default;

void TProgresso::Fechar() { impl_->janela.reset(); }

void TProgresso::Etapa(const std::string& texto, int atual, int total) {
  if (!impl_->janela) return;
  impl_->etapa->setText(Qs(texto));
  // Without a total the bar only shows that work goes on.
  impl_->barra->setRange(0, total > 0 ? total : 0);
  if (total > 0) impl_->barra->setValue(atual);
  if (!impl_->janela->isVisible()) impl_->janela->show();
  // repaint draws at once rather than waiting for the event loop, which the running job keeps
  // busy.
  impl_->janela->repaint();
}

// Preparing has no known total, so the bar shows only that work continues.
void TProgresso::Preparando(int pagina) { Etapa("Preparando página " + std::to_string(pagina), pagina, 0); }

void TProgresso::Imprimindo(int pagina, int total) {
  Etapa("Imprimindo página " + std::to_string(pagina) + " de " + std::to_string(total), pagina, total);
}

void TProgresso::Gravando(int pagina, int total) {
  Etapa("Gerando arquivo: página " + std::to_string(pagina) + " de " + std::to_string(total), pagina, total);
}

}  // namespace relatorio

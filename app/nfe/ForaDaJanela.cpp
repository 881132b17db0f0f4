#include "ForaDaJanela.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>
#include <utility>

#include "ZetaNFe.h"

void ExecutarForaDaJanela(const std::function<void()>& trabalho) {
  if (QCoreApplication::instance() == nullptr) {
    trabalho();
    return;
  }
  QEventLoop espera;
  std::exception_ptr erro;
  std::thread trabalhador([&] {
    // Carried across the thread and raised again below.
    try {
      trabalho();
    } catch (...) {
      erro = std::current_exception();
    }
    // Queued: delivered once the loop below runs, even when the work was quicker.
    QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
  });
  espera.exec(QEventLoop::ExcludeUserInputEvents);
  trabalhador.join();
  if (erro) std::rethrow_exception(erro);
}

void ExecutarSemStatus(TZetaNFe& nfe, const std::function<void()>& trabalho) {
  auto aoMudar = std::exchange(nfe.OnStatusChange, nullptr);
  try {
    ExecutarForaDaJanela(trabalho);
  } catch (...) {
    nfe.OnStatusChange = std::move(aoMudar);
    throw;
  }
  nfe.OnStatusChange = std::move(aoMudar);
}

#pragma once
// The test binary runs with one QApplication (offscreen under ctest), made
// before the first test and destroyed after the last (QtAmbiente.cpp); this
// gives a way to act on a modal box once it is up without blocking the test.

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs `acao` on the modal box as soon as one is shown.
inline void AoAbrirCaixa(std::function<void(QWidget*)> acao, int tentativas = 200) {
  QTimer::singleShot(0, [acao = std::move(acao), tentativas]() mutable {
    if (QWidget* caixa = QApplication::activeModalWidget()) {
      acao(caixa);
    } else if (tentativas > 0) {
      AoAbrirCaixa(std::move(acao), tentativas - 1);
    }
  });
}

#pragma once
// The test binary runs with one QApplication (offscreen under ctest), made
// before the first test and destroyed after the last (QtAmbiente.cpp); this
// gives a way to act on a modal box once it is up without blocking the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>
#include <functional>

// Runs `acao` on the modal box as soon as one is shown. The action must end the
// box; one it leaves open (a check inside failed early, say) is reported and
// closed, so the test goes on instead of waiting forever.
inline void AoAbrirCaixa(std::function<void(QWidget*)> acao, int tentativas = 200) {
  QTimer::singleShot(0, [acao = std::move(acao), tentativas]() mutable {
    if (QWidget* caixa = QApplication::activeModalWidget()) {
      const QPointer<QWidget> aberta(caixa);
      acao(caixa);
      if (aberta && aberta->isVisible()) {
        ADD_FAILURE() << "a box was left open";
        if (auto* dialogo = qobject_cast<QDialog*>(aberta.data()))
          dialogo->done(-1);
        else
          aberta->close();
      }
    } else if (tentativas > 0) {
      AoAbrirCaixa(std::move(acao), tentativas - 1);
    }
  });
}

// Makes a running timer tick now, as the end of its interval would: the test
// checks what the tick does without waiting real time for it.
inline void Disparar(QTimer& timer) {
  ASSERT_TRUE(timer.isActive()) << timer.objectName().toStdString();
  QTimerEvent tique(timer.timerId());
  QCoreApplication::sendEvent(&timer, &tique);
}

// Waits, turning the event loop, until `condicao` holds: what a window does on
// its own (a timer, a reading thread) has happened. The bound only ends a hang.
inline bool Esperar(const std::function<bool()>& condicao) {
  for (int i = 0; i < 6000 && !condicao(); ++i) QTest::qWait(10);
  return condicao();
}

// The window a user's keys reach: the one with the focus, once the system has
// given it (a box just shown gets it a moment later).
inline QWindow* JanelaDoTeclado() {
  Esperar([] {
    const QWidget* modal = QApplication::activeModalWidget();
    return QGuiApplication::focusWindow() != nullptr &&
           (modal == nullptr || QGuiApplication::focusWindow() == modal->windowHandle());
  });
  QWindow* janela = QGuiApplication::focusWindow();
  if (janela == nullptr) {
    ADD_FAILURE() << "no window holds the keyboard";
    for (QWindow* visivel : QGuiApplication::topLevelWindows())
      if (visivel->isVisible()) return visivel;
  }
  return janela;
}

// Once a box closes, the window system gives the focus back to the window
// under it; the offscreen platform does not, so a test does it in its place.
inline void DevolverFoco(QWidget& janela) {
  janela.activateWindow();
  Esperar([&] { return QApplication::activeWindow() == &janela; });
}

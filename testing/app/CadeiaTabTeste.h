#pragma once
// The chain of controls Tab (or Enter) walks in a window, driven as a user
// does: a key sent to the window that holds the keyboard, the control that
// holds the focus read after each.

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <string>

#include "BotaoRapido.h"
#include "QtTestApp.h"

// Names joined, to be read in a failure.
inline std::string Nomes(const QStringList& nomes) { return nomes.join(", ").toStdString(); }

// The control that holds the focus, by its name; a radio button is named by
// its group, a combo box's own line edit by its combo box.
inline QString NomeDoFoco() {
  const QWidget* w = QApplication::focusWidget();
  if (const auto* radio = qobject_cast<const QRadioButton*>(w)) {
    if (radio->group() != nullptr && !radio->group()->objectName().isEmpty()) return radio->group()->objectName();
    w = radio->parentWidget();
  }
  while (w != nullptr && w->objectName().isEmpty()) w = w->parentWidget();
  return w != nullptr ? w->objectName() : QStringLiteral("(nenhum)");
}

// The focus put on `inicio`, then `passos` presses of `tecla`: the names of
// the controls that held the focus, `inicio` first.
inline QStringList PercorrerCadeia(QWidget* inicio, int passos, Qt::Key tecla = Qt::Key_Tab) {
  // The page that holds it is shown, as a user sees the field before clicking it.
  for (QWidget* w = inicio; w->parentWidget() != nullptr; w = w->parentWidget())
    if (qobject_cast<QStackedWidget*>(w->parentWidget()) != nullptr)
      if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) abas->setCurrentWidget(w);
  QApplication::processEvents();
  // An edit is clicked into; a box or a list is not clicked, which would tick or open it.
  if (qobject_cast<QLineEdit*>(inicio) != nullptr)
    QTest::mouseClick(inicio, Qt::LeftButton);
  else
    inicio->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  QStringList nomes{NomeDoFoco()};
  for (int i = 0; i < passos; ++i) {
    QTest::keyClick(JanelaDoTeclado(), tecla);
    QApplication::processEvents();
    nomes << NomeDoFoco();
  }
  return nomes;
}

// A button beside a field or named as a speed button ("SpeedButton...",
// "sbtn...", a "btPes..." beside a field) is the flat kind, which Tab and Enter pass by.
inline void ConferirBotoesRapidos(QWidget& janela) {
  static const QRegularExpression rapido(QStringLiteral("^(SpeedButton|sbtn|btPes(?!quisar))"));
  for (QAbstractButton* b : janela.findChildren<QAbstractButton*>()) {
    if (qobject_cast<QCheckBox*>(b) != nullptr || qobject_cast<QRadioButton*>(b) != nullptr) continue;
    const bool aoLado = b->text() == "?" || b->text() == "..." || rapido.match(b->objectName()).hasMatch();
    if (!aoLado) continue;
    SCOPED_TRACE(janela.objectName().toStdString() + "." + b->objectName().toStdString());
    EXPECT_NE(qobject_cast<TBotaoRapido*>(b), nullptr);
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
  }
}

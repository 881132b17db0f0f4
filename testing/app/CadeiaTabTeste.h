#pragma once
// The chain of controls Tab (or Enter, main or keypad) walks in a window,
// driven as a user does: a key sent to the window that holds the keyboard, the
// control that holds the focus read after each; and the buttons a key pressed.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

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

// A key that walks a chain: Tab, Enter, or the keypad's Enter.
struct TTeclaCadeia {
  const char* Nome;
  Qt::Key Tecla;
  Qt::KeyboardModifiers Modificadores;
  bool Enter() const { return Tecla != Qt::Key_Tab; }
};
inline const TTeclaCadeia kTab{"Tab", Qt::Key_Tab, Qt::NoModifier};
inline const TTeclaCadeia kEnter{"Enter", Qt::Key_Return, Qt::NoModifier};
inline const TTeclaCadeia kEnterNumerico{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier};
inline const TTeclaCadeia kTeclasCadeia[] = {kTab, kEnter, kEnterNumerico};
inline const TTeclaCadeia kTeclasEnter[] = {kEnter, kEnterNumerico};

// The page that holds `controle` shown, as a user sees a field before clicking it.
inline void MostrarPagina(QWidget* controle) {
  for (QWidget* w = controle; w->parentWidget() != nullptr; w = w->parentWidget())
    if (qobject_cast<QStackedWidget*>(w->parentWidget()) != nullptr)
      if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) abas->setCurrentWidget(w);
  QApplication::processEvents();
}

// The focus put on `inicio`, then `passos` presses of `tecla`: the names of
// the controls that held the focus, `inicio` first.
inline QStringList PercorrerCadeia(QWidget* inicio, int passos, const TTeclaCadeia& tecla = kTab) {
  MostrarPagina(inicio);
  // An edit is clicked into; a box or a list is not clicked, which would tick or open it.
  if (qobject_cast<QLineEdit*>(inicio) != nullptr)
    QTest::mouseClick(inicio, Qt::LeftButton);
  else
    inicio->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  QStringList nomes{NomeDoFoco()};
  for (int i = 0; i < passos; ++i) {
    QTest::keyClick(JanelaDoTeclado(), tecla.Tecla, tecla.Modificadores);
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

// Every button of a window that gets pressed or clicked, by name, while this lives.
class TBotoesPressionados {
 public:
  explicit TBotoesPressionados(QWidget& janela) {
    for (QAbstractButton* b : janela.findChildren<QAbstractButton*>()) {
      const QString nome = b->objectName().isEmpty() ? b->text() : b->objectName();
      // One press may click too: it is told once.
      const auto anotar = [this, nome] {
        if (ultimo_ != nome) Nomes << nome;
        ultimo_ = nome;
      };
      QObject::connect(b, &QAbstractButton::pressed, &contexto_, anotar);
      QObject::connect(b, &QAbstractButton::clicked, &contexto_, anotar);
      QObject::connect(b, &QAbstractButton::released, &contexto_, [this] { ultimo_.clear(); });
    }
  }
  QStringList Nomes;

 private:
  QObject contexto_;
  QString ultimo_;
};

// Shown in `janela` once the page that holds it is chosen: nothing on the way
// up is hidden but the pages of visible tabs.
inline bool Alcancavel(const QWidget* w, const QWidget& janela) {
  for (; w != nullptr && w != &janela; w = w->parentWidget()) {
    if (!w->isHidden()) continue;
    const auto* pilha = qobject_cast<const QStackedWidget*>(w->parentWidget());
    const auto* abas = pilha != nullptr ? qobject_cast<const QTabWidget*>(pilha->parentWidget()) : nullptr;
    if (abas == nullptr || !abas->isTabVisible(abas->indexOf(w))) return false;
  }
  return w == &janela;
}

// What a typist can put the focus in and type or press Enter on: edits,
// lists, boxes to tick, memos; shown and enabled, in tab order.
inline std::vector<QWidget*> CamposDe(QWidget& janela) {
  std::vector<QWidget*> campos;
  QWidget* w = &janela;
  do {
    w = w->nextInFocusChain();
    if (!w->isEnabled() || (w->focusPolicy() & Qt::ClickFocus) == 0 || !Alcancavel(w, janela)) continue;
    const bool interno = qobject_cast<QComboBox*>(w->parentWidget()) != nullptr ||
                         qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr;
    const bool campo = qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
                       qobject_cast<QAbstractSpinBox*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr ||
                       qobject_cast<QTextEdit*>(w) != nullptr || qobject_cast<QCheckBox*>(w) != nullptr ||
                       qobject_cast<QRadioButton*>(w) != nullptr || qobject_cast<QAbstractItemView*>(w) != nullptr;
    if (campo && !interno) campos.push_back(w);
  } while (w != &janela);
  return campos;
}

// Every window other than `janela` that opens while this lives, by name; each
// is closed as it shows, as if its Escape were pressed.
class TOutrasJanelas : public QObject {
 public:
  explicit TOutrasJanelas(const QWidget& janela) : janela_(janela) { qApp->installEventFilter(this); }
  ~TOutrasJanelas() override { qApp->removeEventFilter(this); }
  QStringList Nomes;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override {
    auto* dialogo = qobject_cast<QDialog*>(alvo);
    if (evento->type() == QEvent::Show && dialogo != nullptr && dialogo->isWindow() && dialogo != &janela_) {
      Nomes << dialogo->objectName();
      QTimer::singleShot(0, dialogo, &QDialog::reject);
    }
    return false;
  }

 private:
  const QWidget& janela_;
};

// Enter and the keypad's Enter pressed once in every field of `janela`, page
// by page, each field clicked into first: what each press pressed, as
// "field by key: button", and the windows it opened, as "field by key: opened window".
inline QStringList EnterEmCadaCampo(QWidget& janela) {
  QStringList efeitos;
  for (QWidget* campo : CamposDe(janela)) {
    for (const TTeclaCadeia& tecla : kTeclasEnter) {
      // An earlier Enter may have closed the field (an item confirmed, a mode left).
      if (!campo->isEnabled() || !Alcancavel(campo, janela)) continue;
      MostrarPagina(campo);
      campo->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
      const QString onde = campo->objectName() + " by " + QString::fromLatin1(tecla.Nome) + ": ";
      TBotoesPressionados botoes(janela);
      TOutrasJanelas janelas(janela);
      QTest::keyClick(JanelaDoTeclado(), tecla.Tecla, tecla.Modificadores);
      QApplication::processEvents();
      for (const QString& b : botoes.Nomes) efeitos << onde + b;
      for (const QString& j : janelas.Nomes) efeitos << onde + "opened " + j;
    }
  }
  return efeitos;
}

// The push buttons of `janela` (not of the windows it owns) that are its
// default or become it by taking the focus.
inline QStringList BotoesPadrao(QWidget& janela) {
  QStringList nomes;
  for (const QPushButton* b : janela.findChildren<QPushButton*>())
    if (b->window() == &janela && (b->isDefault() || b->autoDefault())) nomes << b->objectName();
  return nomes;
}

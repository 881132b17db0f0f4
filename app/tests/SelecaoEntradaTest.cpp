// A field entered without a click shows its whole text selected, so what is
// typed replaces it, whatever kind of field it is and however it was entered;
// a click keeps the cursor where it put it. Keys are typed at once after the
// move (before any pending event runs) and again after the events have run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "ControleEdicao.h"
#include "DialogosRoteiro.h"
#include "LimiteTexto.h"
#include "QtTestApp.h"
#include "SelecaoEntrada.h"

namespace {

// The six ways the field under test receives the focus; Entrar gives each its meaning, and Caixa
// is the focus coming back after a modal box of the program closes.
enum class TEntrada { Tab, Backtab, Enter, Programa, Aba, Caixa };

// NomeCaso turns every character that is not a letter or digit into '_', so "page tab" becomes
// "page_tab" in the test name; the final empty string is reached only for a value outside the
// enum.
const char* NomeEntrada(TEntrada e) {
  switch (e) {
    case TEntrada::Tab:
      return "Tab";
    case TEntrada::Backtab:
      return "Backtab";
    case TEntrada::Enter:
      return "Enter";
    case TEntrada::Programa:
      return "setFocus";
    case TEntrada::Aba:
      return "page tab";
    case TEntrada::Caixa:
      return "after a box";
  }
  return "";
}

// A kind of field: how it is made with its old value, and what it shows.
struct TTipoCampo {
  // Besides naming the cases, the click test picks its two kinds by comparing this exact string,
  // so a rename silently drops that kind there.
  const char* nome;
  std::function<QWidget*(QWidget*)> criar;
  // Each old value differs from what is typed, so a missing selection shows as mixed text: the
  // plain edit has its cursor at 0, and "NOVO" typed without a selection would give "NOVOANTIGO".
  const char* digitado;
  QString esperado;
  std::function<QString(QWidget*)> ler;
};

// Tries QLineEdit, then QComboBox, then QAbstractSpinBox, in that order; any other widget gives an
// empty string.
QString TextoDe(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
  return {};
}

std::vector<TTipoCampo> Tipos() {
  return {
      {"plain edit",
       [](QWidget* p) {
         auto* e = new QLineEdit(QStringLiteral("ANTIGO"), p);
         e->setCursorPosition(0);
         return e;
       },
       "NOVO", "NOVO", TextoDe},
      {"masked edit",
       [](QWidget* p) {
         auto* e = new QLineEdit(p);
         // Typing "01022027" gives "01/02/2027" because the mask's separators are skipped while
         // typing.
         e->setInputMask(QStringLiteral("99/99/9999;_"));
         e->setText(QStringLiteral("05032026"));
         return e;
       },
       "01022027", "01/02/2027", TextoDe},
      {"edit full to its limit",
       [](QWidget* p) {
         auto* e = new QLineEdit(QStringLiteral("000"), p);
         // The old text is already three characters long, so only a selected text lets "020" go
         // in; the click test shows a key past the limit being refused with a box.
         LimitarSemCortar(*e, 3);
         return e;
       },
       "020", "020", TextoDe},
      {"editable list of codes",
       [](QWidget* p) {
         auto* c = new QComboBox(p);
         c->setEditable(true);
         // The first item added, "000", becomes the current text and so the old value.
         c->addItems({QStringLiteral("000"), QStringLiteral("020"), QStringLiteral("060")});
         LimitarSemCortar(*c->lineEdit(), 3);
         return c;
       },
       "020", "020", TextoDe},
      {"spin box",
       [](QWidget* p) {
         auto* s = new QSpinBox(p);
         s->setRange(0, 999);
         s->setValue(12);
         return s;
       },
       "7", "7", TextoDe},
      {"decimal spin box",
       [](QWidget* p) {
         auto* s = new QDoubleSpinBox(p);
         s->setRange(0, 999);
         s->setValue(4.5);
         return s;
       },
       "3", "3", [](QWidget* w) { return QString::number(static_cast<QDoubleSpinBox*>(w)->value()); }},
      {"date edit",
       [](QWidget* p) {
         auto* d = new QDateEdit(QDate(2026, 3, 5), p);
         d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
         return d;
       },
       "01022027", "01/02/2027", TextoDe},
  };
}

// Before, the field on the first page, after; another field on the second page.
struct TJanela {
  QWidget janela;
  QLineEdit* antes;
  QTabWidget* abas;
  QWidget* campo;
  QLineEdit* outro;
  QLineEdit* depois;

  explicit TJanela(const TTipoCampo& tipo) {
    auto* l = new QVBoxLayout(&janela);
    antes = new QLineEdit(&janela);
    abas = new QTabWidget(&janela);
    // Without focus, the tab bar stays out of the Tab chain, and a click on a page tab does not
    // keep the focus on the bar itself.
    abas->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto* pagina0 = new QWidget;
    campo = tipo.criar(pagina0);
    (new QVBoxLayout(pagina0))->addWidget(campo);
    auto* pagina1 = new QWidget;
    outro = new QLineEdit(pagina1);
    (new QVBoxLayout(pagina1))->addWidget(outro);
    abas->addTab(pagina0, QStringLiteral("Um"));
    abas->addTab(pagina1, QStringLiteral("Dois"));
    depois = new QLineEdit(&janela);
    l->addWidget(antes);
    l->addWidget(abas);
    l->addWidget(depois);
    TControleEdicao::Instalar(&janela);
    janela.show();
    janela.activateWindow();
    // Keys and focus go only to the active window; the wait failing is only recorded, and the
    // focus ASSERT in the test then stops the case.
    EXPECT_TRUE(Esperar([&] { return QApplication::activeWindow() == &janela; }));
  }

  // Each case first puts the focus somewhere other than campo, so campo is newly entered; no key
  // is typed into campo here.
  void Entrar(TEntrada entrada) {
    switch (entrada) {
      case TEntrada::Tab:
        antes->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(antes, Qt::Key_Tab);
        break;
      case TEntrada::Backtab:
        depois->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(depois, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
      case TEntrada::Enter:
        antes->setFocus(Qt::MouseFocusReason);
        // The test then requires campo to hold the focus, so Return in antes has to move to the
        // next field as Tab does.
        QTest::keyClick(antes, Qt::Key_Return);
        break;
      case TEntrada::Programa:
        antes->setFocus(Qt::MouseFocusReason);
        // No key and no click: setFocus() with its default reason.
        campo->setFocus();
        break;
      case TEntrada::Aba: {
        // Page 1 is shown and its field focused first, so clicking the centre of tab 0 must bring
        // page 0 back and put the focus into campo.
        abas->setCurrentIndex(1);
        outro->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, Qt::NoModifier, abas->tabBar()->tabRect(0).center());
        break;
      }
      case TEntrada::Caixa: {
        // A box of the program's own takes the focus and gives it back.
        campo->setFocus(Qt::MouseFocusReason);
        QDialog caixa(&janela);
        auto* ok = new QLineEdit(&caixa);
        (new QVBoxLayout(&caixa))->addWidget(ok);
        // Runs while exec() is running: it waits until the box's own field has the focus, then
        // accepts, which ends exec().
        AoAbrirCaixa([&](QWidget* aberta) {
          Esperar([&] { return QApplication::focusWidget() == ok; });
          static_cast<QDialog*>(aberta)->accept();
        });
        caixa.exec();
        // campo was entered with a mouse reason before the box, yet the test expects its text
        // replaced, so regaining the focus after a box counts as an entry without a click.
        DevolverFoco(janela);
        break;
      }
    }
  }
};

struct TCasoEntrada {
  TTipoCampo tipo;
  TEntrada entrada;
  // False types the keys right after Entrar, with its events still pending; true runs
  // processEvents() first.
  bool esperarEventos;
};

class SelecaoAoEntrar : public ::testing::TestWithParam<TCasoEntrada> {
 protected:
  // Records every box the program shows while the test runs; the test expects none.
  TRoteiroDialogos caixas;
};

TEST_P(SelecaoAoEntrar, WhatIsTypedReplacesTheOldValue) {
  const TCasoEntrada& caso = GetParam();
  TJanela j(caso.tipo);
  j.Entrar(caso.entrada);
  if (caso.esperarEventos) QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), j.campo);
  QTest::keyClicks(j.campo, caso.tipo.digitado);
  EXPECT_EQ(caso.tipo.ler(j.campo), caso.tipo.esperado);
  // Nothing was refused on the way.
  EXPECT_TRUE(caixas->Chamadas.empty()) << caixas->Chamadas.front().Mensagem.Linha1;
}

// Seven kinds × six entries × two timings give 84 cases.
std::vector<TCasoEntrada> Casos() {
  std::vector<TCasoEntrada> casos;
  for (const TTipoCampo& tipo : Tipos())
    for (TEntrada e : {TEntrada::Tab, TEntrada::Backtab, TEntrada::Enter, TEntrada::Programa, TEntrada::Aba,
                       TEntrada::Caixa})
      for (bool esperar : {false, true}) casos.push_back({tipo, e, esperar});
  return casos;
}

// Example: "masked edit", Tab, with events run first, gives "masked_edit_Tab_later".
std::string NomeCaso(const ::testing::TestParamInfo<TCasoEntrada>& info) {
  std::string nome = std::string(info.param.tipo.nome) + "_" + NomeEntrada(info.param.entrada) +
                     (info.param.esperarEventos ? "_later" : "_at_once");
  for (char& c : nome)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return nome;
}

INSTANTIATE_TEST_SUITE_P(Campos, SelecaoAoEntrar, ::testing::ValuesIn(Casos()), NomeCaso);

// A click puts the cursor where it lands, and a key typed goes in there; a
// field left for another program and found again keeps its cursor too.
TEST(SelecaoAoClicar, TheClickKeepsTheCursorAndTypingGoesInThere) {
  TRoteiroDialogos caixas;
  for (const TTipoCampo& tipo : Tipos()) {
    if (std::string(tipo.nome) != "plain edit" && std::string(tipo.nome) != "editable list of codes") continue;
    SCOPED_TRACE(tipo.nome);
    TJanela j(tipo);
    j.antes->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QWidget* alvo = j.campo;
    // The click goes to the combo box's inner line edit, while the focus is checked on the combo
    // box itself.
    if (auto* c = qobject_cast<QComboBox*>(j.campo)) alvo = c->lineEdit();
    const QString antes = TextoDe(j.campo);
    // Past the text's end: the cursor goes after the last character.
    QTest::mouseClick(alvo, Qt::LeftButton, Qt::NoModifier, QPoint(alvo->width() - 4, alvo->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), j.campo);
    QApplication::processEvents();
    QTest::keyClicks(j.campo, "9");
    if (std::string(tipo.nome) == "plain edit") {
      // For "ANTIGO" the result is "ANTIGO9": the click left the cursor at the end with nothing
      // selected.
      EXPECT_EQ(TextoDe(j.campo), antes + "9");
      EXPECT_TRUE(caixas->Chamadas.empty());
      // Activating another window and then calling DevolverFoco must leave the cursor after the
      // "9", giving "ANTIGO98" rather than a replaced text.
      QWidget outra;
      outra.show();
      outra.activateWindow();
      ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == &outra; }));
      DevolverFoco(j.janela);
      ASSERT_EQ(QApplication::focusWidget(), j.campo);
      QTest::keyClicks(j.campo, "8");
      EXPECT_EQ(TextoDe(j.campo), antes + "98");
    } else {
      // The code is complete: the key is refused and the user told so.
      EXPECT_EQ(TextoDe(j.campo), antes);
      ASSERT_EQ(caixas->Chamadas.size(), 1u);
      EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2, "O que foi digitado a mais não foi guardado.");
    }
  }
}

}  // namespace

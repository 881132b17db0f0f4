/*
 * Tests several small windows: the wait band, the NFe error window, the status box and the About
 * box. The error window is checked for closing on Escape, on its button and on either Enter, and
 * for ignoring typed keys while showing what was typed. The About box reads this terminal's shop
 * lines from TBOPCOES. Modal windows are driven by the AoAbrirCaixa hook, which acts on the box
 * once exec shows it and closes it, so that exec returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <vector>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "CadeiaTabTeste.h"
#include "CaixaMensagem.h"
#include "QtTestApp.h"
#include "ufrmStatus.h"
#include "untAguarde.h"
#include "untDados.h"
#include "untNFeErro.h"
#include "untSobre.h"

namespace {

TEST(Janelas, WaitWindowIsABorderlessBandOnTopThatAnyKeyCloses) {
  TfrmAguarde aguarde;
  // The band is 592 by 31, frameless and stays on top, and its timer is not running on creation.
  EXPECT_EQ(aguarde.size(), QSize(592, 31));
  EXPECT_TRUE(aguarde.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(aguarde.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(aguarde.GradientGauge2->Texto(), "Aguarde...");
  EXPECT_FALSE(aguarde.Timer1->isActive());

  // A caller's use: its text, shown without blocking, then the old text back.
  const QString anterior = aguarde.GradientGauge2->Texto();
  aguarde.GradientGauge2->SetTexto("Enviando a NFE! Aguarde...");
  aguarde.show();
  EXPECT_TRUE(aguarde.isVisible());
  // show() is not modal, so the caller keeps running while the band is up.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Any key, here "A", hides the band.
  QTest::keyClick(&aguarde, Qt::Key_A);
  EXPECT_FALSE(aguarde.isVisible());
  // The caller's own close then changes nothing.
  aguarde.close();
  aguarde.GradientGauge2->SetTexto(anterior);
  EXPECT_EQ(aguarde.GradientGauge2->Texto(), "Aguarde...");
  // The timer interval is 2500, but neither showing nor closing starts it.
  EXPECT_EQ(aguarde.Timer1->interval(), 2500);
  EXPECT_FALSE(aguarde.Timer1->isActive());
}

TEST(Janelas, ErrorWindowShowsCodeReasonAndLogAndClosesOnEscape) {
  // Each close path runs on a freshly built window.
  for (const bool porEscape : {false, true}) {
    TfrmNFeErro erro;
    EXPECT_EQ(erro.windowTitle(), "Fiscora - Erro na emissão da nota");
    EXPECT_EQ(erro.size(), QSize(627, 319));
    EXPECT_EQ(erro.lbTitulo->text(), "NFe - Não autorizada");
    EXPECT_TRUE(erro.memoLog->isReadOnly());
    EXPECT_EQ(erro.btFechar->text(), "&Fechar [ESC]");
    EXPECT_EQ(erro.btFechar->toolTip(), "Fechar janela - ESC");
    erro.lbErro->setText("Erro: 539");
    erro.lbMensagem->setText("Duplicidade de NF-e");
    erro.memoLog->appendPlainText("linha 1");
    erro.memoLog->appendPlainText("linha 2");
    EXPECT_EQ(erro.memoLog->toPlainText(), "linha 1\nlinha 2");
    // The hook must close the window, or exec would never return.
    AoAbrirCaixa([porEscape](QWidget* caixa) {
      auto* janela = qobject_cast<TfrmNFeErro*>(caixa);
      ASSERT_NE(janela, nullptr);
      if (porEscape)
        QTest::keyClick(janela, Qt::Key_Escape);
      else
        janela->btFechar->click();
    });
    erro.exec();
    EXPECT_FALSE(erro.isVisible());
  }
}

// Enter and the keypad's Enter close the error window, as "Fechar" does.
TEST(Janelas, ErrorWindowClosesOnEitherEnter) {
  // kTeclasEnter holds both Enter keys, each with its own modifiers.
  for (const TTeclaCadeia& tecla : kTeclasEnter) {
    SCOPED_TRACE(tecla.Nome);
    TfrmNFeErro erro;
    erro.memoLog->appendPlainText("linha 1");
    bool abertaDepois = true;
    AoAbrirCaixa([&](QWidget* caixa) {
      ASSERT_NE(qobject_cast<TfrmNFeErro*>(caixa), nullptr);
      QTest::keyClick(JanelaDoTeclado(), tecla.Tecla, tecla.Modificadores);
      // Pending events are handled before the visibility is read.
      QApplication::processEvents();
      abertaDepois = caixa->isVisible();
      // Whatever happened, the window is not left open for the next case.
      if (abertaDepois) QTest::keyClick(JanelaDoTeclado(), Qt::Key_Escape);
    });
    erro.exec();
    EXPECT_FALSE(abertaDepois);
    // Enter counts as closing, not as typing, so the notice of typed text stays hidden.
    EXPECT_FALSE(erro.Digitado->isVisible());
  }
}

// The operator typing on, unaware the error window came up: Tab then a
// space, or a word, answer nothing; the window says what was typed and stays
// until Escape or a click on "Fechar".
TEST(Janelas, ErrorWindowIgnoresTypingAndTellsIt) {
  const struct {
    const char* nome;
    std::vector<Qt::Key> teclas;
    QString dito;
  } casos[] = {
      {"Tab, space", {Qt::Key_Tab, Qt::Key_Space}, TextoDigitadoNaCaixa(" ")},
      {"Tab, Tab, space", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, TextoDigitadoNaCaixa(" ")},
      {"a word", {Qt::Key_O, Qt::Key_K, Qt::Key_Space}, TextoDigitadoNaCaixa("ok ")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TfrmNFeErro erro;
    bool abertaDepois = false;
    QString dito;
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* janela = qobject_cast<TfrmNFeErro*>(caixa);
      ASSERT_NE(janela, nullptr);
      EXPECT_FALSE(janela->Digitado->isVisible());
      for (const Qt::Key tecla : c.teclas) QTest::keyClick(JanelaDoTeclado(), tecla);
      abertaDepois = janela->isVisible();
      // The notice text is read only while it is shown, and an empty string otherwise, which
      // matches no expected text.
      dito = janela->Digitado->isVisible() ? janela->Digitado->text() : QString();
      QTest::keyClick(JanelaDoTeclado(), Qt::Key_Escape);
    });
    erro.exec();
    EXPECT_TRUE(abertaDepois);
    EXPECT_EQ(dito, c.dito);
    EXPECT_FALSE(erro.isVisible());
  }
}

TEST(Janelas, StatusBoxHasItsTitleAndAnEmptyStatus) {
  TfrmStatus status;
  EXPECT_TRUE(status.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(status.lbTitulo->text(), "Status do serviço de NFe");
  EXPECT_TRUE(status.lblStatus->text().isEmpty());
}

// Each test builds its own data module over the test database and releases it in TearDown.
class Sobre : public ::testing::Test {
 protected:
  TBancoTeste banco;

  void SetUp() override { dmDados = std::make_unique<TdmDados>(ConfigDoPrograma()); }
  void TearDown() override { dmDados.reset(); }

  // Finds the labels by their object names "lbLoja" and "lbCab1", keeps their text and accepts the
  // box.
  std::pair<QString, QString> Mostrar() {
    TfrmSobre sobre;
    std::pair<QString, QString> linhas;
    AoAbrirCaixa([&](QWidget* caixa) {
      linhas = {caixa->findChild<QLabel*>("lbLoja")->text(), caixa->findChild<QLabel*>("lbCab1")->text()};
      qobject_cast<QDialog*>(caixa)->accept();
    });
    sobre.exec();
    // Closing closed what the showing opened.
    EXPECT_FALSE(sobre.qrOpcoes.Active());
    EXPECT_FALSE(dmDados->tbCaminho.Active());
    return linhas;
  }
};

TEST_F(Sobre, ShowsTheShopLinesOfThisTerminal) {
  // The second TBOPCOES row belongs to terminal '009'. The box must show this terminal's row,
  // whose LOJA is kEmpresa.
  banco.Executar("update TBOPCOES set CAB1 = 'Rua das Flores, 10'",
                 "insert into TBOPCOES (CAIXA, LOJA, CAB1) values ('009', 'OUTRA LOJA', 'OUTRO')");
  const auto [loja, cab1] = Mostrar();
  EXPECT_EQ(loja.toStdString(), TBancoTeste::kEmpresa);
  EXPECT_EQ(cab1, "Rua das Flores, 10");
}

TEST_F(Sobre, ATerminalWithoutOptionsLeavesTheShopLinesEmpty) {
  // With no option rows at all, both labels are empty and the box still opens and closes.
  banco.Executar("delete from TBOPCOES");
  const auto [loja, cab1] = Mostrar();
  EXPECT_TRUE(loja.isEmpty());
  EXPECT_TRUE(cab1.isEmpty());
}

}  // namespace

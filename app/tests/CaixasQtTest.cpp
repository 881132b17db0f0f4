#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "Appex.h"
#include "Dialogos.h"
#include "QtTestApp.h"
#include "UntInformacao.h"
#include "UntPergunta.h"
#include "untEntreTexto.h"
#include "untFuncoes.h"

namespace {

void Tecla(QWidget* alvo, int tecla, const QString& texto = {}) {
  QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(alvo, &aperta);
  QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(alvo, &solta);
}

// Enter goes to whatever holds the focus inside the box.
void Enter(QWidget* caixa) {
  QWidget* foco = caixa->focusWidget();
  Tecla(foco != nullptr ? foco : caixa, Qt::Key_Return);
}

void Digitar(QWidget* alvo, const QString& texto) {
  for (const QChar c : texto) Tecla(alvo, 0, QString(c));
}

// The real Qt boxes, shown offscreen and answered by simulated keys.
class CaixasQt : public ::testing::Test {
 protected:
  void SetUp() override { anteriores_ = InstalarDialogos(nullptr); }
  void TearDown() override { InstalarDialogos(std::move(anteriores_)); }

 private:
  std::unique_ptr<TDialogos> anteriores_;
};

TEST_F(CaixasQt, QuestionBoxFocusesTheDefaultButtonCode) {
  QString legenda;
  QGuiApplication::setApplicationDisplayName(QStringLiteral(".:: Fiscora ::."));
  AoAbrirCaixa([&](QWidget* caixa) {
    legenda = caixa->windowTitle();
    EXPECT_NE(qobject_cast<TfrmInfo*>(caixa), nullptr);
    EXPECT_EQ(caixa->height(), 173);
    EXPECT_EQ(caixa->width(), 614);
    Enter(caixa);
  });
  EXPECT_EQ(ExibirMensagem("Remover o documento?", "", "", "?", "2"), 7);
  EXPECT_EQ(legenda, QStringLiteral(".:: Fiscora ::. - Atenção"));

  AoAbrirCaixa(Enter);
  EXPECT_EQ(ExibirMensagem("Finalizar os sistema?", "", "", "?", "1"), 6);

  AoAbrirCaixa([](QWidget* caixa) { Tecla(caixa, Qt::Key_Escape); });
  EXPECT_EQ(ExibirMensagem("Abandonar alterações?", "", "", "?", "1"), 7);
}

TEST_F(CaixasQt, InformationBoxAnswersOkEscapeAndClose) {
  AoAbrirCaixa([](QWidget* caixa) {
    auto* info = qobject_cast<TfrmInformacao*>(caixa);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Linha1->text(), QStringLiteral("Erro ao gravar produto"));
    EXPECT_EQ(info->Linha3->text(), QStringLiteral("violação de chave"));
    EXPECT_EQ(info->height(), 183);
    EXPECT_EQ(info->width(), 612);
    Enter(caixa);
  });
  EXPECT_EQ(ExibirMensagem("Erro ao gravar produto", "", "violação de chave", "!", "1"), 1);

  AoAbrirCaixa([](QWidget* caixa) { Tecla(caixa, Qt::Key_Escape); });
  EXPECT_EQ(ExibirMensagem("a", "b", "c", "!", "1"), 1);

  AoAbrirCaixa([](QWidget* caixa) { qobject_cast<TfrmInformacao*>(caixa)->sbtnFechar->click(); });
  EXPECT_EQ(ExibirMensagem("a", "b", "c", "!", "1"), 2);
}

TEST_F(CaixasQt, InputBoxTurnsTypingIntoUpperCase) {
  AoAbrirCaixa([](QWidget* caixa) {
    auto* entrada = qobject_cast<TFrmEntreTexto*>(caixa);
    ASSERT_NE(entrada, nullptr);
    EXPECT_EQ(entrada->windowTitle(), QStringLiteral("Pesquisa"));
    EXPECT_EQ(entrada->lbTitulo->Texto(), QStringLiteral("Busca Fonética"));
    EXPECT_EQ(entrada->lbTexto->text(), QStringLiteral("Informe o nome"));
    EXPECT_EQ(entrada->edTexto->text(), QStringLiteral("J"));
    EXPECT_EQ(entrada->edTexto->cursorPosition(), 1);
    EXPECT_EQ(entrada->edTexto->maxLength(), QLineEdit().maxLength());
    Digitar(entrada->edTexto, QStringLiteral("oão"));
    Enter(caixa);
  });
  EXPECT_EQ(EntreTexto("Busca Fonética", "Informe o nome", "j", "Pesquisa"), "JOÃO");

  AoAbrirCaixa([](QWidget* caixa) { Tecla(caixa, Qt::Key_Escape); });
  EXPECT_EQ(EntreTexto("T", "R", "ABC", "L"), "");

  AoAbrirCaixa([](QWidget* caixa) { qobject_cast<TFrmEntreTexto*>(caixa)->btnCancelar->click(); });
  EXPECT_EQ(EntreTexto("T", "R", "ABC", "L"), "");
}

TEST_F(CaixasQt, InputBoxForBarcodesTakes13Characters) {
  AoAbrirCaixa([](QWidget* caixa) {
    auto* entrada = qobject_cast<TFrmEntreTexto*>(caixa);
    ASSERT_NE(entrada, nullptr);
    Digitar(entrada->edTexto, QStringLiteral("78912345678951234"));
    EXPECT_EQ(entrada->edTexto->text(), QStringLiteral("7891234567895"));
    Enter(caixa);
  });
  EXPECT_EQ(EntreTexto("Código de Barras do Produto", "Código", "", "Produto"), "7891234567895");
}

TEST_F(CaixasQt, SystemBoxes) {
  AoAbrirCaixa([](QWidget* caixa) {
    auto* box = qobject_cast<QMessageBox*>(caixa);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Atenção"));
    EXPECT_EQ(box->text(), QStringLiteral("Senha Incorreta"));
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(MsgAtencao("Senha Incorreta", "!"), 1);

  AoAbrirCaixa([](QWidget* caixa) { qobject_cast<QMessageBox*>(caixa)->button(QMessageBox::No)->click(); });
  EXPECT_EQ(MsgAtencao("Continuar?", "?"), 7);

  AoAbrirCaixa([](QWidget* caixa) { qobject_cast<QMessageBox*>(caixa)->button(QMessageBox::Yes)->click(); });
  EXPECT_EQ(MsgAtencao("Continuar?", "?"), 6);
}

TEST_F(CaixasQt, DefaultErrorDisplayEndsWithAFullStop) {
  struct Caso {
    const char* mensagem;
    const char* mostrada;
  } casos[] = {
      {"Falha na gravação", "Falha na gravação."},
      {"Falha na gravação.", "Falha na gravação."},
      {"Falhou!", "Falhou!"},
      {"", ""},
  };
  for (const auto& c : casos) {
    QString mostrada;
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* box = qobject_cast<QMessageBox*>(caixa);
      ASSERT_NE(box, nullptr);
      mostrada = box->text();
      box->accept();
    });
    Dialogos().Excecao(c.mensagem);
    EXPECT_EQ(mostrada, QString::fromUtf8(c.mostrada));
  }
}

TEST_F(CaixasQt, ABoxTheTestLeavesOpenIsReportedAndClosed) {
  int resultado = 0;
  EXPECT_NONFATAL_FAILURE(
      {
        AoAbrirCaixa([](QWidget*) {});
        resultado = ExibirMensagem("a", "b", "c", "!", "1");
      },
      "left open");
  EXPECT_NE(resultado, 1);
}

TEST_F(CaixasQt, FormsCanBeBuiltAndDismissedDirectly) {
  TfrmInfo pergunta;
  EXPECT_TRUE(pergunta.lbbotao->isHidden());
  EXPECT_TRUE(pergunta.btSim->isDefault());
  pergunta.lbbotao->setText(QStringLiteral("2"));
  QTimer::singleShot(0, &pergunta, [&pergunta] { Enter(&pergunta); });
  EXPECT_EQ(pergunta.exec(), 7);
}

}  // namespace

/*
 * Tests the message, question, input and error boxes through the real Qt dialogs, shown offscreen.
 * Before a call that shows a box, each test hands AoAbrirCaixa a handler. The handler inspects the
 * opened box and answers it with simulated keys or clicks, and the test then checks what the call
 * returned. The expected answers are 1 for OK, 2 for the close button, 6 for yes and 7 for no. The
 * fixture swaps the installed dialogs out in SetUp and puts them back in TearDown. Some key
 * helpers send to a given widget; others send to the window that holds the keyboard focus.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "Appex.h"
#include "ArquivoAtomico.h"
#include "CadeiaTabTeste.h"
#include "CaixaMensagem.h"
#include "CausasBanco.h"
#include "Currency.h"
#include "DateTime.h"
#include "DbError.h"
#include "Dialogos.h"
#include "Exception.h"
#include "FalhaTeste.h"
#include "Protecao.h"
#include "QtTestApp.h"
#include "RtlErrors.h"
#include "UntInformacao.h"
#include "UntPergunta.h"
#include "Value.h"
#include "untEntreTexto.h"
#include "untFuncoes.h"

namespace {

// Sends both a press and a release, synchronously and straight to `alvo`, whatever holds the
// focus.
void Tecla(QWidget* alvo, int tecla, const QString& texto = {}) {
  QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(alvo, &aperta);
  QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(alvo, &solta);
}

// Enter goes to whatever holds the focus inside the box.
void Enter(QWidget* caixa) {
  QWidget* foco = caixa->focusWidget();
  // Falls back to the box itself when nothing inside it has focus.
  Tecla(foco != nullptr ? foco : caixa, Qt::Key_Return);
}

// Concatenates `texto` `vezes` times; zero or fewer gives an empty string. For example, ("aaaa ",
// 80) gives 400 characters.
std::string Repetido(const std::string& texto, int vezes) {
  std::string r;
  for (int i = 0; i < vezes; ++i) r += texto;
  return r;
}

void Digitar(QWidget* alvo, const QString& texto) {
  // Key code 0 with the character as the event's text lets any Unicode character through, accents
  // included.
  for (const QChar c : texto) Tecla(alvo, 0, QString(c));
}

// Keys as the system delivers them: to the window that holds the focus.
void TeclaNaJanela(Qt::Key tecla) { QTest::keyClick(JanelaDoTeclado(), tecla); }
void DigitarNaJanela(const QString& texto) {
  // Each character goes through toLatin1, so one outside Latin-1 becomes 0; the texts typed here
  // are all Latin-1.
  for (const QChar c : texto) QTest::keyClick(JanelaDoTeclado(), c.toLatin1());
}

// The real Qt boxes, shown offscreen and answered by simulated keys.
class CaixasQt : public ::testing::Test {
 protected:
  // Passing nullptr keeps the previous dialogs in anteriores_; TearDown reinstalls them so later
  // tests get them back.
  void SetUp() override { anteriores_ = InstalarDialogos(nullptr); }
  void TearDown() override { InstalarDialogos(std::move(anteriores_)); }

 private:
  std::unique_ptr<TDialogos> anteriores_;
};

TEST_F(CaixasQt, QuestionBoxFocusesTheDefaultButtonCode) {
  QString legenda;
  // The display name is expected to head the box title, joined to "Atenção" by " - ".
  QGuiApplication::setApplicationDisplayName(QStringLiteral(".:: Fiscora ::."));
  AoAbrirCaixa([&](QWidget* caixa) {
    legenda = caixa->windowTitle();
    EXPECT_NE(qobject_cast<TfrmInfo*>(caixa), nullptr);
    EXPECT_EQ(caixa->height(), 173);
    EXPECT_EQ(caixa->width(), 614);
    Enter(caixa);
  });
  // The fifth argument picks the default button: with "2" Enter lands on No and returns 7, with
  // "1" it returns 6. Escape returns 7 even when Yes is the default.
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
  // The third argument appears as Linha3; the empty second leaves Linha2 blank.
  EXPECT_EQ(ExibirMensagem("Erro ao gravar produto", "", "violação de chave", "!", "1"), 1);

  AoAbrirCaixa([](QWidget* caixa) { Tecla(caixa, Qt::Key_Escape); });
  EXPECT_EQ(ExibirMensagem("a", "b", "c", "!", "1"), 1);

  // The close button answers 2, unlike Enter and Escape, which both answer 1 on an information
  // box.
  AoAbrirCaixa([](QWidget* caixa) { qobject_cast<TfrmInformacao*>(caixa)->sbtnFechar->click(); });
  EXPECT_EQ(ExibirMensagem("a", "b", "c", "!", "1"), 2);
}

// A box shown by one call, and what the key tried on it answers (0 for the
// error box, which answers nothing).
struct TCasoCaixa {
  const char* nome;
  std::function<int()> mostrar;
  int resultado;
};

// The error box gives no answer, so 0 is returned to fit TCasoCaixa's int result.
int MostrarErro() {
  Dialogos().Excecao("Falha na gravação");
  return 0;
}

// Typing on while a box is up, as a user unaware of it would: every key goes
// to the window with the focus, the box. The space presses no button and no
// letter answers it; the box stays until Enter, and then says what was typed
// instead of swallowing it.
TEST_F(CaixasQt, TypingOnNeverAnswersABoxAndIsTold) {
  const QString digitado = QStringLiteral("Óleo de Soja 900 ml");
  const QString dito = QStringLiteral(
      "O que foi digitado (\"Óleo de Soja 900 ml\") não entrou no campo: feche esta mensagem e digite de novo.");
  const TCasoCaixa casos[] = {
      {"information", [] { return ExibirMensagem("Valor: \"7.49\" não é um número completo", "", "", "!", "1"); }, 1},
      {"question, yes focused", [] { return ExibirMensagem("Confirma as informações?", "", "", "?", "1"); }, 6},
      {"question, no focused", [] { return ExibirMensagem("Remover o documento?", "", "", "?", "2"); }, 7},
      {"system box", [] { return MsgAtencao("CPF Inválido", "!"); }, 1},
      {"system question", [] { return MsgAtencao("Continuar?", "?"); }, 6},
      {"error box", MostrarErro, 0},
  };
  // Each case shows its box once, with the same text typed into it before Enter.
  for (const TCasoCaixa& c : casos) {
    SCOPED_TRACE(c.nome);
    QString contado;
    bool abertaDepois = false;
    AoAbrirCaixa([&](QWidget* caixa) {
      DigitarNaJanela(digitado);
      // Read after the typing and before Enter, so it proves no typed key closed the box.
      abertaDepois = caixa->isVisible();
      // The program's boxes report the typing in their Digitado label; a system QMessageBox
      // reports it in its informative text.
      if (auto* base = qobject_cast<TCaixaMensagem*>(caixa)) {
        EXPECT_TRUE(base->Digitado->isVisible());
        contado = base->Digitado->text();
      } else if (auto* sistema = qobject_cast<QMessageBox*>(caixa)) {
        contado = sistema->informativeText();
      }
      TeclaNaJanela(Qt::Key_Return);
    });
    // Enter still gives each box its default answer, so the typing changed nothing.
    EXPECT_EQ(c.mostrar(), c.resultado);
    EXPECT_TRUE(abertaDepois);
    EXPECT_EQ(contado, dito);
  }
  // Escape still answers, and a box nothing was typed into tells nothing.
  AoAbrirCaixa([](QWidget* caixa) {
    EXPECT_FALSE(qobject_cast<TCaixaMensagem*>(caixa)->Digitado->isVisible());
    TeclaNaJanela(Qt::Key_Escape);
  });
  // The default is Yes ("1"), yet Escape answers 7.
  EXPECT_EQ(ExibirMensagem("Finalizar os sistema?", "", "", "?", "1"), 7);
}

// Every box with an OK answers Alt+O, as its underlined letter says: the
// program's own boxes, the system's ("Arquivo gerado em: ...", an error) and
// both input boxes.
TEST_F(CaixasQt, EveryBoxsOkAnswersAltO) {
  const TCasoCaixa casos[] = {
      {"information", [] { return ExibirMensagem("Produto gravado", "", "", "!", "1"); }, 1},
      {"system box", [] { return MsgAtencao("Arquivo gerado em: /tmp/1-nfe.xml", "!"); }, 1},
      {"error box", MostrarErro, 0},
      {"input box",
       [] {
         // Only Resultado is compared: 1 means the input box was confirmed.
         return Dialogos().EntradaTexto({"Quantidade", "Informe", "5", "Fiscora"}).Resultado;
       },
       1},
      {"query box",
       [] {
         return Dialogos().ConsultaTexto({"", "Justificativa", "x", "Fiscora"}).Resultado;
       },
       1},
  };
  for (const TCasoCaixa& c : casos) {
    SCOPED_TRACE(c.nome);
    // Starts true, so a handler that never ran counts as a box that stayed open.
    bool abertaDepois = true;
    AoAbrirCaixa([&](QWidget* caixa) {
      QTest::keyClick(JanelaDoTeclado(), Qt::Key_O, Qt::AltModifier);
      // The shortcut presses the button as a click does, released a moment later.
      abertaDepois = !Esperar([caixa = QPointer<QWidget>(caixa)] { return caixa == nullptr || !caixa->isVisible(); });
    });
    const int resultado = c.mostrar();
    EXPECT_FALSE(abertaDepois);
    // The result is compared only when the box closed, since otherwise it was answered some other
    // way.
    if (!abertaDepois) {
      EXPECT_EQ(resultado, c.resultado);
    }
  }
}

// A window pushed against a corner of the screen, or half out of it: its
// boxes open whole inside what the screen leaves free, and answer.
TEST_F(CaixasQt, ABoxOpensWholeOnTheScreenOfItsWindow) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Three places: near the bottom-right corner, partly off the top-left, and at the right edge
  // near the top.
  const QPoint cantos[] = {{area.right() - 120, area.bottom() - 40},
                           {area.left() - 200, area.top() - 150},
                           {area.right() - 20, area.top() + 10}};
  for (const QPoint& canto : cantos) {
    SCOPED_TRACE(canto.x());
    QWidget janela;
    janela.resize(300, 200);
    janela.move(canto);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == &janela; }));
    for (const char* tipo : {"!", "?"}) {
      DevolverFoco(janela);
      QRect caixaNaTela;
      QWidget* pai = nullptr;
      AoAbrirCaixa([&](QWidget* caixa) {
        // frameGeometry includes the title bar and borders, so the containment check below covers
        // the whole box.
        caixaNaTela = caixa->frameGeometry();
        pai = caixa->parentWidget();
        TeclaNaJanela(Qt::Key_Return);
      });
      EXPECT_EQ(
          ExibirMensagem("NCM: o campo já está completo", "O que foi digitado a mais não foi guardado.", "", tipo, "1"),
          std::string(tipo) == "!" ? 1 : 6);
      // The box is expected to be parented to the window it opened over.
      EXPECT_EQ(pai, &janela);
      EXPECT_TRUE(area.contains(caixaNaTela)) << caixaNaTela.x() << "," << caixaNaTela.y();
    }
  }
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
    // No length limit beyond what a plain QLineEdit has.
    EXPECT_EQ(entrada->edTexto->maxLength(), QLineEdit().maxLength());
    Digitar(entrada->edTexto, QStringLiteral("oão"));
    Enter(caixa);
  });
  // The initial "j" is shown as "J" with the cursor after it, and the typed "oão" comes back
  // upper-cased as "JOÃO".
  EXPECT_EQ(EntreTexto("Busca Fonética", "Informe o nome", "j", "Pesquisa"), "JOÃO");

  AoAbrirCaixa([](QWidget* caixa) { Tecla(caixa, Qt::Key_Escape); });
  // Escape and Cancel both return an empty string, not the initial text.
  EXPECT_EQ(EntreTexto("T", "R", "ABC", "L"), "");

  AoAbrirCaixa([](QWidget* caixa) { qobject_cast<TFrmEntreTexto*>(caixa)->btnCancelar->click(); });
  EXPECT_EQ(EntreTexto("T", "R", "ABC", "L"), "");
}

// Enter from the main keyboard or the keypad, sent as the system sends it to
// the window that holds the focus: every box answers with its default.
TEST_F(CaixasQt, EitherEnterAnswersEachBoxWithItsDefault) {
  const struct {
    const char* nome;
    std::function<std::string()> mostrar;
    std::string resposta;
  } casos[] = {
      {"information", [] { return std::to_string(ExibirMensagem("Gravado", "", "", "!", "1")); }, "1"},
      {"question on Sim", [] { return std::to_string(ExibirMensagem("Gravar esta NF-e?", "", "", "?", "1")); }, "6"},
      {"question on Nao", [] { return std::to_string(ExibirMensagem("Remover o documento?", "", "", "?", "2")); }, "7"},
      {"input box", [] { return EntreTexto("Pesquisa de produtos", "Descricao", "agua", "Valdrin - Pesquisa"); },
       "AGUA"},
      {"system box", [] { return std::to_string(MsgAtencao("Senha Incorreta", "!")); }, "1"},
  };
  // Every case is tried with every Enter key in kTeclasEnter, each showing the box afresh.
  for (const auto& c : casos)
    for (const TTeclaCadeia& tecla : kTeclasEnter) {
      SCOPED_TRACE(std::string(c.nome) + " by " + tecla.Nome);
      // The handler ignores the box and sends the key where the system would, to the window with
      // keyboard focus.
      AoAbrirCaixa([&](QWidget*) { QTest::keyClick(JanelaDoTeclado(), tecla.Tecla, tecla.Modificadores); });
      EXPECT_EQ(c.mostrar(), c.resposta);
    }
}

TEST_F(CaixasQt, InputBoxForBarcodesTakes13Characters) {
  AoAbrirCaixa([](QWidget* caixa) {
    auto* entrada = qobject_cast<TFrmEntreTexto*>(caixa);
    ASSERT_NE(entrada, nullptr);
    Digitar(entrada->edTexto, QStringLiteral("7891234567895"));
    // A key past the 13th is refused, and the box says why.
    QString aviso;
    // This nested handler answers the warning box that the 14th key opens while the input box is
    // still up.
    AoAbrirCaixa([&aviso](QWidget* cheia) {
      if (auto* m = qobject_cast<TCaixaMensagem*>(cheia)) aviso = m->Linha1->text();
      Enter(cheia);
    });
    Digitar(entrada->edTexto, QStringLiteral("1"));
    EXPECT_EQ(aviso, QStringLiteral("Código: o campo já está completo"));
    // The refused key leaves the thirteen characters as they were.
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
    // With "!" the box has an OK button that answers 1; with "?" it has Yes and No, answering 6
    // and 7.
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
  // A full stop is added only when the text does not already end in one or in "!"; "Falha na
  // gravação" gains it, "Falhou!" stays, and an empty text stays empty.
  for (const auto& c : casos) {
    QString mostrada;
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* box = qobject_cast<QMessageBox*>(caixa);
      ASSERT_NE(box, nullptr);
      mostrada = box->text();
      // accept closes the box so Excecao returns and the next case can run.
      box->accept();
    });
    Dialogos().Excecao(c.mensagem);
    EXPECT_EQ(mostrada, QString::fromUtf8(c.mostrada));
  }
}

// A failed save's box gives the cause first, then what to do, then the
// engine's own text as a detail, each line whole on a 1366×768 screen (less
// a panel); so does a long second line of any information box.
TEST_F(CaixasQt, AFailureBoxShowsCauseThenWhatToDoWholeOnALaptopScreen) {
  // Each error below carries the engine's own text and, where given, engine codes from which the
  // box must tell the cause.
  const db::ERowChanged mudou(
      "Este registro foi alterado ou excluído em outra estação depois de lido; nada foi gravado");
  const db::EDatabaseError caiu("Error reading data from the connection.", {db::errcode::NetReadError});
  const db::EDatabaseError preso(
      "lock conflict on no wait transaction\ndeadlock\nupdate conflicts with concurrent update",
      {db::errcode::LockConflict, db::errcode::UpdateConflict});
  const db::EDatabaseError recusado("validation error for column \"TBCLIENTES\".\"NOME\", value \"*** null ***\"");
  // A second save through a link that dropped: the client cannot even connect.
  const db::EDatabaseError rejeitado("connection rejected by remote interface.", {db::errcode::ConnectRejected});
  const struct Caso {
    const char* nome;
    std::function<void()> mostrar;
    std::string inicio;  // what Linha2 begins with
    std::string fazer;   // what to do, somewhere in Linha2
  } casos[] = {
      {"changed elsewhere", [&] { InformarFalhaGravacao("Não foi possível gravar o cliente", "", mudou); },
       "Outra estação alterou", "abra o registro de novo"},
      {"server down", [&] { InformarFalhaGravacao("Erro ao gravar produto", "", caiu); },
       "Sem comunicação com o servidor de dados", "Verifique o servidor"},
      {"link refused", [&] { InformarFalhaGravacao("Erro ao Gravar a nota", "", rejeitado); },
       "Sem comunicação com o servidor de dados", "Verifique o servidor"},
      {"being changed", [&] { InformarFalhaGravacao("Erro ao Gravar a nota", "", preso); },
       "Este registro está sendo alterado em outra estação", "Tente de novo"},
      {"a constraint", [&] { InformarFalhaGravacao("Atenção", "Este cliente não pôde ser excluído", recusado); },
       "Este cliente não pôde ser excluído\nO banco de dados recusou", "corrija e grave de novo"},
      // Not the database's refusal: an amount the program cannot hold.
      {"an amount past money",
       [] {
         // Currency::FromDouble(1e20) throws EOverflow, and that exception is passed on as the
         // failure.
         try {
           (void)Currency::FromDouble(1e20);
         } catch (const EOverflow& e) {
           InformarFalhaGravacao("Erro ao gravar produto", "", e);
         }
       },
       "Um valor passou do limite", "Confira as quantidades"},
      {"long second line", [] { ExibirMensagem("Aviso", Repetido("aaaa ", 80) + "fim", "", "!", "1"); }, "aaa", "fim"},
      // A refusal to build a note comes as the first line alone.
      {"long first line",
       [] {
         ExibirMensagem(
             "Venda interestadual a consumidor final não contribuinte do ICMS não é suportada: a nota não "
             "traz o grupo do ICMS da UF de destino (ICMSUFDest), e a Sefaz a recusaria (694)",
             "", "", "!", "1");
       },
       "", "fim"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string linha2, linha3;
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* info = qobject_cast<TfrmInformacao*>(caixa);
      ASSERT_NE(info, nullptr);
      linha2 = info->Linha2->text().toStdString();
      linha3 = info->Linha3->text().toStdString();
      // At most 720 high (768 less 48 for a panel) and 1366 wide.
      EXPECT_LE(info->height(), 768 - 48);
      EXPECT_LE(info->width(), 1366);
      for (QLabel* linha : {info->Linha1, info->Linha2, info->Linha3}) {
        // Each label is tall enough for its wrapped text, wide enough for its minimum hint, and
        // ends inside the box, so no line is clipped.
        EXPECT_GE(linha->height(), linha->heightForWidth(linha->width())) << linha->text().toStdString();
        EXPECT_LE(linha->minimumSizeHint().width(), linha->width()) << linha->text().toStdString();
        EXPECT_LE(linha->mapTo(info, QPoint(0, linha->height())).y(), info->height());
      }
      Enter(caixa);
    });
    c.mostrar();
    // An empty `inicio` matches any Linha2, which is why the long first line case skips the check
    // for what to do.
    EXPECT_TRUE(linha2.starts_with(c.inicio)) << linha2;
    if (!c.inicio.empty()) {
      EXPECT_NE(linha2.find(c.fazer), std::string::npos) << linha2;
    }
    // The "fim" cases are plain information boxes, which carry no "Detalhe: " third line.
    if (c.fazer != "fim") {
      EXPECT_TRUE(linha3.starts_with("Detalhe: ")) << linha3;
    }
  }
}

// Every failure a box shows speaks Portuguese: the cause and what to do, the
// engine's or a library's own text only after "Detalhe:"; the program's own
// texts stand alone. A handler's failure that nothing caught reads the same.
TEST_F(CaixasQt, FailuresGiveTheCauseInPortugueseAndTheEnginesTextOnlyAsADetail) {
  const struct Caso {
    const char* nome;
    std::function<void()> lancar;
    std::string inicio;
    std::string detalhe;  // empty: the text stands alone
  } casos[] = {
      {"link refused",
       [] { throw db::EDatabaseError("connection rejected by remote interface.", {db::errcode::ConnectRejected}); },
       "Sem comunicação com o servidor de dados", "connection rejected by remote interface."},
      {"network, behind a general code",
       [] {
         throw db::EDatabaseError("Unable to complete network request to host", {335544569, 335544721});
       },
       "Sem comunicação com o servidor de dados", "Unable to complete network request to host"},
      {"a transaction the link took", [] { throw db::ELinkGone("A transação foi desfeita"); },
       "Sem comunicação com o servidor de dados", "A transação foi desfeita"},
      {"writes the link took",
       [] { throw db::EWritesLost("Error writing data to the connection.", {db::errcode::NetWriteError}); },
       "A comunicação com o servidor de dados caiu antes de confirmar", "Error writing data to the connection."},
      {"an engine failure of no known cause",
       [] { throw db::EDatabaseError("arithmetic exception, numeric overflow, or string truncation", {335544321}); },
       "O banco de dados não conseguiu fazer a operação",
       "arithmetic exception, numeric overflow, or string truncation"},
      {"a library's failure", [] { throw std::out_of_range("basic_string::substr"); }, "Ocorreu um erro inesperado",
       "basic_string::substr"},
      // The run-time library's own failures, raised by its own functions:
      // their texts (English) are told in Portuguese.
      {"a text that is no integer", [] { RaiseInvalidInteger("xx"); }, "Um valor está em falta ou não é válido",
       "\"xx\" não é um número inteiro"},
      {"a text that is no number", [] { RaiseInvalidFloat("1,2,3"); }, "Um valor está em falta ou não é válido",
       "\"1,2,3\" não é um número"},
      {"a text that is no date", [] { (void)db::TValue::Text("1").ToDateTime("DATA_CAD"); },
       "Um valor está em falta ou não é válido", "\"1\" não é uma data ou hora válida"},
      {"a date that does not exist", [] { (void)EncodeDate(2026, 2, 30); }, "Um valor está em falta ou não é válido",
       "a data não existe no calendário"},
      {"a time that does not exist", [] { (void)EncodeTime(25, 0, 0, 0); }, "Um valor está em falta ou não é válido",
       "a hora não existe"},
      {"an amount past what money holds", [] { (void)Currency::FromDouble(1e20); },
       "Um valor passou do limite que o programa consegue calcular ou guardar",
       "1e+20 passa do limite de um valor em dinheiro"},
      {"a file that cannot be read", [] { (void)LerArquivoInteiro("/"); }, "Não foi possível ler ou gravar um arquivo",
       std::string("Cannot open file \"/\". ") + std::strerror(EISDIR)},
      {"the program's own text", [] { throw Exception("Informe o nome do Cliente"); }, "Informe o nome do Cliente", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // TextoDaFalha gives the text for what `lancar` throws; the box shown for the same throw must
    // begin with that text.
    const std::string texto = TextoDaFalha(c.lancar);
    ConferirTextoFalha(texto, c.inicio, c.detalhe);
    std::string mostrada;
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* box = qobject_cast<QMessageBox*>(caixa);
      ASSERT_NE(box, nullptr);
      mostrada = box->text().toStdString();
      box->accept();
    });
    // Protegido wraps `lancar` in a callable that is run at once; its throw ends up in the
    // QMessageBox the handler reads.
    Protegido(c.lancar)();
    EXPECT_TRUE(mostrada.starts_with(texto)) << mostrada;
  }
}

TEST_F(CaixasQt, ABoxTheTestLeavesOpenIsReportedAndClosed) {
  int resultado = 0;
  // A handler that answers nothing must make the test fail with a message containing "left open";
  // the box is still closed, so the call returns.
  EXPECT_NONFATAL_FAILURE(
      {
        AoAbrirCaixa([](QWidget*) {});
        resultado = ExibirMensagem("a", "b", "c", "!", "1");
      },
      "left open");
  // The box was not answered with OK, so the result is not 1.
  EXPECT_NE(resultado, 1);
}

TEST_F(CaixasQt, FormsCanBeBuiltAndDismissedDirectly) {
  TfrmInfo pergunta;
  // The hidden lbbotao holds the default button's number; a fresh box starts with Sim as the
  // default.
  EXPECT_TRUE(pergunta.lbbotao->isHidden());
  EXPECT_TRUE(pergunta.btSim->isDefault());
  pergunta.lbbotao->setText(QStringLiteral("2"));
  // exec blocks in its own loop, so Enter is queued with a zero timer and runs once that loop
  // starts; with "2" it answers No, 7.
  QTimer::singleShot(0, &pergunta, [&pergunta] { Enter(&pergunta); });
  EXPECT_EQ(pergunta.exec(), 7);
}

}  // namespace

/*
 * Runs the whole program on a fresh test database with the clock pinned, and checks what reaches
 * the user: status bar panels, the window title, the dialog boxes, the exit code and the database
 * writes. Each test queues its actions before the program starts, because ExecutarFiscora blocks
 * in the event loop until the program ends. Executar arms a watch that acts on the login box once
 * it is modal, and inside that callback Depois queues work on the main window for after its first
 * show. Every other box is answered by the TRoteiroDialogos script, and its recorded Chamadas are
 * compared once the program has returned.
 */
#include <gtest/gtest.h>

#include <Clock.h>
#include <DateTime.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "CadeiaTabTeste.h"
#include "DialogosRoteiro.h"
#include "Encerramento.h"
#include "QtTestApp.h"
#include "untDados.h"
#include "untPrincipal.h"
#include "untSenha.h"
#include "untSobre.h"

namespace {

// The whole program on a fresh database, offscreen: the login box is driven
// through its widgets, every other box answered by the script.
class Programa : public ::testing::Test {
 protected:
  // The test database and its folder: tests change rows with Executar before the program starts,
  // and read results back with Ler after it returns.
  TBancoTeste banco;
  // Script for every box except the login box: each call is recorded in Chamadas with its type and
  // message, and the answer queued with Responder is the one the program gets.
  TRoteiroDialogos caixas;

  // Pins the clock so the time panel has a known value; TearDown restores the real clock so later
  // suites are not affected.
  void SetUp() override { Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0)); }
  void TearDown() override { Clock::ResetNow(); }

  // Runs the program; `noLogin` acts on the login box once it is up.
  int Executar(std::function<void(TfrmSenha&)> noLogin) {
    // The watch is armed before the program starts, since ExecutarFiscora only returns once the
    // program ends. If another box comes up first, the failed ASSERT returns from the lambda and
    // noLogin is never run.
    AoAbrirCaixa([noLogin = std::move(noLogin)](QWidget* caixa) {
      auto* senha = qobject_cast<TfrmSenha*>(caixa);
      ASSERT_NE(senha, nullptr) << "not the login box: " << caixa->objectName().toStdString();
      noLogin(*senha);
    });
    // The program's exit code: 0 after a normal close or an abandoned login, and 1 when startup
    // fails.
    return ExecutarFiscora();
  }

  // Then, once the first show has finished, `depois` runs on the main window.
  static void Depois(std::function<void(TfrmPrincipal&)> depois) {
    // A zero-delay timer runs after the events already queued. So the main window, created once
    // the login succeeds, has finished its first show before depois sees it.
    QTimer::singleShot(0, [depois = std::move(depois)] {
      // The global main window stays null when the login was abandoned or startup failed, and
      // depois is then skipped.
      ASSERT_NE(frmPrincipal, nullptr);
      depois(*frmPrincipal);
    });
  }

  // The button click checks the login synchronously, so callers can read LoginEfetuado and the
  // recorded boxes on the very next line.
  static void Entrar(TfrmSenha& senha, const char* usuario, const char* palavra) {
    senha.Edit1->setText(usuario);
    senha.Edit2->setText(palavra);
    senha.BitBtn2->click();
  }

  // Answers "Sim" to "Finalizar os sistema?" through the menu's "Sair".
  void Sair(TfrmPrincipal& janela) {
    // The answer must be queued before the trigger, because the question is asked inside the menu
    // action's handler.
    caixas->Responder(6);
    janela.Sair1->trigger();
  }

  // Turns each recorded box into "Linha1|Linha2" so a whole sequence is compared in one EXPECT. A
  // box with no second line ends in "|", as the Config.dat case expects.
  std::vector<std::string> Mensagens() {
    std::vector<std::string> m;
    for (const auto& c : caixas->Chamadas) m.push_back(c.Mensagem.Linha1 + "|" + c.Mensagem.Linha2);
    return m;
  }
};

// Values are copied out inside the callback because Sair frees the main window. Only the program's
// own state is asserted in place.
TEST_F(Programa, RightPasswordShowsOperatorAccessCompanyAndVersion) {
  QString legenda, paineis[6], versaoSobre;
  std::string versao;
  const int codigo = Executar([&](TfrmSenha& senha) {
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    Depois([&](TfrmPrincipal& j) {
      legenda = j.windowTitle();
      for (int i = 0; i < 6; ++i) paineis[i] = j.Painel(i)->text();
      versao = j.Versao;
      versaoSobre = frmSobre->lbVersao->text();
      EXPECT_EQ(j.Operador, TBancoTeste::kOperador);
      EXPECT_EQ(j.UsaLeitor, "N");
      EXPECT_EQ(NivelAcesso, 1);
      Sair(j);
    });
  });
  EXPECT_EQ(codigo, 0);
  // Panel 0 joins the CNPJ and the company name with " - ".
  EXPECT_EQ(paineis[0].toStdString(), std::string(TBancoTeste::kCnpj) + " - " + TBancoTeste::kEmpresa);
  EXPECT_EQ(paineis[1], "OPERADOR: GERENTE");
  // The pinned time formatted as dd/mm/yy hh:mm; the seconds set in the clock are dropped.
  EXPECT_EQ(paineis[2], "05/03/26 14:07");
  EXPECT_EQ(paineis[3], "ACESSO: 1");
  // The version's value is not fixed, so it is matched only by shape: four dot-separated numbers.
  // The field, the About box and the title must then all agree with it.
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(paineis[4]).hasMatch())
      << paineis[4].toStdString();
  EXPECT_EQ(versao, paineis[4].toStdString());
  EXPECT_EQ(versaoSobre, paineis[4]);
  EXPECT_EQ(legenda, ".:: Fiscora - Nota Fiscal Eletrônica :: [ " + paineis[4] + " ]");
  // The only box was the closing question.
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Pergunta);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Finalizar os sistema?");
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Botao, "1");
}

// The login typed as a typist does, with the main Enter or the keypad's:
// from the operator to the password, to the button, and in.
TEST_F(Programa, EitherEnterWalksTheLoginBoxAndLogsIn) {
  // The whole program runs once for each Enter key in kTeclasEnter, and SCOPED_TRACE names the key
  // in any failure.
  for (const TTeclaCadeia& tecla : kTeclasEnter) {
    SCOPED_TRACE(tecla.Nome);
    std::string operador;
    const int codigo = Executar([&](TfrmSenha& senha) {
      const auto enter = [&] {
        // The key goes to the window that has keyboard focus, as a real keypress would.
        // processEvents lets focus move before the next check.
        QTest::keyClick(JanelaDoTeclado(), tecla.Tecla, tecla.Modificadores);
        QApplication::processEvents();
      };
      // Typing before the login box has put focus in the operator field would land somewhere else.
      ASSERT_TRUE(Esperar([&] { return QApplication::focusWidget() == senha.Edit1; }));
      QTest::keyClicks(senha.Edit1, TBancoTeste::kOperador);
      enter();
      EXPECT_EQ(QApplication::focusWidget(), senha.Edit2);
      QTest::keyClicks(senha.Edit2, TBancoTeste::kSenha);
      enter();
      EXPECT_EQ(QApplication::focusWidget(), senha.BitBtn2);
      // The third Enter presses the focused button, which logs in.
      enter();
      Depois([&](TfrmPrincipal& j) {
        operador = j.Operador;
        Sair(j);
      });
    });
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(operador, TBancoTeste::kOperador);
  }
}

TEST_F(Programa, AccessLevelOfTheUserReachesTheStatusBar) {
  // Every user's ACESSO is changed before the program reads it at login. The level then reaches
  // both panel 3 and the global NivelAcesso.
  banco.Executar("update TBUSER set ACESSO = 3");
  QString painel;
  int nivel = 0;
  Executar([&](TfrmSenha& senha) {
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    Depois([&](TfrmPrincipal& j) {
      painel = j.Painel(3)->text();
      nivel = NivelAcesso;
      Sair(j);
    });
  });
  EXPECT_EQ(painel, "ACESSO: 3");
  EXPECT_EQ(nivel, 3);
}

TEST_F(Programa, WrongPasswordThenTheRightOneWithoutReopening) {
  bool abertaAposErro = false;
  QString focoAposErro;
  const int codigo = Executar([&](TfrmSenha& senha) {
    // After a wrong password the box stays open, no login is done, and focus goes back to the
    // password field (Edit2) for the retry.
    Entrar(senha, TBancoTeste::kOperador, "ABC124");
    abertaAposErro = senha.isVisible() && !senha.LoginEfetuado;
    focoAposErro = senha.focusWidget() != nullptr ? senha.focusWidget()->objectName() : QString();
    // The second try in the same box succeeds, with no restart of the program.
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    Depois([&](TfrmPrincipal& j) { Sair(j); });
  });
  EXPECT_EQ(codigo, 0);
  EXPECT_TRUE(abertaAposErro);
  EXPECT_EQ(focoAposErro, "Edit2");
  ASSERT_GE(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Atencao);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Senha Incorreta");
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Botao, "!");
}

TEST_F(Programa, TheStoredValueIsAHashNotThePassword) {
  // A row holding the password itself in plain text never lets anyone in.
  banco.Executar("update TBUSER set SENHA = 'ABC123'");
  int codigo = -1;
  codigo = Executar([&](TfrmSenha& senha) {
    // Typing the exact text stored in SENHA fails, so the stored value is compared with something
    // derived from the typed password and not with the password itself.
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    EXPECT_FALSE(senha.LoginEfetuado);
    // Escape closes the login box, and the program ends with 0 without ever opening the main
    // window.
    QTest::keyClick(&senha, Qt::Key_Escape);
  });
  EXPECT_EQ(codigo, 0);
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Senha Incorreta");
}

TEST_F(Programa, UnknownUserAndEscapeEndTheProgramWithZero) {
  // Names match exactly: a user stored in lower case is never found.
  banco.Executar("update TBUSER set NOME = 'gerente'");
  QString legenda;
  const int codigo = Executar([&](TfrmSenha& senha) {
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    QTest::keyClick(&senha, Qt::Key_Escape);
  });
  EXPECT_EQ(codigo, 0);
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Atencao);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Usuário nao cadastrado");
  EXPECT_EQ(frmPrincipal, nullptr);
  EXPECT_EQ(dmDados, nullptr);
}

TEST_F(Programa, FiveFailuresInARowMakeTheNextTryWait) {
  bool entrouCedo = true;
  bool entrouDepois = false;
  Executar([&](TfrmSenha& senha) {
    // Only the test's own tick ends the wait, however slow the machine is.
    senha.EsperaMs = 600000;
    // kFalhasAntesDeEsperar wrong tries in a row start the Espera timer, with EsperaMs as its
    // interval.
    for (int i = 0; i < TfrmSenha::kFalhasAntesDeEsperar; ++i) Entrar(senha, TBancoTeste::kOperador, "ERRADA");
    EXPECT_EQ(senha.Espera->interval(), 600000);
    // While the wait runs, a try is refused before the password is checked: no box is recorded and
    // LoginEfetuado stays false.
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    entrouCedo = senha.LoginEfetuado;
    // The tick that ends the wait. The next try is then checked normally.
    Disparar(*senha.Espera);
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    entrouDepois = senha.LoginEfetuado;
    Depois([&](TfrmPrincipal& j) { Sair(j); });
  });
  EXPECT_FALSE(entrouCedo);
  EXPECT_TRUE(entrouDepois);
  // The early try was not checked at all: five boxes, then the closing question.
  ASSERT_EQ(caixas->Chamadas.size(), 6u);
  // Boxes 0 to 4 come from the five wrong tries. The early try added none, so the closing question
  // sits at index 5.
  EXPECT_EQ(caixas->Chamadas[4].Mensagem.Linha1, "Senha Incorreta");
  EXPECT_EQ(caixas->Chamadas[5].Mensagem.Linha1, "Finalizar os sistema?");
}

TEST_F(Programa, WithoutACompanyTwoBoxesAndTheEndWithZero) {
  // With no company row, the program shows two information boxes right after login and ends with
  // 0, so no action on the main window is queued.
  banco.Executar("delete from TB_SPEDF_EMPRESA");
  const int codigo = Executar([&](TfrmSenha& senha) { Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha); });
  EXPECT_EQ(codigo, 0);
  const std::vector<std::string> esperadas = {
      "Não foi possivel localizar o cadastro da empresa|Será necessário realizar esse cadastro para continuar",
      "Não foi possivel localizar o cadastro da empresa|O sistema será finalizado"};
  EXPECT_EQ(Mensagens(), esperadas);
  for (const auto& c : caixas->Chamadas) EXPECT_EQ(c.Tipo, TTipoDialogo::Informacao);
}

TEST_F(Programa, ACompanyWithoutNameShowsTheConversionErrorAndGoesOn) {
  // A null company name raises a conversion error. It is shown as an exception box, and the
  // program still goes on, leaving panel 0 empty.
  banco.Executar("update TB_SPEDF_EMPRESA set NOME_EMPRESA = null");
  // Starts out non-empty, so an empty value afterwards proves the panel was actually read.
  QString painel = "x";
  Executar([&](TfrmSenha& senha) {
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    Depois([&](TfrmPrincipal& j) {
      painel = j.Painel(0)->text();
      Sair(j);
    });
  });
  EXPECT_TRUE(painel.isEmpty());
  ASSERT_EQ(caixas->Chamadas.size(), 2u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Excecao);
  const std::string& texto = caixas->Chamadas[0].Mensagem.Linha1;
  EXPECT_EQ(texto.rfind("Um valor está em falta ou não é válido", 0), 0u) << texto;
  // The field's name must come after the "Detalhe" marker, in the detail part of the message and
  // not in the opening user text.
  EXPECT_GT(texto.find("NOME_EMPRESA"), texto.find("\nDetalhe: ")) << texto;
}

// A data folder that cannot be made: the box says which and what to do, the
// system's own text only as the detail, and the program ends.
TEST_F(Programa, ADataFolderThatCannotBeMadeIsToldInPortuguese) {
  // A plain file sits where the data folder's parent should be, so the folder cannot be made and
  // the system reports "Not a directory".
  const std::string arquivo = banco.Arquivo("um-arquivo");
  std::ofstream(arquivo) << "x";
  const std::string pasta = arquivo + "/dados";
  setenv("FISCORA_DADOS", pasta.c_str(), 1);
  // No window may open at all here; the watch reports any modal widget that appears.
  AoAbrirCaixa([](QWidget* caixa) { ADD_FAILURE() << "box shown: " << caixa->objectName().toStdString(); });
  const int codigo = ExecutarFiscora();
  // Lets the box watch use up its remaining tries inside this test, so it cannot fire during the
  // next test.
  for (int i = 0; i < 250; ++i) QCoreApplication::processEvents();
  // Exit code 1 marks a failed startup, and no main window exists.
  EXPECT_EQ(codigo, 1);
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Excecao);
  const std::string& texto = caixas->Chamadas[0].Mensagem.Linha1;
  EXPECT_EQ(texto.rfind("Não foi possível criar a pasta de dados do programa, " + pasta + ".\nConfira", 0), 0u)
      << texto;
  const std::size_t detalhe = texto.find("\nDetalhe: ");
  ASSERT_NE(detalhe, std::string::npos) << texto;
  EXPECT_GT(texto.find("Not a directory"), detalhe) << texto;
  EXPECT_EQ(frmPrincipal, nullptr);
}

TEST_F(Programa, WithoutConfigDatTheProgramStopsWithTheModulesMessages) {
  // Without Config.dat the module reports the read error first and then the failed database
  // connection, and the program exits with 1 before any window opens.
  std::filesystem::remove(banco.Arquivo("Config.dat"));
  // A login box would be a fault here: it is reported and closed.
  AoAbrirCaixa([](QWidget* caixa) { ADD_FAILURE() << "box shown: " << caixa->objectName().toStdString(); });
  const int codigo = ExecutarFiscora();
  // The watch for a box gives up after its tries; let it finish inside this test.
  for (int i = 0; i < 250; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(codigo, 1);
  const std::vector<std::string> esperadas = {
      "Erro ao ler o arquivo de configuração|",
      "Não foi concetar-se a base de dados|O arquivo da base de dados não foi encontrado ou não pode ser aberto. "
      "Confira o caminho da base de dados na configuração."};
  EXPECT_EQ(Mensagens(), esperadas);
  EXPECT_EQ(frmPrincipal, nullptr);
  EXPECT_EQ(dmDados, nullptr);
}

TEST_F(Programa, WithoutServerDatTheProgramWarnsTwiceAndGoesOn) {
  // A missing server.dat only gives two warnings. The login box still opens, and Escape ends the
  // program with 0.
  std::filesystem::remove(banco.Arquivo("server.dat"));
  const int codigo = Executar([&](TfrmSenha& senha) { QTest::keyClick(&senha, Qt::Key_Escape); });
  EXPECT_EQ(codigo, 0);
  const std::vector<std::string> esperadas = {"Não foi possível encontrar o servidor|",
                                              "Não foi concetar-se ao servidor de dados|"};
  EXPECT_EQ(Mensagens(), esperadas);
}

TEST_F(Programa, AServerThatCannotBeReachedIsTheOtherPair) {
  // Writes the path files again for this database, then points server.dat at a database file that
  // does not exist, followed by ";002".
  GravarArquivosCaminho(banco.dir.Path().string(), banco.Base(), TBancoTeste::kCaixa);
  { std::ofstream(banco.Arquivo("server.dat")) << banco.Arquivo("nao-existe.fdb") << ";002\n"; }
  Executar([&](TfrmSenha& senha) { QTest::keyClick(&senha, Qt::Key_Escape); });
  const std::vector<std::string> esperadas = {
      "Não foi possível concetar-se ao servidor|O arquivo da base de dados não foi encontrado ou não pode ser "
      "aberto. Confira o caminho da base de dados na configuração.",
      "Não foi concetar-se ao servidor de dados|"};
  EXPECT_EQ(Mensagens(), esperadas);
}

TEST_F(Programa, AnsweringNaoKeepsTheWindowAndSimCommitsAndEnds) {
  bool ficou = false;
  bool encerrou = false;
  bool liberouModulo = false;
  const int codigo = Executar([&](TfrmSenha& senha) {
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    Depois([&](TfrmPrincipal& j) {
      // Work left in the first connection's transaction is committed by the shutdown.
      db::TQuery q;
      q.SetDatabase(&dmDados->BDValdrin);
      q.SetSQL("update TBOPCOES set LOJA = 'GRAVADO NO FIM'");
      q.ExecSQL();

      // Answered with 7, the close leaves the window visible, keeps both globals and does not mark
      // the program as ending.
      caixas->Responder(7);
      j.close();
      ficou = j.isVisible() && frmPrincipal != nullptr && dmDados != nullptr && !ProgramaEncerrando();
      // Answered with 6, the same close runs the shutdown before close returns: it commits the
      // pending update and frees the main window and the data module.
      caixas->Responder(6);
      j.close();
      encerrou = ProgramaEncerrando();
      liberouModulo = dmDados == nullptr && frmPrincipal == nullptr;
    });
  });
  EXPECT_EQ(codigo, 0);
  EXPECT_TRUE(ficou);
  EXPECT_TRUE(encerrou);
  EXPECT_TRUE(liberouModulo);
  ASSERT_EQ(caixas->Chamadas.size(), 2u);
  EXPECT_EQ(caixas->Chamadas[1].Mensagem.Linha1, "Finalizar os sistema?");

  // Read back after the program has ended; the value is there only if the shutdown committed it.
  EXPECT_EQ(banco.Ler("select LOJA from TBOPCOES"), "GRAVADO NO FIM");
  // Nothing failed, so nothing was logged.
  EXPECT_FALSE(std::filesystem::exists(banco.Arquivo("Valdrinerros.log")));
}

TEST_F(Programa, AFailedStageIsLoggedAndTheOthersStillRun) {
  bool janelaLiberada = false;
  const int codigo = Executar([&](TfrmSenha& senha) {
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    Depois([&](TfrmPrincipal& j) {
      dmDados.reset();  // the stage's commit has nothing to commit on
      Sair(j);
      // The main window is still freed although an earlier stage of the shutdown failed.
      janelaLiberada = frmPrincipal == nullptr;
    });
  });
  EXPECT_EQ(codigo, 0);
  EXPECT_TRUE(janelaLiberada);
  // The log holds one field per line, including the active window and the failing stage's message.
  const std::string log = ReadFile(banco.Arquivo("Valdrinerros.log"));
  EXPECT_NE(log.find("Janela Ativa: Principal\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Mensagem: Encerramento: o módulo de dados já foi liberado\n"), std::string::npos) << log;
}

TEST_F(Programa, TheClockRewritesItsPanelEverySecond) {
  QString antes, depois;
  Executar([&](TfrmSenha& senha) {
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    Depois([&](TfrmPrincipal& j) {
      EXPECT_EQ(j.Timer1->interval(), 1000);
      EXPECT_TRUE(j.Timer1->isActive());
      antes = j.Painel(2)->text();
      // The clock is moved and the timer fired by hand, so the new time shows without waiting a
      // second.
      Clock::SetNow(EncodeDateTime(2027, 12, 31, 23, 59, 0, 0));
      Disparar(*j.Timer1);
      depois = j.Painel(2)->text();
      Sair(j);
    });
  });
  EXPECT_EQ(antes, "05/03/26 14:07");
  EXPECT_EQ(depois, "31/12/27 23:59");
}

TEST_F(Programa, MenuAndSpeedBarAsLaidOut) {
  Executar([&](TfrmSenha& senha) {
    Entrar(senha, TBancoTeste::kOperador, TBancoTeste::kSenha);
    Depois([&](TfrmPrincipal& j) {
      // Object name and caption of each speed button, listed from left to right.
      const char* botoes[][2] = {{"RxSpeedButton2", "Emitir NFe"},    {"RxSpeedButton3", "Gerenciar NFe"},
                                 {"RxSpeedButton6", "Cad. Clientes"}, {"RxSpeedButton1", "Cad. produtos"},
                                 {"RxSpeedButton5", "Fornecedores"},  {"RxSpeedButton8", "Configurar"},
                                 {"RxSpeedButton10", "Fechar"}};
      int x = -1;
      for (const auto& [nome, texto] : botoes) {
        auto* b = j.findChild<QToolButton*>(nome);
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_EQ(b->text(), QString::fromUtf8(texto));
        EXPECT_GT(b->x(), x) << nome;  // left to right in this order
        x = b->x();
      }
      // Minimum widths of the six status panels, in panel order.
      const int larguras[] = {512, 115, 115, 115, 115, 50};
      for (int i = 0; i < 6; ++i) EXPECT_GE(j.Painel(i)->width(), larguras[i]);
      // "Atualizar" does nothing; "Sobre" shows the About box.
      j.Atualizar1->trigger();
      EXPECT_EQ(caixas->Chamadas.size(), 0u);
      // Armed before the trigger because the About box runs modally inside it. accept closes the
      // box so the trigger can return.
      AoAbrirCaixa([](QWidget* caixa) {
        EXPECT_EQ(caixa->objectName(), "frmSobre");
        EXPECT_EQ(caixa->findChild<QLabel*>("lbLoja")->text().toStdString(), TBancoTeste::kEmpresa);
        qobject_cast<QDialog*>(caixa)->accept();
      });
      j.ValdrinNFe1->trigger();
      // The close button asks like "Sair".
      caixas->Responder(6);
      // The close button asks the same question as "Sair", so 6 is queued before the click.
      j.findChild<QToolButton*>("RxSpeedButton10")->click();
    });
  });
  // Only the closing question went through the script. The About box is a real window, seen by the
  // watch and not recorded.
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Finalizar os sistema?");
}

}  // namespace

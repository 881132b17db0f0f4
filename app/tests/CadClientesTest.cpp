/*
 * Tests the customer window over a fresh database: saving with defaults and the code counter,
 * phonetic keys, credit values derived from income, CPF and CNPJ checks, duplicates, deletion,
 * access level, keys, the photo and search windows, and unfinished income. The fixture sets the
 * default town in TBOPCOESGERAIS and NivelAcesso to 1. Its helpers act as a user would: Novo
 * clicks new and types the name, and Gravar queues a "Sim" (6) before clicking save. Dialogs are
 * scripted through caixas, whose queued answers are used in order as boxes open.
 */
#include <PastaDados.h>

#include <QImage>
#include <filesystem>
#include <functional>
#include <fstream>

#include "CadastroTeste.h"
#include "CapturaRoteiro.h"
#include "FonemaClientes.h"
#include "untAbrirFoto.h"
#include "untCadClientes.h"
#include "untPesCli.h"
#include "untPrincipal.h"

namespace {

// The customer window over a fresh database whose options name Campinas as
// the default town.
class CadClientes : public Cadastro {
 protected:
  std::unique_ptr<TfrmCadClientes> janela;

  void SetUp() override {
    Cadastro::SetUp();
    banco.Executar(
        "update TBOPCOESGERAIS set PADRAO_CIDADE = 'CAMPINAS', PADRAO_UF = 'SP', PADRAO_CEP = '13010000', "
        "IBGECIDADE = '3509502', IBGEUF = '35'");
    // NivelAcesso is global; TearDown sets it back so a restricted level cannot leak into the next
    // test.
    NivelAcesso = 1;
  }
  void TearDown() override {
    // The window, with its datasets, is destroyed before the base fixture tears down.
    janela.reset();
    NivelAcesso = 1;
    Cadastro::TearDown();
  }

  void Abrir() {
    janela = std::make_unique<TfrmCadClientes>();
    janela->show();
  }

  db::TQuery& Q() { return janela->qrPadrao; }
  // Reads the field's display text from the window's main dataset, qrPadrao.
  std::string Campo(const char* nome) { return Q().FieldByName(nome).DisplayText(); }

  // "&Novo" with the name typed.
  void Novo(const char* nome) {
    janela->btNovo->click();
    ASSERT_TRUE(janela->Editando());
    janela->DBEdit2->setFocus();
    QTest::keyClicks(janela->DBEdit2, nome);
  }

  // "&Gravar" answering "Sim" to the confirmation.
  void Gravar() {
    // The answer is queued before the click because the confirmation opens during it.
    caixas->Responder(6);
    janela->btGravar->click();
  }

  void InserirCliente(const char* cod, const char* nome, const char* cpf) {
    // Every inserted customer gets the same address, type FISICA and income 1000; the same-name
    // test reads that address back.
    banco.Executar(std::string("insert into TBCLIENTES (COD, NOME, ENDERECO, CPF, PESSOA, RENDA) values ('") + cod +
                   "', '" + nome + "', 'RUA DAS PALMEIRAS, 12', '" + cpf + "', 'FISICA', 1000)");
  }
};

TEST_F(CadClientes, ANewCustomerIsSavedWithTheDefaultsAndTheOptionsCodes) {
  Abrir();
  Novo("MARIA DA SILVA");
  Gravar();
  EXPECT_FALSE(janela->Editando());
  // With no edit of the income, the new row keeps the stated credit defaults: income 1000, limit
  // 500 and maximum instalment 220. It also takes the town, state, postcode and IBGE codes from
  // the options.
  EXPECT_EQ(Linha("select COD, NOME, CIDADE, UF, CEP, IBGECIDADE, IBGEUF, PESSOA, TIPO, SITUACAO, "
                  "cast(RENDA as varchar(20)), cast(LIMITE as varchar(20)), cast(PRESTACAOMAX as varchar(20)), "
                  "DIABASE, cast(DESCONTO as varchar(20)), cast(SALDOCC as varchar(20)), "
                  "cast(DATA_CAD as varchar(10)) from TBCLIENTES"),
            "00000001|MARIA DA SILVA|CAMPINAS|SP|13010000|3509502|35|FISICA|CREDIARIO|ATIVO|1000.000|500.000|"
            "220.000|10|0.000|0.000|2026-03-05");
  // The first customer takes code 00000001, and the counter row for CLIENTES then holds 1.
  EXPECT_EQ(Linha("select COD from TBCODIGOS2 where TABELA = 'CLIENTES'"), "1");
  // The window shows the customer just saved.
  EXPECT_EQ(Campo("COD"), "00000001");
}

// The phonetic search matches FONEMA: every save writes the key of the name
// as saved (keys worked out by hand from the digit table).
TEST_F(CadClientes, EverySaveWritesThePhoneticKeyOfTheName) {
  Abrir();
  Novo("MARIA DA SILVA");
  Gravar();
  EXPECT_EQ(Linha("select FONEMA from TBCLIENTES"), "6727123");

  // Changing the name and saving again rewrites FONEMA with the new name's key.
  janela->btAlterar->click();
  ASSERT_TRUE(janela->Editando());
  janela->DBEdit2->selectAll();
  QTest::keyClicks(janela->DBEdit2, "JOAO SOUZA");
  Gravar();
  EXPECT_EQ(Linha("select NOME, FONEMA from TBCLIENTES"), "JOAO SOUZA|4131");
}

// The background fill of phonetic keys writes FONEMA of the very row being
// edited: the save is not refused for it, and the key stored is the one of the
// name as saved, not the fill's.
TEST_F(CadClientes, TheBackgroundFillOfPhoneticKeysRefusesNoSave) {
  InserirCliente("00000007", "JOAO PEREIRA", "11144477735");
  Abrir();
  janela->AbrirCliente("00000007");
  janela->btAlterar->click();
  ASSERT_TRUE(janela->Editando());
  janela->DBEdit2->selectAll();
  QTest::keyClicks(janela->DBEdit2, "MARIA DA SILVA");
  // The fill runs while the row is being edited and writes the key of the stored name. The save
  // that follows must still succeed and replace that key with the one for the typed name, the same
  // "6727123" as in the first test.
  ASSERT_EQ(PreencherFonemasClientes(dmDados->BDValdrin), 1);
  ASSERT_EQ(Linha("select FONEMA from TBCLIENTES"), FonemaCliente("JOAO PEREIRA"));
  Gravar();
  EXPECT_FALSE(janela->Editando()) << (caixas->Chamadas.empty() ? "" : caixas->Chamadas.back().Mensagem.Linha2);
  EXPECT_EQ(Linha("select NOME, FONEMA from TBCLIENTES"), "MARIA DA SILVA|6727123");
}

TEST_F(CadClientes, IncomeSetsLimitAndMaximumInstalment) {
  struct Caso {
    const char* renda;
    const char* limite;
    const char* prestacao;
  };
  // Limit = income * 3 / 4; instalment = income / 5 in cents, ties to even.
  const Caso casos[] = {{"1200", "900.000", "240.000"},
                        {"1234,56", "925.920", "246.910"},  // 246.912 -> 246.91
                        {"0,025", "0.019", "0.000"},        // 0.005 -> 0.00 (tie to even)
                        {"0,075", "0.056", "0.020"}};       // 0.015 -> 0.02 (tie to even)
  InserirCliente("00000007", "JOAO PEREIRA", "11144477735");
  Abrir();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.renda);
    janela->AbrirCliente("00000007");
    janela->btAlterar->click();
    // The income is typed with a comma as the decimal sign, and DBEdit42Exit is called directly
    // because no focus change is simulated.
    janela->DBEdit42->setText("");
    QTest::keyClicks(janela->DBEdit42, c.renda);
    janela->DBEdit42Exit();
    Gravar();
    EXPECT_EQ(Linha("select cast(LIMITE as varchar(20)), cast(PRESTACAOMAX as varchar(20)) from TBCLIENTES"),
              std::string(c.limite) + "|" + c.prestacao);
  }
}

TEST_F(CadClientes, AnInvalidCpfIsRefusedWithTheFocusBackOnIt) {
  Abrir();
  // The window must be active for focusWidget to report where the cursor went.
  QApplication::setActiveWindow(janela.get());
  Novo("ANA");
  janela->DBEdit21->setFocus();
  QTest::keyClicks(janela->DBEdit21, "11144477736");
  janela->DBEdit21Exit();
  ASSERT_EQ(Caixas(TTipoDialogo::Atencao), std::vector<std::string>{"CPF Inválido"});
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Botao, "!");
  EXPECT_EQ(QApplication::focusWidget(), janela->DBEdit21);
  // A valid one passes without a word.
  janela->DBEdit21->clear();
  QTest::keyClicks(janela->DBEdit21, "11144477735");
  janela->DBEdit21Exit();
  // The valid CPF adds no box; the count stays at the one from the invalid CPF.
  EXPECT_EQ(Caixas(TTipoDialogo::Atencao).size(), 1u);
}

// "&Gravar" right after typing the document checks it again: an invalid CPF or
// CNPJ is not saved, whether or not its edit was left first.
TEST_F(CadClientes, SavingChecksTheDocumentThePersonTypeShows) {
  struct Caso {
    const char* pessoa;
    QLineEdit* (*edit)(TfrmCadClientes&);
    const char* invalido;
    const char* valido;
    const char* aviso;
  };
  const Caso casos[] = {
      {"FISICA", [](TfrmCadClientes& j) -> QLineEdit* { return j.DBEdit21; }, "11144477736", "11144477735",
       "CPF Inválido"},
      {"JURIDICA", [](TfrmCadClientes& j) -> QLineEdit* { return j.edCNPJ; }, "11444777000162", "11444777000161",
       "CNPJ Inválido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pessoa);
    banco.Executar("delete from TBCLIENTES");
    Abrir();
    Novo("ANA");
    // The field is set and the window is told to switch, so that the CNPJ edit is the one that
    // shows.
    Q().FieldByName("PESSOA").SetAsString(c.pessoa);
    janela->trocaTipoCliente(c.pessoa);
    QLineEdit* edit = c.edit(*janela);
    QTest::keyClicks(edit, c.invalido);
    // Calls are cleared right before saving, so only the boxes opened by the save are counted.
    caixas->Chamadas.clear();
    Gravar();
    EXPECT_EQ(Caixas(TTipoDialogo::Atencao), std::vector<std::string>{c.aviso});
    EXPECT_TRUE(janela->Editando());
    EXPECT_EQ(Linha("select count(*) from TBCLIENTES"), "0");
    // Clears any answer the refused save left unused, so it cannot answer a later box.
    caixas->Respostas.clear();
    caixas->Chamadas.clear();
    edit->clear();
    QTest::keyClicks(edit, c.valido);
    Gravar();
    EXPECT_TRUE(Caixas(TTipoDialogo::Atencao).empty());
    EXPECT_FALSE(janela->Editando());
    EXPECT_EQ(Linha("select count(*) from TBCLIENTES"), "1");
    // The window is destroyed so the next case opens a fresh one over an emptied table.
    janela.reset();
  }
}

TEST_F(CadClientes, ADuplicateCpfAbandonsTheNewCustomer) {
  InserirCliente("00000050", "JOAO PEREIRA", "11144477735");
  Abrir();
  Novo("JOAO P.");
  QTest::keyClicks(janela->DBEdit21, "11144477735");
  // Leaving the CPF edit with a CPF already stored abandons the new customer: the dataset goes
  // back to browse and no row is added.
  janela->DBEdit21Exit();
  EXPECT_EQ(UltimaInformacao(), "Cliente já cadastrado");
  EXPECT_FALSE(janela->Editando());
  EXPECT_EQ(Q().State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Linha("select count(*) from TBCLIENTES"), "1");
}

TEST_F(CadClientes, WithoutADefaultTownNoCustomerIsStarted) {
  // Blanks in IBGECIDADE count as no default town, so "new" is refused before any code is drawn
  // from the counter.
  banco.Executar("update TBOPCOESGERAIS set IBGECIDADE = '  '");
  Abrir();
  janela->btNovo->click();
  EXPECT_EQ(UltimaInformacao(), "Defina a CIDADE PADRAO nas configurações do sistema");
  EXPECT_FALSE(janela->Editando());
  EXPECT_NE(Q().State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(Linha("select COD from TBCODIGOS2 where TABELA = 'CLIENTES'"), "");
}

TEST_F(CadClientes, DeletingTakesTheCustomersCodeTypedWithoutItsZeros) {
  InserirCliente("00000123", "CARLOS", "11144477735");
  Abrir();
  janela->AbrirCliente("00000123");
  // The deletion asks for the code in an input box; "124" does not match and deletes nothing,
  // while "123" matches 00000123 without its zeros.
  caixas->Responder(1, "124");
  janela->btexcluir->click();
  EXPECT_EQ(Linha("select count(*) from TBCLIENTES"), "1");
  caixas->Responder(1, "123");
  janela->btexcluir->click();
  EXPECT_EQ(Linha("select count(*) from TBCLIENTES"), "0");
  EXPECT_EQ(caixas->Chamadas.front().Texto.Titulo, "Excluir registro");
  EXPECT_TRUE(Q().Active());
  EXPECT_TRUE(Q().IsEmpty());
}

TEST_F(CadClientes, ARestrictedUserCannotTouchTheCreditFields) {
  InserirCliente("00000009", "BEATRIZ", "11144477735");
  // Level 2 disables the four credit widgets while editing, and cancelling enables them again.
  NivelAcesso = 2;
  Abrir();
  janela->AbrirCliente("00000009");
  janela->btAlterar->click();
  for (QWidget* w :
       std::initializer_list<QWidget*>{janela->DBEdit42, janela->edLIMITE, janela->edPRESTACAOMAX, janela->ckVIP})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  caixas->Responder(6);  // "Abandonar alterações?"
  janela->btCancelar->click();
  for (QWidget* w :
       std::initializer_list<QWidget*>{janela->DBEdit42, janela->edLIMITE, janela->edPRESTACAOMAX, janela->ckVIP})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(CadClientes, EscapeInEditModeKeepsTheWindowOpen) {
  Abrir();
  Novo("X");
  // Escape is ignored while editing; once the edit is cancelled, Escape closes the window and
  // closes its dataset.
  QTest::keyClick(janela.get(), Qt::Key_Escape);
  EXPECT_TRUE(janela->isVisible());
  caixas->Responder(6);
  janela->btCancelar->click();
  QTest::keyClick(janela.get(), Qt::Key_Escape);
  EXPECT_FALSE(janela->isVisible());
  EXPECT_FALSE(Q().Active());
}

TEST_F(CadClientes, TheSameNameAsksWhetherItIsTheSameCustomer) {
  InserirCliente("00000003", "PAULO", "11144477735");
  Abrir();
  Novo("PAULO");
  // Two answers are queued: "Sim" to the same-customer question, which leads on to the abandon
  // question, answered "Sim" too.
  caixas->Responder(6);  // "É o mesmo cliente?"
  caixas->Responder(6);  // "Abandonar alterações?"
  janela->DBEdit2Exit();
  // The same-customer question is the second-to-last call, because the abandon question comes
  // after it.
  const TChamadaDialogo& pergunta = caixas->Chamadas.at(caixas->Chamadas.size() - 2);
  EXPECT_EQ(pergunta.Mensagem.Linha1, "Já exixte um cliente cadastrado com o mesno nome");
  EXPECT_EQ(pergunta.Mensagem.Linha2, "Endereço: RUA DAS PALMEIRAS, 12");
  EXPECT_EQ(pergunta.Mensagem.Linha3, "É o mesmo cliente?");
  EXPECT_FALSE(janela->Editando());
}

TEST_F(CadClientes, ALegalEntityShowsCnpjAndIeInsteadOfThePersonalDocuments) {
  Abrir();
  Novo("ACME");
  janela->trocaTipoCliente("JURIDICA");
  EXPECT_EQ(janela->lbNome->text(), "Razão social");
  EXPECT_EQ(janela->lbRG->text(), "CNPJ");
  EXPECT_FALSE(janela->DBEdit21->isVisible());
  EXPECT_TRUE(janela->edCNPJ->isVisible());
  // For a legal entity the edPAI edit is disabled, and switching back to FISICA enables it again.
  EXPECT_FALSE(janela->edPAI->isEnabled());
  janela->trocaTipoCliente("FISICA");
  EXPECT_EQ(janela->lbNome->text(), "Nome");
  EXPECT_TRUE(janela->DBEdit21->isVisible());
  EXPECT_FALSE(janela->edCNPJ->isVisible());
  EXPECT_TRUE(janela->edPAI->isEnabled());
}

TEST_F(CadClientes, ANameWindows1252CannotHoldIsRefusedAndNothingSavedIsLost) {
  InserirCliente("00000004", "JOSE", "11144477735");
  Abrir();
  janela->AbrirCliente("00000004");
  janela->btAlterar->click();
  janela->DBEdit2->setText("");
  // Digitar types the non-ASCII text. Ő is not in Windows-1252, so the save is refused before any
  // confirmation, naming the character.
  Digitar(janela->DBEdit2, QStringLiteral("JOSÉ ŐRBAN"));
  janela->btGravar->click();
  EXPECT_EQ(UltimaInformacao(), "O campo NOME tem um caractere que não pode ser gravado: Ő");
  // Still editing what was typed; the stored row is as it was.
  EXPECT_TRUE(janela->Editando());
  EXPECT_EQ(Campo("NOME"), "JOSÉ ŐRBAN");
  EXPECT_EQ(Linha("select NOME from TBCLIENTES"), "JOSE");
  // Corrected, it saves (É is a Windows-1252 character).
  janela->DBEdit2->setText("");
  Digitar(janela->DBEdit2, QStringLiteral("JOSÉ ORBAN"));
  Gravar();
  EXPECT_EQ(Linha("select NOME from TBCLIENTES"), "JOSÉ ORBAN");
}

TEST_F(CadClientes, AFailedSaveTellsTheUserLogsItAndKeepsTheTypedRow) {
  // The counter hands out a code that is taken already.
  InserirCliente("00000001", "PRIMEIRO", "11144477735");
  Abrir();
  Novo("SEGUNDO");
  Gravar();
  ASSERT_FALSE(Caixas(TTipoDialogo::Informacao).empty());
  EXPECT_EQ(UltimaInformacao(), "Não foi possível gravar o cliente");
  EXPECT_TRUE(janela->Editando());
  EXPECT_EQ(Campo("NOME"), "SEGUNDO");
  // The failure is logged in the data folder's Valdrinerros.log under the window's title, CAD.
  // CLIENTES.
  std::ifstream log(PastaDados() / "Valdrinerros.log");
  const std::string texto((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(texto.find("Janela Ativa: CAD. CLIENTES\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Mensagem: "), std::string::npos);
  EXPECT_EQ(Linha("select NOME from TBCLIENTES"), "PRIMEIRO");
}

TEST_F(CadClientes, ThePhotoChosenFromAFileGoesIntoTheCustomer) {
  const std::filesystem::path fotos = PastaDados() / "fotos";
  std::filesystem::create_directories(fotos);
  const std::string arquivo = (fotos / "rosto.bmp").string();
  QImage imagem(20, 30, QImage::Format_RGB32);
  imagem.fill(Qt::darkCyan);
  ASSERT_TRUE(imagem.save(QString::fromStdString(arquivo)));
  // PATBIN points the photo window at this folder.
  banco.Executar("update TBOPCOESGERAIS set PATBIN = '" + fotos.string() + "'");
  Abrir();
  Novo("RITA");
  // With no capture installed, the round trip over the tabs makes the capture tab report "Twain
  // not installed"; the handler then returns to the file tab, picks the file and saves.
  AoAbrirCaixa([&](QWidget* caixa) {
    auto* foto = qobject_cast<TfrmAbrirFoto*>(caixa);
    ASSERT_NE(foto, nullptr);
    EXPECT_EQ(foto->Pasta().toStdString(), fotos.string());
    // The capture tab says capture is not available here.
    foto->PageControl1->setCurrentIndex(0);
    foto->PageControl1->setCurrentIndex(1);
    foto->PageControl1->setCurrentIndex(0);
    foto->FileListBox1Click(QString::fromStdString(arquivo));
    foto->btSalvar->click();
  });
  janela->btFoto->click();
  EXPECT_EQ(Caixas(TTipoDialogo::Atencao), std::vector<std::string>{"Twain not installed"});
  EXPECT_EQ(Campo("FOTO"), arquivo);
  EXPECT_FALSE(janela->Image1->pixmap().isNull());
  Gravar();
  EXPECT_EQ(Linha("select FOTO from TBCLIENTES"), arquivo);
}

TEST_F(CadClientes, APhotoCapturedFromADeviceIsWrittenInThePhotoFolderAndGoesIntoTheCustomer) {
  const std::filesystem::path fotos = PastaDados() / "fotos";
  std::filesystem::create_directories(fotos);
  banco.Executar("update TBOPCOESGERAIS set PATBIN = '" + fotos.string() + "'");
  // With a capture installed, the photo is written as F plus the new customer's code, here
  // 00000001, and ".bmp" in the photo folder.
  TInstalarCaptura<> captura;
  captura->Origem = "test:0";
  Abrir();
  Novo("RITA");
  AoAbrirCaixa([&](QWidget* caixa) {
    auto* foto = qobject_cast<TfrmAbrirFoto*>(caixa);
    ASSERT_NE(foto, nullptr);
    foto->PageControl1->setCurrentIndex(0);
    foto->PageControl1->setCurrentIndex(1);
    foto->btSalvar->click();
  });
  janela->btFoto->click();
  const std::string arquivo = (fotos / "F00000001.bmp").string();
  ASSERT_EQ(captura->Aquisicoes.size(), 1u);
  EXPECT_EQ(captura->Aquisicoes[0].second, arquivo);
  EXPECT_TRUE(std::filesystem::exists(arquivo));
  EXPECT_EQ(Campo("FOTO"), arquivo);
  EXPECT_FALSE(janela->Image1->pixmap().isNull());
  Gravar();
  EXPECT_EQ(Linha("select FOTO from TBCLIENTES"), arquivo);
}

}  // namespace

namespace {

TEST_F(CadClientes, TheSearchShowsTheChosenCustomer) {
  InserirCliente("00000021", "ANTONIO", "11144477735");
  InserirCliente("00000022", "BRUNO", "12345678909");
  Abrir();
  // Answers the search window's own input box with "BRU".
  caixas->Responder(1, "BRU");  // the search's own input box
  AoAbrirCaixa([&](QWidget* caixa) {
    auto* pesquisa = qobject_cast<TfrmPesCli*>(caixa);
    ASSERT_NE(pesquisa, nullptr);
    // Polls every 10 ms, up to 3000 times (about 30 s), until the search has opened its input box,
    // then confirms the choice with BitBtn1.
    for (int i = 0; i < 3000 && caixas->Chamadas.empty(); ++i) QTest::qWait(10);
    pesquisa->BitBtn1->click();
  });
  // F3 opens the search from the customer window.
  QTest::keyClick(janela.get(), Qt::Key_F3);
  EXPECT_EQ(Campo("COD"), "00000022");
  EXPECT_EQ(janela->DBEdit2->text(), "BRUNO");
}

TEST_F(CadClientes, EachKeyActsOnlyInItsOwnMode) {
  Abrir();
  // Browsing: saving and cancelling keys do nothing.
  QTest::keyClick(janela.get(), Qt::Key_F10);
  QTest::keyClick(janela.get(), Qt::Key_F7);
  EXPECT_TRUE(caixas->Chamadas.empty());
  QTest::keyClick(janela.get(), Qt::Key_F2);
  ASSERT_TRUE(janela->Editando());
  // Editing: a second "new" is ignored; F7 asks before abandoning.
  QTest::keyClick(janela.get(), Qt::Key_F2);
  // The code is still the first one, which shows that the second F2 started no other record.
  EXPECT_EQ(Campo("COD"), "00000001");
  caixas->Responder(6);
  QTest::keyClick(janela.get(), Qt::Key_F7);
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1, "Abandonar alterações?");
  EXPECT_FALSE(janela->Editando());
}

// "&Gravar" takes no focus: an income still being typed ("2.50" is no
// number, '.' only groups thousands), or a sign alone, stops the click, F10
// and Enter alike with one box naming "Renda mensal"; the cursor stays there
// and the stored income is kept.
TEST_F(CadClientes, AnUnfinishedIncomeIsNeverSaved) {
  InserirCliente("00000007", "JOAO PEREIRA", "11144477735");
  Abrir();
  janela->activateWindow();
  ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == janela.get(); }));
  // The three ways of saving that must all be stopped the same way.
  const struct {
    const char* nome;
    std::function<void()> acao;
  } caminhos[] = {{"clique em Gravar", [&] { QTest::mouseClick(janela->btGravar, Qt::LeftButton); }},
                  {"F10", [&] { QTest::keyClick(janela->DBEdit42, Qt::Key_F10); }},
                  {"Enter", [&] { QTest::keyClick(janela->DBEdit42, Qt::Key_Return); }}};
  // "2.50" and "1.00" are unfinished numbers because '.' only groups thousands; "-" is a sign with
  // no digits.
  for (const char* digitado : {"2.50", "1.00", "-"}) {
    for (const auto& caminho : caminhos) {
      SCOPED_TRACE(std::string(digitado) + " " + caminho.nome);
      janela->AbrirCliente("00000007");
      janela->btAlterar->click();
      ASSERT_TRUE(janela->Editando());
      janela->PageControl1->setCurrentIndex(1);  // "Inf. Adcionais"
      janela->DBEdit42->setFocus(Qt::TabFocusReason);
      janela->DBEdit42->selectAll();
      QTest::keyClicks(janela->DBEdit42, digitado);
      // Lets the typed keys settle before the save is attempted.
      QApplication::processEvents();
      caixas->Chamadas.clear();
      caminho.acao();
      EXPECT_EQ(Caixas(TTipoDialogo::Informacao),
                std::vector<std::string>{"Renda mensal: \"" + std::string(digitado) + "\" não é um número completo"});
      // No confirmation question is asked, so the income check runs before the confirmation.
      EXPECT_EQ(Caixas(TTipoDialogo::Pergunta), std::vector<std::string>{});
      EXPECT_EQ(QApplication::focusWidget(), janela->DBEdit42);
      EXPECT_TRUE(janela->Editando());
      EXPECT_EQ(Linha("select cast(RENDA as varchar(20)) from TBCLIENTES"), "1000.000");
      // Abandons the edit and lets the window settle, so the next case starts by browsing the
      // stored row.
      caixas->Responder(6);
      janela->btCancelar->click();
      QApplication::processEvents();
    }
  }
}

}  // namespace

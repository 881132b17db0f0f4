/*
 * Tests the NF-e management window on a scratch database with the clock fixed at 2026-03-05
 * 14:07:31 and a complete company row. Covered: the note list and its date filter, the status
 * boxes that follow the current note, the two window modes, and how the environment, the state and
 * the other settings are chosen from the company row, the homologa.def marker and nfecfg.ini.
 * Saving is checked to keep unknown keys while passwords stay only in memory for the session. Each
 * test builds its own window through Abrir after SetUp has recreated dmDados.
 */
#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "ArquivosTeste.h"
#include "BancoTeste.h"
#include "DialogosRoteiro.h"
#include "QtTestApp.h"
#include "untDados.h"
#include "untGerenciarNFE.h"
#include "untPrincipal.h"

namespace {

namespace fs = std::filesystem;
using Linhas = std::vector<std::string>;

// Fills every company column the window reads for the emitter, with NFE = 1 so the environment is
// production by default.
constexpr const char* kEmpresaCompleta =
    "update TB_SPEDF_EMPRESA set IE = '110042490114', FANTASIA = 'MERCEARIA', FONE = '1133334444', "
    "CEP = '01001000', ENDERECO = 'PRACA DA SE', NUMERO = '100', COMPLEMENTO = 'LOJA 2', BAIRRO = 'SE', "
    "COD_MUNICIPIO = 3550308, NOME_CIDADE = 'SAO PAULO', NFE = 1";

class GerenciarNFE : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  // With the clock fixed, the list's 30-day window always starts on 2026-02-03.
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    banco.Executar(kEmpresaCompleta);
    // The session passwords are cleared on both sides of each test. A password typed in one test
    // would otherwise show up in the next test's windows.
    SenhasSessaoNFe() = {};
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    caixas->Chamadas.clear();
  }
  void TearDown() override {
    dmDados.reset();
    Clock::ResetNow();
    SenhasSessaoNFe() = {};
  }

  std::unique_ptr<TfrmGerenciarNFE> Abrir(TModoGerenciarNFE modo = TModoGerenciarNFE::Gerenciar) {
    return std::make_unique<TfrmGerenciarNFE>(modo, nullptr, TContaEmailNFe{});
  }
  // Inserts a note with series 1, a fixed CPF and the client name "CLIENTE <id>". The model is 55
  // unless another is given.
  void Nota(int id, int numero, const char* data, const char* modelo = "55") {
    banco.Executar("insert into TBNFE (ID, NUMERO, SERIE, DATAEMISSAO, MODELO, NOME_CLIENTE, CPFCNPJ) values (" +
                   std::to_string(id) + ", " + std::to_string(numero) + ", 1, '" + data + "', '" + modelo +
                   "', 'CLIENTE " + std::to_string(id) + "', '12345678909')");
  }
  // Reads column 0 of every row as the grid shows it, so numbers come back masked, for example 5
  // as "000.000.005".
  static Linhas Numeros(TfrmGerenciarNFE& j) {
    Linhas n;
    const TDBGridModel* m = j.RxDBGrid1->Modelo();
    for (int r = 0; r < m->rowCount(); ++r) n.push_back(m->data(m->index(r, 0)).toString().toStdString());
    return n;
  }
  std::string Ini() const { return ReadFile(banco.dir.File("nfecfg.ini")); }
  // Written in binary so the CR LF line ends of the test text reach the file unchanged.
  void GravarIni(const std::string& texto) const {
    std::ofstream(banco.dir.File("nfecfg.ini"), std::ios::binary) << texto;
  }
  // Keeps only the boxes of type Excecao. An empty result means no error reached the user.
  std::vector<std::string> Excecoes() {
    std::vector<std::string> e;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Tipo == TTipoDialogo::Excecao) e.push_back(c.Mensagem.Linha1);
    return e;
  }
};

// The date field starts 30 days before 2026-03-05, that is 2026-02-03. Note 1 on that day is in
// and note 2 a day older is out. Model 65 is never listed.
TEST_F(GerenciarNFE, ListsModel55NotesOfTheLast30DaysAndMostrarWidensTheList) {
  Nota(1, 12, "2026-02-03");        // exactly 30 days back
  Nota(2, 11, "2026-02-02");        // one day older
  Nota(3, 13, "2026-03-05", "65");  // another model
  Nota(4, 5, "2026-03-05");
  auto j = Abrir();
  EXPECT_EQ(j->di->date(), QDate(2026, 2, 3));
  // Sorted by number, not by date: note 4 (number 5) comes before note 1 (number 12) though it is
  // newer.
  EXPECT_EQ(Numeros(*j), (Linhas{"000.000.005", "000.000.012"}));  // by number

  const TDBGridModel* m = j->RxDBGrid1->Modelo();
  Linhas titulos;
  for (int c = 0; c < m->columnCount(); ++c)
    titulos.push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ(titulos, (Linhas{"NUMERO", "SERIE", "EMISSÃO", "DESTINATARIO", "CPF/CNPJ"}));
  // The series column shows the number 1 padded to three digits.
  EXPECT_EQ(m->data(m->index(0, 1)).toString(), "001");

  j->di->setDate(QDate(2026, 1, 1));
  // "Mostrar" reloads from the new date, so note 2 (number 11) joins the list.
  j->SpeedButton1->click();
  EXPECT_EQ(Numeros(*j), (Linhas{"000.000.005", "000.000.011", "000.000.012"}));
}

// The date of the list typed over key by key, with or without its slashes,
// then "Mostrar": the notes from that day on.
TEST_F(GerenciarNFE, TheListsDateIsTypedWithOrWithoutItsSlashes) {
  Nota(1, 12, "2005-03-10");
  Nota(2, 11, "2005-03-09");
  Nota(3, 13, "2026-03-05");
  // Both the form with slashes and the bare eight digits must give the same date, 2005-03-10.
  for (const char* digitado : {"10/03/2005", "10032005"}) {
    SCOPED_TRACE(digitado);
    auto j = Abrir();
    j->show();
    j->activateWindow();
    // The window must be active before typing, or the key clicks would not reach the date field.
    ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == j.get(); }));
    ASSERT_EQ(Numeros(*j), Linhas{"000.000.013"});
    j->di->setFocus(Qt::TabFocusReason);
    // Ctrl+A selects the whole field, so the typed text replaces the date rather than being added
    // to it.
    QTest::keyClick(j->di, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(j->di, digitado);
    EXPECT_EQ(j->di->date(), QDate(2005, 3, 10));
    QTest::mouseClick(j->SpeedButton1, Qt::LeftButton);
    // From 2005-03-10 on: number 12 (that day) and 13, but not 11 of 2005-03-09.
    EXPECT_EQ(Numeros(*j), (Linhas{"000.000.012", "000.000.013"}));
    // A date that does not exist is told naming the field and lists nothing new.
    QTest::keyClick(j->di, Qt::Key_A, Qt::ControlModifier);
    // February 31 does not exist, so "Mostrar" must refuse it.
    QTest::keyClicks(j->di, "31/02/2026");
    caixas->Chamadas.clear();
    QTest::mouseClick(j->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1,
              "Exibir notas emitidas a partidr de: \"31/02/2026\" não é uma data válida");
    // Focus goes back to the field so the date can be corrected at once.
    EXPECT_EQ(QApplication::focusWidget(), j->di);
    // The list loaded before the invalid date stays unchanged.
    EXPECT_EQ(Numeros(*j), (Linhas{"000.000.012", "000.000.013"}));
  }
  EXPECT_EQ(Excecoes(), Linhas{});
}

// Measured with Qt's own hints in the fonts the tests run with: the number,
// date and document of a note are shown whole, and the list is filled.
TEST_F(GerenciarNFE, TheListShowsWhatIdentifiesANoteWholeAndFillsItsWidth) {
  // Nine digits is the widest number the mask takes, and the CPF is stored masked, so these
  // columns hold their longest texts.
  Nota(1, 987654321, "2026-03-05");
  banco.Executar("update TBNFE set CPFCNPJ = '123.456.789-09', NOME_CLIENTE = 'MERCADO' where ID = 1");
  auto j = Abrir();
  // A laptop screen size, so the widths are checked where space is tight.
  j->resize(1366, 738);
  j->show();
  QApplication::processEvents();
  TDBGrid& g = *j->RxDBGrid1;
  ASSERT_EQ(g.Modelo()->rowCount(), 1);
  // The bold font is measured because the state colours draw some rows in bold.
  QFont negrito = g.font();
  negrito.setBold(true);
  int total = 0;
  for (int c = 0; c < g.Modelo()->columnCount(); ++c) {
    const std::string campo = g.Modelo()->Campo(c);
    // The recipient name column is left out of the width checks, since it takes whatever width is
    // left.
    if (campo != "NOME_CLIENTE") {
      EXPECT_GE(g.columnWidth(c), static_cast<const QAbstractItemView&>(g).sizeHintForColumn(c)) << campo;
      EXPECT_GE(g.columnWidth(c), g.horizontalHeader()->sectionSizeHint(c)) << campo;
      // The list's colours paint some rows in bold: the text still fits then.
      const QString texto = g.Modelo()->data(g.Modelo()->index(0, c)).toString();
      // Strictly wider than the bold text plus 4 pixels, so a bold row is not cut.
      EXPECT_GT(g.columnWidth(c), QFontMetrics(negrito).horizontalAdvance(texto) + 4) << campo;
    }
    total += g.columnWidth(c);
  }
  // The columns together cover the viewport, allowing 1 pixel of rounding.
  EXPECT_GE(total, g.viewport()->width() - 1);
}

TEST_F(GerenciarNFE, StatusBoxesFollowTheCurrentNoteAndTheLetterButtonItsCount) {
  Nota(1, 1, "2026-03-01");
  Nota(2, 2, "2026-03-02");
  // Note 1 is authorised with two correction letters (CCE = 2). Note 2 is not generated but has
  // IMPRIMIU_DANFE set, which the window shows as a failed send.
  banco.Executar(
      "update TBNFE set GEROU_NFE = 'SIM', TRANSMITIDA = 'SIM', CANCELADA = 'NAO', CCE = 2, "
      "PROTOCOLO = '135260000000001' where ID = 1",
      "update TBNFE set GEROU_NFE = 'NAO', IMPRIMIU_DANFE = 'SIM' where ID = 2");
  auto j = Abrir();
  EXPECT_TRUE(j->ckGerada->isChecked());
  EXPECT_TRUE(j->ckAutorizada->isChecked());
  EXPECT_FALSE(j->ckCancelada->isChecked());
  EXPECT_FALSE(j->ckFalhaEnvio->isChecked());
  EXPECT_EQ(j->edPROTOCOLO->text(), "135260000000001");
  // The letter button is enabled only when CCE has a value.
  EXPECT_TRUE(j->Button3->isEnabled());
  // Moving the dataset to the next row updates the boxes with no other call, so they follow the
  // current record.
  j->qrNFe.Next();
  EXPECT_FALSE(j->ckGerada->isChecked());
  EXPECT_TRUE(j->ckFalhaEnvio->isChecked());
  EXPECT_FALSE(j->ckAutorizada->isChecked());  // null
  EXPECT_FALSE(j->Button3->isEnabled());       // CCE null
}

TEST_F(GerenciarNFE, EachModeShowsItsOwnTabAndCaption) {
  struct Caso {
    TModoGerenciarNFE modo;
    const char* legenda;
    bool gerenciar;
  };
  // Each mode sets its own caption and shows only its tab: tab 0 when managing, tab 1 when
  // configuring.
  for (const Caso& c : {Caso{TModoGerenciarNFE::Gerenciar, "Valdrin - Gerenciar NFe", true},
                        Caso{TModoGerenciarNFE::Configurar, "Valdrin - Configurar NFe", false}}) {
    SCOPED_TRACE(c.legenda);
    auto j = Abrir(c.modo);
    j->show();
    EXPECT_EQ(j->windowTitle(), c.legenda);
    EXPECT_EQ(j->PageControl1->isTabVisible(0), c.gerenciar);
    EXPECT_EQ(j->PageControl1->isTabVisible(1), !c.gerenciar);
    // Shown: only the log below, the development tab hidden, "NF-e" in front.
    for (int i = 0; i < j->pgRespostas->count(); ++i)
      EXPECT_EQ(j->pgRespostas->isTabVisible(i), j->pgRespostas->widget(i) == j->memoLog) << i;
    EXPECT_FALSE(j->pgComandos->isTabVisible(j->pgComandos->indexOf(j->tsDesenvolvimento)));
    EXPECT_EQ(j->pgComandos->currentWidget(), j->tsNFe);
    // The note folder is under the database's folder, the same in both modes.
    EXPECT_EQ(j->ZetaNFe1.Configuracoes().Arquivos().PathNFe, banco.dir.Path().string() + "/NFe/");
    EXPECT_FALSE(j->btnConsCad->isVisibleTo(j.get()));
    EXPECT_FALSE(j->btnConsultarDPEC->isEnabled());
    j->hide();
  }
}

TEST_F(GerenciarNFE, MainMenuOpensTheWindowInBothModes) {
  // Registration links the main menu to this window. It is undone at the end so it does not carry
  // into other tests.
  RegistrarGerenciarNFE();
  TfrmPrincipal principal;
  for (QAction* acao : {principal.GerenciarNFE1, principal.Configurar1}) {
    QString legenda;
    // The handler records the caption of the window the menu opened and rejects it, so trigger()
    // returns.
    AoAbrirCaixa([&](QWidget* caixa) {
      legenda = caixa->windowTitle();
      qobject_cast<QDialog*>(caixa)->reject();
    });
    acao->trigger();
    EXPECT_EQ(legenda, acao == principal.Configurar1 ? "Valdrin - Configurar NFe" : "Valdrin - Gerenciar NFe");
  }
  AbrirGerenciarNFE = nullptr;
}

TEST_F(GerenciarNFE, AnUnreachableServerShowsWhyAndNoWindow) {
  // The server is closed and pointed at a file that does not exist, so opening the window cannot
  // connect.
  dmDados->BDServer.Close();
  dmDados->BDServer.DatabaseName = banco.dir.File("nao-existe.fdb");
  bool abriu = false;
  AoAbrirCaixa(
      [&](QWidget* caixa) {
        abriu = true;
        caixa->close();
      },
      20);
  TfrmGerenciarNFE::Abrir(TModoGerenciarNFE::Gerenciar, nullptr);
  // Every try of the watcher runs out here, not in a later test's box.
  for (int i = 0; i < 25; ++i) QApplication::processEvents();
  EXPECT_FALSE(abriu);
  // Two boxes come up: the connection failure with its line about working offline, then the path
  // of the database that could not be opened.
  ASSERT_EQ(caixas->Chamadas.size(), 2u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Não foi possível conectar-se ao servidor");
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2, "Esse módudo não trabalha offline");
  EXPECT_EQ(caixas->Chamadas[1].Mensagem.Linha1, banco.dir.File("nao-existe.fdb"));
}

TEST_F(GerenciarNFE, EnvironmentFollowsTheMarkerFileOverTheCompanyRow) {
  struct Caso {
    bool homologa;
    const char* nfe;
    bool producao;
  };
  // Production only when there is no homologa.def and NFE is 1. The marker forces homologation
  // whatever NFE holds, and NFE 0 or null also means homologation.
  const Caso casos[] = {{false, "1", true}, {false, "0", false}, {false, "null", false},
                        {true, "1", false}, {true, "0", false},  {true, "null", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.homologa ? "homologa.def, NFE " : "NFE ") + c.nfe);
    banco.Executar(std::string("update TB_SPEDF_EMPRESA set NFE = ") + c.nfe);
    // The marker file is created empty or removed, so each case starts from its own state.
    if (c.homologa)
      std::ofstream(banco.dir.File("homologa.def")) << "";
    else
      fs::remove(banco.dir.File("homologa.def"));
    auto j = Abrir(TModoGerenciarNFE::Configurar);
    // Radio button 0 is production and 1 is homologation, and the component is set to match.
    EXPECT_EQ(j->rgTipoAmb->checkedId(), c.producao ? 0 : 1);
    EXPECT_EQ(j->ZetaNFe1.Configuracoes().WebServices().Ambiente, c.producao ? taProducao : taHomologacao);
    EXPECT_TRUE(Excecoes().empty());
  }
}

// A company row that cannot be read is an error that names the column; the
// environment was settled before it.
TEST_F(GerenciarNFE, UnreadableCompanyRowIsAClearErrorAfterTheEnvironment) {
  // A null IE makes the company row unreadable for the window.
  banco.Executar("update TB_SPEDF_EMPRESA set IE = null, COMPLEMENTO = null");
  auto j = Abrir(TModoGerenciarNFE::Configurar);
  // The environment was already taken from NFE = 1 before the error.
  EXPECT_EQ(j->ZetaNFe1.Configuracoes().WebServices().Ambiente, taProducao);
  // The CNPJ is filled before the failing column and the trade name is not, which shows where
  // loading stopped.
  EXPECT_EQ(j->edtEmitCNPJ->text().toStdString(), TBancoTeste::kCnpj);
  EXPECT_TRUE(j->edtEmitFantasia->text().isEmpty());  // not reached
  ASSERT_EQ(Excecoes().size(), 1u);
  EXPECT_NE(Excecoes()[0].find("IE"), std::string::npos) << Excecoes()[0];

  caixas->Chamadas.clear();
  // With no company row at all, the environment falls back to homologation and one error is shown.
  banco.Executar("delete from TB_SPEDF_EMPRESA");
  auto sem = Abrir(TModoGerenciarNFE::Configurar);
  EXPECT_EQ(sem->ZetaNFe1.Configuracoes().WebServices().Ambiente, taHomologacao);
  EXPECT_EQ(Excecoes().size(), 1u);
}

// Only the complement is null: it is left empty with no error, and every other field still loads.
TEST_F(GerenciarNFE, EmitterFieldsComeFromTheCompanyRowAndAMissingComplementIsLeft) {
  banco.Executar("update TB_SPEDF_EMPRESA set COMPLEMENTO = null");
  auto j = Abrir(TModoGerenciarNFE::Configurar);
  EXPECT_TRUE(Excecoes().empty());
  EXPECT_EQ(j->edtEmitRazao->text().toStdString(), TBancoTeste::kEmpresa);
  EXPECT_EQ(j->edtEmitCodCidade->text(), "3550308");
  EXPECT_EQ(j->edtEmitUF->text(), "SP");
  EXPECT_EQ(j->edtEmitCidade->text(), "SAO PAULO");
  EXPECT_TRUE(j->edtEmitComp->text().isEmpty());
  EXPECT_TRUE(j->edtEmitCNPJ->isReadOnly());
}

TEST_F(GerenciarNFE, StateIsSelectedByTheFileAndAnUnknownOneKeepsTheComponentsDefault) {
  struct Caso {
    const char* ini;  // the WebService section's UF line, or none
    const char* lista;
    const char* componente;
  };
  // With no UF key the state is SP, the company's. A lower-case "rj" is read as RJ. An unknown
  // "XX" selects nothing in the list and the component keeps CE.
  const Caso casos[] = {{nullptr, "SP", "SP"}, {"UF=BA", "BA", "BA"}, {"UF=rj", "RJ", "RJ"}, {"UF=XX", "", "CE"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ini ? c.ini : "no key");
    // Each case rewrites the file before opening, so no case sees another's key.
    GravarIni(c.ini ? std::string("[WebService]\r\n") + c.ini + "\r\n" : "");
    auto j = Abrir(TModoGerenciarNFE::Configurar);
    EXPECT_EQ(j->cbUF->currentText(), c.lista);
    EXPECT_EQ(j->ZetaNFe1.Configuracoes().WebServices().UF(), c.componente);
  }
}

// With no nfecfg.ini, every setting shows its default: normal emission, portrait DANFE, saving on
// and preview off.
TEST_F(GerenciarNFE, MissingFileReadsAsDefaults) {
  auto j = Abrir(TModoGerenciarNFE::Configurar);
  EXPECT_EQ(j->rgFormaEmissao->checkedId(), 0);
  EXPECT_EQ(j->rgTipoDanfe->checkedId(), 0);
  EXPECT_TRUE(j->ckSalvar->isChecked());
  EXPECT_FALSE(j->ckVisualizar->isChecked());
  EXPECT_TRUE(j->mmEmailMsg->toPlainText().isEmpty());
  const TConfiguracoesNFe& conf = j->ZetaNFe1.Configuracoes();
  EXPECT_EQ(conf.Geral().FormaEmissao(), teNormal);
  EXPECT_EQ(j->ZetaNFeDANFeRL1.TipoDANFE(), tiRetrato);
  EXPECT_TRUE(conf.Geral().Salvar);
  // A PKCS#12 file with its password, or the store by serial number; no other system's browser.
  EXPECT_TRUE(j->edtCaminho->isVisibleTo(j.get()));
  EXPECT_TRUE(j->edtSenha->isVisibleTo(j.get()));
  EXPECT_TRUE(j->lblCaminho->text().contains("~/.pki/nssdb"));
  EXPECT_FALSE(j->lblCaminho->text().contains("Internet Explorer"));
  EXPECT_TRUE(j->ZetaNFe1.Configuracoes().Certificados().ArquivoPFX().empty());
  EXPECT_TRUE(j->edtArquivoCA->text().isEmpty());
  EXPECT_TRUE(j->edtTabelaServicos->text().isEmpty());
  // The e-mail account is a setting with no default.
  EXPECT_TRUE(j->ZetaMail1.Host.empty());
  EXPECT_TRUE(j->ZetaMail1.Username.empty());
  EXPECT_TRUE(j->ZetaMail1.From.empty());
  // The NF-e component is wired to the window's own e-mail and DANFE components.
  EXPECT_EQ(j->ZetaNFe1.MAIL(), &j->ZetaMail1);
  EXPECT_EQ(j->ZetaNFe1.DANFE(), &j->ZetaNFeDANFeRL1);
  // Opening the window does not create the settings file.
  EXPECT_FALSE(fs::exists(banco.dir.File("nfecfg.ini")));
}

TEST_F(GerenciarNFE, FileSettingsReachTheComponents) {
  GravarIni(
      "[Certificado]\r\nNumSerie=12 ab 34 cd\r\nCaminho=/tmp/empresa.p12\r\n"
      "[Geral]\r\nDANFE=1\r\nFormaEmissao=2\r\nLogoMarca=/tmp/logo.bmp\r\nSalvar=0\r\nPathSalvar=/tmp/x\r\n"
      "[WebService]\r\nUF=MG\r\nVisualizar=1\r\nArquivoCA=/tmp/icp.pem\r\nTabelaServicos=/tmp/enderecos.ini\r\n"
      "[Proxy]\r\nHost=proxy.local\r\nPorta=3128\r\nUser=ana\r\n"
      "[Email]\r\nHost=smtp.local\r\nSSL=1\r\nMensagem=4F6CC3A12C0D0A6E6F7461\r\n");
  auto j = Abrir(TModoGerenciarNFE::Configurar);
  const TConfiguracoesNFe& conf = j->ZetaNFe1.Configuracoes();
  // The serial's spaces are removed and its letters upper-cased: "12 ab 34 cd" becomes "12AB34CD".
  EXPECT_EQ(j->edtNumSerie->text(), "12AB34CD");  // as the configuration normalised it
  EXPECT_EQ(conf.Certificados().NumeroSerie(), "12AB34CD");
  EXPECT_EQ(conf.Certificados().ArquivoPFX(), "/tmp/empresa.p12");
  EXPECT_EQ(conf.WebServices().ArquivoCA(), "/tmp/icp.pem");
  EXPECT_EQ(conf.Arquivos().IniServicos(), "/tmp/enderecos.ini");
  // FormaEmissao=2 reads as teSCAN and DANFE=1 as landscape.
  EXPECT_EQ(conf.Geral().FormaEmissao(), teSCAN);
  EXPECT_EQ(j->ZetaNFeDANFeRL1.TipoDANFE(), tiPaisagem);
  EXPECT_EQ(j->ZetaNFeDANFeRL1.Logo, "/tmp/logo.bmp");
  EXPECT_FALSE(conf.Geral().Salvar);
  EXPECT_TRUE(conf.WebServices().Visualizar);
  EXPECT_EQ(conf.WebServices().UF(), "MG");
  EXPECT_EQ(conf.WebServices().ProxyHost(), "proxy.local");
  EXPECT_EQ(conf.WebServices().ProxyPort(), "3128");
  EXPECT_EQ(conf.WebServices().ProxyUser(), "ana");
  EXPECT_EQ(j->edtSmtpHost->text(), "smtp.local");
  EXPECT_TRUE(j->cbEmailSSL->isChecked());
  // The Mensagem key is hex-coded bytes, and the test expects them read back as this two-line
  // text.
  EXPECT_EQ(j->mmEmailMsg->toPlainText(), QString::fromUtf8("Olá,\nnota"));
  // The e-mail tab's account reaches the e-mail component: SSL ticked, its port.
  EXPECT_EQ(j->ZetaMail1.Host, "smtp.local");
  EXPECT_TRUE(j->ZetaMail1.SetSSL);
  // SSL=1 ticks the component's SSL setting and sets its port to 465.
  EXPECT_EQ(j->ZetaMail1.Port, "465");
}

TEST_F(GerenciarNFE, SavingKeepsUnknownKeysAndNeverWritesPasswords) {
  // Keys the window does not know, including a ';' that is not a comment, a value with several '='
  // signs and bytes that are not valid UTF-8, must come back byte for byte. An old proxy password
  // is in the file as well.
  const std::string desconhecidas =
      "[Geral]\r\nVersao=4.00 ; não é comentário\r\n"
      "[Outra Seção]\r\nChave=valor=com=iguais\r\nBytes=\xe7\x01\xe3o\r\n"
      "[Proxy]\r\nPass=antiga\r\n";
  GravarIni(desconhecidas);
  auto j = Abrir(TModoGerenciarNFE::Configurar);
  // The old proxy password is still read from the file into its field.
  EXPECT_EQ(j->edtProxySenha->text(), "antiga");
  j->edtSenha->setText("pfx-secreta");
  j->edtProxySenha->setText("proxy-secreta");
  j->edtSmtpPass->setText("smtp-secreta");
  // The radio button with id 6 is saved as FormaEmissao=6 and applied as teSVCRS.
  j->rgFormaEmissao->button(6)->setChecked(true);
  j->ckVisualizar->setChecked(true);
  j->cbUF->setCurrentText("RS");
  j->mmEmailMsg->setPlainText("Segue a nota\nObrigado");
  j->btnSalvarConfig->click();

  const std::string ini = Ini();
  for (const char* linha : {"Versao=4.00 ; não é comentário\r\n", "Chave=valor=com=iguais\r\n",
                            "Bytes=\xe7\x01\xe3o\r\n", "[Outra Seção]\r\n"})
    EXPECT_NE(ini.find(linha), std::string::npos) << linha;
  // Neither the passwords typed nor the old one are written, and no password key is written at
  // all.
  for (const char* segredo : {"secreta", "antiga", "Senha=", "Pass="})
    EXPECT_EQ(ini.find(segredo), std::string::npos) << segredo;
  // Settings the window owns are written as well, "Salvar=1" and "SSL=0" among them, even though
  // the user did not change those.
  for (const char* linha : {"FormaEmissao=6\r\n", "Visualizar=1\r\n", "Salvar=1\r\n", "SSL=0\r\n", "UF=RS\r\n",
                            "Ambiente=0\r\n", "RazaoSocial=Mercearia Ação Ltda\r\n", "CodCidade=3550308\r\n"})
    EXPECT_NE(ini.find(linha), std::string::npos) << linha;
  // "Segue a nota" CR LF "Obrigado" CR LF, two upper-case digits per byte.
  EXPECT_NE(ini.find("Mensagem=53656775652061206E6F74610D0A4F6272696761646F0D0A"), std::string::npos);

  // Applied at once, and the passwords stay for the session only.
  EXPECT_EQ(j->ZetaNFe1.Configuracoes().Geral().FormaEmissao(), teSVCRS);
  // The new proxy password reaches the component at once, without reopening the window.
  EXPECT_EQ(j->ZetaNFe1.Configuracoes().WebServices().ProxyPass(), "proxy-secreta");
  // The first window is destroyed. The second one gets the passwords from the session, not from
  // the file, which no longer holds them.
  j.reset();
  auto outra = Abrir(TModoGerenciarNFE::Configurar);
  EXPECT_EQ(outra->edtProxySenha->text(), "proxy-secreta");
  EXPECT_EQ(outra->edtSmtpPass->text(), "smtp-secreta");
  EXPECT_EQ(outra->mmEmailMsg->toPlainText(), "Segue a nota\nObrigado");
  EXPECT_EQ(outra->cbUF->currentText(), "RS");
  // The saved environment is not read back: the company row decides again.
  EXPECT_EQ(outra->rgTipoAmb->checkedId(), 0);
}

// The file chosen with "..." on the tab "Certificado", its password is typed
// next: it goes into the password field, not to the button nor the path.
TEST_F(GerenciarNFE, ThePasswordTypedRightAfterTheFileChooserIsKept) {
  // The file only has to exist for the chooser to return its path, so its content is a
  // placeholder.
  const std::string arquivo = banco.dir.File("empresa.pfx");
  std::ofstream(arquivo, std::ios::binary) << "pfx";
  auto j = Abrir(TModoGerenciarNFE::Configurar);
  j->show();
  j->activateWindow();
  ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == j.get(); }));
  // Switches to the tab that holds the path field, so the "..." button is visible and can be
  // clicked.
  j->pgConfiguracoes->setCurrentIndex(j->pgConfiguracoes->indexOf(j->edtCaminho->parentWidget()));
  ASSERT_TRUE(j->sbtnCaminhoCert->isVisible());
  // The file dialog is answered by choosing the file and accepting, as a user would.
  AoAbrirCaixa([&](QWidget* caixa) {
    auto* dialogo = qobject_cast<QFileDialog*>(caixa);
    ASSERT_NE(dialogo, nullptr);
    dialogo->selectFile(QString::fromStdString(arquivo));
    static_cast<QDialog*>(dialogo)->accept();
  });
  QTest::mouseClick(j->sbtnCaminhoCert, Qt::LeftButton);
  DevolverFoco(*j);
  // The password is typed one key at a time, space included, after focus has come back to the
  // window.
  for (const char c : std::string("s3nha 1")) QTest::keyClick(JanelaDoTeclado(), c);
  EXPECT_EQ(j->edtCaminho->text().toStdString(), arquivo);
  // The whole password lands in its field and the path field holds only the chosen file.
  EXPECT_EQ(j->edtSenha->text(), "s3nha 1");
  j->hide();
}

}  // namespace

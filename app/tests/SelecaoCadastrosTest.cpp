// In the registration windows a field reached without a click (Tab, Enter,
// a page's tab, the window's own move after a command or a box) takes what is
// typed in place of what it showed, and the save stores that; a click keeps
// the cursor where it lands.

#include <Clock.h>
#include <DateTime.h>

#include <QTabBar>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "CadProdutosTeste.h"
#include "untCadClientes.h"
#include "untCadFornecedores.h"

namespace {

// The key goes to the window with keyboard focus, so the window's own shortcuts and focus moves
// handle it as they would a real keypress.
void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
  QTest::keyClick(JanelaDoTeclado(), tecla, mod);
}

// Types into whatever holds focus, which the test has already checked is the expected field.
void Teclar(const char* texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }

// Clicks the centre of the tab on its bar, so the page change comes from the mouse, as a user's
// would.
void ClicarAba(QTabWidget* abas, int aba) {
  QTabBar* barra = abas->tabBar();
  QTest::mouseClick(barra, Qt::LeftButton, Qt::NoModifier, barra->tabRect(aba).center());
}

// A click past the end of the text.
void ClicarNoFim(QWidget* campo) {
  // Four pixels in from the right edge and halfway down the field.
  QTest::mouseClick(campo, Qt::LeftButton, Qt::NoModifier, QPoint(campo->width() - 4, campo->height() / 2));
}

// The cases of the table below reach the windows through it.
class BaseSelecao : public CadProdutos {
 public:
  // Each window is owned here and freed in TearDown, before the base fixture's teardown runs.
  std::unique_ptr<TfrmCadProdutos> produtos;
  std::unique_ptr<TfrmCadClientes> clientes;
  std::unique_ptr<TfrmCadFornecedores> fornecedores;

  using CadProdutos::banco;
  using CadProdutos::caixas;
  using CadProdutos::Caixas;

 protected:
  // Switches the company to the normal regime, sets the default city data, and inserts one
  // product, one customer and one supplier for the cases to open.
  void SetUp() override {
    CadProdutos::SetUp();
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    banco.Executar("update TB_SPEDF_EMPRESA set REGIME = 'crtRegimeNormal'");
    banco.Executar(
        "update TBOPCOESGERAIS set PADRAO_CIDADE = 'CAMPINAS', PADRAO_UF = 'SP', PADRAO_CEP = '13010000', "
        "IBGECIDADE = '3509502', IBGEUF = '35'");
    banco.Executar(
        "insert into TBPRODUTOS (COD, DESCRICAO, BARRAS, UNIDADE_C, UNDC, UNCOMPRA, UNIDADE, UND, SIT_TRIBUTARIA, "
        "CFOP, CUSTO, PRECO, MARGEM, ICMS, ICMS_RED, IPI) values ('00000009', 'SABAO', '111', 'UNIDADE', 'UN', "
        "'UNIDADE', 'UNIDADE', 'UN', '000', '5102', 10, 15, 50, 18, 60, 0)");
    banco.Executar(
        "insert into TBCLIENTES (COD, NOME, ENDERECO, CPF, PESSOA, RENDA) values ('00000007', 'MARIA', "
        "'RUA DAS PALMEIRAS, 12', '', 'FISICA', 1000)");
    banco.Executar(
        "insert into TBFORN (COD, NOME, ENDERECO, CIDADE, UF, CNPJ, PESSOA) values ('00000001', 'ALFA', "
        "'AV BRASIL, 100', 'SAO PAULO', 'SP', '11222333000181', 'JURIDICA')");
  }

  // The windows are freed first, while the clock and the base fixture are still set up.
  void TearDown() override {
    produtos.reset();
    clientes.reset();
    fornecedores.reset();
    Clock::ResetNow();
    CadProdutos::TearDown();
  }

 public:
  // Opens product 00000009 and enters edit mode with F5. Focus then lands on the field that
  // "Alterar" picks.
  TfrmCadProdutos& Produtos() {
    produtos = Abrir();
    produtos->AbrirProduto("00000009");
    Tecla(Qt::Key_F5);
    EXPECT_TRUE(produtos->Editando());
    return *produtos;
  }
  // F10 saves, and the window must leave edit mode.
  void GravarProduto() {
    Tecla(Qt::Key_F10);
    EXPECT_FALSE(produtos->Editando());
  }

  TfrmCadClientes& Clientes() {
    clientes = std::make_unique<TfrmCadClientes>();
    clientes->show();
    clientes->activateWindow();
    EXPECT_TRUE(Esperar([&] { return QApplication::activeWindow() == clientes.get(); }));
    return *clientes;
  }
  // The save raises a question, so answer 6 is queued before the click.
  void GravarCliente() {
    caixas->Responder(6);
    clientes->btGravar->click();
    EXPECT_FALSE(clientes->Editando());
  }

  // The supplier window takes its default city, state and CEP as constructor arguments.
  TfrmCadFornecedores& Fornecedores() {
    fornecedores = std::make_unique<TfrmCadFornecedores>(nullptr, TPadraoFornecedor{"CAMPINAS", "SP", "13010000"});
    fornecedores->show();
    fornecedores->activateWindow();
    EXPECT_TRUE(Esperar([&] { return QApplication::activeWindow() == fornecedores.get(); }));
    return *fornecedores;
  }
};

// One case: how to reach the field, what to type there, how to save, and the query whose single
// value must equal esperado.
struct TCaso {
  const char* nome;
  // Opens a window, moves the cursor as the user or the window does and
  // hands back the field that must hold it.
  std::function<QWidget*(BaseSelecao&)> entrar;
  const char* digitado;
  std::function<void(BaseSelecao&)> gravar;
  const char* consulta;
  const char* esperado;
};

std::vector<TCaso> Casos() {
  return {
      {"tax situation list reached by Tab from the sale price",
       [](BaseSelecao& t) -> QWidget* {
         TfrmCadProdutos& j = t.Produtos();
         // The click puts focus in the sale price, and Tab then moves on to the situation list.
         QTest::mouseClick(j.DBEdit26, Qt::LeftButton);
         Tecla(Qt::Key_Tab);
         return j.cbSitTributaria;
       },
       "020", [](BaseSelecao& t) { t.GravarProduto(); }, "select SIT_TRIBUTARIA from TBPRODUTOS", "020"},
      {"IPI rate reached by its page's tab from an ICMS field",
       [](BaseSelecao& t) -> QWidget* {
         TfrmCadProdutos& j = t.Produtos();
         // Page 1 holds the tax fields. Clicking the ICMS rate and then the IPI page's tab moves
         // focus to edIPI without a click on it.
         ClicarAba(j.PageControl1, 1);
         QTest::mouseClick(j.edICMS, Qt::LeftButton);
         ClicarAba(j.pcTributacao, 3);
         return j.edIPI;
       },
       "5", [](BaseSelecao& t) { t.GravarProduto(); }, "select cast(IPI as numeric(18,2)) from TBPRODUTOS",
       "5"},
      {"ICMS base reached by Enter from the ICMS rate",
       [](BaseSelecao& t) -> QWidget* {
         TfrmCadProdutos& j = t.Produtos();
         ClicarAba(j.PageControl1, 1);
         QTest::mouseClick(j.edICMS, Qt::LeftButton);
         Tecla(Qt::Key_Return);
         return j.edICMSRed;
       },
       "80", [](BaseSelecao& t) { t.GravarProduto(); }, "select cast(ICMS_RED as numeric(18,2)) from TBPRODUTOS",
       "80"},
      {"ICMS base given back after the box refusing the save",
       [](BaseSelecao& t) -> QWidget* {
         // Makes the product fail the save: situation 020 with a full base of 100.
         t.banco.Executar("update TBPRODUTOS set SIT_TRIBUTARIA = '020', ICMS_RED = 100");
         TfrmCadProdutos& j = t.Produtos();
         // F10 is refused with one box, and focus goes back to the base field, whose 100 is
         // replaced by the typed 60.
         Tecla(Qt::Key_F10);
         EXPECT_EQ(t.Caixas("A CST 20 reduz a base do ICMS: a \"Base de cálculo do ICMS (%)\" deve ser maior que 0 e "
                            "menor que 100"),
                   1);
         return j.edICMSRed;
       },
       "60", [](BaseSelecao& t) { t.GravarProduto(); }, "select '' || ICMS_RED from TBPRODUTOS", "60.00"},
      {"barcode where \"Alterar\" puts the cursor",
       [](BaseSelecao& t) -> QWidget* { return t.Produtos().edBarras; }, "222",
       [](BaseSelecao& t) { t.GravarProduto(); }, "select BARRAS from TBPRODUTOS", "222"},
      {"description clicked at its end keeps the cursor there",
       [](BaseSelecao& t) -> QWidget* {
         TfrmCadProdutos& j = t.Produtos();
         // The click at the end keeps the existing text, so " EM PO" is appended to give SABAO EM
         // PO.
         ClicarNoFim(j.edDescricao);
         return j.edDescricao;
       },
       " EM PO", [](BaseSelecao& t) { t.GravarProduto(); }, "select DESCRICAO from TBPRODUTOS", "SABAO EM PO"},
      {"customer's name where \"Alterar\" puts the cursor",
       [](BaseSelecao& t) -> QWidget* {
         TfrmCadClientes& j = t.Clientes();
         j.AbrirCliente("00000007");
         j.btAlterar->click();
         return j.DBEdit2;
       },
       "JOSE", [](BaseSelecao& t) { t.GravarCliente(); }, "select NOME from TBCLIENTES", "JOSE"},
      {"customer's CPF given back after the box refusing it",
       [](BaseSelecao& t) -> QWidget* {
         TfrmCadClientes& j = t.Clientes();
         j.AbrirCliente("00000007");
         j.btAlterar->click();
         QTest::mouseClick(j.DBEdit21, Qt::LeftButton);
         // An invalid CPF, then Tab: one box, and focus is handed back to the field, where the new
         // digits replace the old ones.
         Teclar("11144477736");
         Tecla(Qt::Key_Tab);
         EXPECT_EQ(t.Caixas("CPF Inválido"), 1);
         return j.DBEdit21;
       },
       "11144477735", [](BaseSelecao& t) { t.GravarCliente(); }, "select trim(CPF) from TBCLIENTES", "11144477735"},
      {"supplier's name where \"Alterar\" puts the cursor",
       [](BaseSelecao& t) -> QWidget* {
         TfrmCadFornecedores& j = t.Fornecedores();
         j.btAlterar->click();
         return j.edNOME;
       },
       "BETA",
       [](BaseSelecao& t) {
         t.caixas->Responder(6);
         t.fornecedores->btGravar->click();
       },
       "select NOME from TBFORN", "BETA"},
  };
}

// Each value of Casos runs as its own test on a fresh BaseSelecao.
class SelecaoCadastros : public BaseSelecao, public ::testing::WithParamInterface<TCaso> {};

// Reaches the field, checks that it holds focus, types, saves and reads the stored value. Since
// typed text replaces what was shown unless a click placed the cursor, the stored value is exactly
// what was typed.
TEST_P(SelecaoCadastros, TheFieldEnteredTakesWhatIsTypedAndTheSaveStoresIt) {
  const TCaso& caso = GetParam();
  QWidget* campo = caso.entrar(*this);
  // Lets queued focus changes land before focus is checked.
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), campo)
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
  Teclar(caso.digitado);
  caso.gravar(*this);
  EXPECT_EQ(banco.Ler(caso.consulta), caso.esperado);
}

// Each test is named after its case description, with every non-alphanumeric character replaced by
// an underscore so the name is one gtest accepts.
INSTANTIATE_TEST_SUITE_P(Janelas, SelecaoCadastros, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<TCaso>& caso) {
                           std::string nome;
                           for (const char* c = caso.param.nome; *c != 0; ++c)
                             nome += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return nome;
                         });

using CodigoCompleto = BaseSelecao;

// A field full to its length refuses a key typed after a click, and says so
// as every full field does; the product keeps its code.
TEST_F(CodigoCompleto, AFullCodeListSaysWhyAKeyIsRefused) {
  // The situation list already holds "000" at its full length. After a click at its end, a typed
  // "2" is refused, one box explains why, and the saved value stays "000".
  TfrmCadProdutos& j = Produtos();
  ClicarAba(j.PageControl1, 1);
  ClicarNoFim(j.cbSitTributaria->lineEdit());
  ASSERT_EQ(QApplication::focusWidget(), j.cbSitTributaria);
  Teclar("2");
  EXPECT_EQ(j.cbSitTributaria->currentText(), "000");
  EXPECT_EQ(Caixas("Sit. Tributaria: o campo já está completo"), 1);
  GravarProduto();
  EXPECT_EQ(banco.Ler("select SIT_TRIBUTARIA from TBPRODUTOS"), "000");
}

}  // namespace

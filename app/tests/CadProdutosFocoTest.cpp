// Where the cursor is in the product window, driven as a user drives it: keys
// go to the window that holds the focus. What is typed while a box is up
// reaches no field; each command leaves the cursor in a control the user
// sees, on the page shown; the tab bar and the page shown always agree. A save
// stores what the leaving rules give, whatever started it and wherever the
// cursor was.

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>

#include "CadProdutosTeste.h"
#include "CadeiaTabTeste.h"
#include "CaixaMensagem.h"
#include "Dialogos.h"

namespace {

void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
  QTest::keyClick(JanelaDoTeclado(), tecla, mod);
}

void Teclar(const QString& texto) {
  for (const QChar c : texto) QTest::keyClick(JanelaDoTeclado(), c.toLatin1());
}

// What every edit and list of the window shows.
QStringList Textos(QWidget& janela) {
  QStringList t;
  for (const QLineEdit* e : janela.findChildren<QLineEdit*>()) t << e->objectName() + "=" + e->text();
  for (const QComboBox* c : janela.findChildren<QComboBox*>()) t << c->objectName() + "=" + c->currentText();
  return t;
}

class FocoProdutos : public CadProdutos {
 protected:
  // The cursor is in `esperado`, which the user sees, and the tab bar and the
  // pages both show page `pagina`.
  static void Conferir(TfrmCadProdutos& j, QWidget* esperado, int pagina) {
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), esperado)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    EXPECT_TRUE(esperado->isVisible()) << esperado->objectName().toStdString();
    EXPECT_EQ(j.PageControl1->tabBar()->currentIndex(), pagina);
    EXPECT_EQ(j.PageControl1->currentWidget(), j.PageControl1->widget(pagina));
    EXPECT_TRUE(j.PageControl1->widget(pagina)->isVisible());
  }

  static void ClicarAba(TfrmCadProdutos& j, int aba) {
    QTabBar* barra = j.PageControl1->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, Qt::NoModifier, barra->tabRect(aba).center());
  }
};

// "7.49" in the price, a click on the description, and the user types the
// description on without looking: the box stays up through the space, no key
// reaches the price ("7.499" would be a complete number) nor the tax list,
// and once closed by Enter the box has said what was typed and the cursor is
// back in the price. Finished as meant, the product is saved as typed.
TEST_F(FocoProdutos, KeysTypedAfterABoxNeverCompleteTheNumber) {
  auto j = Abrir();
  Tecla(Qt::Key_F2);
  ASSERT_TRUE(j->Inserindo());
  QTest::mouseClick(j->DBEdit26, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), j->DBEdit26);
  Teclar("7.49");
  ASSERT_EQ(j->DBEdit26->text(), "7.49");

  QStringList antes, durante;
  QString dito, linha1;
  bool abertaDepois = false;
  {
    TCaixasReais reais;
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* aviso = qobject_cast<TCaixaMensagem*>(caixa);
      ASSERT_NE(aviso, nullptr);
      linha1 = aviso->Linha1->text();
      antes = Textos(*j);
      Teclar(QStringLiteral("Óleo de Soja 900 ml"));
      abertaDepois = caixa->isVisible();
      durante = Textos(*j);
      dito = aviso->Digitado->text();
      Tecla(Qt::Key_Return);
    });
    QTest::mouseClick(j->edDescricao, Qt::LeftButton);
  }
  DevolverFoco(*j);
  EXPECT_EQ(linha1, QStringLiteral("Preço de venda: \"7.49\" não é um número completo"));
  EXPECT_TRUE(abertaDepois);
  EXPECT_EQ(durante, antes);
  EXPECT_EQ(dito, QStringLiteral("O que foi digitado (\"Óleo de Soja 900 ml\") não entrou no campo: feche esta "
                                 "mensagem e digite de novo."));
  Conferir(*j, j->DBEdit26, 0);
  EXPECT_EQ(j->DBEdit26->text(), "7.49");
  EXPECT_TRUE(j->qrProdutos.FieldByName("PRECO").IsNull());

  Tecla(Qt::Key_A, Qt::ControlModifier);
  Teclar("7,49");
  QTest::mouseClick(j->edDescricao, Qt::LeftButton);
  QTest::mouseClick(j->edDescricao, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), j->edDescricao);
  Teclar(QStringLiteral("Óleo de Soja 900 ml"));
  Tecla(Qt::Key_F10);
  EXPECT_FALSE(j->Editando());
  EXPECT_EQ(banco.Ler("select DESCRICAO || '|' || PRECO || '|' || SIT_TRIBUTARIA from TBPRODUTOS"),
            "ÓLEO DE SOJA 900 ML|7.490|000");
}

// "Novo", "Alterar", "Cancelar" and a refusal, each from the price field on
// page "Estoque" (whose leaving turns to "Tributação"): the cursor goes where
// the window puts it, seen on the page shown, and what is typed next lands there.
TEST_F(FocoProdutos, EachCommandPutsTheCursorWhereTheUserSeesIt) {
  Produto("00000009", "SABAO");
  auto j = Abrir();
  j->AbrirProduto("00000009");
  auto noPreco = [&] {
    j->PageControl1->setCurrentIndex(0);
    QTest::mouseClick(j->DBEdit26, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), j->DBEdit26);
  };

  noPreco();
  Tecla(Qt::Key_F5);
  ASSERT_TRUE(j->Editando());
  Conferir(*j, j->edBarras, 0);

  // A save started in the price.
  noPreco();
  Tecla(Qt::Key_A, Qt::ControlModifier);
  Teclar("16,5");
  Tecla(Qt::Key_F10);
  ASSERT_FALSE(j->Editando());
  EXPECT_EQ(banco.Ler("select PRECO || '' from TBPRODUTOS"), "16.500");

  noPreco();
  Tecla(Qt::Key_F2);
  ASSERT_TRUE(j->Inserindo());
  Conferir(*j, j->edBarras, 0);
  Teclar("7891234567895");
  EXPECT_EQ(j->edBarras->text(), "7891234567895");

  // A refusal: no description.
  noPreco();
  Tecla(Qt::Key_F10);
  EXPECT_EQ(Caixas("Informe a descrição do produto"), 1);
  Conferir(*j, j->edDescricao, 0);

  noPreco();
  Tecla(Qt::Key_Escape);
  EXPECT_EQ(Caixas("Abandonar alterações?"), 1);
  ASSERT_FALSE(j->Editando());
  Conferir(*j, j->edBarras, 0);
  Tecla(Qt::Key_F8);
  EXPECT_EQ(Ultima(TTipoDialogo::EntradaTexto)->Texto.Titulo, "Código do Produto");
}

// A price left unfinished and a click on the tab "Tributação": the box about
// the price, then the cursor in the price with its page "Estoque" shown, the
// bar on "Estoque" too. Finished, a click on either tab shows its page.
TEST_F(FocoProdutos, ABoxRaisedByATabClickLeavesTheBarAndThePageAgreeing) {
  Produto("00000009", "SABAO");
  auto j = Abrir();
  j->AbrirProduto("00000009");
  Tecla(Qt::Key_F5);
  ASSERT_TRUE(j->Editando());
  QTest::mouseClick(j->DBEdit26, Qt::LeftButton);
  Tecla(Qt::Key_A, Qt::ControlModifier);
  Teclar("7.49");
  QString linha1;
  {
    TCaixasReais reais;
    AoAbrirCaixa([&](QWidget* caixa) {
      linha1 = qobject_cast<TCaixaMensagem*>(caixa)->Linha1->text();
      Tecla(Qt::Key_Return);
    });
    ClicarAba(*j, 1);
  }
  DevolverFoco(*j);
  EXPECT_EQ(linha1, QStringLiteral("Preço de venda: \"7.49\" não é um número completo"));
  Conferir(*j, j->DBEdit26, 0);
  EXPECT_EQ(j->DBEdit26->text(), "7.49");

  Tecla(Qt::Key_A, Qt::ControlModifier);
  Teclar("7,49");
  ClicarAba(*j, 1);
  QApplication::processEvents();
  EXPECT_EQ(j->PageControl1->tabBar()->currentIndex(), 1);
  EXPECT_TRUE(j->PageControl1->widget(1)->isVisible());
  ClicarAba(*j, 0);
  QApplication::processEvents();
  EXPECT_EQ(j->PageControl1->tabBar()->currentIndex(), 0);
  EXPECT_TRUE(j->PageControl1->widget(0)->isVisible());
  EXPECT_FALSE(j->PageControl1->widget(1)->isVisible());
  EXPECT_EQ(Valor(*j, "PRECO"), Currency::FromText("7.49"));
}

// The roads a save takes with the cursor still in the field just typed.
struct TCaminhoGravar {
  const char* nome;
  bool semDescricao;  // the description is emptied first, so that the first save is refused
  std::function<void(TfrmCadProdutos&, TDialogosRoteiro&)> gravar;
};

const TCaminhoGravar kCaminhos[] = {
    {"clique em Gravar", false,
     [](TfrmCadProdutos& j, TDialogosRoteiro&) { QTest::mouseClick(j.btGravar, Qt::LeftButton); }},
    {"F10", false, [](TfrmCadProdutos&, TDialogosRoteiro&) { Tecla(Qt::Key_F10); }},
    // The button's shortcut presses it and clicks it a moment later.
    {"Alt+G", false,
     [](TfrmCadProdutos& j, TDialogosRoteiro&) {
       Tecla(Qt::Key_G, Qt::AltModifier);
       ASSERT_TRUE(j.btGravar->isDown());
       ASSERT_TRUE(Esperar([&j] { return !j.btGravar->isDown(); }));
     }},
    // The refusal puts the cursor in the description; it is typed there and saved.
    {"depois de uma recusa", true,
     [](TfrmCadProdutos& j, TDialogosRoteiro&) {
       Tecla(Qt::Key_F10);
       QTest::mouseClick(j.edDescricao, Qt::LeftButton);
       Teclar("ARROZ");
       Tecla(Qt::Key_F10);
     }},
    // "Não" to "Confirma as informações?" puts the cursor in the barcode.
    {"depois de um Não", false,
     [](TfrmCadProdutos&, TDialogosRoteiro& caixas) {
       caixas.Responder(7);
       Tecla(Qt::Key_F10);
       Tecla(Qt::Key_F10);
     }},
};

// Cost 12,50: a price or a margin typed and saved from inside its field by
// each road stores the margin and the price that leaving the field gives.
TEST_F(FocoProdutos, EverySaveRoadStoresThePriceAndMarginTheRulesGive) {
  Produto("00000009", "SABAO");
  auto j = Abrir();
  const struct {
    TDBEdit* edit;
    const char* digitado;
    const char* gravado;     // PRECO|MARGEM
    const char* custo = "";  // typed first, when given (leaving the cost has no rule)
  } casos[] = {{j->DBEdit26, "20,00", "20.000|60.000"},
               {j->DBEdit26, "30,00", "30.000|140.000"},
               {j->DBEdit26, "10,00", "10.000|-20.000"},
               {j->DBEdit25, "36", "17.000|36.000"},
               // The price typed again as it stood, after a new cost.
               {j->DBEdit26, "17,50", "17.500|75.000", "10"}};
  for (const auto& caso : casos) {
    for (const TCaminhoGravar& caminho : kCaminhos) {
      SCOPED_TRACE(caso.edit->objectName().toStdString() + " " + caso.digitado + " (custo " + caso.custo + "), " +
                   caminho.nome);
      banco.Executar("update TBPRODUTOS set DESCRICAO = 'SABAO', CUSTO = 12.5, PRECO = 17.5, MARGEM = 40");
      j->AbrirProduto("00000009");
      caixas->Chamadas.clear();
      Tecla(Qt::Key_F5);
      ASSERT_TRUE(j->Editando());
      if (caminho.semDescricao) {
        QTest::mouseClick(j->edDescricao, Qt::LeftButton);
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Tecla(Qt::Key_Backspace);
      }
      if (*caso.custo != '\0') {
        QTest::mouseClick(j->edCusto, Qt::LeftButton);
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Teclar(caso.custo);
      }
      QTest::mouseClick(caso.edit, Qt::LeftButton);
      ASSERT_EQ(QApplication::focusWidget(), caso.edit);
      Tecla(Qt::Key_A, Qt::ControlModifier);
      Teclar(caso.digitado);
      caminho.gravar(*j, *caixas);
      EXPECT_FALSE(j->Editando());
      EXPECT_EQ(Caixas("Confirma as informações?"), caminho.nome == std::string("depois de um Não") ? 2 : 1);
      EXPECT_EQ(banco.Ler("select PRECO || '|' || MARGEM from TBPRODUTOS where COD = '00000009'"), caso.gravado);
      if (j->Editando()) {
        caixas->Responder(6);
        j->Cancelar();
      }
    }
  }
}

// A registered barcode typed in a new product and saved from inside the
// field by each road: told as on leaving, the field cleared and the cursor
// left there; saved again, the product goes without it. Never two products
// with one barcode.
TEST_F(FocoProdutos, NoSaveRoadStoresARegisteredBarcodeTwice) {
  Produto("00000003", "LEITE", "7891000315507");
  auto j = Abrir();
  int novos = 0;
  for (const TCaminhoGravar& caminho : kCaminhos) {
    SCOPED_TRACE(caminho.nome);
    caixas->Chamadas.clear();
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(j->Inserindo());
    if (!caminho.semDescricao) {
      QTest::mouseClick(j->edDescricao, Qt::LeftButton);
      Teclar("ARROZ");
      QTest::mouseClick(j->edBarras, Qt::LeftButton);
    }
    ASSERT_EQ(QApplication::focusWidget(), j->edBarras);
    Teclar("7891000315507");
    caminho.gravar(*j, *caixas);
    EXPECT_EQ(Caixas("Produto ja cadastrado"), 1);
    if (j->Editando()) {
      EXPECT_EQ(QApplication::focusWidget(), j->edBarras);
      EXPECT_EQ(j->edBarras->text(), "");
      Tecla(Qt::Key_F10);
    }
    ASSERT_FALSE(j->Editando());
    ++novos;
    EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS where BARRAS = '7891000315507'"), "1");
    EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS where DESCRICAO = 'ARROZ' and BARRAS is null"),
              std::to_string(novos));
  }
}

// The other rules that store or refuse, each from inside its field by F10: the
// fiscal description of a new product, the scale code's zeros, a registered
// reference (refused: nothing stored, the cursor in the reference).
TEST_F(FocoProdutos, ASaveFromInsideAFieldAppliesItsRule) {
  Produto("00000003", "CIMENTO");
  banco.Executar("update TBPRODUTOS set REFERENCIA = 'CP-II'");
  auto j = Abrir();
  Tecla(Qt::Key_F2);
  QTest::mouseClick(j->edDescricao, Qt::LeftButton);
  Teclar("CANETA ESFEROGRAFICA AZUL BIC");
  QTest::mouseClick(j->edReferencia, Qt::LeftButton);
  Teclar("CP-II");
  Tecla(Qt::Key_F10);
  EXPECT_EQ(Caixas("Produto ja cadastrado"), 1);
  EXPECT_TRUE(j->Inserindo());
  Conferir(*j, j->edReferencia, 0);
  EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS"), "1");

  Tecla(Qt::Key_A, Qt::ControlModifier);
  Teclar("CP-III");
  QTest::mouseClick(j->edDescricao, Qt::LeftButton);
  Tecla(Qt::Key_End);
  Teclar(" 0");
  Tecla(Qt::Key_F10);
  ASSERT_FALSE(j->Editando());
  EXPECT_EQ(banco.Ler("select DESCABREV from TBPRODUTOS where REFERENCIA = 'CP-III'"), "CANE ESF AZU BIC 0");

  j->AbrirProduto("00000003");
  Tecla(Qt::Key_F5);
  QTest::mouseClick(j->edBalanca, Qt::LeftButton);
  Teclar("7");
  Tecla(Qt::Key_F10);
  ASSERT_FALSE(j->Editando());
  EXPECT_EQ(banco.Ler("select CODBALANCA from TBPRODUTOS where COD = '00000003'"), "0007");
}

// A page's tab reached by Tab ("Estoque" of the window, "ICMS" of
// "Tributação"): Enter and the keypad's Enter move on from it as Tab does,
// the page shown unchanged.
TEST_F(FocoProdutos, EitherEnterOnAPageTabMovesOnAsTab) {
  auto j = Abrir();
  Tecla(Qt::Key_F2);
  ASSERT_TRUE(j->Inserindo());
  const struct {
    const char* nome;
    QTabWidget* abas;
    int pagina;
  } casos[] = {{"Estoque", j->PageControl1, 0}, {"ICMS", j->pcTributacao, 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    j->PageControl1->setCurrentIndex(c.pagina);
    QApplication::processEvents();
    QTabBar* barra = c.abas->tabBar();
    const int aba = barra->currentIndex();
    barra->setFocus(Qt::TabFocusReason);
    Tecla(Qt::Key_Tab);
    QApplication::processEvents();
    QWidget* depois = QApplication::focusWidget();
    ASSERT_NE(depois, nullptr);
    ASSERT_NE(depois, barra);
    for (const TTeclaCadeia& tecla : kTeclasEnter) {
      SCOPED_TRACE(tecla.Nome);
      barra->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), barra);
      Tecla(tecla.Tecla, tecla.Modificadores);
      QApplication::processEvents();
      EXPECT_EQ(QApplication::focusWidget(), depois)
          << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
      EXPECT_EQ(barra->currentIndex(), aba);
      EXPECT_EQ(j->PageControl1->currentIndex(), c.pagina);
    }
  }
}

}  // namespace

/*
 * Tests TfrmComposicao, the window that keeps a composite product's components in TBPRODCOMP, over
 * the CadProdutos fixture's database. SetUp adds four products and marks two of them composite.
 * Mostrar opens a window on a product and waits until it is active. Tests drive NovoItem, Digitar,
 * SairDoCodigo, Incluir, Cancelar and Excluir, then check the table through Itens, the grid's
 * model and the boxes recorded by caixas. The last test checks that the product registration's
 * composition button opens this window only for products of own production.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>

#include "CadProdutosTeste.h"
#include "QtTestApp.h"
#include "untComposicao.h"

namespace {

class Composicao : public CadProdutos {
 protected:
  void SetUp() override {
    CadProdutos::SetUp();
    Produto("00000015", "PARAFUSO");
    Produto("00000020", "KIT BANCADA");
    Produto("00000021", "ARMARIO MONTADO");
    Produto("00000030", "MARTELO");
    // Only 00000020 and 00000021 are composite, so 00000015 and 00000030 serve as components.
    banco.Executar("update TBPRODUTOS set COMPOSTO = 'SIM' where COD in ('00000020', '00000021')");
  }

  // Returns every row as one string, ordered by COD, with rows joined by ';' and fields by '|',
  // for example "00000001|00000015|4.000|00000020". The coalesce turns an empty table into an
  // empty string.
  std::string Itens() {
    return banco.Ler(
        "select coalesce(list(COD || '|' || PRODUTO || '|' || QUANT || '|' || PRODCOMP, ';'), '') from "
        "(select * from TBPRODCOMP order by COD)");
  }

  // Leaves the component code edit for the quantity edit, as a Tab would.
  static void SairDoCodigo(TfrmComposicao& j) {
    // Focus goes first to the code edit and then to the quantity, with events processed after each
    // step, so the code edit's leaving handler runs before the quantity takes the keys.
    j.edItem->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    j.edQuant->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }

  // The window must be active for focusWidget checks and simulated keys to reach it. Freeing the
  // returned pointer closes the window.
  std::unique_ptr<TfrmComposicao> Mostrar(const std::string& cod) {
    auto j = std::make_unique<TfrmComposicao>();
    j->Abrir(cod);
    j->show();
    j->activateWindow();
    EXPECT_TRUE(Esperar([&] { return QApplication::activeWindow() == j.get(); }));
    return j;
  }
};

TEST_F(Composicao, AbreNoProdutoCompostoOuNoPrimeiroPelaDescricao) {
  // A code that is not composite, or an empty one, opens the first composite product by
  // description. "ARMARIO MONTADO" sorts before "KIT BANCADA", so that is 00000021.
  const struct {
    const char* cod;
    const char* mostrado;
  } casos[] = {
      {"00000020", "00000020"},  // a composite product
      {"00000030", "00000021"},  // not composite: the first by description
      {"", "00000021"},
  };
  for (const auto& c : casos) {
    TfrmComposicao j;
    j.Abrir(c.cod);
    EXPECT_EQ(j.edCodigo->text().toStdString(), c.mostrado) << c.cod;
  }
  TfrmComposicao j;
  EXPECT_EQ(j.windowTitle(), "Valdrin - Composição de produto");
}

TEST_F(Composicao, ItemComCodigoCompletadoIncluidoEExcluido) {
  {
    auto j = Mostrar("00000020");
    // The component code edit stays read-only until NovoItem starts an inclusion.
    EXPECT_TRUE(j->edItem->isReadOnly());
    j->NovoItem();
    ASSERT_TRUE(j->Incluindo());
    EXPECT_EQ(QApplication::focusWidget(), j->edItem);
    EXPECT_FALSE(j->btNovoItem->isEnabled());
    Digitar(j->edItem, "15");
    SairDoCodigo(*j);
    // Leaving the edit pads "15" to eight digits and fills in the description and unit.
    EXPECT_EQ(j->edItem->text(), "00000015");
    EXPECT_EQ(j->edItemDescricao->text(), "PARAFUSO");
    EXPECT_EQ(j->edItemUnidade->text(), "UNIDADE");
    Digitar(j->edQuant, "4");
    j->Incluir();
    EXPECT_FALSE(j->Incluindo());
    EXPECT_TRUE(j->edItemDescricao->text().isEmpty());
    // Committed on inclusion.
    EXPECT_EQ(Itens(), "00000001|00000015|4.000|00000020");
    TDBGridModel* m = j->gdItens->Modelo();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 1).data().toString(), "PARAFUSO");
    // The grid shows the quantity with a decimal comma and two places, while the table stores
    // 4.000.
    EXPECT_EQ(m->index(0, 2).data().toString(), "4,00");

    // A second component, then a cancelled one whose code stays used.
    j->NovoItem();
    Digitar(j->edItem, "30");
    SairDoCodigo(*j);
    Digitar(j->edQuant, "2");
    j->Incluir();
    j->NovoItem();
    j->Cancelar();
    // The cancelled inclusion adds no row, but it used up code 00000003, so the next code is
    // 00000004.
    EXPECT_EQ(j->qrItens.RecordCount(), 2);
    EXPECT_EQ(dmDados->ProximoCodigo("PRODCOMP", 8), "00000004");

    // Queues 6 as the answer to the confirmation box that Excluir opens.
    caixas->Responder(6);
    j->Excluir();
    EXPECT_EQ(Caixas("Excluir este item da composição?"), 1);
  }
  // The deletion is committed when the window goes.
  EXPECT_EQ(Itens(), "00000002|00000030|2.000|00000020");
}

// "1.5" holds no number yet ('.' groups thousands): whatever road the
// inclusion takes, it is refused with the fields' box, naming the label the
// user sees, once per action; nothing is stored and the cursor stays in the
// quantity, which finished is then included.
TEST_F(Composicao, QuantidadeInacabadaNaoEhIncluidaPorNenhumCaminho) {
  // Each road of inclusion is tried on a fresh window and must behave the same way.
  const struct {
    const char* caminho;
    std::function<void(TfrmComposicao&)> incluir;
  } caminhos[] = {
      {"clique em Incluir",
       [](TfrmComposicao& j) { QTest::mouseClick(j.btIncluir, Qt::LeftButton, {}, j.btIncluir->rect().center()); }},
      {"Alt+I", [](TfrmComposicao& j) { QTest::keyClick(&j, Qt::Key_I, Qt::AltModifier); }},
      {"Enter", [](TfrmComposicao& j) { QTest::keyClick(j.edQuant, Qt::Key_Return); }},
  };
  for (const auto& c : caminhos) {
    SCOPED_TRACE(c.caminho);
    auto j = Mostrar("00000020");
    j->NovoItem();
    Digitar(j->edItem, "15");
    SairDoCodigo(*j);
    ASSERT_EQ(QApplication::focusWidget(), j->edQuant);
    // "1.5" reads as an unfinished thousands group, not as one and a half.
    QTest::keyClicks(j->edQuant, "1.5");
    // Clearing the recorded boxes here means only the boxes raised by this action are counted.
    caixas->Chamadas.clear();
    c.incluir(*j);
    // A shortcut presses its button a moment later.
    EXPECT_TRUE(Esperar([&] { return !caixas->Chamadas.empty(); }));
    // Processing events lets any second box show up, so the count below can prove it appears once.
    QApplication::processEvents();
    EXPECT_EQ(Caixas("Quantidade: \"1.5\" não é um número completo"), 1);
    EXPECT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_TRUE(j->Incluindo());
    EXPECT_EQ(QApplication::focusWidget(), j->edQuant);
    EXPECT_EQ(j->edQuant->text(), "1.5");
    EXPECT_EQ(banco.Ler("select count(*) from TBPRODCOMP"), "0");

    // Finished, the same road includes it.
    QTest::keyClicks(j->edQuant, "00");
    if (std::string(c.caminho) == "Enter") {
      QTest::keyClick(j->edQuant, Qt::Key_Return);
      QTest::keyClick(j.get(), Qt::Key_I, Qt::AltModifier);
    } else {
      c.incluir(*j);
    }
    EXPECT_TRUE(Esperar([&] { return !j->Incluindo(); }));
    EXPECT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_FALSE(j->Incluindo());
    // "1.500" is read as one thousand five hundred, stored as 1500.000.
    EXPECT_NE(Itens().find("|00000015|1500.000|00000020"), std::string::npos) << Itens();
    // The window is freed before its rows are deleted, so the next road starts with an empty
    // table.
    j.reset();
    banco.Executar("delete from TBPRODCOMP");
  }
}

TEST_F(Composicao, CodigoDesconhecidoAbreAPesquisaDeProdutos) {
  auto j = Mostrar("00000021");
  j->NovoItem();
  // No product 00000999 exists, so leaving the edit opens the product search. The hook closes it
  // with 2, and the item keeps the padded code with no description.
  Digitar(j->edItem, "999");
  QString aberta;
  AoAbrirCaixa([&](QWidget* janela) {
    aberta = janela->objectName();
    qobject_cast<QDialog*>(janela)->done(2);
  });
  SairDoCodigo(*j);
  EXPECT_EQ(aberta, "frmPesProd");
  EXPECT_EQ(j->qrItens.FieldByName("PRODUTO").AsString(), "00000999");
  EXPECT_TRUE(j->edItemDescricao->text().isEmpty());
}

TEST_F(Composicao, ExcluirSemItensAvisa) {
  TfrmComposicao j;
  j.Abrir("00000020");
  // The answer is queued, but with no item only the warning box appears.
  caixas->Responder(6);
  j.Excluir();
  EXPECT_EQ(Caixas("Não existe item a ser excluído"), 1);
}

TEST_F(Composicao, BotaoDoCadastroSoSeHabilitaParaProducaoPropria) {
  // Only 00000021 is marked as own production ('P'), so the button stays disabled on 00000020.
  banco.Executar("update TBPRODUTOS set PRODUCAO = 'P' where COD = '00000021'");
  auto p = Abrir();
  p->AbrirProduto("00000020");
  EXPECT_FALSE(p->btComposicao->isEnabled());
  p->AbrirProduto("00000021");
  ASSERT_TRUE(p->btComposicao->isEnabled());
  QString mostrado;
  AoAbrirCaixa([&](QWidget* janela) {
    auto* c = qobject_cast<TfrmComposicao*>(janela);
    ASSERT_NE(c, nullptr);
    mostrado = c->edCodigo->text();
    // The hook runs when the composition window opens, records the product it shows and closes it.
    c->btFechar->click();
  });
  p->btComposicao->click();
  EXPECT_EQ(mostrado, "00000021");
}

}  // namespace

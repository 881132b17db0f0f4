/*
 * Exercises the prices, costs, taxes and stock parts of the product window through the CadProdutos
 * fixture, aliased here as Precos. Each test opens the window with Abrir and drives its widgets
 * with clicks and keystrokes. It then checks both the bound fields of qrProdutos and the rows the
 * database holds, read back with banco.Ler. Dialog boxes are recorded in caixas, so counts of
 * Chamadas, or of Caixas(text), stand for what the operator was told. Several steps reset
 * PageControl1 to page 0, because leaving the sale price turns to the taxes page.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <string>

#include "CadProdutosTeste.h"
#include "NumerosDigitadosTeste.h"

namespace {

using Precos = CadProdutos;

TEST_F(Precos, TributosAproximadosDaTabelaEZeroAoGravar) {
  // Two rows share one NCM code, so the lookup has to pick between them; the expected value below
  // shows the second rate, 13.45, is used.
  banco.Executar("insert into IMPOSTOS (ID, CODIGO, ALICNAC) values (1, '10063021', 10)",
                 "insert into IMPOSTOS (ID, CODIGO, ALICNAC) values (2, '10063021', 13.45)");
  auto j = Abrir();
  j->Novo();
  EXPECT_FALSE(j->btNovo->isEnabled());
  EXPECT_TRUE(j->btNCM->isEnabled());
  Digitar(j->edDescricao, "ARROZ");
  // DBEdit26 is the sale price; the approximate taxes are computed from it, here 20.
  Digitar(j->DBEdit26, "20");
  // An NCM absent from IMPOSTOS must give one box and leave TRIBUTOS untouched.
  Digitar(j->edNCM, "99999999");
  j->btNCM->click();
  EXPECT_EQ(Caixas("NCM Não econtrado na tabela de tributos"), 1);
  EXPECT_TRUE(j->qrProdutos.FieldByName("TRIBUTOS").IsNull());  // unchanged
  Digitar(j->edNCM, "10063021");
  j->btNCM->click();
  // The later of the two rates: 13.45% of 20.00.
  EXPECT_EQ(Valor(*j, "TRIBUTOS"), Currency::FromText("2.69"));
  // Saving stores TRIBUTOS as zero, not the 2.69 shown, and disables the NCM button outside
  // editing.
  j->Gravar();
  EXPECT_FALSE(j->btNCM->isEnabled());
  EXPECT_EQ(banco.Ler("select '' || TRIBUTOS from TBPRODUTOS"), "0.00");
}

TEST_F(Precos, LinhasDeCustoIncluidasAlteradasEExcluidas) {
  Produto("00000004", "CAFE");
  auto j = Abrir();
  j->AbrirProduto("00000004");
  EXPECT_TRUE(j->btIncluirCusto->isEnabled());
  EXPECT_FALSE(j->btAlterarCusto->isEnabled());
  EXPECT_FALSE(j->btExcluirCusto->isEnabled());
  EXPECT_FALSE(j->btGravarCusto->isEnabled());

  // While a cost line is being included, the include button becomes "Cancelar" and the grid is
  // disabled, so no other line can be picked.
  j->btIncluirCusto->click();
  EXPECT_EQ(j->btIncluirCusto->text(), "Cancelar");
  EXPECT_TRUE(j->btGravarCusto->isEnabled());
  EXPECT_FALSE(j->gradeCusto->isEnabled());
  Digitar(j->edCustoDescricao, "frete");
  Digitar(j->edCustoValor, "1,25");
  j->btGravarCusto->click();
  EXPECT_EQ(j->btIncluirCusto->text(), "Incluir");
  EXPECT_TRUE(j->btAlterarCusto->isEnabled());
  EXPECT_TRUE(j->btExcluirCusto->isEnabled());
  EXPECT_FALSE(j->btGravarCusto->isEnabled());
  EXPECT_TRUE(j->edCustoValor->isReadOnly());
  // The description is stored in upper case, the typed "1,25" as 1.25, and iif(ID > 0) checks that
  // the line received a positive ID.
  EXPECT_EQ(banco.Ler("select PRODUTO || ' ' || DESCRICAO || ' ' || VALOR || ' ' || iif(ID > 0, 'ID', '-') "
                      "from TBPRODCUSTO"),
            "00000004 FRETE 1.25 ID");

  // A line saved while the product is being changed stays when the change is cancelled.
  j->Alterar();
  // Changing a line turns its own button into "Cancelar" and disables including, so only one line
  // operation runs at a time.
  j->btAlterarCusto->click();
  EXPECT_EQ(j->btAlterarCusto->text(), "Cancelar");
  EXPECT_FALSE(j->btIncluirCusto->isEnabled());
  Digitar(j->edCustoValor, "2");
  j->btGravarCusto->click();
  j->Cancelar();
  // The value typed as "2" is read back as 2.00 after the product's cancel, proving the line was
  // written on its own save.
  EXPECT_EQ(banco.Ler("select '' || VALOR from TBPRODCUSTO"), "2.00");

  j->btExcluirCusto->click();
  EXPECT_EQ(banco.Ler("select count(*) from TBPRODCUSTO"), "0");
  EXPECT_FALSE(j->btExcluirCusto->isEnabled());
}

TEST_F(Precos, EstoqueInicialViraMovimentoEApareceNaUnidade) {
  auto j = Abrir();
  j->Novo();
  // While inserting, the stock field is bound to ESTUSO and editable; after the save it is bound
  // to VAREJO and read-only.
  EXPECT_EQ(j->edEstoque->Campo(), "ESTUSO");
  EXPECT_FALSE(j->edEstoque->isReadOnly());
  Digitar(j->edDescricao, "ACUCAR");
  Digitar(j->edEstoque, "5");
  j->Gravar();
  EXPECT_EQ(j->edEstoque->Campo(), "VAREJO");
  EXPECT_TRUE(j->edEstoque->isReadOnly());
  EXPECT_EQ(j->edEstoque->text(), "5,00 UN");
  // The initial stock of 5 is stored as a stock movement with origin CADASTRO.
  EXPECT_EQ(banco.Ler("select QUANTIDADE || ' ' || ORIGEM from TBESTOQUE_MOV"), "5.000 CADASTRO");
  // A movement of -1.5 leaves 5 - 1.5 = 3.5, shown as "3,50 UN" once the product is reopened and
  // stored in TBPRODUTOS.ESTOQUE.
  banco.Executar("execute procedure PC_LANCA_ESTOQUE('00000001', -1.5, 'VENDA')");
  j->AbrirProduto("00000001");
  EXPECT_EQ(j->edEstoque->text(), "3,50 UN");
  EXPECT_EQ(banco.Ler("select '' || ESTOQUE from TBPRODUTOS"), "3.500");
}

TEST_F(Precos, UltimasDezEntradasDaMaisNova) {
  Produto("00000006", "MACARRAO");
  banco.Executar("insert into TBFORN (COD, NOME) values ('00000077', 'DISTRIBUIDORA SUL')",
                 "insert into TBENTRADAS (COD, FORNECEDOR, DATA) values ('00000001', '00000077', '2026-03-01')",
                 "insert into TBENTRADAS (COD, FORNECEDOR, DATA) values ('00000002', '00000077', '2026-04-01')");
  // Twelve detail rows: the first eleven belong to the older entry and the last one to the newer
  // entry.
  for (int i = 0; i < 12; ++i)
    banco.Executar(std::string("insert into TBENTRADASDET (ENTRADA, PRODUTO, QUANTIDADE) values ('") +
                   (i < 11 ? "00000001" : "00000002") + "', '00000006', 1)");
  auto j = Abrir();
  j->AbrirProduto("00000006");
  j->btListarEntradas->click();
  ASSERT_TRUE(j->qrEntradas.Active());
  // Only ten rows are listed, and the first is the newer entry's, so the list runs newest first
  // and stops at ten.
  EXPECT_EQ(j->qrEntradas.RecordCount(), 10);
  EXPECT_EQ(j->qrEntradas.FieldByName("DATA").DisplayText(), "01/04/2026");
  EXPECT_EQ(j->qrEntradas.FieldByName("NOME").DisplayText(), "DISTRIBUIDORA SUL");
  // Reopening the product closes the entries list.
  j->AbrirProduto("00000006");
  EXPECT_FALSE(j->qrEntradas.Active());
}

// "Preço de venda" typed as the operator does: a double-click inside the
// price picks all of it, a letter is refused as typed, a second comma too and
// told, a thousands mark is read as one, BackSpace to empty leaves no price
// without a box. Left, the margin follows the price stored.
TEST_F(Precos, PrecoDeVendaDigitadoSemCaixaDeConversao) {
  // The product's stored cost is 10, so each margin below is (price - 10) / 10 × 100: 12.5 gives
  // 25, 1234.56 gives 12245.6.
  Produto("00000009", "SABAO");
  auto j = Abrir();
  j->AbrirProduto("00000009");
  j->Alterar();
  ASSERT_TRUE(j->Editando());
  QLineEdit* preco = j->DBEdit26;
  const struct {
    const char* digitado;
    const char* mostrado;
    const char* guardado;  // empty: no price
    const char* margem;
    std::size_t caixas;
  } casos[] = {
      {"12,5", "12,5", "12.5", "25", 0},      {"13,3,5", "13,35", "13.35", "33.5", 1},
      {"1x4", "14", "14", "40", 0},           {"1.234,56", "1.234,56", "1234.56", "12245.6", 0},
      {"2.150", "2.150", "2150", "21400", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    caixas->Chamadas.clear();
    // Each case starts on page 0 with the price reset to 15 through the field, shown as "15,00".
    j->PageControl1->setCurrentIndex(0);  // leaving the price turned it
    j->qrProdutos.FieldByName("PRECO").SetAsString("15");
    ASSERT_EQ(preco->text(), "15,00");
    // Four pixels of margin plus the width of "15,0" puts the double-click inside the text, next
    // to the comma, so a selection of all of "15,00" shows the double-click is not split at the
    // comma.
    const int x = 4 + QFontMetrics(preco->font()).horizontalAdvance("15,0");
    QTest::mouseDClick(preco, Qt::LeftButton, {}, QPoint(x, preco->height() / 2));
    EXPECT_EQ(preco->selectedText(), "15,00");
    QTest::keyClicks(preco, c.digitado);
    EXPECT_EQ(preco->text().toStdString(), c.mostrado);
    EXPECT_EQ(Valor(*j, "PRECO"), Currency::FromText(c.guardado));
    // The margin is recomputed only when focus leaves the price for the cost field.
    Sair(preco, j->edCusto);
    EXPECT_EQ(Valor(*j, "MARGEM"), Currency::FromText(c.margem));
    // Only the second comma of "13,3,5" gives a box; the refused letter of "1x4" gives none.
    EXPECT_EQ(caixas->Chamadas.size(), c.caixas);
  }
  caixas->Chamadas.clear();
  j->PageControl1->setCurrentIndex(0);
  // After the loop the stored price is 2150, shown as "2150,00"; the click near the right edge and
  // End put the cursor after its last character.
  QTest::mouseClick(preco, Qt::LeftButton, {}, QPoint(preco->width() - 4, preco->height() / 2));
  QTest::keyClick(preco, Qt::Key_End);
  for (int i = 0; i < 7; ++i) QTest::keyClick(preco, Qt::Key_Backspace);  // "2150,00"
  EXPECT_EQ(preco->text(), "");
  EXPECT_TRUE(j->qrProdutos.FieldByName("PRECO").IsNull());
  Sair(preco, j->edCusto);
  EXPECT_TRUE(j->qrProdutos.FieldByName("PRECO").IsNull());
  // An emptied price stays null after leaving the field, and no box is raised.
  EXPECT_TRUE(caixas->Chamadas.empty());
}

// The product's prices (three decimals) read a typed text as every number
// field does (NumerosDigitadosTeste.h): the same value, or none yet, with the
// same keys refused and told; an unfinished thousands group stops the focus
// in the field until it is whole.
TEST_F(Precos, OsPrecosLeemOTextoDigitadoComoTodoCampoDeNumero) {
  Produto("00000009", "SABAO");
  auto j = Abrir();
  j->AbrirProduto("00000009");
  j->Alterar();
  ASSERT_TRUE(j->Editando());
  // Both price columns, sale and unit cost, are fed the same shared table of typed numbers.
  const std::pair<TDBEdit*, const char*> campos[] = {{j->DBEdit26, "PRECO"}, {j->edCusto, "CUSTO"}};
  for (const auto& [edit, coluna] : campos) {
    for (const TNumeroDigitado& n : kNumerosDigitados) {
      SCOPED_TRACE(std::string(coluna) + " " + n.texto);
      j->PageControl1->setCurrentIndex(0);
      caixas->Chamadas.clear();
      edit->setFocus(Qt::TabFocusReason);
      // Select all so the typed text replaces the shown value instead of being inserted into it.
      edit->selectAll();
      QTest::keyClicks(edit, n.texto);
      const db::TField& campo = j->qrProdutos.FieldByName(coluna);
      // An empty expected value means the text is no number yet, so the field must still be null.
      if (*n.valor == '\0')
        EXPECT_TRUE(campo.IsNull());
      else
        EXPECT_EQ(Valor(*j, coluna), Currency::FromText(n.valor));
      // Each refused key gives one box; the count is then cleared so only the Tab's box is seen
      // below.
      EXPECT_EQ(caixas->Chamadas.size(), static_cast<std::size_t>(n.recusas));
      caixas->Chamadas.clear();
      QTest::keyClick(edit, Qt::Key_Tab);
      // Focus stays in the field after Tab exactly when the table marks the text as incomplete,
      // and then the last box says so.
      EXPECT_EQ(QApplication::focusWidget() == edit, n.incompleto);
      if (n.incompleto) {
        ASSERT_FALSE(caixas->Chamadas.empty());
        EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1.find("não é um número completo") != std::string::npos, true);
      }
    }
  }
}

TEST_F(Precos, CustosMascaradosParaNiveisRestritos) {
  Produto("00000008", "VELA");
  // Level 2 is set before opening; the costs are masked only for a saved product, not for one
  // opened here or one being created.
  NivelAcesso = 2;
  auto j = Abrir();
  j->AbrirProduto("00000008");
  EXPECT_FALSE(j->CustosMascarados());  // opened from the main window
  j->Novo();
  EXPECT_FALSE(j->CustosMascarados());
  Digitar(j->edDescricao, "VELA BRANCA");
  j->Gravar();
  EXPECT_TRUE(j->CustosMascarados());
  EXPECT_EQ(j->edCusto->echoMode(), QLineEdit::Password);
  EXPECT_EQ(j->DBEdit25->echoMode(), QLineEdit::Password);
  EXPECT_EQ(j->edCustoMedio->echoMode(), QLineEdit::Password);
  EXPECT_EQ(j->DBEdit26->echoMode(), QLineEdit::Normal);
  // The masked cost fields are password fields that echo '#'; the sale price stays readable.
  EXPECT_EQ(j->edCusto->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, j->edCusto), '#');
  // Novo shows the values of the product being created.
  j->Novo();
  EXPECT_FALSE(j->CustosMascarados());
}

}  // namespace

namespace {

// A price or cost still being typed ('.' only groups thousands, so "2.15" is
// no number yet) stops every road to a save: a click on "Gravar [F10]", which
// takes no focus, F10 and Enter each give one box naming the field by its
// label, keep the cursor there and write nothing; the stored values stay.
// Finished, the number is saved.
TEST_F(Precos, UmNumeroInacabadoNaoEGravadoPorNenhumCaminho) {
  Produto("00000009", "SABAO");  // cost 10, price 15, margin 50
  auto j = Abrir();
  j->AbrirProduto("00000009");
  const struct {
    TDBEdit* edit;
    const char* digitado;
    const char* rotulo;
  } campos[] = {{j->DBEdit26, "2.15", "Preço de venda"},
                {j->DBEdit26, "10.5", "Preço de venda"},
                {j->DBEdit26, "12.50", "Preço de venda"},
                {j->edCusto, "6.5", "Preço de custo unitário"},
                {j->edCusto, "-", "Preço de custo unitário"}};
  const struct {
    const char* nome;
    std::function<void(QWidget*)> acao;
  } caminhos[] = {{"clique em Gravar", [&j](QWidget*) { QTest::mouseClick(j->btGravar, Qt::LeftButton); }},
                  {"F10", [](QWidget* edit) { QTest::keyClick(edit, Qt::Key_F10); }},
                  {"Enter", [](QWidget* edit) { QTest::keyClick(edit, Qt::Key_Return); }}};
  // Each unfinished number is tried against each of the three save paths: 5 × 3 = 15 rounds.
  for (const auto& c : campos) {
    for (const auto& caminho : caminhos) {
      SCOPED_TRACE(std::string(c.digitado) + " " + caminho.nome);
      j->Alterar();
      ASSERT_TRUE(j->Editando());
      j->PageControl1->setCurrentIndex(0);
      c.edit->setFocus(Qt::TabFocusReason);
      Digitar(c.edit, c.digitado);
      // Pending events are handled before the boxes are cleared, so only the box raised by the
      // save path is counted.
      QApplication::processEvents();
      caixas->Chamadas.clear();
      caminho.acao(c.edit);
      ASSERT_EQ(caixas->Chamadas.size(), 1u);
      EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1,
                std::string(c.rotulo) + ": \"" + c.digitado + "\" não é um número completo");
      EXPECT_EQ(QApplication::focusWidget(), c.edit);
      EXPECT_TRUE(j->Editando());
      // Stored values are the product's originals, so nothing was written by the refused save.
      EXPECT_EQ(banco.Ler("select PRECO || '|' || CUSTO || '|' || MARGEM from TBPRODUTOS"), "15.000|10.000|50.000");
      // The queued answer 6 lets the following cancel proceed; 7 would keep the edit, as
      // InclusaoCanceladaGastaSeuCodigo shows.
      caixas->Responder(6);
      j->Cancelar();
      QApplication::processEvents();
    }
  }
  j->Alterar();
  j->DBEdit26->setFocus(Qt::TabFocusReason);
  Digitar(j->DBEdit26, "12,50");
  // Tab leaves the price, which turns to the taxes page, so the F10 goes to cbSitTributaria.
  QTest::keyClick(j->DBEdit26, Qt::Key_Tab);
  caixas->Chamadas.clear();
  QTest::keyClick(j->cbSitTributaria, Qt::Key_F10);
  EXPECT_FALSE(j->Editando());
  // With cost 10, the finished "12,50" is stored as 12.5 with margin (12.5 - 10) / 10 × 100 = 25.
  EXPECT_EQ(banco.Ler("select PRECO || '|' || MARGEM from TBPRODUTOS"), "12.500|25.000");
}

}  // namespace

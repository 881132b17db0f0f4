/*
 * Tests the product window's navigation buttons, the search prompts and the unit lists. It also
 * covers the save refusals for codes and units, deletion, and the Ctrl+F2 fiscal description. Each
 * test seeds TBPRODUTOS through the fixture, opens the window, queues dialog answers with
 * Responder, then checks the shown fields, the recorded boxes and the database.
 */
#include <gtest/gtest.h>

#include <string>

#include "CadProdutosTeste.h"

namespace {

using Pesquisa = CadProdutos;

// Codes 2, 5 and 9 leave gaps, so moving goes by order rather than by adding one. At either end a
// click keeps the product and disables that button.
TEST_F(Pesquisa, ProximoEAnteriorParamNasPontas) {
  for (const char* cod : {"00000002", "00000005", "00000009"}) Produto(cod, std::string("P") + cod);
  auto j = Abrir();
  j->AbrirProduto("00000005");
  j->btProximo->click();
  EXPECT_EQ(j->edCodigo->text(), "00000009");
  j->btProximo->click();
  EXPECT_EQ(j->edCodigo->text(), "00000009");
  EXPECT_FALSE(j->btProximo->isEnabled());
  EXPECT_TRUE(j->btAnterior->isEnabled());
  j->btAnterior->click();
  EXPECT_TRUE(j->btProximo->isEnabled());
  j->btAnterior->click();
  EXPECT_EQ(j->edCodigo->text(), "00000002");
  j->btAnterior->click();
  EXPECT_EQ(j->edCodigo->text(), "00000002");
  EXPECT_FALSE(j->btAnterior->isEnabled());
}

// Each row names a search method by member pointer, the answer typed into its prompt, and the box
// expected when nothing is found. The not-found wording differs between searches.
TEST_F(Pesquisa, BuscasPorCodigoBarrasReferenciaEBalanca) {
  Produto("00000015", "PARAFUSO", "7891000315507");
  banco.Executar("update TBPRODUTOS set REFERENCIA = 'REF-1', NUMFAB = 'FAB-9', CODBALANCA = '0042'");
  auto j = Abrir();
  struct Caso {
    void (TfrmCadProdutos::*busca)();
    const char* resposta;
    bool acha;
    const char* falta;  // the box when nothing is found
  };
  const Caso casos[] = {
      {&TfrmCadProdutos::PesquisarCodigo, "15", true, ""},
      {&TfrmCadProdutos::PesquisarBarras, "7891000315507", true, ""},
      {&TfrmCadProdutos::PesquisarBarras, "7891000315514", false, "Produto não encontrado"},
      {&TfrmCadProdutos::PesquisarReferencia, "REF-1", true, ""},
      {&TfrmCadProdutos::PesquisarReferencia, "FAB-9", true, ""},
      {&TfrmCadProdutos::PesquisarReferencia, "REF-2", false, "Erro: Produto não encontrado"},
      {&TfrmCadProdutos::PesquisarBalanca, "0042", true, ""},
      {&TfrmCadProdutos::PesquisarBalanca, "42", false, "Produto não encontrado"},
  };
  for (const Caso& c : casos) {
    // No product has this code, so the code field is emptied before each search; a search that
    // fails leaves it empty.
    j->AbrirProduto("00000000");
    // Cleared so Caixas counts only this row's boxes.
    caixas->Chamadas.clear();
    caixas->Responder(1, c.resposta);
    (j.get()->*c.busca)();
    EXPECT_EQ(j->edCodigo->text(), c.acha ? "00000015" : "") << c.resposta;
    if (!c.acha) {
      EXPECT_EQ(Caixas(c.falta), 1) << c.resposta;
    }
  }
  // The barcode prompt limits input to 13 characters.
  caixas->Responder(1, "7891000315507");
  j->PesquisarBarras();
  EXPECT_EQ(Ultima(TTipoDialogo::EntradaTexto)->Texto.MaxLength, 13);
  // The search by code finds nothing quietly, and an empty answer does nothing.
  caixas->Chamadas.clear();
  caixas->Responder(1, "16");
  j->PesquisarCodigo();
  EXPECT_EQ(j->edCodigo->text(), "");
  // The only call is the prompt itself: a failed code search shows no box.
  EXPECT_EQ(caixas->Chamadas.size(), 1U);
  j->AbrirProduto("00000015");
  // Answer 2 with empty text leaves the shown product in place.
  caixas->Responder(2, "");
  j->PesquisarCodigo();
  EXPECT_EQ(j->edCodigo->text(), "00000015");
}

// Inserting, the taxable unit also fills the purchase unit, the sale unit and its abbreviation,
// e.g. SACA gives SC. The buying unit's list likewise gives FARDO, FD.
TEST_F(Pesquisa, UnidadesEscolhidasDaoAbreviacoes) {
  Produto("00000003", "CIMENTO");
  auto j = Abrir();
  j->Novo();
  j->cbUnidadeTrib->textActivated("SACA");
  EXPECT_EQ(Campo(*j, "UNCOMPRA"), "SACA");
  EXPECT_EQ(Campo(*j, "UNIDADE"), "SACA");
  EXPECT_EQ(Campo(*j, "UND"), "SC");
  j->cbUnidadeCompra->textActivated("FARDO");
  EXPECT_EQ(Campo(*j, "UNIDADE_C"), "FARDO");
  EXPECT_EQ(Campo(*j, "UNDC"), "FD");
  j->Cancelar();

  // Changing an existing product, the taxable unit leaves the sale unit alone.
  j->AbrirProduto("00000003");
  // When changing an existing product, the taxable unit fills only UNCOMPRA.
  j->Alterar();
  j->cbUnidadeTrib->textActivated("CAIXA");
  EXPECT_EQ(Campo(*j, "UNCOMPRA"), "CAIXA");
  EXPECT_EQ(Campo(*j, "UNIDADE"), "UNIDADE");
  j->cbUnidadeVenda->textActivated("QUILOGRAMA");
  EXPECT_EQ(Campo(*j, "UND"), "KG");
  // The stock field shows the sale unit's abbreviation after the quantity.
  EXPECT_EQ(j->edEstoque->text(), "0,00 KG");
}

// A stored unit missing from the list still shows in the combo. Saving is refused and the cursor
// goes to the abbreviated unit field.
TEST_F(Pesquisa, UnidadeDeCompraForaDaTabelaRecusaAGravacao) {
  Produto("00000003", "CIMENTO");
  banco.Executar("update TBPRODUTOS set UNIDADE_C = 'GALAO'");
  auto j = Abrir();
  j->AbrirProduto("00000003");
  EXPECT_EQ(j->cbUnidadeCompra->currentText(), "GALAO");
  j->Alterar();
  j->Gravar();
  EXPECT_EQ(Caixas("Informe a  unidade de compra abreviada"), 1);
  EXPECT_TRUE(j->Editando());
  EXPECT_EQ(QApplication::focusWidget(), j->edUndC);
}

// Without USA_DV, the proposed code 00000001 is taken, so saving moves to the next free code.
TEST_F(Pesquisa, CodigoJaUsadoTomaOProximoComUsaDvN) {
  Produto("00000001", "OCUPADO");
  auto j = Abrir();
  j->Novo();
  EXPECT_EQ(j->edCodigo->text(), "00000001");
  Digitar(j->edDescricao, "NOVO");
  j->Gravar();
  EXPECT_EQ(j->edCodigo->text(), "00000002");
  EXPECT_EQ(banco.Ler("select list(COD) from TBPRODUTOS"), "00000001,00000002");
}

// With USA_DV = 'S' the taken code is not replaced. The insert fails in the database and the
// window stays inserting.
TEST_F(Pesquisa, CodigoJaUsadoChegaAoBancoComOutroUsaDv) {
  banco.Executar("update TBOPCOESGERAIS set USA_DV = 'S'");
  Produto("00000001", "OCUPADO");
  auto j = Abrir();
  j->Novo();
  Digitar(j->edDescricao, "NOVO");
  j->Gravar();
  EXPECT_EQ(Caixas("Erro ao gravar produto"), 1);
  EXPECT_TRUE(j->Inserindo());
}

// "Apagar" answered "Sim" deletes the product at once, as another connection
// sees, and says nothing more; a cancel or closing the window afterwards
// brings nothing back. The breakdown of its stock, its grid items, cost lines
// and composition go with it; the postings of the notes stay. Answered "Não",
// nothing is deleted.
TEST_F(Pesquisa, ApagarExcluiNaHoraENadaDepoisDesfaz) {
  // Both products get a stock posting, a grid item, a cost line and a composition row. In the
  // composition, product 00000004 is made of the seeded product.
  for (const char* cod : {"00000003", "00000004"}) {
    Produto(cod, std::string("P") + cod);
    banco.Executar(std::string("insert into TBESTOQUESDET (LOJA, PRODUTO, MOVIMENTO, ENTRADA, SAIDA, HISTORICO) "
                               "values ('00000000', '") +
                   cod + "', '12', 4, 0, 'NF-E 12 AUTORIZADA')");
    // The code's last digit, e.g. '3', keeps the IDs of the two products' rows apart: 00000093, 3,
    // 00000083.
    const std::string n(1, cod[7]);
    banco.Executar("insert into TBGRADE (ID, PRODUTO, DESCRICAO, QUANTIDADE) values ('0000009" + n + "', '" + cod +
                   "', 'TAMANHO P', 2)");
    banco.Executar("insert into TBPRODCUSTO (ID, PRODUTO, DESCRICAO, VALOR) values (" + n + ", '" + cod +
                   "', 'FRETE', 1)");
    banco.Executar("insert into TBPRODCOMP (COD, PRODUTO, QUANT, PRODCOMP) values ('0000008" + n +
                   "', '00000004', 1, '" + cod + "')");
  }
  auto j = Abrir();
  j->AbrirProduto("00000003");
  // 7 answers the delete question with "Não", so the product stays shown and stored.
  caixas->Responder(7);
  QTest::mouseClick(j->btApagar, Qt::LeftButton);
  EXPECT_EQ(j->edDescricao->text(), "P00000003");
  EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS"), "2");

  // 6 answers "Sim".
  caixas->Responder(6);
  QTest::mouseClick(j->btApagar, Qt::LeftButton);
  EXPECT_EQ(Caixas("Excluir registro?"), 2);
  // Exactly two boxes, both the delete question: the deletion adds no message.
  EXPECT_EQ(caixas->Chamadas.size(), 2u) << caixas->Chamadas.back().Mensagem.Linha1;
  EXPECT_EQ(banco.Ler("select list(COD) from TBPRODUTOS"), "00000004");
  EXPECT_EQ(banco.Ler("select list(PRODUTO) from TBESTOQUE_MOV"), "00000004");
  // The postings of both products remain.
  EXPECT_EQ(banco.Ler("select count(*) from TBESTOQUESDET"), "2");
  EXPECT_EQ(banco.Ler("select list(PRODUTO) from TBGRADE"), "00000004");
  EXPECT_EQ(banco.Ler("select list(PRODUTO) from TBPRODCUSTO"), "00000004");
  EXPECT_EQ(banco.Ler("select list(PRODCOMP) from TBPRODCOMP"), "00000004");
  EXPECT_EQ(j->edCodigo->text(), "");
  EXPECT_EQ(j->edDescricao->text(), "");
  EXPECT_FALSE(j->Editando());
  EXPECT_TRUE(j->btNovo->isEnabled());

  // An insert, a confirmed cancel and Escape closing the window must not restore the deleted
  // product.
  QTest::keyClick(j->edBarras, Qt::Key_F2);
  ASSERT_TRUE(j->Inserindo());
  caixas->Responder(6);
  QTest::mouseClick(j->btCancelar, Qt::LeftButton);
  EXPECT_FALSE(j->Editando());
  QTest::keyClick(j->edBarras, Qt::Key_Escape);
  EXPECT_FALSE(j->isVisible());
  j.reset();
  EXPECT_EQ(banco.Ler("select list(COD) from TBPRODUTOS"), "00000004");
}

// Leaving the reference with a value already stored shows the box. The cursor returns to the field
// afterwards, hence the wait.
TEST_F(Pesquisa, ReferenciaRepetidaAoIncluir) {
  Produto("00000003", "CIMENTO");
  banco.Executar("update TBPRODUTOS set REFERENCIA = 'CP-II'");
  auto j = Abrir();
  j->Novo();
  Digitar(j->edReferencia, "CP-II");
  Sair(j->edReferencia, j->edNumFab);
  EXPECT_EQ(Caixas("Produto ja cadastrado"), 1);
  EXPECT_TRUE(Esperar([&] { return QApplication::focusWidget() == j->edReferencia; }));
}

// Leaving the description while changing does not derive the fiscal one. Ctrl+F2 in that field
// does, shortening longer words: CIMENTO becomes CIME, PORTLAND becomes POR.
TEST_F(Pesquisa, CtrlF2DerivaADescricaoFiscalAoAlterar) {
  Produto("00000003", "CIMENTO PORTLAND CP II 50KG");
  auto j = Abrir();
  j->AbrirProduto("00000003");
  j->Alterar();
  Sair(j->edDescricao, j->edDescAbrev);
  EXPECT_EQ(j->edDescAbrev->text(), "");  // only inserting derives it on leaving
  QTest::keyClick(j->edDescAbrev, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(j->edDescAbrev->text(), "CIME POR CP II 50KG");
}

}  // namespace

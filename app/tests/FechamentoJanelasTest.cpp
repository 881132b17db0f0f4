// Each register window with a grid, its grid used and the window then freed
// while still shown, as when its owner goes with it open, right after its
// dataset closes (the grid's header is left a layout to do). A window frees its
// data sources before its base class hides it and frees the grids; hiding the
// grid then has the header count the rows: the sanitizer build of this test
// sees any read of a freed source.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "CadProdutosTeste.h"
#include "JanelaGradeTeste.h"
#include "QtTestApp.h"
#include "untCadGrade.h"
#include "untComposicao.h"

namespace {

class FechamentoJanelas : public CadProdutos {
 protected:
  void SetUp() override {
    CadProdutos::SetUp();
    Produto("00000010", "CAMISETA");
    Produto("00000015", "PARAFUSO");
    Produto("00000020", "KIT BANCADA");
    banco.Executar(
        "update TBPRODUTOS set COMPOSTO = 'SIM' where COD = '00000020'",
        "insert into TBPRODCOMP (COD, PRODUTO, QUANT, PRODCOMP) values ('00000001', '00000015', 4, '00000020')",
        "insert into TBPRODCOMP (COD, PRODUTO, QUANT, PRODCOMP) values ('00000002', '00000010', 1, '00000020')",
        "insert into TBGRADE (ID, PRODUTO, DESCRICAO, QUANTIDADE) values ('00000001', '00000010', 'P AZUL', 0)",
        "insert into TBGRADE (ID, PRODUTO, DESCRICAO, QUANTIDADE) values ('00000002', '00000010', 'M AZUL', 0)",
        "insert into TBPRODCUSTO (ID, PRODUTO, DESCRICAO, VALOR) values (1, '00000010', 'FRETE', 1.25)",
        "insert into TBPRODCUSTO (ID, PRODUTO, DESCRICAO, VALOR) values (2, '00000010', 'EMBALAGEM', 0.5)",
        "insert into TBFORN (COD, NOME) values ('00000077', 'DISTRIBUIDORA SUL')",
        "insert into TBENTRADAS (COD, FORNECEDOR, DATA) values ('00000001', '00000077', '2026-03-01')",
        "insert into TBENTRADASDET (ENTRADA, PRODUTO, QUANTIDADE) values ('00000001', '00000010', 3)");
  }
};

TEST_F(FechamentoJanelas, GradeDoProdutoFechaDepoisDeUsarSuaGrade) {
  auto j = std::make_unique<TfrmCadGrade>();
  j->CarregarProduto("00000010", "CAMISETA");
  EXPECT_EQ(UsarGrade(*j, j->gdItens), 2);
  EXPECT_EQ(j->qrGrade.FieldByName("DESCRICAO").AsString(), "M AZUL");
  LiberarAberta(j, {j->gdItens});
  EXPECT_TRUE(SemExcecoes(*caixas));
}

TEST_F(FechamentoJanelas, ComposicaoFechaDepoisDeUsarSuaGrade) {
  auto j = std::make_unique<TfrmComposicao>();
  j->Abrir("00000020");
  EXPECT_EQ(UsarGrade(*j, j->gdItens), 2);
  LiberarAberta(j, {j->gdItens});
  EXPECT_TRUE(SemExcecoes(*caixas));
}

TEST_F(FechamentoJanelas, CadastroDeProdutosFechaDepoisDeUsarAGradeDeCustos) {
  auto j = Abrir();
  j->AbrirProduto("00000010");
  EXPECT_EQ(UsarGrade(*j, j->gradeCusto), 2);
  EXPECT_EQ(j->qrCusto.FieldByName("DESCRICAO").AsString(), "EMBALAGEM");
  LiberarAberta(j, {j->gradeCusto});
  EXPECT_TRUE(SemExcecoes(*caixas));
}

TEST_F(FechamentoJanelas, CadastroDeProdutosFechaDepoisDeUsarSuasGrades) {
  auto j = Abrir();
  j->AbrirProduto("00000010");
  EXPECT_EQ(UsarGrade(*j, j->gradeCusto), 2);
  EXPECT_EQ(j->qrCusto.FieldByName("DESCRICAO").AsString(), "EMBALAGEM");
  j->btListarEntradas->click();
  EXPECT_EQ(UsarGrade(*j, j->gradeEntradas), 1);
  LiberarAberta(j, {j->gradeCusto, j->gradeEntradas});
  EXPECT_TRUE(SemExcecoes(*caixas));
}

}  // namespace

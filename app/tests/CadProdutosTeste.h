/*
 * Fixture for the product window tests. SetUp writes the sale defaults into TBOPCOESGERAIS, sets
 * full access, and builds the data module and then the main window under the test operator.
 * TearDown takes them down in reverse order. The helpers open the window and wait for it to become
 * active, move focus as a Tab would, type into edits, count or find scripted boxes, insert product
 * rows, and read fields of qrProdutos.
 */
#pragma once
// The product window over a fresh database whose sale defaults are set, with
// the main window (operator, error log) and the data module of the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "DialogosRoteiro.h"
#include "QtTestApp.h"
#include "untCadProdutos.h"
#include "untDados.h"
#include "untPrincipal.h"


class CadProdutos : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  void SetUp() override {
    banco.Executar(
        "update TBOPCOESGERAIS set CFOP_VENDA = '5102', CSOSN_VENDA = '0102', CST_PIS_VENDA = '01', "
        "CST_COFINS_VENDA = '01', FORCAR_CFOP = 'N', USA_DV = 'N', PAF = 'N'");
    NivelAcesso = 1;
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    frmPrincipal = std::make_unique<TfrmPrincipal>();
    frmPrincipal->Operador = TBancoTeste::kOperador;
  }

  void TearDown() override {
    NivelAcesso = 1;
    // The main window goes first, the reverse of SetUp's order, so it is destroyed while the data
    // module still exists.
    frmPrincipal.reset();
    dmDados.reset();
  }

  std::unique_ptr<TfrmCadProdutos> Abrir() {
    auto j = std::make_unique<TfrmCadProdutos>();
    j->show();
    j->activateWindow();
    // EXPECT rather than ASSERT: if the window never becomes active the failure is recorded, but
    // the window is still returned and the test goes on.
    EXPECT_TRUE(Esperar([&] { return QApplication::activeWindow() == j.get(); }));
    return j;
  }

  // Leaves the focused control for `proximo`, as a Tab would.
  static void Sair(QWidget* de, QWidget* proximo) {
    // Focusing `de` first and then `proximo` makes `de` lose focus by a Tab, so its exit handling
    // runs. The events are processed after each step, so it finishes before the next one.
    de->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    proximo->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }

  static void Digitar(QLineEdit* edit, const char* texto) {
    // Selecting everything first makes the typed text replace what the edit held, not add to it.
    edit->selectAll();
    QTest::keyClicks(edit, texto);
  }

  // Boxes whose first line is `texto`.
  int Caixas(const std::string& texto) {
    int n = 0;
    // Every matching box counts, repeats included, so a box shown twice gives 2; none gives 0.
    for (const TChamadaDialogo& c : caixas->Chamadas) n += c.Mensagem.Linha1 == texto ? 1 : 0;
    return n;
  }
  const TChamadaDialogo* Ultima(TTipoDialogo tipo) {
    const auto& chamadas = caixas->Chamadas;
    // Walking from the end finds the newest box of that kind; nullptr when no box of it was shown.
    for (auto it = chamadas.rbegin(); it != chamadas.rend(); ++it)
      if (it->Tipo == tipo) return &*it;
    return nullptr;
  }

  void Produto(const std::string& cod, const std::string& descricao, const std::string& barras = "") {
    // An empty `barcode` stores BARRAS as NULL. Every row gets cost 10, price 15 and margin 50,
    // with UN units, CSOSN 0102 and CFOP 5102.
    banco.Executar(
        "insert into TBPRODUTOS (COD, DESCRICAO, BARRAS, UNIDADE_C, UNDC, UNCOMPRA, UNIDADE, UND, CSON, "
        "CFOP, CUSTO, PRECO, MARGEM) values ('" +
        cod + "', '" + descricao + "', " + (barras.empty() ? "NULL" : "'" + barras + "'") +
        ", 'UNIDADE', 'UN', 'UNIDADE', 'UNIDADE', 'UN', '0102', '5102', 10, 15, 50)");
  }

  // Campo gives the field as displayed text, while Valor reads the same field as Currency.
  std::string Campo(TfrmCadProdutos& j, const char* campo) { return j.qrProdutos.FieldByName(campo).DisplayText(); }
  Currency Valor(TfrmCadProdutos& j, const char* campo) { return j.qrProdutos.FieldByName(campo).AsCurrency(); }
};

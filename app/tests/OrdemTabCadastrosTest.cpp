// Tab and Enter (main or keypad) in the registration windows, as a typist
// uses them: field to field in the order the window lists them, never a stop
// on a flat button ("?", "...", the search buttons), which the mouse or a key
// presses; and Enter in a field never presses a button.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "BotaoRapido.h"
#include "CadProdutosTeste.h"
#include "CadastroTeste.h"
#include "CadeiaTabTeste.h"
#include "UntInformacao.h"
#include "untCadClientes.h"
#include "untCadFornecedores.h"
#include "untNFeErro.h"

namespace {

void Mostrar(QWidget& janela) {
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == &janela; }));
}

// `cadeia` walked from its first control by Tab, by Enter and by the keypad's Enter.
void ConferirCadeia(QWidget& janela, const QStringList& cadeia) {
  for (const TTeclaCadeia& tecla : kTeclasCadeia) {
    SCOPED_TRACE(std::string("by ") + tecla.Nome);
    QWidget* primeiro = janela.findChild<QWidget*>(cadeia.front());
    ASSERT_NE(primeiro, nullptr) << cadeia.front().toStdString();
    EXPECT_EQ(Nomes(PercorrerCadeia(primeiro, static_cast<int>(cadeia.size()) - 1, tecla)), Nomes(cadeia));
  }
}

// What Enter did in every field of `janela`, browsing and then on a new row;
// the new row is dropped afterwards.
template <class TJanela>
void ConferirEnter(TJanela& janela, TDialogosRoteiro& caixas) {
  EXPECT_EQ(BotoesPadrao(janela), QStringList{});
  {
    SCOPED_TRACE("browsing");
    EXPECT_EQ(EnterEmCadaCampo(janela), QStringList{});
  }
  janela.btNovo->click();
  ASSERT_TRUE(janela.Editando());
  {
    SCOPED_TRACE("new row");
    EXPECT_EQ(EnterEmCadaCampo(janela), QStringList{});
  }
  EXPECT_TRUE(janela.Editando());
  caixas.Responder(6);
  janela.btCancelar->click();
  EXPECT_FALSE(janela.Editando());
}

using OrdemTabProdutos = CadProdutos;

// "Novo": the main panel in the order it lists its fields, the product's
// settings, the stock's organisation and the page "Estoque"; the price is
// left, as its rule says, for the tax situation on "Tributação".
TEST_F(OrdemTabProdutos, NewProductGoesFieldToFieldInTheOrderListed) {
  const QStringList principal{"edBarras",        "edReferencia", "edNumFab",    "edBalanca",     "edDescricao",
                              "edDescAbrev",     "edNCM",        "edAplicacao", "edMarca",       "edLocal",
                              "cbUnidadeCompra", "edUndC",       "edRelacao",   "cbUnidadeTrib", "edQEmbalagem",
                              "cbUnidadeVenda",  "edUnd",        "edEstoque",   "ckAtivo",       "ckPesavel",
                              "ckTrunca",        "ckServico",    "ckProducao",  "ckMatPrima",    "ckItemConsumo",
                              "ckImobilizado",   "cbGrupo",      "cbSubGrupo"};
  const QStringList estoque{"edEstoqueMin", "edEstoqueIdeal", "edCusto",        "edCustoMedio",
                            "DBEdit25",     "DBEdit26",       "cbSitTributaria"};
  for (const TTeclaCadeia& tecla : kTeclasCadeia) {
    SCOPED_TRACE(std::string("by ") + tecla.Nome);
    auto j = Abrir();
    QTest::keyClick(JanelaDoTeclado(), Qt::Key_F2);
    ASSERT_TRUE(j->Inserindo());
    EXPECT_EQ(Nomes(PercorrerCadeia(j->edBarras, static_cast<int>(principal.size()) - 1, tecla)), Nomes(principal));
    EXPECT_EQ(Nomes(PercorrerCadeia(j->edEstoqueMin, static_cast<int>(estoque.size()) - 1, tecla)), Nomes(estoque));
    ConferirBotoesRapidos(*j);
    caixas->Responder(6);
    QTest::keyClick(JanelaDoTeclado(), Qt::Key_Escape);
    ASSERT_FALSE(j->Editando());
  }
}

// Enter, main or keypad, in every field, browsing and on a new product,
// presses no button: no "Gravar", "Apagar" or search answers it.
TEST_F(OrdemTabProdutos, EnterInEveryFieldPressesNoButton) {
  auto j = Abrir();
  ConferirEnter(*j, *caixas);
  EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS"), "0");
}

class OrdemTabCadastros : public Cadastro {
 protected:
  void SetUp() override {
    Cadastro::SetUp();
    CidadePadraoCampinas();
  }
};

// A new customer, tab by tab: the groups in the order the window lists them
// ("Informações Gerais", "Indetificação", "Informações para contatos"), each
// read from left to right and top to bottom, past the town and state that
// only the municipality search fills; a legal entity shows its CNPJ and IE
// where a person has RG and CPF.
TEST_F(OrdemTabCadastros, NewCustomerGoesFieldToFieldTabByTab) {
  TfrmCadClientes j;
  ASSERT_NO_FATAL_FAILURE(Mostrar(j));
  j.btNovo->click();
  ASSERT_TRUE(j.Editando());
  ConferirCadeia(
      j, {"edCOD",          "edDATA_CAD", "DBComboBox3", "DBEdit2",   "edAPELIDO",  "edENDERECO",  "edCOMPLEMENTO",
          "edBAIRRO",       "edCEP",      "edRG",        "edDATA_RG", "edORGAO_RG", "DBEdit21",    "edNASCIMENTO",
          "edNATURALIDADE", "edPAI",      "edMAE",       "edFONE",    "edCEL",      "cbFONE2TIPO", "edEMAIL"});
  j.qrPadrao.FieldByName("PESSOA").SetAsString("JURIDICA");
  j.trocaTipoCliente("JURIDICA");
  ConferirCadeia(j, {"edCEP", "edCNPJ", "edIE", "edNASCIMENTO", "edFONE"});
  j.PageControl1->setCurrentIndex(1);
  ConferirCadeia(j, {"DBEdit1Cod2", "DBEdit1Nome2", "edEMPRESA", "edPROFISSAO", "edENDTRAB", "edBAIRROTRAB",
                     "edCIDADETRAB", "edFONETRAB", "edTEMPOSERV", "DBEdit42", "edREFCOMERCIAL1", "edREFC1FONE",
                     "edREFC1CONTADO", "edREFCOMERCIAL2", "edREFCOMERICAL3", "edREFC3FONE", "edREFC3CONTADO"});
  j.PageControl1->setCurrentIndex(2);
  ConferirCadeia(j, {"DBEdit1Cod3", "DBEdit1Nome3", "edENDERECO3", "edBAIRRO3", "edCIDADE3", "edTIPO", "edLIMITE",
                     "edPRESTACAOMAX", "edDESCONTO", "cbSITUACAO", "edDIABASE", "cbTIPO_IMOVEL", "edTEMPORESIDENCIA",
                     "ckVIP", "ckATACADO", "edOBS"});
  ConferirBotoesRapidos(j);
  caixas->Responder(6);
  j.btCancelar->click();
}

TEST_F(OrdemTabCadastros, NewSupplierGoesFieldToFieldInTheOrderListed) {
  TfrmCadFornecedores j;
  ASSERT_NO_FATAL_FAILURE(Mostrar(j));
  j.btNovo->click();
  ASSERT_TRUE(j.Editando());
  ConferirCadeia(j, {"edCOD", "edCADASTRO", "cbPESSOA", "edNOME", "edFANTASIA", "edENDERECO", "edCOMPLEMENTO",
                     "edBAIRRO", "edCEP", "edFONE", "edCNPJ", "edIE", "edEMAIL", "edCONTATO", "edFONECONTATO",
                     "edBANCO", "edAGENCIA", "edCONTA", "edOBS"});
  ConferirBotoesRapidos(j);
  caixas->Responder(6);
  j.btCancelar->click();
}

// Enter, main or keypad, in every customer and supplier field, browsing and
// on a new row, presses no button.
TEST_F(OrdemTabCadastros, EnterInEveryCustomerFieldPressesNoButton) {
  TfrmCadClientes j;
  ASSERT_NO_FATAL_FAILURE(Mostrar(j));
  ConferirEnter(j, *caixas);
  EXPECT_EQ(banco.Ler("select count(*) from TBCLIENTES"), "0");
}

TEST_F(OrdemTabCadastros, EnterInEverySupplierFieldPressesNoButton) {
  TfrmCadFornecedores j;
  ASSERT_NO_FATAL_FAILURE(Mostrar(j));
  ConferirEnter(j, *caixas);
  EXPECT_EQ(banco.Ler("select count(*) from TBFORN"), "0");
}

// The small windows' flat buttons are the same kind.
TEST(OrdemTabCaixas, TheBoxesFlatButtonsAreTheOneKind) {
  TfrmNFeErro erro;
  ConferirBotoesRapidos(erro);
  EXPECT_NE(qobject_cast<TBotaoRapido*>(erro.btFechar), nullptr);
  TfrmInformacao informacao;
  EXPECT_NE(qobject_cast<TBotaoRapido*>(informacao.sbtnFechar), nullptr);
}

}  // namespace

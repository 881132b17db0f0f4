// Tab and Enter in the registration windows, as a typist uses them: field to
// field in the order the window lists them, never a stop on a flat button
// ("?", "...", the search buttons), which the mouse or a key presses.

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

// `cadeia` walked from its first control by Tab, then by Enter.
void ConferirCadeia(QWidget& janela, const QStringList& cadeia) {
  for (const Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return}) {
    SCOPED_TRACE(tecla == Qt::Key_Tab ? "by Tab" : "by Enter");
    QWidget* primeiro = janela.findChild<QWidget*>(cadeia.front());
    ASSERT_NE(primeiro, nullptr) << cadeia.front().toStdString();
    EXPECT_EQ(Nomes(PercorrerCadeia(primeiro, static_cast<int>(cadeia.size()) - 1, tecla)), Nomes(cadeia));
  }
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
  for (const Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return}) {
    SCOPED_TRACE(tecla == Qt::Key_Tab ? "by Tab" : "by Enter");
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

class OrdemTabCadastros : public Cadastro {
 protected:
  void SetUp() override {
    Cadastro::SetUp();
    banco.Executar(
        "update TBOPCOESGERAIS set PADRAO_CIDADE = 'CAMPINAS', PADRAO_UF = 'SP', PADRAO_CEP = '13010000', "
        "IBGECIDADE = '3509502', IBGEUF = '35'");
    NivelAcesso = 1;
  }
};

// A new customer, tab by tab: the groups in the order the window lists them
// ("Informações Gerais", "Indetificação", "Informações para contatos"), each
// read from left to right and top to bottom; a legal entity shows its CNPJ
// and IE where a person has RG and CPF.
TEST_F(OrdemTabCadastros, NewCustomerGoesFieldToFieldTabByTab) {
  TfrmCadClientes j;
  ASSERT_NO_FATAL_FAILURE(Mostrar(j));
  j.btNovo->click();
  ASSERT_TRUE(j.Editando());
  ConferirCadeia(j, {"edCOD",         "edDATA_CAD", "DBComboBox3", "DBEdit2",      "edAPELIDO",      "edENDERECO",
                     "edCOMPLEMENTO", "edBAIRRO",   "edCIDADE",    "edUF",         "edCEP",          "edRG",
                     "edDATA_RG",     "edORGAO_RG", "DBEdit21",    "edNASCIMENTO", "edNATURALIDADE", "edPAI",
                     "edMAE",         "edFONE",     "edCEL",       "cbFONE2TIPO",  "edEMAIL"});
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
  ConferirCadeia(j, {"edCOD",    "edCADASTRO", "cbPESSOA",      "edNOME",  "edFANTASIA", "edENDERECO", "edCOMPLEMENTO",
                     "edBAIRRO", "edCIDADE",   "edUF",          "edCEP",   "edFONE",     "edCNPJ",     "edIE",
                     "edEMAIL",  "edCONTATO",  "edFONECONTATO", "edBANCO", "edAGENCIA",  "edCONTA",    "edOBS"});
  ConferirBotoesRapidos(j);
  caixas->Responder(6);
  j.btCancelar->click();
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

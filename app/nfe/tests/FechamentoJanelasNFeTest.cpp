// Each NF-e window with a grid, its grid used and the window then freed
// while still shown, as when its owner goes with it open, right after its
// dataset closes (the grid's header is left a layout to do). A window frees its
// data sources before its base class hides it and frees the grids; hiding the
// grid then has the header count the rows: the sanitizer build of this test
// sees any read of a freed source.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "JanelaGradeTeste.h"
#include "NotaEletronicaItens.h"
#include "NotaEletronicaTeste.h"
#include "untCadClientes.h"
#include "untCadFornecedores.h"
#include "untCadProdutos.h"
#include "untGerenciarNFE.h"
#include "untListaRefernciados.h"

namespace {

class FechamentoJanelasNFe : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  void SetUp() override {
    notateste::EsvaziarEventos();
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    banco.Executar(
        "update TB_SPEDF_EMPRESA set IE = '110042490114', FANTASIA = 'MERCEARIA', FONE = '1133334444', "
        "CEP = '01001000', ENDERECO = 'PRACA DA SE', NUMERO = '100', BAIRRO = 'SE', "
        "COD_MUNICIPIO = 3550308, NOME_CIDADE = 'SAO PAULO', NFE = 1",
        "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, PESSOA, CPF, CNPJ, IE) "
        "values ('00000001', 'PADARIA BOA ESPERANCA LTDA', 'RUA DAS FLORES 10', 'ALDEOTA', 'CE', 'Fortaleza', "
        "'60125000', 'JURIDICA', '', '11444777000161', '')",
        "insert into TBNFE (ID, NUMERO, SERIE, DATAEMISSAO, MODELO, NOME_CLIENTE, CPFCNPJ) "
        "values (1, 12, 1, '2026-03-01', '55', 'CLIENTE 1', '12345678909')",
        "insert into TBNFE (ID, NUMERO, SERIE, DATAEMISSAO, MODELO, NOME_CLIENTE, CPFCNPJ) "
        "values (2, 13, 1, '2026-03-02', '55', 'CLIENTE 2', '12345678909')",
        "insert into TBNFE_REF (NUMNFE, TIPO, CHAVE) values (1, 0, '23261211444777000161550010000000071123456780')",
        "insert into TBNFE_REF (NUMNFE, TIPO, NECF, NCOO) values (1, 1, '001', '000123')");
    SenhasSessaoNFe() = {};
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    caixas->Chamadas.clear();
  }
  void TearDown() override {
    dmDados.reset();
    Clock::ResetNow();
    SenhasSessaoNFe() = {};
  }
};

TEST_F(FechamentoJanelasNFe, GerenciarNFeFechaDepoisDeUsarSuaGrade) {
  auto j = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
  EXPECT_EQ(UsarGrade(*j, j->RxDBGrid1), 2);
  EXPECT_EQ(j->qrNFe.FieldByName("NUMERO").AsInteger(), 13);
  LiberarAberta(j, {j->RxDBGrid1});
  EXPECT_TRUE(SemExcecoes(*caixas));
}

TEST_F(FechamentoJanelasNFe, ItensDaNotaFechamDepoisDeUsarSuaGrade) {
  auto j = std::make_unique<TfrmNotaEletronica>();
  j->show();
  j->btNovo->click();
  notateste::Destinatario(*j, "00000001");
  notateste::Item(*j, "00000001", 3, 10);
  notateste::Item(*j, "00000002", 1, 5);
  EXPECT_EQ(UsarGrade(*j, j->Itens->DBGrid1), 2);
  LiberarAberta(j, {j->Itens->DBGrid1});
  EXPECT_TRUE(SemExcecoes(*caixas));
}

TEST_F(FechamentoJanelasNFe, ReferenciadosFechaDepoisDeUsarSuaGrade) {
  auto j = std::make_unique<TfrmListaRefernciados>();
  j->qrRef.SetDatabase(&dmDados->BDValdrin);
  j->qrRef.SetTransaction(&dmDados->BDTrans);
  j->qrRef.ParamByName("IDNFE").SetAsInteger(1);
  j->qrRef.Open();
  EXPECT_EQ(UsarGrade(*j, j->DBGrid1), 2);
  EXPECT_EQ(j->qrRef.FieldByName("NCOO").AsString(), "000123");
  LiberarAberta(j, {j->DBGrid1});
  EXPECT_TRUE(SemExcecoes(*caixas));
}

// A 1366×768 screen, less its title bar and a panel, holds each NF-e window
// whole, every tab of the management window included.
TEST_F(FechamentoJanelasNFe, CadaJanelaDaNFeCabeNumaTelaDeNotebook) {
  const auto cabe = [](QWidget& j, const char* nome) {
    SCOPED_TRACE(nome);
    j.show();
    QApplication::processEvents();
    EXPECT_LE(j.minimumSizeHint().width(), 1366);
    EXPECT_LE(j.minimumSizeHint().height(), 720);
    EXPECT_LE(j.width(), 1366);
    EXPECT_LE(j.height(), 720);
    j.hide();
  };
  for (const TModoGerenciarNFE modo : {TModoGerenciarNFE::Gerenciar, TModoGerenciarNFE::Configurar}) {
    TfrmGerenciarNFE j(modo, nullptr, TContaEmailNFe{});
    for (QTabWidget* abas : j.findChildren<QTabWidget*>())
      for (int i = 0; i < abas->count(); ++i) {
        abas->setCurrentIndex(i);
        cabe(j, abas->tabText(i).toUtf8().constData());
      }
  }
  TfrmNotaEletronica nota;
  cabe(nota, "nota");
  TfrmListaRefernciados referenciados;
  cabe(referenciados, "referenciados");
}

// Each window opened on a database as its first configuration leaves it (the
// company whole, the sale defaults set), under each tax regime: a box nothing
// caused would take the user's first key, so none comes up.
TEST_F(FechamentoJanelasNFe, NoWindowShowsABoxAsItOpensUnderEitherRegime) {
  banco.Executar(
      "update TBOPCOESGERAIS set CFOP_VENDA = '5102', CSOSN_VENDA = '0102', CST_PIS_VENDA = '01', "
      "CST_COFINS_VENDA = '01'");
  const struct {
    const char* nome;
    std::function<std::unique_ptr<QWidget>()> criar;
  } janelas[] = {
      {"produtos", [] { return std::make_unique<TfrmCadProdutos>(); }},
      {"clientes", [] { return std::make_unique<TfrmCadClientes>(); }},
      {"fornecedores", [] { return std::make_unique<TfrmCadFornecedores>(); }},
      {"emissão", [] { return std::make_unique<TfrmNotaEletronica>(); }},
      {"gerenciar",
       [] { return std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{}); }},
      {"configurar",
       [] { return std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Configurar, nullptr, TContaEmailNFe{}); }},
  };
  for (const char* regime : {"crtSimplesNacional", "crtRegimeNormal"}) {
    banco.Executar(std::string("update TB_SPEDF_EMPRESA set REGIME = '") + regime + "'");
    for (const auto& janela : janelas) {
      SCOPED_TRACE(std::string(regime) + " " + janela.nome);
      caixas->Chamadas.clear();
      std::unique_ptr<QWidget> j = janela.criar();
      j->show();
      ASSERT_TRUE(Esperar([&] { return j->isVisible(); }));
      notateste::EsvaziarEventos();
      EXPECT_TRUE(j->isVisible());
      EXPECT_TRUE(caixas->Chamadas.empty()) << caixas->Chamadas.front().Mensagem.Linha1;
    }
  }
}

}  // namespace

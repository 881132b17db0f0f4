// Two workstations on one Firebird server: a private server started by the
// test, the program's data module attached to it as a workstation's would be,
// and the other workstation a connection of the test's own.

#include <Clock.h>
#include <DateTime.h>
#include <Utf8.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "ComandosProdutos.h"
#include "CriacaoBanco.h"
#include "DbError.h"
#include "DialogosRoteiro.h"
#include "Encerramento.h"
#include "EnlaceCortavel.h"
#include "EnlaceLento.h"
#include "QtTestApp.h"
#include "Query.h"
#include "ServidorFirebird.h"
#include "VezGravacao.h"
#include "untCadClientes.h"
#include "untCadFornecedores.h"
#include "untCadGrade.h"
#include "untCadProdutos.h"
#include "untComposicao.h"
#include "untDados.h"
#include "untPrincipal.h"
#include "untSenha.h"

namespace {

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

const std::string kSemServidor = "Sem comunicação com o servidor de dados";
const std::string kAlteradoEmOutra = "alterado ou excluído em outra estação";

class Estacoes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { servidor_ = std::make_unique<ServidorFirebird>(); }
  static void TearDownTestSuite() { servidor_.reset(); }

  TBancoTeste banco;
  TRoteiroDialogos caixas;
  std::string arquivo;  // the database file, on the server's machine
  std::string conexao;  // the name workstations attach with

  void SetUp() override {
    FISCORA_EXIGE_SERVIDOR(*servidor_);
    if (!servidor_->Rodando()) servidor_->Iniciar();
    arquivo = servidor_->NovoBanco("BDVALDRIN.FDB", banco.Base());
    conexao = servidor_->Conexao(arquivo);
    GravarArquivosCaminho(banco.dir.Path().string(), conexao, TBancoTeste::kCaixa);
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    NivelAcesso = 1;
    OutraEstacao(
        "update TBOPCOESGERAIS set PADRAO_CIDADE = 'CAMPINAS', PADRAO_UF = 'SP', PADRAO_CEP = '13010000', "
        "IBGECIDADE = '3509502', IBGEUF = '35'");
    OutraEstacao(
        "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, CPF, PESSOA, RENDA) values "
        "('00000001', 'ANA', 'RUA VELHA, 1', 'CENTRO', '11144477735', 'FISICA', 1000)");
    OutraEstacao("update TBCODIGOS2 set COD = 1 where TABELA = 'CLIENTES'");
  }
  void TearDown() override {
    janela.reset();
    dmDados.reset();
    Clock::ResetNow();
    if (servidor_ && servidor_->Disponivel() && !servidor_->Rodando()) servidor_->Iniciar();
  }

  // Runs `uso` on a query of a connection of the other workstation's own.
  void NaOutraEstacao(const std::function<void(db::TQuery&, db::TTransaction&)>& uso) const {
    db::TDatabase base;
    db::TTransaction tr;
    Conectar(base, tr);
    db::TQuery q;
    q.SetDatabase(&base);
    uso(q, tr);
    q.Close();
    base.Close();
  }
  // A statement of the other workstation, committed.
  void OutraEstacao(const std::string& sql) const {
    NaOutraEstacao([&](db::TQuery& q, db::TTransaction& tr) {
      q.SetSQL(sql);
      q.ExecSQL();
      tr.Commit();
    });
  }
  void Conectar(db::TDatabase& base, db::TTransaction& tr) const {
    base.DatabaseName = conexao;
    base.Params = ServidorFirebird::Params();
    tr.SetDefaultDatabase(&base);
    tr.Params = {"read_committed", "rec_version", "nowait"};
    base.SetDefaultTransaction(&tr);
  }
  // Every column of the first row of `sql`, as text joined by '|'.
  std::string Linha(const std::string& sql) const {
    std::string linha;
    NaOutraEstacao([&](db::TQuery& q, db::TTransaction&) {
      q.SetSQL(sql);
      q.Open();
      for (int i = 0; !q.IsEmpty() && i < q.FieldCount(); ++i) linha += (i > 0 ? "|" : "") + q.Fields(i).DisplayText();
    });
    return linha;
  }

  // Every box so far, its lines joined by '|'.
  std::vector<std::string> Caixas() {
    std::vector<std::string> linhas;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      linhas.push_back(c.Mensagem.Linha1 + "|" + c.Mensagem.Linha2 + "|" + c.Mensagem.Linha3);
    return linhas;
  }
  std::string UltimaCaixa() { return caixas->Chamadas.empty() ? std::string() : Caixas().back(); }

  // The sale defaults the product window needs, and the product 00000007
  // "CAFE" registered with `estoque` in stock.
  void Cafe(int estoque) const {
    OutraEstacao(
        "update TBOPCOESGERAIS set CFOP_VENDA = '5102', CSOSN_VENDA = '0102', CST_PIS_VENDA = '01', "
        "CST_COFINS_VENDA = '01', FORCAR_CFOP = 'N', USA_DV = 'N', PAF = 'N'");
    OutraEstacao(
        "insert into TBPRODUTOS (COD, DESCRICAO, UNIDADE_C, UNDC, UNCOMPRA, UNIDADE, UND, CSON, CFOP, PRECO, ESTUSO) "
        "values ('00000007', 'CAFE', 'UNIDADE', 'UN', 'UNIDADE', 'UNIDADE', 'UN', '0102', '5102', 10, " +
        std::to_string(estoque) + ")");
  }

  std::unique_ptr<TfrmCadClientes> janela;

  // The program's data module, attached through a relay on `porta`.
  void DadosPeloEnlace(int porta) {
    GravarArquivosCaminho(banco.dir.Path().string(), "127.0.0.1/" + std::to_string(porta) + ":" + arquivo,
                          TBancoTeste::kCaixa);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }

  void AbrirClientes() {
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    ASSERT_TRUE(dmDados->BDValdrin.Connected());
    janela = std::make_unique<TfrmCadClientes>();
    janela->show();
    janela->AbrirCliente("00000001");
  }
  std::string Campo(const char* nome) { return janela->qrPadrao.FieldByName(nome).DisplayText(); }
  void Gravar() {
    caixas->Responder(6);
    janela->btGravar->click();
  }

  static inline std::unique_ptr<ServidorFirebird> servidor_;
};

// One workstation saves a new address while the other is changing only the
// district of the same customer. The second save is refused with the reason,
// the address stays, and after a refresh the change goes through.
TEST_F(Estacoes, ASaveNeverUndoesAnotherWorkstationsSave) {
  AbrirClientes();
  janela->btAlterar->click();
  OutraEstacao("update TBCLIENTES set ENDERECO = 'AV. NOVA, 200' where COD = '00000001'");
  janela->qrPadrao.FieldByName("BAIRRO").SetAsString("JARDIM");
  Gravar();
  EXPECT_EQ(Linha("select ENDERECO, BAIRRO from TBCLIENTES"), "AV. NOVA, 200|CENTRO");
  const std::string caixa = UltimaCaixa();
  EXPECT_TRUE(caixa.starts_with("Não foi possível gravar o cliente|")) << caixa;
  EXPECT_TRUE(Contem(caixa, kAlteradoEmOutra)) << caixa;
  EXPECT_TRUE(Contem(caixa, "abra o registro de novo")) << caixa;
  // What was typed stays on the screen until the user gives it up.
  EXPECT_TRUE(janela->Editando());
  EXPECT_EQ(Campo("BAIRRO"), "JARDIM");

  caixas->Responder(6);
  janela->btCancelar->click();
  janela->btAtualizar->click();
  EXPECT_EQ(Campo("ENDERECO"), "AV. NOVA, 200");
  janela->btAlterar->click();
  janela->qrPadrao.FieldByName("BAIRRO").SetAsString("JARDIM");
  Gravar();
  EXPECT_FALSE(janela->Editando());
  EXPECT_EQ(Linha("select ENDERECO, BAIRRO from TBCLIENTES"), "AV. NOVA, 200|JARDIM");
}

// A row the other workstation is changing right now (not yet saved) cannot be
// saved here either: the box says it is being changed elsewhere.
TEST_F(Estacoes, ARowBeingChangedAtAnotherWorkstationIsNotOverwritten) {
  AbrirClientes();
  db::TDatabase outra;
  db::TTransaction tr;
  Conectar(outra, tr);
  db::TQuery q;
  q.SetDatabase(&outra);
  q.SetSQL("update TBCLIENTES set ENDERECO = 'AV. NOVA, 200' where COD = '00000001'");
  q.ExecSQL();
  janela->btAlterar->click();
  janela->qrPadrao.FieldByName("BAIRRO").SetAsString("JARDIM");
  Gravar();
  EXPECT_TRUE(Contem(UltimaCaixa(), "sendo alterado em outra estação")) << UltimaCaixa();
  tr.Commit();
  outra.Close();
  EXPECT_EQ(Linha("select ENDERECO, BAIRRO from TBCLIENTES"), "AV. NOVA, 200|CENTRO");
}

// "Alterar" edits the row as it stands now: a change saved since the window
// read it (by the other workstation, or by the program itself) is shown and
// kept, and the save goes through.
TEST_F(Estacoes, AlterarReadsTheRowAgainBeforeEditing) {
  AbrirClientes();
  OutraEstacao("update TBCLIENTES set ENDERECO = 'AV. NOVA, 200' where COD = '00000001'");
  janela->btAlterar->click();
  ASSERT_TRUE(janela->Editando());
  EXPECT_EQ(Campo("ENDERECO"), "AV. NOVA, 200");
  janela->qrPadrao.FieldByName("BAIRRO").SetAsString("JARDIM");
  Gravar();
  EXPECT_FALSE(janela->Editando()) << UltimaCaixa();
  EXPECT_EQ(Linha("select ENDERECO, BAIRRO from TBCLIENTES"), "AV. NOVA, 200|JARDIM");
}

// The server stops while a customer is being typed: "Gravar" says why in one
// box, cause first, and the window stays in edit mode with what was typed;
// once the server is back the same "Gravar" saves it.
TEST_F(Estacoes, ASaveWithTheServerDownKeepsWhatWasTyped) {
  AbrirClientes();
  janela->btAlterar->click();
  ASSERT_TRUE(janela->Editando());
  auto* bairro = janela->findChild<QLineEdit*>("edBAIRRO");
  ASSERT_NE(bairro, nullptr);
  bairro->selectAll();
  QTest::keyClicks(bairro, "JARDIM");
  servidor_->Parar();
  caixas->Chamadas.clear();
  Gravar();
  EXPECT_TRUE(janela->Editando());
  EXPECT_EQ(Campo("BAIRRO"), "JARDIM");
  EXPECT_EQ(bairro->text(), "JARDIM");
  EXPECT_EQ(Campo("NOME"), "ANA");
  int informacoes = 0;
  for (const TChamadaDialogo& c : caixas->Chamadas) informacoes += c.Tipo == TTipoDialogo::Pergunta ? 0 : 1;
  EXPECT_EQ(informacoes, 1) << UltimaCaixa();
  EXPECT_TRUE(UltimaCaixa().starts_with("Não foi possível gravar o cliente|" + kSemServidor)) << UltimaCaixa();

  servidor_->Iniciar();
  Gravar();
  EXPECT_FALSE(janela->Editando()) << UltimaCaixa();
  EXPECT_EQ(Linha("select NOME, BAIRRO from TBCLIENTES"), "ANA|JARDIM");
}

// The same for a product: the description typed survives the stopped
// server and is saved once it is back.
TEST_F(Estacoes, AProductSaveWithTheServerDownKeepsWhatWasTyped) {
  Cafe(0);
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  auto produtos = std::make_unique<TfrmCadProdutos>();
  produtos->show();
  produtos->AbrirProduto("00000007");
  produtos->Alterar();
  ASSERT_TRUE(produtos->Editando());
  produtos->edDescricao->selectAll();
  QTest::keyClicks(produtos->edDescricao, "CAFE TORRADO");
  servidor_->Parar();
  caixas->Chamadas.clear();
  caixas->Responder(6);
  produtos->Gravar();
  EXPECT_TRUE(produtos->Editando());
  EXPECT_EQ(produtos->edDescricao->text(), "CAFE TORRADO");
  EXPECT_EQ(produtos->qrProdutos.FieldByName("DESCRICAO").DisplayText(), "CAFE TORRADO");
  ASSERT_EQ(caixas->Chamadas.size(), 2u) << UltimaCaixa();
  EXPECT_TRUE(UltimaCaixa().starts_with("Erro ao gravar produto|" + kSemServidor)) << UltimaCaixa();

  servidor_->Iniciar();
  caixas->Responder(6);
  produtos->Gravar();
  EXPECT_FALSE(produtos->Editando()) << UltimaCaixa();
  EXPECT_EQ(Linha("select DESCRICAO, CFOP from TBPRODUTOS"), "CAFE TORRADO|5102");
  produtos.reset();
}

// The product register writes its rows through the same conditioned update.
TEST_F(Estacoes, AStaleProductRowIsRefusedAndAFreshOneSaved) {
  OutraEstacao("insert into TBPRODUTOS (COD, DESCRICAO, PRECO) values ('00000007', 'CAFE', 10)");
  db::TDatabase base;
  db::TTransaction tr;
  Conectar(base, tr);
  db::TUpdateSQL comandos = ComandosProdutos();
  db::TQuery q;
  q.SetDatabase(&base);
  q.SetUpdateObject(&comandos);
  q.SetSQL("select * from TBPRODUTOS where COD = '00000007'");
  q.Open();
  OutraEstacao("update TBPRODUTOS set PRECO = 12 where COD = '00000007'");
  q.Edit();
  q.FieldByName("DESCRICAO").SetAsString("CAFE TORRADO");
  EXPECT_THROW(q.Post(), db::ERowChanged);
  tr.Rollback();
  EXPECT_EQ(Linha("select DESCRICAO, cast(PRECO as integer) from TBPRODUTOS"), "CAFE|12");
  q.Open();
  q.Edit();
  q.FieldByName("DESCRICAO").SetAsString("CAFE TORRADO");
  q.Post();
  tr.Commit();
  base.Close();
  EXPECT_EQ(Linha("select DESCRICAO, cast(PRECO as integer) from TBPRODUTOS"), "CAFE TORRADO|12");
}

// Runs `acao` as the workstation whose data module is `dados`: each product
// window below was built with a module of its own, as two programs would be,
// and the program's module is that one while it acts.
void ComoEstacao(std::unique_ptr<TdmDados>& dados, const std::function<void()>& acao) {
  std::swap(dmDados, dados);
  acao();
  std::swap(dmDados, dados);
}

// A product deleted at one workstation is gone for the other at once, and its
// row is free: the other's save of it, begun before, is refused as changed or
// deleted elsewhere, not held up by a lock. The stock's breakdown goes with
// it. Neither a cancel, nor closing the window and the program, brings it back.
TEST_F(Estacoes, AProductDeletedAtOneWorkstationIsGoneForTheOtherAtOnce) {
  Cafe(5);
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  auto aqui = std::make_unique<TfrmCadProdutos>();
  aqui->show();
  aqui->AbrirProduto("00000007");
  std::unique_ptr<TdmDados> dadosOutra = std::make_unique<TdmDados>(ConfigDoPrograma());
  std::unique_ptr<TfrmCadProdutos> outra;
  ComoEstacao(dadosOutra, [&] {
    outra = std::make_unique<TfrmCadProdutos>();
    outra->show();
    outra->AbrirProduto("00000007");
    QTest::mouseClick(outra->btAlterar, Qt::LeftButton);
    outra->edDescricao->selectAll();
    QTest::keyClicks(outra->edDescricao, "CAFE TORRADO");
  });
  ASSERT_TRUE(outra->Editando());

  caixas->Responder(6);
  QTest::mouseClick(aqui->btApagar, Qt::LeftButton);
  EXPECT_EQ(Linha("select count(*) from TBPRODUTOS"), "0");
  EXPECT_EQ(Linha("select count(*) from TBESTOQUE_MOV"), "0");
  EXPECT_EQ(aqui->edDescricao->text(), "");
  EXPECT_EQ(caixas->Chamadas.size(), 1u) << UltimaCaixa();

  caixas->Chamadas.clear();
  ComoEstacao(dadosOutra, [&] {
    caixas->Responder(6);
    QTest::mouseClick(outra->btGravar, Qt::LeftButton);
  });
  EXPECT_TRUE(UltimaCaixa().starts_with("Erro ao gravar produto|Outra estação alterou ou excluiu este registro"))
      << UltimaCaixa();
  EXPECT_TRUE(outra->Editando());
  EXPECT_EQ(outra->edDescricao->text(), "CAFE TORRADO");
  ComoEstacao(dadosOutra, [&] {
    caixas->Responder(6);
    QTest::mouseClick(outra->btCancelar, Qt::LeftButton);
    outra.reset();
  });
  dadosOutra.reset();

  QTest::keyClick(aqui->edBarras, Qt::Key_F2);
  ASSERT_TRUE(aqui->Inserindo());
  caixas->Responder(6);
  QTest::mouseClick(aqui->btCancelar, Qt::LeftButton);
  aqui->close();
  aqui.reset();
  dmDados.reset();
  EXPECT_EQ(Linha("select count(*) from TBPRODUTOS"), "0");
}

// The server stops under an open customer window: a click says why it failed
// and what to do; once the server is back the window works again, unopened.
TEST_F(Estacoes, AnOpenWindowRecoversAfterTheServerRestarts) {
  AbrirClientes();
  servidor_->Parar();
  janela->btNovo->click();
  EXPECT_FALSE(janela->Editando());
  EXPECT_TRUE(Contem(UltimaCaixa(), kSemServidor)) << UltimaCaixa();
  const std::size_t antes = caixas->Chamadas.size();
  // Still down: the window says so again rather than doing nothing.
  janela->btNovo->click();
  EXPECT_FALSE(janela->Editando());
  ASSERT_GT(caixas->Chamadas.size(), antes);
  EXPECT_TRUE(Contem(UltimaCaixa(), kSemServidor)) << UltimaCaixa();

  servidor_->Iniciar();
  janela->btNovo->click();
  ASSERT_TRUE(janela->Editando()) << UltimaCaixa();
  janela->qrPadrao.FieldByName("NOME").SetAsString("BRUNO");
  Gravar();
  EXPECT_FALSE(janela->Editando()) << UltimaCaixa();
  EXPECT_EQ(Linha("select count(*) from TBCLIENTES where NOME = 'BRUNO'"), "1");
}

// The server restarts between two uses of the program, and the action of each
// case is the first to reach the database afterwards: it reads again on a new
// connection at once, with no box.
TEST_F(Estacoes, TheFirstActionAfterARestartWorksWithoutABox) {
  OutraEstacao("insert into TBPRODUTOS (COD, DESCRICAO, PRECO) values ('00000007', 'CAFE', 10)");
  std::unique_ptr<TfrmCadProdutos> produtos;
  const struct Caso {
    const char* nome;
    std::function<void()> antes;
    std::function<void()> acao;
    std::function<void()> conferir;
  } casos[] = {
      {"Cad. Clientes", [] {},
       [this] {
         janela = std::make_unique<TfrmCadClientes>();
         janela->show();
       },
       [this] {
         EXPECT_TRUE(janela->qrPadrao.Active());
         janela->AbrirCliente("00000001");
         EXPECT_EQ(Campo("NOME"), "ANA");
       }},
      {"Novo in the customer window",
       [this] {
         janela = std::make_unique<TfrmCadClientes>();
         janela->show();
       },
       [this] { janela->btNovo->click(); },
       [this] {
         EXPECT_TRUE(janela->Editando());
         EXPECT_EQ(Campo("CIDADE"), "CAMPINAS");
         caixas->Responder(6);
         janela->btCancelar->click();
       }},
      {"product code lookup",
       [&] {
         produtos = std::make_unique<TfrmCadProdutos>();
         produtos->show();
       },
       [&] {
         caixas->Responder(1, "7");
         produtos->PesquisarCodigo();
       },
       [&] { EXPECT_EQ(produtos->edDescricao->text(), "CAFE"); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    c.antes();
    servidor_->Parar();
    servidor_->Iniciar();
    caixas->Chamadas.clear();
    c.acao();
    // Only the box that asks for the code.
    for (const TChamadaDialogo& chamada : caixas->Chamadas)
      EXPECT_EQ(chamada.Tipo, TTipoDialogo::EntradaTexto) << chamada.Mensagem.Linha1 << "|" << chamada.Mensagem.Linha2;
    c.conferir();
    produtos.reset();
    janela.reset();
    dmDados.reset();
  }
}

// A workstation reaches the server through the network, and the link drops
// under a customer being changed: every "Gravar" until it is back names the
// link, never the data typed, which stays to be saved once it is.
TEST_F(Estacoes, SavesThroughADroppedLinkNameTheLink) {
  EnlaceLento enlace(servidor_->Porta(), std::chrono::microseconds(0), 1e9);
  GravarArquivosCaminho(banco.dir.Path().string(), "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + arquivo,
                        TBancoTeste::kCaixa);
  AbrirClientes();
  janela->btAlterar->click();
  ASSERT_TRUE(janela->Editando());
  janela->qrPadrao.FieldByName("BAIRRO").SetAsString("JARDIM");
  servidor_->Parar();
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    caixas->Chamadas.clear();
    Gravar();
    const std::string caixa = UltimaCaixa();
    EXPECT_TRUE(caixa.starts_with("Não foi possível gravar o cliente|" + kSemServidor)) << caixa;
    EXPECT_FALSE(Contem(caixa, "recusou")) << caixa;
    EXPECT_TRUE(janela->Editando());
  }
  servidor_->Iniciar();
  Gravar();
  EXPECT_FALSE(janela->Editando()) << UltimaCaixa();
  EXPECT_EQ(Linha("select BAIRRO from TBCLIENTES"), "JARDIM");
}

// The start-up boxes say why the database could not be reached.
TEST_F(Estacoes, StartUpBoxesNameTheCause) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
    std::function<void()> desfazer;
    std::string causa;
  } casos[] = {
      {"server stopped", [] { servidor_->Parar(); }, [] { servidor_->Iniciar(); }, kSemServidor},
      {"wrong password", [] { setenv("FISCORA_DB_SENHA", "errada", 1); }, [] { unsetenv("FISCORA_DB_SENHA"); },
       "recusou o acesso"},
      {"file served, opened embedded",
       [this] { GravarArquivosCaminho(banco.dir.Path().string(), arquivo, TBancoTeste::kCaixa); },
       [this] { GravarArquivosCaminho(banco.dir.Path().string(), conexao, TBancoTeste::kCaixa); },
       "em uso por outro programa"},
  };
  // The server holds the file open while a workstation is attached.
  db::TDatabase presa;
  db::TTransaction tr;
  Conectar(presa, tr);
  presa.Open();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (std::string(c.nome) == "server stopped") presa.Close();
    c.preparar();
    std::vector<std::string> textos;
    TdmDados dm(ConfigDoPrograma(), [&](const std::string& t) { textos.push_back(t); });
    c.desfazer();
    if (!presa.Connected()) presa.Open();
    ASSERT_GE(textos.size(), 1u);
    EXPECT_TRUE(textos[0].starts_with("Não foi concetar-se a base de dados\n")) << textos[0];
    EXPECT_TRUE(Contem(textos[0], c.causa)) << textos[0];
  }
  presa.Close();
}

// SIGTERM and SIGHUP end the program as "Sair" does, from inside a modal
// window with a row being edited: exit code 0, and of what was not saved
// (the typed row, a change posted but not committed) nothing is written.
TEST_F(Estacoes, SigtermAndSighupEndTheProgramLikeSairWithoutWritingOpenEdits) {
  for (const int sinal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sinal);
    bool editando = false;
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* senha = qobject_cast<TfrmSenha*>(caixa);
      ASSERT_NE(senha, nullptr);
      senha->Edit1->setText(TBancoTeste::kOperador);
      senha->Edit2->setText(TBancoTeste::kSenha);
      senha->BitBtn2->click();
      QTimer::singleShot(0, [&] {
        ASSERT_NE(frmPrincipal, nullptr);
        QTimer::singleShot(50, [&] {
          auto* clientes = qobject_cast<TfrmCadClientes*>(QApplication::activeModalWidget());
          ASSERT_NE(clientes, nullptr);
          clientes->AbrirCliente("00000001");
          clientes->btAlterar->click();
          clientes->qrPadrao.FieldByName("NOME").SetAsString("TROCADO");
          editando = clientes->Editando();
          db::TQuery q;
          q.SetDatabase(&dmDados->BDValdrin);
          q.SetSQL("update TBCLIENTES set BAIRRO = 'PELA METADE' where COD = '00000001'");
          q.ExecSQL();
          ::kill(::getpid(), sinal);
        });
        frmPrincipal->CadCliente1->trigger();
      });
    });
    const int codigo = ExecutarFiscora();
    EXPECT_EQ(codigo, 0);
    EXPECT_TRUE(editando);
    EXPECT_EQ(frmPrincipal, nullptr);
    EXPECT_EQ(dmDados, nullptr);
    EXPECT_EQ(Linha("select NOME, BAIRRO from TBCLIENTES"), "ANA|CENTRO");
  }
}

// A customer changed here, its save cut right after the commit, and the other
// workstation changes another column meanwhile: the next "Gravar" finds this
// save's change in the stored row, says that it went through and was changed
// elsewhere afterwards, and shows the row as stored; nothing is refused or
// written over.
TEST_F(Estacoes, AChangeWhoseAnswerWasLostAndThatWasChangedElsewhereIsShownAsStored) {
  EnlaceCortavel enlace(servidor_->Porta());
  GravarArquivosCaminho(banco.dir.Path().string(), "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + arquivo,
                        TBancoTeste::kCaixa);
  AbrirClientes();
  janela->btAlterar->click();
  ASSERT_TRUE(janela->Editando());
  janela->qrPadrao.FieldByName("BAIRRO").SetAsString("JARDIM");
  bool armado = true;
  const int ligacao = janela->qrPadrao.AddDataLink([&](db::TDataEvent evento) {
    if (evento != db::TDataEvent::RowsChanged || !armado) return;
    armado = false;
    enlace.PerderResposta();
  });
  Gravar();
  janela->qrPadrao.RemoveDataLink(ligacao);
  ASSERT_TRUE(enlace.Cortou()) << UltimaCaixa();
  EXPECT_TRUE(UltimaCaixa().starts_with("Não foi possível confirmar a gravação")) << UltimaCaixa();
  EXPECT_TRUE(janela->Editando());
  EXPECT_EQ(Linha("select BAIRRO from TBCLIENTES"), "JARDIM");

  OutraEstacao("update TBCLIENTES set ENDERECO = 'AV. NOVA, 200' where COD = '00000001'");
  caixas->Chamadas.clear();
  Gravar();
  EXPECT_FALSE(janela->Editando()) << UltimaCaixa();
  EXPECT_TRUE(
      UltimaCaixa().starts_with("O cliente já estava gravado.|A comunicação caiu depois que o servidor "
                                "gravou, e outra estação alterou o registro depois disso."))
      << UltimaCaixa();
  for (const std::string& caixa : Caixas()) EXPECT_FALSE(Contem(caixa, kAlteradoEmOutra)) << caixa;
  EXPECT_EQ(Linha("select ENDERECO, BAIRRO from TBCLIENTES where COD = '00000001'"), "AV. NOVA, 200|JARDIM");
  EXPECT_EQ(Campo("ENDERECO"), "AV. NOVA, 200");
  EXPECT_EQ(Campo("BAIRRO"), "JARDIM");
  // Detached while the link is there, so the server lets the file go.
  janela.reset();
  dmDados.reset();
}

// A save whose commit is cut off by the link, with the answer lost (the
// server wrote the row) or the request lost (it did not). The window says it
// could not confirm the save; a "Gravar" through the link still down names
// the link; once it is back "Gravar" finds out by the row's code and content:
// a row already written is shown, or changed over, never written twice; one
// the other workstation changed since is shown as it stands. The product
// comes with stock, which its trigger counts as the row is written: it is
// counted once.
enum class TJanela { Cliente, Produto, Fornecedor };

struct TCasoIncerto {
  const char* Nome;
  TJanela Janela;
  EnlaceCortavel::TPerda Perda;  // what the cut takes
  bool MudarDepois;              // a field changed after the box
  bool AlterarNaOutra;           // the other workstation changes the row after the cut
  const char* UltimaCaixa;       // the start of the last save's box; "" for none
};

class GravacaoIncerta : public Estacoes, public ::testing::WithParamInterface<TCasoIncerto> {};

TEST_P(GravacaoIncerta, ASaveWhoseAnswerWasLostIsFoundAndWrittenOnce) {
  const TCasoIncerto& caso = GetParam();
  OutraEstacao(
      "update TBOPCOESGERAIS set CFOP_VENDA = '5102', CSOSN_VENDA = '0102', CST_PIS_VENDA = '01', "
      "CST_COFINS_VENDA = '01', FORCAR_CFOP = 'N', USA_DV = 'N', PAF = 'N'");
  EnlaceCortavel enlace(servidor_->Porta());
  GravarArquivosCaminho(banco.dir.Path().string(), "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + arquivo,
                        TBancoTeste::kCaixa);
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  std::unique_ptr<TfrmCadProdutos> produtos;
  std::unique_ptr<TfrmCadFornecedores> fornecedores;
  db::TQuery* dados = nullptr;
  std::function<void()> gravar;
  std::function<bool()> editando;
  std::string contar, conteudo, esperado;
  const bool produto = caso.Janela == TJanela::Produto;
  if (produto) {
    produtos = std::make_unique<TfrmCadProdutos>();
    produtos->show();
    produtos->Novo();
    ASSERT_TRUE(produtos->Editando());
    produtos->edDescricao->setFocus();
    QTest::keyClicks(produtos->edDescricao, "CAFE TORRADO");
    produtos->edEstoque->setFocus();
    produtos->edEstoque->selectAll();
    QTest::keyClicks(produtos->edEstoque, "5");
    ASSERT_EQ(produtos->qrProdutos.FieldByName("ESTUSO").AsInteger(), 5);
    dados = &produtos->qrProdutos;
    gravar = [&] { produtos->Gravar(); };
    editando = [&] { return produtos->Editando(); };
    contar = "select count(*) from TBPRODUTOS where DESCRICAO starting with 'CAFE'";
    conteudo = "select DESCRICAO from TBPRODUTOS where DESCRICAO starting with 'CAFE'";
    esperado = caso.AlterarNaOutra ? "CAFE DA OUTRA" : caso.MudarDepois ? "CAFE EXTRA FORTE" : "CAFE TORRADO";
  } else if (caso.Janela == TJanela::Cliente) {
    AbrirClientes();
    janela->btNovo->click();
    ASSERT_TRUE(janela->Editando());
    janela->qrPadrao.FieldByName("NOME").SetAsString("BRUNO");
    dados = &janela->qrPadrao;
    gravar = [&] { janela->btGravar->click(); };
    editando = [&] { return janela->Editando(); };
    contar = "select count(*) from TBCLIENTES where NOME = 'BRUNO'";
    conteudo = "select BAIRRO from TBCLIENTES where NOME = 'BRUNO'";
    esperado = caso.AlterarNaOutra ? "VILA DA OUTRA" : caso.MudarDepois ? "JARDIM" : "";
  } else {
    fornecedores = std::make_unique<TfrmCadFornecedores>();
    fornecedores->show();
    fornecedores->btNovo->click();
    ASSERT_TRUE(fornecedores->Editando());
    dados = &fornecedores->qrPadrao;
    dados->FieldByName("NOME").SetAsString("DISTRIBUIDORA BETA");
    dados->FieldByName("ENDERECO").SetAsString("RUA UM, 1");
    dados->FieldByName("CNPJ").SetAsString("11222333000181");
    gravar = [&] { fornecedores->btGravar->click(); };
    editando = [&] { return fornecedores->Editando(); };
    contar = "select count(*) from TBFORN where NOME = 'DISTRIBUIDORA BETA'";
    conteudo = "select BAIRRO from TBFORN where NOME = 'DISTRIBUIDORA BETA'";
    esperado = caso.AlterarNaOutra ? "VILA DA OUTRA" : caso.MudarDepois ? "JARDIM" : "";
  }
  const std::string tabela = produto ? "TBPRODUTOS" : caso.Janela == TJanela::Cliente ? "TBCLIENTES" : "TBFORN";
  const std::string jaGravado = produto                           ? "o produto já estava gravado"
                                : caso.Janela == TJanela::Cliente ? "o cliente já estava gravado"
                                                                  : "o fornecedor já estava gravado";
  auto salvar = [&] {
    caixas->Chamadas.clear();
    caixas->Respostas.clear();
    caixas->Responder(6);  // "Confirma as informações?"
    gravar();
    caixas->Respostas.clear();
  };
  // The cut comes with the commit: the row was just written in its transaction.
  bool armado = true;
  const int ligacao = dados->AddDataLink([&](db::TDataEvent evento) {
    if (evento != db::TDataEvent::RowsChanged || !armado) return;
    armado = false;
    caso.Perda == EnlaceCortavel::TPerda::Resposta ? enlace.PerderResposta() : enlace.PerderPedido();
  });
  salvar();
  dados->RemoveDataLink(ligacao);
  ASSERT_TRUE(enlace.Cortou()) << UltimaCaixa();
  EXPECT_TRUE(
      UltimaCaixa().starts_with("Não foi possível confirmar a gravação: a comunicação com o servidor de "
                                "dados caiu durante a gravação.|"))
      << UltimaCaixa();
  EXPECT_TRUE(Contem(UltimaCaixa(), "pressione Gravar de novo: o programa verifica se " + jaGravado)) << UltimaCaixa();
  EXPECT_TRUE(editando());
  EXPECT_EQ(Linha(contar), caso.Perda == EnlaceCortavel::TPerda::Resposta ? "1" : "0");

  enlace.Derrubar(true);
  salvar();
  EXPECT_TRUE(Contem(UltimaCaixa(), kSemServidor)) << UltimaCaixa();
  for (const char* culpa : {"recusou", "Já existe", "troque", "corrija"})
    EXPECT_FALSE(Contem(UltimaCaixa(), culpa)) << UltimaCaixa();
  EXPECT_TRUE(editando());
  enlace.Derrubar(false);

  if (caso.AlterarNaOutra) {
    OutraEstacao(produto ? "update TBPRODUTOS set DESCRICAO = 'CAFE DA OUTRA' where DESCRICAO = 'CAFE TORRADO'"
                         : "update " + tabela +
                               " set BAIRRO = 'VILA DA OUTRA' where NOME in ('BRUNO', 'DISTRIBUIDORA BETA')");
  }
  if (caso.MudarDepois) {
    if (produto) {
      produtos->edDescricao->setFocus();
      produtos->edDescricao->selectAll();
      QTest::keyClicks(produtos->edDescricao, "CAFE EXTRA FORTE");
    } else {
      dados->FieldByName("BAIRRO").SetAsString("JARDIM");
    }
  }
  salvar();
  EXPECT_FALSE(editando()) << UltimaCaixa();
  if (*caso.UltimaCaixa != '\0') {
    EXPECT_TRUE(UltimaCaixa().starts_with(caso.UltimaCaixa)) << UltimaCaixa();
  } else {
    // Nothing under the key: a save that never arrived looks the same as a
    // row deleted at another workstation since, so the program asks (the
    // default answer, "Sim", writes it) and never says it was saved before.
    bool perguntou = false;
    for (const TChamadaDialogo& c : caixas->Chamadas) {
      EXPECT_EQ(c.Tipo, TTipoDialogo::Pergunta) << c.Mensagem.Linha1 << "|" << c.Mensagem.Linha2;
      perguntou = perguntou || c.Mensagem.Linha1.ends_with(" não está gravado.");
    }
    EXPECT_TRUE(perguntou) << UltimaCaixa();
  }
  for (const std::string& caixa : Caixas()) EXPECT_FALSE(Contem(caixa, "Já existe")) << caixa;
  EXPECT_EQ(Linha(contar), "1");
  EXPECT_EQ(Linha(conteudo), esperado);
  EXPECT_EQ(dados->RecordCount(), 1);
  // The window shows the row as stored.
  if (produto) {
    EXPECT_EQ(produtos->edDescricao->text().toStdString(), esperado);
    EXPECT_EQ(Linha("select cast(ESTOQUE as integer), (select count(*) from TBESTOQUE_MOV), (select cast(sum("
                    "QUANTIDADE) as integer) from TBESTOQUE_MOV) from TBPRODUTOS"),
              "5|1|5");
  } else {
    EXPECT_EQ(dados->FieldByName("BAIRRO").DisplayText(), esperado);
  }
  // Detached while the link is there, so the server lets the file go.
  produtos.reset();
  fornecedores.reset();
  janela.reset();
  dmDados.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cadastros, GravacaoIncerta,
    ::testing::Values(
        TCasoIncerto{"ClienteGravado", TJanela::Cliente, EnlaceCortavel::TPerda::Resposta, false, false,
                     "O cliente já estava gravado.|A comunicação caiu depois que o servidor gravou; nada foi "
                     "gravado de novo.|"},
        TCasoIncerto{"ClienteGravadoEAlterado", TJanela::Cliente, EnlaceCortavel::TPerda::Resposta, true, false,
                     "O cliente já estava gravado.|A comunicação caiu depois que o servidor gravou; as alterações"},
        TCasoIncerto{"ClienteNaoGravado", TJanela::Cliente, EnlaceCortavel::TPerda::Pedido, false, false, ""},
        TCasoIncerto{"ClienteGravadoEAlteradoNaOutra", TJanela::Cliente, EnlaceCortavel::TPerda::Resposta, false, true,
                     "O cliente já estava gravado.|A comunicação caiu depois que o servidor gravou, e outra estação "
                     "alterou o registro depois disso. A janela mostra o registro como está gravado agora; nada foi "
                     "gravado de novo.|"},
        TCasoIncerto{"ClienteAlteradoAquiENaOutra", TJanela::Cliente, EnlaceCortavel::TPerda::Resposta, true, true,
                     "O cliente já estava gravado.|A comunicação caiu depois que o servidor gravou, e outra estação "
                     "alterou o registro depois disso. A janela mostra o registro como está gravado agora; nada foi "
                     "gravado de novo. O que foi alterado aqui depois da queda não foi gravado"},
        TCasoIncerto{"ProdutoGravado", TJanela::Produto, EnlaceCortavel::TPerda::Resposta, false, false,
                     "O produto já estava gravado.|A comunicação caiu depois que o servidor gravou; nada foi "
                     "gravado de novo.|"},
        TCasoIncerto{"ProdutoGravadoEAlterado", TJanela::Produto, EnlaceCortavel::TPerda::Resposta, true, false,
                     "O produto já estava gravado.|A comunicação caiu depois que o servidor gravou; as alterações"},
        TCasoIncerto{"ProdutoNaoGravado", TJanela::Produto, EnlaceCortavel::TPerda::Pedido, false, false, ""},
        TCasoIncerto{"ProdutoGravadoEAlteradoNaOutra", TJanela::Produto, EnlaceCortavel::TPerda::Resposta, false, true,
                     "O produto já estava gravado.|A comunicação caiu depois que o servidor gravou, e outra estação "
                     "alterou o registro"},
        TCasoIncerto{"ProdutoAlteradoAquiENaOutra", TJanela::Produto, EnlaceCortavel::TPerda::Resposta, true, true,
                     "O produto já estava gravado.|A comunicação caiu depois que o servidor gravou, e outra estação "
                     "alterou o registro"},
        TCasoIncerto{"FornecedorGravado", TJanela::Fornecedor, EnlaceCortavel::TPerda::Resposta, false, false,
                     "O fornecedor já estava gravado.|A comunicação caiu depois que o servidor gravou; nada foi "
                     "gravado de novo.|"},
        TCasoIncerto{"FornecedorNaoGravado", TJanela::Fornecedor, EnlaceCortavel::TPerda::Pedido, false, false, ""},
        TCasoIncerto{"FornecedorGravadoEAlteradoNaOutra", TJanela::Fornecedor, EnlaceCortavel::TPerda::Resposta, false,
                     true,
                     "O fornecedor já estava gravado.|A comunicação caiu depois que o servidor gravou, e outra "
                     "estação alterou o registro"}),
    [](const ::testing::TestParamInfo<TCasoIncerto>& i) { return std::string(i.param.Nome); });

// The record each case of the tests below works on, in its own window: the
// product 00000007 with stock, a grid item and a cost line; the customer
// 00000001 of every test; the supplier 00000001.
struct TJanelaCadastro {
  std::unique_ptr<TfrmCadProdutos> Produtos;
  std::unique_ptr<TfrmCadFornecedores> Fornecedores;
  db::TQuery* Dados = nullptr;
  QAbstractButton* Excluir = nullptr;
  QAbstractButton* Gravar = nullptr;
  std::function<bool()> Editando;
  std::string Tabela, Registro;
};

// A deletion whose commit is cut off by the link, with the answer lost (the
// server deleted) or the request lost (it did not), and with the link up
// again at once or still down until the next press of the deletion button.
// The box says what is stored, names the window's own button, never gives
// save advice; the window shows the record as stored.
struct TCasoExclusao {
  const char* Nome;
  TJanela Janela;
  EnlaceCortavel::TPerda Perda;
  bool EnlaceCaido;  // still down right after the cut
};

// The three registration windows on the records above.
class NaRede : public Estacoes {
 protected:
  TJanelaCadastro Abrir(TJanela qual) {
    TJanelaCadastro j;
    if (qual == TJanela::Produto) {
      j.Produtos = std::make_unique<TfrmCadProdutos>();
      j.Produtos->show();
      j.Produtos->AbrirProduto("00000007");
      j.Dados = &j.Produtos->qrProdutos;
      j.Excluir = j.Produtos->btApagar;
      j.Gravar = j.Produtos->btGravar;
      j.Editando = [p = j.Produtos.get()] { return p->Editando(); };
      j.Tabela = "TBPRODUTOS";
      j.Registro = "O produto";
    } else if (qual == TJanela::Cliente) {
      AbrirClientes();
      j.Dados = &janela->qrPadrao;
      j.Excluir = janela->btexcluir;
      j.Gravar = janela->btGravar;
      j.Editando = [this] { return janela->Editando(); };
      j.Tabela = "TBCLIENTES";
      j.Registro = "O cliente";
    } else {
      j.Fornecedores = std::make_unique<TfrmCadFornecedores>();
      j.Fornecedores->show();
      j.Dados = &j.Fornecedores->qrPadrao;
      EXPECT_TRUE(j.Dados->Locate("COD", "00000001"));
      j.Excluir = j.Fornecedores->btexcluir;
      j.Gravar = j.Fornecedores->btGravar;
      j.Editando = [f = j.Fornecedores.get()] { return f->Editando(); };
      j.Tabela = "TBFORN";
      j.Registro = "O fornecedor";
    }
    return j;
  }
  // The records of every window, the product with what goes with it.
  void Registros(int estoque = 5) {
    Cafe(estoque);
    OutraEstacao(
        "insert into TBGRADE (ID, PRODUTO, DESCRICAO, QUANTIDADE) values ('00000091', '00000007', "
        "'TAMANHO P', 2)");
    OutraEstacao("insert into TBPRODCUSTO (ID, PRODUTO, DESCRICAO, VALOR) values (1, '00000007', 'FRETE', 1)");
    OutraEstacao(
        "insert into TBFORN (COD, NOME, ENDERECO, CIDADE, UF, CNPJ) values ('00000001', "
        "'DISTRIBUIDORA BETA', 'RUA UM, 1', 'CAMPINAS', 'SP', '11222333000181')");
    OutraEstacao("update TBCODIGOS2 set COD = 1 where TABELA = 'FORNECEDORES'");
  }
  // Presses the window's deletion button; `confirmar` answers its question
  // ("Sim", or the customer's code typed).
  void PressionarExcluir(TJanela qual, QAbstractButton* botao, bool confirmar) {
    if (confirmar) qual == TJanela::Cliente ? caixas->Responder(1, "1") : caixas->Responder(6);
    QTest::mouseClick(botao, Qt::LeftButton);
    caixas->Respostas.clear();
  }
  std::string Contagens(const TJanelaCadastro& j) {
    const std::string cod = j.Tabela == "TBPRODUTOS" ? "00000007" : "00000001";
    std::string sql = "select (select count(*) from " + j.Tabela + " where COD = '" + cod + "')";
    if (j.Tabela == "TBPRODUTOS")
      sql +=
          ", (select count(*) from TBESTOQUE_MOV), (select count(*) from TBGRADE), (select count(*) from "
          "TBPRODCUSTO)";
    return Linha(sql + " from RDB$DATABASE");
  }
};

class ExclusaoIncerta : public NaRede, public ::testing::WithParamInterface<TCasoExclusao> {};

TEST_P(ExclusaoIncerta, ADeletionWhoseAnswerWasLostSaysWhatIsStored) {
  const TCasoExclusao& caso = GetParam();
  Registros();
  EnlaceCortavel enlace(servidor_->Porta());
  GravarArquivosCaminho(banco.dir.Path().string(), "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + arquivo,
                        TBancoTeste::kCaixa);
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  TJanelaCadastro j = Abrir(caso.Janela);
  ASSERT_EQ(j.Dados->FieldByName("COD").DisplayText(), j.Tabela == "TBPRODUTOS" ? "00000007" : "00000001");
  const std::string guardado = Contagens(j);
  const std::string botao = j.Excluir->text().remove('&').toStdString();
  // The cut comes with the commit: the row was just removed in its
  // transaction, and the product window has read its (now empty) stock and
  // cost lines again.
  bool removido = false, armado = true;
  const int ligacao = j.Dados->AddDataLink([&](db::TDataEvent evento) {
    if (evento == db::TDataEvent::RowsChanged) removido = true;
    // The lost link closes the window's data: the cut is behind.
    if (evento == db::TDataEvent::Closed && !armado && caso.EnlaceCaido) enlace.Derrubar(true);
  });
  db::TQuery* ultima = j.Produtos ? &j.Produtos->qrCusto : j.Dados;
  const db::TDataEvent antesDoCommit = j.Produtos ? db::TDataEvent::Opened : db::TDataEvent::RowsChanged;
  const int ligacaoUltima = ultima->AddDataLink([&](db::TDataEvent evento) {
    if (evento != antesDoCommit || !removido || !armado) return;
    armado = false;
    caso.Perda == EnlaceCortavel::TPerda::Resposta ? enlace.PerderResposta() : enlace.PerderPedido();
  });
  caixas->Chamadas.clear();
  PressionarExcluir(caso.Janela, j.Excluir, true);
  ultima->RemoveDataLink(ligacaoUltima);
  j.Dados->RemoveDataLink(ligacao);
  ASSERT_TRUE(enlace.Cortou()) << UltimaCaixa();
  const bool excluido = caso.Perda == EnlaceCortavel::TPerda::Resposta;
  if (caso.EnlaceCaido) {
    EXPECT_TRUE(UltimaCaixa().starts_with(
        "Não foi possível confirmar a exclusão: a comunicação com o servidor de "
        "dados caiu durante a exclusão.|Quando o servidor voltar, pressione " +
        botao + " de novo: o programa verifica se " + utf8::Lower(j.Registro) + " foi excluído.|" + kSemServidor))
        << UltimaCaixa();
    enlace.Derrubar(false);
    caixas->Chamadas.clear();
    // The lookup comes first: no question, no deletion asked again.
    PressionarExcluir(caso.Janela, j.Excluir, false);
    for (const TChamadaDialogo& c : caixas->Chamadas) EXPECT_NE(c.Tipo, TTipoDialogo::Pergunta);
    for (const TChamadaDialogo& c : caixas->Chamadas) EXPECT_NE(c.Tipo, TTipoDialogo::EntradaTexto);
  }
  if (excluido) {
    EXPECT_TRUE(UltimaCaixa().starts_with(j.Registro +
                                          " foi excluído.|A comunicação com o servidor de dados caiu "
                                          "durante a exclusão, e o servidor não tem mais " +
                                          utf8::Lower(j.Registro) + ": a exclusão foi concluída.|"))
        << UltimaCaixa();
  } else {
    EXPECT_TRUE(UltimaCaixa().starts_with(j.Registro +
                                          " NÃO foi excluído.|A comunicação com o servidor de dados "
                                          "caiu durante a exclusão, e " +
                                          utf8::Lower(j.Registro) +
                                          " continua gravado: a exclusão não foi feita.|Se ainda quiser excluí-lo, "
                                          "pressione " +
                                          botao + " de novo."))
        << UltimaCaixa();
  }
  for (const std::string& caixa : Caixas()) {
    EXPECT_FALSE(Contem(caixa, "Gravar")) << caixa;
    EXPECT_FALSE(Contem(caixa, "gravação")) << caixa;
  }
  const std::string nada = j.Tabela == "TBPRODUTOS" ? "0|0|0|0" : "0";
  EXPECT_EQ(Contagens(j), excluido ? nada : guardado);
  // The window shows what is stored, browsing.
  EXPECT_FALSE(j.Editando());
  EXPECT_FALSE(j.Gravar->isEnabled());
  ASSERT_TRUE(j.Dados->Active());
  const bool mostrado = !j.Dados->IsEmpty() && j.Dados->FieldByName("COD").DisplayText() ==
                                                   (j.Tabela == "TBPRODUTOS" ? "00000007" : "00000001");
  EXPECT_EQ(mostrado, !excluido);
  if (j.Produtos) {
    EXPECT_EQ(j.Produtos->edDescricao->text().toStdString(), excluido ? "" : "CAFE");
  }

  if (!excluido) {
    // As the box says: the button deletes it now.
    caixas->Chamadas.clear();
    PressionarExcluir(caso.Janela, j.Excluir, true);
    EXPECT_EQ(Contagens(j), nada) << UltimaCaixa();
  }
  // Detached while the link is there, so the server lets the file go.
  j = {};
  janela.reset();
  dmDados.reset();
}

// A record the other workstation deleted since it was shown here: "Excluir"
// says so, gives no advice to save or to cancel, and shows it gone.
TEST_F(NaRede, DeletingARecordDeletedElsewhereSaysSo) {
  Registros();
  for (const TJanela qual : {TJanela::Cliente, TJanela::Fornecedor}) {
    SCOPED_TRACE(qual == TJanela::Cliente ? "cliente" : "fornecedor");
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    TJanelaCadastro j = Abrir(qual);
    OutraEstacao("delete from " + j.Tabela + " where COD = '00000001'");
    caixas->Chamadas.clear();
    PressionarExcluir(qual, j.Excluir, true);
    EXPECT_EQ(UltimaCaixa(), "Este " + utf8::Lower(j.Registro.substr(2)) + " foi excluído em outra estação||");
    EXPECT_FALSE(j.Editando());
    EXPECT_TRUE(j.Dados->Active());
    EXPECT_FALSE(j.Dados->Locate("COD", "00000001"));
    j = {};
    janela.reset();
    dmDados.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cadastros, ExclusaoIncerta,
    ::testing::Values(
        TCasoExclusao{"ProdutoExcluido", TJanela::Produto, EnlaceCortavel::TPerda::Resposta, false},
        TCasoExclusao{"ProdutoMantido", TJanela::Produto, EnlaceCortavel::TPerda::Pedido, false},
        TCasoExclusao{"ProdutoExcluidoEnlaceCaido", TJanela::Produto, EnlaceCortavel::TPerda::Resposta, true},
        TCasoExclusao{"ProdutoMantidoEnlaceCaido", TJanela::Produto, EnlaceCortavel::TPerda::Pedido, true},
        TCasoExclusao{"ClienteExcluido", TJanela::Cliente, EnlaceCortavel::TPerda::Resposta, false},
        TCasoExclusao{"ClienteMantido", TJanela::Cliente, EnlaceCortavel::TPerda::Pedido, false},
        TCasoExclusao{"ClienteMantidoEnlaceCaido", TJanela::Cliente, EnlaceCortavel::TPerda::Pedido, true},
        TCasoExclusao{"FornecedorExcluido", TJanela::Fornecedor, EnlaceCortavel::TPerda::Resposta, false},
        TCasoExclusao{"FornecedorMantido", TJanela::Fornecedor, EnlaceCortavel::TPerda::Pedido, false},
        TCasoExclusao{"FornecedorExcluidoEnlaceCaido", TJanela::Fornecedor, EnlaceCortavel::TPerda::Resposta, true}),
    [](const ::testing::TestParamInfo<TCasoExclusao>& i) { return std::string(i.param.Nome); });

// A save whose answer was lost, the record then deleted at the other
// workstation: the next "Gravar" does not write it again without a word. The
// box says what is known and asks; "Sim" writes it once as a new record,
// "Não" gives up what was typed and leaves none. A product written again
// holds the stock its movements give: its initial stock, counted once.
struct TCasoExcluidoNaOutra {
  const char* Nome;
  TJanela Janela;
  bool Novo;          // a new record; otherwise "Alterar" on the stored one
  bool GravarDeNovo;  // the answer to the box
  int Estoque;        // a product's initial stock: stored, or typed into a new one
  int Entrada;        // a stock entry posted to the stored product before it is changed
};

class ExcluidoNaOutra : public NaRede, public ::testing::WithParamInterface<TCasoExcluidoNaOutra> {};

TEST_P(ExcluidoNaOutra, ARecordDeletedElsewhereAfterALostAnswerIsNotWrittenAgainWithoutAWord) {
  const TCasoExcluidoNaOutra& caso = GetParam();
  Registros(caso.Estoque);
  if (caso.Entrada != 0)
    OutraEstacao(
        "insert into TBESTOQUESDET (LOJA, PRODUTO, MOVIMENTO, DATA, HORA, ENTRADA, SAIDA, HISTORICO, MD5) values "
        "('00000000', '00000007', '00000000', '2026-03-05', '14:00:00', " +
        std::to_string(caso.Entrada) + ", 0, 'ENTRADA', '0')");
  EnlaceCortavel enlace(servidor_->Porta());
  GravarArquivosCaminho(banco.dir.Path().string(), "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + arquivo,
                        TBancoTeste::kCaixa);
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  TJanelaCadastro j = Abrir(caso.Janela);
  const bool produto = caso.Janela == TJanela::Produto;
  // What was typed: a name of its own, found by the checks below.
  const std::string nome = produto ? "CAFE EXTRA" : caso.Janela == TJanela::Cliente ? "BRUNO" : "DISTRIBUIDORA GAMA";
  if (caso.Novo) {
    if (produto) {
      j.Produtos->Novo();
    } else {
      QTest::mouseClick(caso.Janela == TJanela::Cliente ? janela->btNovo : j.Fornecedores->btNovo, Qt::LeftButton);
    }
  } else if (produto) {
    j.Produtos->Alterar();
  } else {
    QTest::mouseClick(caso.Janela == TJanela::Cliente ? janela->btAlterar : j.Fornecedores->btAlterar, Qt::LeftButton);
  }
  ASSERT_TRUE(j.Editando());
  if (produto) {
    j.Produtos->edDescricao->setFocus();
    j.Produtos->edDescricao->selectAll();
    QTest::keyClicks(j.Produtos->edDescricao, QString::fromStdString(nome));
    if (caso.Novo) {
      j.Produtos->edEstoque->setFocus();
      j.Produtos->edEstoque->selectAll();
      QTest::keyClicks(j.Produtos->edEstoque, QString::number(caso.Estoque));
      ASSERT_EQ(j.Dados->FieldByName("ESTUSO").AsInteger(), caso.Estoque);
    }
  } else {
    j.Dados->FieldByName("NOME").SetAsString(nome);
  }
  if (caso.Janela == TJanela::Fornecedor && caso.Novo) {
    j.Dados->FieldByName("ENDERECO").SetAsString("RUA DOIS, 2");
    j.Dados->FieldByName("CNPJ").SetAsString("11444777000161");
  }
  const std::string campoNome = produto ? "DESCRICAO" : "NOME";
  const std::string contar = "select count(*) from " + j.Tabela + " where " + campoNome + " = '" + nome + "'";
  bool armado = true;
  const int ligacao = j.Dados->AddDataLink([&](db::TDataEvent evento) {
    if (evento != db::TDataEvent::RowsChanged || !armado) return;
    armado = false;
    enlace.PerderResposta();
  });
  caixas->Responder(6);  // "Confirma as informações?"
  QTest::mouseClick(j.Gravar, Qt::LeftButton);
  caixas->Respostas.clear();
  j.Dados->RemoveDataLink(ligacao);
  ASSERT_TRUE(enlace.Cortou()) << UltimaCaixa();
  ASSERT_TRUE(UltimaCaixa().starts_with("Não foi possível confirmar a gravação")) << UltimaCaixa();
  ASSERT_EQ(Linha(contar), "1");
  ASSERT_TRUE(j.Editando());

  OutraEstacao("delete from " + j.Tabela + " where " + campoNome + " = '" + nome + "'");
  caixas->Chamadas.clear();
  // The box of the record not found and "Confirma as informações?", in the
  // window's order: the product window looks the record up first.
  if (!produto) caixas->Responder(6);
  caixas->Responder(caso.GravarDeNovo ? 6 : 7);
  if (produto) caixas->Responder(6);
  QTest::mouseClick(j.Gravar, Qt::LeftButton);
  caixas->Respostas.clear();
  const TChamadaDialogo* pergunta = nullptr;
  for (const TChamadaDialogo& c : caixas->Chamadas)
    if (c.Tipo == TTipoDialogo::Pergunta && c.Mensagem.Linha1 != "Confirma as informações?") pergunta = &c;
  ASSERT_NE(pergunta, nullptr) << UltimaCaixa();
  const std::string registro = utf8::Lower(j.Registro);
  if (caso.Novo) {
    EXPECT_EQ(pergunta->Mensagem.Linha1, j.Registro + " não está gravado.");
    EXPECT_EQ(pergunta->Mensagem.Linha2,
              "A comunicação com o servidor de dados caiu durante a gravação, e o "
              "servidor não tem " +
                  registro + ": ou a gravação não chegou a ele, ou " + registro +
                  " foi gravado e depois excluído em outra estação.");
  } else {
    EXPECT_EQ(pergunta->Mensagem.Linha1, j.Registro + " foi excluído em outra estação.");
  }
  EXPECT_EQ(pergunta->Mensagem.Linha3, "Gravar " + registro +
                                           " de novo, como novo? Respondendo Não, o que foi "
                                           "digitado aqui é abandonado.");
  for (const std::string& caixa : Caixas()) EXPECT_FALSE(Contem(caixa, "já estava gravado")) << caixa;
  EXPECT_FALSE(j.Editando()) << UltimaCaixa();
  EXPECT_EQ(Linha(contar), caso.GravarDeNovo ? "1" : "0") << UltimaCaixa();
  const bool mostrado =
      j.Dados->Active() && !j.Dados->IsEmpty() && j.Dados->FieldByName(campoNome).DisplayText() == nome;
  EXPECT_EQ(mostrado, caso.GravarDeNovo);
  if (produto && caso.GravarDeNovo) {
    // The stock, its movements' sum and their count; the stored one's went with it.
    EXPECT_EQ(Linha("select cast(ESTOQUE as integer), (select cast(sum(QUANTIDADE) as integer) from TBESTOQUE_MOV "
                    "m where m.PRODUTO = p.COD), (select count(*) from TBESTOQUE_MOV m where m.PRODUTO = p.COD) "
                    "from TBPRODUTOS p where DESCRICAO = '" +
                    nome + "'"),
              std::to_string(caso.Estoque) + "|" + std::to_string(caso.Estoque) + "|1");
  }
  j = {};
  janela.reset();
  dmDados.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cadastros, ExcluidoNaOutra,
    ::testing::Values(TCasoExcluidoNaOutra{"ClienteNovoGravadoDeNovo", TJanela::Cliente, true, true, 5, 0},
                      TCasoExcluidoNaOutra{"ClienteNovoAbandonado", TJanela::Cliente, true, false, 5, 0},
                      TCasoExcluidoNaOutra{"ClienteAlteradoGravadoDeNovo", TJanela::Cliente, false, true, 5, 0},
                      TCasoExcluidoNaOutra{"ClienteAlteradoAbandonado", TJanela::Cliente, false, false, 5, 0},
                      TCasoExcluidoNaOutra{"FornecedorNovoAbandonado", TJanela::Fornecedor, true, false, 5, 0},
                      TCasoExcluidoNaOutra{"FornecedorAlteradoGravadoDeNovo", TJanela::Fornecedor, false, true, 5, 0},
                      TCasoExcluidoNaOutra{"ProdutoNovoGravadoDeNovo", TJanela::Produto, true, true, 3, 0},
                      TCasoExcluidoNaOutra{"ProdutoAlteradoGravadoDeNovo5", TJanela::Produto, false, true, 5, 0},
                      TCasoExcluidoNaOutra{"ProdutoAlteradoGravadoDeNovo7", TJanela::Produto, false, true, 7, 0},
                      TCasoExcluidoNaOutra{"ProdutoComEntradaGravadoDeNovo", TJanela::Produto, false, true, 5, 2},
                      TCasoExcluidoNaOutra{"ProdutoAlteradoAbandonado", TJanela::Produto, false, false, 5, 0}),
    [](const ::testing::TestParamInfo<TCasoExcluidoNaOutra>& i) { return std::string(i.param.Nome); });

// A product of the other workstation, saved with `coluna` holding `valor`.
std::string ProdutoDaOutra(const std::string& cod, const std::string& coluna, const std::string& valor) {
  return "insert into TBPRODUTOS (COD, DESCRICAO, UNIDADE_C, UNDC, UNCOMPRA, UNIDADE, UND, CSON, CFOP, PRECO, ESTUSO, " +
         coluna + ") values ('" + cod + "', 'PRODUTO " + cod + "', 'UNIDADE', 'UN', 'UNIDADE', 'UNIDADE', 'UN', " +
         "'0102', '5102', 10, 0, '" + valor + "')";
}

// A product window of the program's own data module, shown and holding the keyboard.
std::unique_ptr<TfrmCadProdutos> JanelaProdutos() {
  auto j = std::make_unique<TfrmCadProdutos>();
  j->show();
  DevolverFoco(*j);
  return j;
}

// Types `texto` over what `campo` holds, as the user does: a click, Ctrl+A, the keys.
void Digitar(QWidget* campo, const QString& texto) {
  QTest::mouseClick(campo, Qt::LeftButton);
  QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(campo, texto);
}

// Workstation 1 types a new product and leaves "Confirma as informações?" up
// while workstation 2 saves a product with the same barcode or reference:
// "Sim" finds it at the write, inside the save's own transaction, and refuses
// with the field's box, the cursor in that field. Nothing is written: one
// product holds the value.
struct TCasoDuplicado {
  const char* Nome;
  const char* Coluna;
  const char* Valor;
};

class DuplicadoNaOutra : public Estacoes, public ::testing::WithParamInterface<TCasoDuplicado> {};

TEST_P(DuplicadoNaOutra, AValueSavedElsewhereWhileTheQuestionIsUpIsRefusedAtTheWrite) {
  const TCasoDuplicado& caso = GetParam();
  const std::string coluna = caso.Coluna;
  Cafe(0);
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  auto produtos = JanelaProdutos();
  QTest::keyClick(produtos->edBarras, Qt::Key_F2);
  ASSERT_TRUE(produtos->Inserindo());
  TDBEdit* campo = coluna == "BARRAS" ? produtos->edBarras : produtos->edReferencia;
  Digitar(campo, caso.Valor);
  Digitar(produtos->edDescricao, "CAFE MOIDO");
  std::string pergunta;
  caixas->DuranteAPergunta = [&](const TPedidoMensagem& p) {
    pergunta = p.Linha1;
    OutraEstacao(ProdutoDaOutra("00000050", coluna, caso.Valor));
  };
  caixas->Responder(6);
  QTest::keyClick(produtos->edDescricao, Qt::Key_F10);
  EXPECT_EQ(pergunta, "Confirma as informações?");
  EXPECT_EQ(UltimaCaixa(), "Produto ja cadastrado||");
  EXPECT_TRUE(produtos->Inserindo());
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), campo);
  EXPECT_EQ(Linha("select count(*), list(COD) from TBPRODUTOS where " + coluna + " = '" + caso.Valor + "'"),
            "1|00000050");
  EXPECT_EQ(Linha("select count(*) from TBPRODUTOS where DESCRICAO = 'CAFE MOIDO'"), "0");

  // Another value goes through.
  Digitar(campo, "77");
  caixas->Responder(6);
  QTest::keyClick(campo, Qt::Key_F10);
  EXPECT_FALSE(produtos->Editando()) << UltimaCaixa();
  EXPECT_EQ(Linha("select " + coluna + " from TBPRODUTOS where DESCRICAO = 'CAFE MOIDO'"), "77");
}

INSTANTIATE_TEST_SUITE_P(Produtos, DuplicadoNaOutra,
                         ::testing::Values(TCasoDuplicado{"Barras", "BARRAS", "7891000100103"},
                                           TCasoDuplicado{"Referencia", "REFERENCIA", "REF-200"}),
                         [](const ::testing::TestParamInfo<TCasoDuplicado>& i) { return std::string(i.param.Nome); });

// Both workstations at one start line: each waits until the other is there too.
class TLargada {
 public:
  // False when the other did not come (its side failed before the line).
  bool Chegar() {
    std::unique_lock trava(trava_);
    if (++chegados_ % 2 == 0) {
      aviso_.notify_all();
      return true;
    }
    const int volta = chegados_;
    return aviso_.wait_for(trava, std::chrono::seconds(60), [&] { return chegados_ > volta; });
  }

 private:
  std::mutex trava_;
  std::condition_variable aviso_;
  int chegados_ = 0;
};

// The other workstation's product save, in the order the product window
// saves: the turn, the checks of what is stored, the write, the commit. True
// when it wrote the product; false when another product held the barcode or
// the reference ("Produto ja cadastrado" in its window).
bool GravarNaOutra(db::TDatabase& base, db::TTransaction& tr, db::TQuery& produto, const std::string& cod,
                   const std::string& barras, const std::string& referencia) {
  TVezGravacao vez(base, "PRODUTOS");
  db::TQuery q;
  q.SetDatabase(&base);
  q.SetTransaction(&tr);
  q.SetSQL("select first 1 COD from TBPRODUTOS where BARRAS = :B or REFERENCIA = :R");
  q.ParamByName("B").SetAsString(barras);
  q.ParamByName("R").SetAsString(referencia);
  q.Open();
  if (!q.IsEmpty()) return false;
  q.Close();
  produto.Append();
  for (const auto& [campo, valor] : {std::pair{"COD", cod},
                                     {"BARRAS", barras},
                                     {"REFERENCIA", referencia},
                                     {"DESCRICAO", "DA OUTRA " + cod},
                                     {"UNIDADE_C", std::string("UNIDADE")},
                                     {"UNDC", std::string("UN")},
                                     {"UNIDADE", std::string("UNIDADE")},
                                     {"UND", std::string("UN")},
                                     {"CSON", std::string("0102")},
                                     {"CFOP", std::string("5102")}})
    produto.FieldByName(campo).SetAsString(valor);
  produto.Post();
  tr.CommitRetaining();
  return true;
}

// Two workstations save a new product holding the same barcode (or, every
// other time, the same reference) at the same instant, over a slow link: the
// product window here, and the other workstation's save released with it
// as this window's save goes on past "Confirma as informações?". One product
// holds the value every time; the other save is refused, here with "Produto
// ja cadastrado", the product still being typed.
TEST_F(Estacoes, TwoSavesOfOneBarcodeOrReferenceAtOnceStoreItOnce) {
  Cafe(0);
  EnlaceLento enlace(servidor_->Porta(), std::chrono::milliseconds(10), 20e6);
  DadosPeloEnlace(enlace.Porta());
  db::TDatabase outra;
  db::TTransaction trOutra;
  Conectar(outra, trOutra);
  outra.DatabaseName = "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + arquivo;
  db::TUpdateSQL comandos = ComandosProdutos();
  db::TQuery produtoOutra;
  produtoOutra.SetDatabase(&outra);
  produtoOutra.SetUpdateObject(&comandos);
  produtoOutra.SetSQL("select * from TBPRODUTOS where COD = '-'");
  produtoOutra.Open();
  auto produtos = JanelaProdutos();
  constexpr int kVezes = 20;
  for (int vez = 0; vez < kVezes; ++vez) {
    const bool barras = vez % 2 == 0;
    const std::string n = std::to_string(100 + vez);
    const std::string valor = barras ? "7891000000" + n : "REF-" + n;
    SCOPED_TRACE(valor);
    // Each side's own value of the other field: only `valor` is shared.
    const std::string barrasAqui = barras ? valor : "7892000000" + n;
    const std::string referenciaAqui = barras ? "AQUI-" + n : valor;
    caixas->Chamadas.clear();
    QTest::keyClick(produtos->edBarras, Qt::Key_F2);
    ASSERT_TRUE(produtos->Inserindo());
    Digitar(produtos->edBarras, QString::fromStdString(barrasAqui));
    Digitar(produtos->edReferencia, QString::fromStdString(referenciaAqui));
    Digitar(produtos->edDescricao, QString::fromStdString("DAQUI " + n));
    TLargada largada;
    bool gravouNaOutra = false;
    std::string falhaNaOutra;
    std::thread estacao([&] {
      try {
        if (!largada.Chegar()) return;
        gravouNaOutra = GravarNaOutra(outra, trOutra, produtoOutra, "0009" + n + "0", barras ? valor : "7893000000" + n,
                                      barras ? "OUTRA-" + n : valor);
      } catch (const std::exception& e) {
        falhaNaOutra = e.what();
      }
    });
    caixas->DuranteAPergunta = [&](const TPedidoMensagem&) { largada.Chegar(); };
    caixas->Responder(6);
    QTest::keyClick(produtos->edDescricao, Qt::Key_F10);
    estacao.join();
    ASSERT_EQ(falhaNaOutra, "");
    const std::string coluna = barras ? "BARRAS" : "REFERENCIA";
    EXPECT_EQ(Linha("select count(*) from TBPRODUTOS where " + coluna + " = '" + valor + "'"), "1");
    if (gravouNaOutra) {
      EXPECT_EQ(UltimaCaixa(), "Produto ja cadastrado||");
      ASSERT_TRUE(produtos->Inserindo());
      caixas->Responder(6);  // "Abandonar alterações?"
      QTest::mouseClick(produtos->btCancelar, Qt::LeftButton);
    } else {
      for (const std::string& caixa : Caixas()) EXPECT_FALSE(Contem(caixa, "ja cadastrado")) << caixa;
    }
    ASSERT_FALSE(produtos->Editando()) << UltimaCaixa();
  }
  produtos.reset();
  produtoOutra.Close();
  outra.Close();
  dmDados.reset();
}

// A database kept before has no turn table, or not its row: the first product
// save makes what it lacks and saves; the next save takes the same turn.
TEST_F(Estacoes, AProductSaveOnADatabaseKeptBeforeMakesItsTurn) {
  bool primeira = true;
  for (const char* falta : {"drop table TBTRAVAS", "delete from TBTRAVAS"}) {
    SCOPED_TRACE(falta);
    if (!std::exchange(primeira, false)) SetUp();  // a fresh database
    Cafe(0);
    OutraEstacao(falta);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    auto produtos = JanelaProdutos();
    for (const char* descricao : {"CAFE MOIDO", "CAFE EM GRAOS"}) {
      QTest::keyClick(produtos->edBarras, Qt::Key_F2);
      ASSERT_TRUE(produtos->Inserindo());
      Digitar(produtos->edDescricao, descricao);
      caixas->Responder(6);
      QTest::keyClick(produtos->edDescricao, Qt::Key_F10);
      EXPECT_FALSE(produtos->Editando()) << UltimaCaixa();
    }
    EXPECT_EQ(Linha("select count(*) from TBPRODUTOS where DESCRICAO starting with 'CAFE '"), "2");
    EXPECT_EQ(Linha("select list(NOME) from TBTRAVAS"), "PRODUTOS");
    produtos.reset();
    dmDados.reset();
  }
}

// A turn another workstation holds and never gives up (it lost the server
// midway through its save, and the server has not noticed): the save here
// waits a while, then says so and keeps what was typed; once the turn is
// free, the next "Gravar" saves.
TEST_F(Estacoes, ATurnHeldTooLongRefusesTheSaveWithABox) {
  Cafe(0);
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  auto produtos = JanelaProdutos();
  QTest::keyClick(produtos->edBarras, Qt::Key_F2);
  Digitar(produtos->edDescricao, "CAFE MOIDO");
  {
    db::TDatabase outra;
    db::TTransaction tr;
    Conectar(outra, tr);
    TVezGravacao vez(outra, "PRODUTOS");
    caixas->Responder(6);
    QTest::keyClick(produtos->edDescricao, Qt::Key_F10);
    EXPECT_TRUE(Contem(UltimaCaixa(), "Outra estação está gravando um produto")) << UltimaCaixa();
    EXPECT_TRUE(produtos->Inserindo());
    EXPECT_EQ(Linha("select count(*) from TBPRODUTOS where DESCRICAO = 'CAFE MOIDO'"), "0");
  }
  caixas->Responder(6);
  QTest::keyClick(produtos->edDescricao, Qt::Key_F10);
  EXPECT_FALSE(produtos->Editando()) << UltimaCaixa();
  EXPECT_EQ(Linha("select count(*) from TBPRODUTOS where DESCRICAO = 'CAFE MOIDO'"), "1");
  produtos.reset();
  dmDados.reset();
}

// "Alterar" refuses a barcode another product holds, as a new product does,
// on leaving the field and at the save; a product that already shares its
// barcode with another in a stored database still saves while its barcode
// stays, and so does one given back its own or a free barcode.
TEST_F(Estacoes, AlterarRefusesAnotherProductsBarcodeAndKeepsAStoredSharedOne) {
  Cafe(0);
  OutraEstacao("update TBPRODUTOS set BARRAS = '7891000100103' where COD = '00000007'");
  OutraEstacao(ProdutoDaOutra("00000008", "BARRAS", "7891000055120"));
  OutraEstacao(ProdutoDaOutra("00000009", "BARRAS", "7891000055120"));
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  auto produtos = JanelaProdutos();
  struct TCaso {
    const char* Cod;
    const char* Barras;  // typed into the barcode; nullptr leaves it alone
    bool Recusado;
    const char* Guardado;  // BARRAS of the product afterwards
  };
  const TCaso casos[] = {
      {"00000007", "7891000055120", true, "7891000100103"},
      {"00000009", nullptr, false, "7891000055120"},
      {"00000007", "7891000100103", false, "7891000100103"},
      {"00000007", "7891000999992", false, "7891000999992"},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(std::string(caso.Cod) + " " + (caso.Barras ? caso.Barras : "-"));
    caixas->Chamadas.clear();
    produtos->AbrirProduto(caso.Cod);
    QTest::mouseClick(produtos->btAlterar, Qt::LeftButton);
    ASSERT_TRUE(produtos->Editando());
    if (caso.Barras != nullptr) Digitar(produtos->edBarras, caso.Barras);
    Digitar(produtos->edDescricao, "PRODUTO ALTERADO");
    QApplication::processEvents();
    if (caso.Recusado) {
      // Leaving the field told it and gave the product's own barcode back,
      // selected; the cursor came back.
      EXPECT_EQ(Caixas(), std::vector<std::string>{"Produto ja cadastrado||"});
      EXPECT_EQ(QApplication::focusWidget(), produtos->edBarras);
      EXPECT_EQ(produtos->edBarras->text(), caso.Guardado);
      // Typed again over it and saved straight away: refused at the save.
      QTest::keyClicks(produtos->edBarras, caso.Barras);
      EXPECT_EQ(produtos->edBarras->text(), caso.Barras);
      caixas->Responder(6);
      QTest::keyClick(produtos->edBarras, Qt::Key_F10);
      EXPECT_EQ(UltimaCaixa(), "Produto ja cadastrado||");
      EXPECT_TRUE(produtos->Editando());
      EXPECT_EQ(QApplication::focusWidget(), produtos->edBarras);
      EXPECT_EQ(produtos->edBarras->text(), caso.Guardado);
      caixas->Responder(6);  // "Abandonar alterações?"
      QTest::mouseClick(produtos->btCancelar, Qt::LeftButton);
    } else {
      caixas->Responder(6);
      QTest::keyClick(produtos->edDescricao, Qt::Key_F10);
      EXPECT_FALSE(produtos->Editando()) << UltimaCaixa();
      for (const std::string& caixa : Caixas()) EXPECT_FALSE(Contem(caixa, "ja cadastrado")) << caixa;
    }
    EXPECT_EQ(Linha(std::string("select BARRAS, DESCRICAO from TBPRODUTOS where COD = '") + caso.Cod + "'"),
              std::string(caso.Guardado) + "|" + (caso.Recusado ? "CAFE" : "PRODUTO ALTERADO"));
    ASSERT_FALSE(produtos->Editando());
  }
}

// The link drops while the composition or the grid window is open, the
// server back at once or still out of reach, before "Novo Item" or between
// it and "Incluir". The press finds the dead link and works on a new one,
// with no box, the window's data and the product window's behind read again;
// while the server cannot be reached the box says so and what to do, and the
// press once it is back works. No box names a state of the data layer, and
// the item typed is stored once.
struct TCasoSubjanela {
  const char* Nome;
  bool Composicao;   // otherwise the grid
  bool AntesDeNovo;  // the link drops before "Novo Item"; otherwise before "Incluir"
  bool AindaCaido;   // still down at the first press
};

class Subjanelas : public Estacoes, public ::testing::WithParamInterface<TCasoSubjanela> {};

TEST_P(Subjanelas, ADroppedLinkNeverKillsTheWindow) {
  const TCasoSubjanela& caso = GetParam();
  Cafe(0);
  OutraEstacao("update TBPRODUTOS set COMPOSTO = 'SIM', PRODUCAO = 'P' where COD = '00000007'");
  OutraEstacao(ProdutoDaOutra("00000008", "BARRAS", "7891000100103"));
  EnlaceCortavel enlace(servidor_->Porta());
  DadosPeloEnlace(enlace.Porta());
  auto produtos = JanelaProdutos();
  produtos->AbrirProduto("00000007");
  bool caido = false;
  const auto cair = [&] {
    enlace.Derrubar(true);
    ASSERT_TRUE(Esperar([&] { return enlace.Abertas() == 0; }));
    caido = caso.AindaCaido;
    if (!caido) enlace.Derrubar(false);
  };
  std::vector<std::string> todas;
  // The box of a press while the server cannot be reached; then it is back.
  const auto semServidor = [&] {
    EXPECT_EQ(Caixas().size(), 1u);
    EXPECT_TRUE(Contem(UltimaCaixa(), kSemServidor)) << UltimaCaixa();
    EXPECT_TRUE(Contem(UltimaCaixa(), "tente de novo")) << UltimaCaixa();
    for (const std::string& caixa : Caixas()) todas.push_back(caixa);
    enlace.Derrubar(false);
    caido = false;
  };
  // Presses `botao`: it works with no box, or while the server cannot be
  // reached it says so, and the press once the server is back works.
  const auto pressionar = [&](QPushButton* botao) {
    caixas->Chamadas.clear();
    QTest::mouseClick(botao, Qt::LeftButton);
    if (caido) {
      semServidor();
      caixas->Chamadas.clear();
      QTest::mouseClick(botao, Qt::LeftButton);
    }
    for (const std::string& caixa : Caixas()) todas.push_back(caixa);
    EXPECT_EQ(Caixas(), std::vector<std::string>{});
  };
  bool incluindo = false;
  AoAbrirCaixa([&](QWidget* aberta) {
    auto* composicao = qobject_cast<TfrmComposicao*>(aberta);
    auto* grade = qobject_cast<TfrmCadGrade*>(aberta);
    ASSERT_NE(caso.Composicao ? static_cast<QWidget*>(composicao) : grade, nullptr);
    DevolverFoco(*aberta);
    QPushButton* novo = caso.Composicao ? composicao->btNovoItem : grade->btNovoItem;
    QPushButton* incluir = caso.Composicao ? composicao->btIncluir : grade->btIncluir;
    if (caso.AntesDeNovo) cair();
    pressionar(novo);
    incluindo = caso.Composicao ? composicao->Incluindo() : grade->Incluindo();
    if (!incluindo) return;
    if (caso.Composicao) {
      Digitar(composicao->edItem, "8");
      Digitar(composicao->edQuant, "2");
    } else {
      Digitar(grade->edItem, "TAMANHO P");
    }
    if (!caso.AntesDeNovo) {
      cair();
      if (caido) {
        // The item went with the link: the box says so, and it is typed again.
        caixas->Chamadas.clear();
        QTest::mouseClick(incluir, Qt::LeftButton);
        semServidor();
        pressionar(novo);
        if (caso.Composicao) {
          Digitar(composicao->edItem, "8");
          Digitar(composicao->edQuant, "2");
        } else {
          Digitar(grade->edItem, "TAMANHO P");
        }
      }
    }
    pressionar(incluir);
    QTest::mouseClick(caso.Composicao ? composicao->btFechar : grade->btFechar, Qt::LeftButton);
  });
  QTest::mouseClick(caso.Composicao ? produtos->btComposicao : produtos->btGrade, Qt::LeftButton);
  EXPECT_TRUE(incluindo);
  for (const std::string& caixa : todas) {
    EXPECT_FALSE(Contem(caixa, "conjunto de dados")) << caixa;
    EXPECT_FALSE(Contem(caixa, "Campo '")) << caixa;
  }
  if (caso.Composicao)
    EXPECT_EQ(Linha("select count(*), list(PRODUTO || '|' || cast(QUANT as integer) || '|' || PRODCOMP) from "
                    "TBPRODCOMP"),
              "1|00000008|2|00000007");
  else
    EXPECT_EQ(Linha("select count(*), list(PRODUTO || '|' || DESCRICAO) from TBGRADE"), "1|00000007|TAMANHO P");
  // The product window behind shows its product again.
  EXPECT_EQ(produtos->edDescricao->text(), "CAFE");
  produtos.reset();
  dmDados.reset();
}

INSTANTIATE_TEST_SUITE_P(Produtos, Subjanelas,
                         ::testing::Values(TCasoSubjanela{"ComposicaoNovoItem", true, true, false},
                                           TCasoSubjanela{"ComposicaoNovoItemServidorFora", true, true, true},
                                           TCasoSubjanela{"ComposicaoIncluir", true, false, false},
                                           TCasoSubjanela{"ComposicaoIncluirServidorFora", true, false, true},
                                           TCasoSubjanela{"GradeNovoItem", false, true, false},
                                           TCasoSubjanela{"GradeNovoItemServidorFora", false, true, true},
                                           TCasoSubjanela{"GradeIncluir", false, false, false},
                                           TCasoSubjanela{"GradeIncluirServidorFora", false, false, true}),
                         [](const ::testing::TestParamInfo<TCasoSubjanela>& i) { return std::string(i.param.Nome); });

// A save refused because the other workstation holds the row, then the link
// drops: the next "Gravar" asks the server again and saves, with no box
// repeating the refusal or naming a link that is back.
TEST_F(Estacoes, AfterALockRefusalAndADroppedLinkGravarSaves) {
  Cafe(0);
  EnlaceCortavel enlace(servidor_->Porta());
  DadosPeloEnlace(enlace.Porta());
  auto produtos = JanelaProdutos();
  produtos->AbrirProduto("00000007");
  QTest::mouseClick(produtos->btAlterar, Qt::LeftButton);
  ASSERT_TRUE(produtos->Editando());
  Digitar(produtos->edDescricao, "CAFE TORRADO");
  {
    db::TDatabase outra;
    db::TTransaction tr;
    Conectar(outra, tr);
    db::TQuery q;
    q.SetDatabase(&outra);
    q.SetSQL("update TBPRODUTOS set PRECO = 11 where COD = '00000007'");
    q.ExecSQL();
    caixas->Responder(6);
    QTest::keyClick(produtos->edDescricao, Qt::Key_F10);
    EXPECT_TRUE(Contem(UltimaCaixa(), "sendo alterado em outra estação agora")) << UltimaCaixa();
    ASSERT_TRUE(produtos->Editando());
    tr.Rollback();
    outra.Close();
  }
  enlace.Derrubar(true);
  ASSERT_TRUE(Esperar([&] { return enlace.Abertas() == 0; }));
  enlace.Derrubar(false);

  caixas->Chamadas.clear();
  caixas->Responder(6);
  QTest::keyClick(produtos->edDescricao, Qt::Key_F10);
  EXPECT_FALSE(produtos->Editando()) << UltimaCaixa();
  for (const std::string& caixa : Caixas()) {
    EXPECT_FALSE(Contem(caixa, "sendo alterado")) << caixa;
    EXPECT_FALSE(Contem(caixa, kSemServidor)) << caixa;
  }
  EXPECT_EQ(Linha("select DESCRICAO, cast(PRECO as integer) from TBPRODUTOS where COD = '00000007'"),
            "CAFE TORRADO|10");
  produtos.reset();
  dmDados.reset();
}

// The grid's stock posting whose commit is cut off by the link (the grid's
// second item, with nothing to post, is reached right before the commit),
// with the answer lost (the server posted) or the request lost (it did not),
// and with the link up again at once or still down until the next press. The box says
// what is stored and names the window's own button, never "Gravar"; the grid
// and the product window behind show what is stored again; pressing the
// button again never posts twice: the stock equals its movements.
struct TCasoGrade {
  const char* Nome;
  EnlaceCortavel::TPerda Perda;
  bool EnlaceCaido;  // still down right after the cut
};

class LancamentoIncerto : public NaRede, public ::testing::WithParamInterface<TCasoGrade> {
 protected:
  // No transaction holds the product's row: the other workstation can take it.
  bool ProdutoLivre() const {
    try {
      NaOutraEstacao([](db::TQuery& q, db::TTransaction&) {
        q.SetSQL("select COD from TBPRODUTOS where COD = '00000007' with lock");
        q.Open();
      });
      return true;
    } catch (const db::EDatabaseError& e) {
      if (!e.RowLocked()) throw;
      return false;
    }
  }
};

TEST_P(LancamentoIncerto, AGridPostingWhoseAnswerWasLostIsLookedUpAndPostedOnce) {
  const TCasoGrade& caso = GetParam();
  Registros(5);
  OutraEstacao(
      "insert into TBGRADE (ID, PRODUTO, DESCRICAO, QUANTIDADE) values ('00000092', '00000007', 'TAMANHO M', 0)");
  EnlaceCortavel enlace(servidor_->Porta());
  DadosPeloEnlace(enlace.Porta());
  auto produtos = JanelaProdutos();
  produtos->AbrirProduto("00000007");
  const std::string estoque =
      "select cast(ESTOQUE as integer), (select cast(sum(QUANTIDADE) as integer) from TBESTOQUE_MOV m where "
      "m.PRODUTO = p.COD), (select count(*) from TBESTOQUESDET d where d.MOVIMENTO = '00000091') from TBPRODUTOS p";
  ASSERT_EQ(Linha(estoque), "5|5|0");
  const bool lancado = caso.Perda == EnlaceCortavel::TPerda::Resposta;
  std::vector<std::string> primeira, segunda, terceira;
  bool listaMostrada = false;
  AoAbrirCaixa([&](QWidget* aberta) {
    auto* grade = qobject_cast<TfrmCadGrade*>(aberta);
    ASSERT_NE(grade, nullptr);
    bool armado = true;
    const int ligacao = grade->qrGrade.AddDataLink([&](db::TDataEvent evento) {
      if (evento == db::TDataEvent::Scrolled && armado && grade->qrGrade.RecNo() == 2) {
        armado = false;
        caso.Perda == EnlaceCortavel::TPerda::Resposta ? enlace.PerderResposta() : enlace.PerderPedido();
      }
      if (evento == db::TDataEvent::Closed && !armado && caso.EnlaceCaido) enlace.Derrubar(true);
    });
    caixas->Chamadas.clear();
    QTest::mouseClick(grade->btAjustar, Qt::LeftButton);
    grade->qrGrade.RemoveDataLink(ligacao);
    EXPECT_TRUE(enlace.Cortou());
    primeira = Caixas();
    enlace.Derrubar(false);
    // A commit that never arrived: the server lets the cut connection's
    // transaction (and the stock row it changed) go once it notices.
    ASSERT_TRUE(Esperar([&] { return ProdutoLivre(); }));
    caixas->Chamadas.clear();
    QTest::mouseClick(grade->btAjustar, Qt::LeftButton);
    segunda = Caixas();
    listaMostrada = grade->qrGrade.Active() && grade->qrGrade.RecordCount() == 2;
    caixas->Chamadas.clear();
    QTest::mouseClick(grade->btAjustar, Qt::LeftButton);
    terceira = Caixas();
    QTest::mouseClick(grade->btFechar, Qt::LeftButton);
  });
  QTest::mouseClick(produtos->btGrade, Qt::LeftButton);
  std::vector<std::string> todas = primeira;
  todas.insert(todas.end(), segunda.begin(), segunda.end());
  todas.insert(todas.end(), terceira.begin(), terceira.end());
  for (const std::string& caixa : todas) EXPECT_FALSE(Contem(caixa, "Gravar")) << caixa;
  ASSERT_FALSE(primeira.empty());
  // The box of the lookup: at once, or at the next press while the link was down.
  const std::vector<std::string>& achado = caso.EnlaceCaido ? segunda : primeira;
  ASSERT_EQ(achado.size(), 1u);
  EXPECT_TRUE(achado[0].starts_with(lancado ? "Lançamentos realizados.|" : "Os lançamentos NÃO foram realizados.|"))
      << achado[0];
  EXPECT_TRUE(Contem(achado[0], lancado ? "Nada foi lançado de novo." : "pressione Ajustar estoques da grade de novo"))
      << achado[0];
  if (caso.EnlaceCaido) {
    ASSERT_EQ(primeira.size(), 1u);
    EXPECT_TRUE(primeira[0].starts_with("Não foi possível confirmar os lançamentos")) << primeira[0];
    EXPECT_TRUE(Contem(primeira[0], "pressione Ajustar estoques da grade de novo")) << primeira[0];
  }
  EXPECT_TRUE(listaMostrada);
  for (const std::string& caixa : terceira) EXPECT_EQ(caixa, "Lançamentos realizados||");
  // Posted once, whatever was pressed after.
  EXPECT_EQ(Linha(estoque), "7|7|1");
  EXPECT_EQ(Linha("select list(cast(QUANTIDADE as integer)) from TBGRADE"), "0,0");
  EXPECT_EQ(produtos->edDescricao->text(), "CAFE");
  produtos.reset();
  dmDados.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Grade, LancamentoIncerto,
    ::testing::Values(TCasoGrade{"Lancado", EnlaceCortavel::TPerda::Resposta, false},
                      TCasoGrade{"NaoLancado", EnlaceCortavel::TPerda::Pedido, false},
                      TCasoGrade{"LancadoEnlaceCaido", EnlaceCortavel::TPerda::Resposta, true},
                      TCasoGrade{"NaoLancadoEnlaceCaido", EnlaceCortavel::TPerda::Pedido, true}),
    [](const ::testing::TestParamInfo<TCasoGrade>& i) { return std::string(i.param.Nome); });

}  // namespace

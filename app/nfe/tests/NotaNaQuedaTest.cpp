// The NF-e windows on a Firebird server of the test's own that stops and
// comes back: the note typed in the entry window outlives the stop and is
// saved whole once the server is back, and the windows open again after a
// restart, their boxes telling the cause in Portuguese.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "CriacaoBanco.h"
#include "DBGrade.h"
#include "Database.h"
#include "DialogosRoteiro.h"
#include "EnlaceCortavel.h"
#include "NotaEletronicaItens.h"
#include "NotaEletronicaTeste.h"
#include "QtTestApp.h"
#include "Query.h"
#include "ServidorFirebird.h"
#include "Transaction.h"
#include "untGerenciarNFE.h"
#include "untListaRefernciados.h"
#include "untPesDestinatario.h"
#include "untPesNotas.h"
#include "untPrincipal.h"

namespace {

const std::string kSemServidor = "Sem comunicação com o servidor de dados";
const std::string kMantido = "O que foi digitado continua aqui";
// A key whose check digit is right (issuer CNPJ 11444777000161, number 7).
constexpr const char* kChave = "23261211444777000161550010000000071123456780";

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

class NotaNaQueda : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { servidor_ = std::make_unique<ServidorFirebird>(); }
  static void TearDownTestSuite() { servidor_.reset(); }

  TBancoTeste banco;
  TRoteiroDialogos caixas;
  std::string conexao;
  std::unique_ptr<TfrmNotaEletronica> janela;

  void SetUp() override {
    FISCORA_EXIGE_SERVIDOR(*servidor_);
    if (!servidor_->Rodando()) servidor_->Iniciar();
    notateste::EsvaziarEventos();
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    banco.Executar(
        "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, FONE, PESSOA, CNPJ, IE) values "
        "('00000001', 'PADARIA BOA ESPERANCA LTDA', 'RUA DAS FLORES 10', 'ALDEOTA', 'CE', 'FORTALEZA', "
        "'60125000', '8532210000', 'JURIDICA', '11444777000161', '')",
        "insert into IBGE_MUNICIPIOS (COD_MUN_IBGE, COD_UF_IBGE, MUNICIPIO) values (2304400, 23, 'FORTALEZA')",
        "insert into NCM (NCMCOD, DESCRICAO) values ('22011000', 'AGUA MINERAL')",
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CSON, CFOP, PRECO, ICMS_RED, ICMS, IPI, "
        "ISSQN, NCM, CSTPIS, CSTCOFINS) values ('00000123', 'AGUA 500ML', 'UN', '000', '0102', '5102', 10, 100, "
        "18, 0, 0, '22011000', '01', '02')",
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CSON, CFOP, PRECO, ICMS_RED, ICMS, IPI, "
        "ISSQN, NCM, CSTPIS, CSTCOFINS) values ('00000124', 'AGUA 20L', 'UN', '000', '0102', '5102', 8, 100, 18, "
        "0, 0, '22011000', '01', '02')",
        // The company row complete, as the management window reads it.
        "update TB_SPEDF_EMPRESA set IE = '110042490114', FANTASIA = 'MERCEARIA', FONE = '1133334444', "
        "CEP = '01001000', ENDERECO = 'PRACA DA SE', NUMERO = '100', COMPLEMENTO = 'LOJA 2', BAIRRO = 'SE', "
        "COD_MUNICIPIO = 3550308, NOME_CIDADE = 'SAO PAULO', NFE = 0");
    const std::string arquivo = servidor_->NovoBanco("BDVALDRIN.FDB", banco.Base());
    conexao = servidor_->Conexao(arquivo);
    GravarArquivosCaminho(banco.dir.Path().string(), conexao, TBancoTeste::kCaixa);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    janela.reset();
    dmDados.reset();
    Clock::ResetNow();
    if (servidor_ && servidor_->Disponivel() && !servidor_->Rodando()) servidor_->Iniciar();
  }

  // The first column of the first row of `sql`, read by a connection of its own.
  std::string Ler(const std::string& sql) const {
    db::TDatabase base;
    base.DatabaseName = conexao;
    base.Params = ServidorFirebird::Params();
    db::TTransaction tr;
    tr.SetDefaultDatabase(&base);
    base.SetDefaultTransaction(&tr);
    db::TQuery q;
    q.SetDatabase(&base);
    q.SetSQL(sql);
    q.Open();
    const std::string valor = q.IsEmpty() ? std::string() : q.Fields(0).DisplayText();
    q.Close();
    base.Close();
    return valor;
  }

  // A statement of another workstation, committed.
  void Executar(const std::string& sql) const {
    db::TDatabase base;
    base.DatabaseName = conexao;
    base.Params = ServidorFirebird::Params();
    db::TTransaction tr;
    tr.SetDefaultDatabase(&base);
    tr.Params = {"read_committed", "rec_version", "nowait"};
    base.SetDefaultTransaction(&tr);
    db::TQuery q;
    q.SetDatabase(&base);
    q.SetSQL(sql);
    q.ExecSQL();
    tr.Commit();
    base.Close();
  }

  std::string UltimaCaixa() {
    if (caixas->Chamadas.empty()) return {};
    const auto& m = caixas->Chamadas.back().Mensagem;
    return m.Linha1 + "|" + m.Linha2 + "|" + m.Linha3;
  }
  bool Disse(const std::string& parte) {
    return std::any_of(caixas->Chamadas.begin(), caixas->Chamadas.end(), [&](const TChamadaDialogo& c) {
      return Contem(c.Mensagem.Linha1 + "|" + c.Mensagem.Linha2 + "|" + c.Mensagem.Linha3, parte);
    });
  }

  void AbrirJanela() {
    janela = std::make_unique<TfrmNotaEletronica>();
    janela->show();
    Ativar();
  }
  // The window in front again, as after a dialog it opened is closed.
  void Ativar() {
    janela->activateWindow();
    ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == janela.get(); }));
  }
  // A click on the tab of every page that holds `w`, so it is shown.
  static void MostrarAbas(QWidget* w) {
    for (QWidget* pai = w; pai != nullptr; pai = pai->parentWidget()) {
      auto* abas = qobject_cast<QTabWidget*>(pai->parentWidget() ? pai->parentWidget()->parentWidget() : nullptr);
      if (abas == nullptr || abas->indexOf(pai) < 0) continue;
      QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(abas->indexOf(pai)).center());
    }
  }
  void Clicar(QWidget* botao) {
    MostrarAbas(botao);
    ASSERT_TRUE(botao->isVisible() && botao->isEnabled()) << botao->objectName().toStdString();
    QTest::mouseClick(botao, Qt::LeftButton);
  }
  // The recipient found by name in the recipient search and confirmed with
  // "OK", as the operator does.
  void EscolherDestinatario(const char* nome, const char* cod) {
    notateste::EscolherDestinatario(*caixas, [this] { Clicar(janela->btPesquisar); }, nome, cod);
  }
  // An item typed: the product code, Tab, the quantity, Enter on the item total.
  void DigitarItem(const char* produto, const char* quantidade) {
    TNotaEletronicaItens& itens = *janela->Itens;
    Ativar();
    MostrarAbas(itens.edProduto);
    itens.edProduto->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(itens.edProduto, produto);
    QTest::keyClick(itens.edProduto, Qt::Key_Tab);
    ASSERT_EQ(janela->qrDetalhes.State(), db::TDataSetState::dsInsert)
        << UltimaCaixa() << " foco: " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    itens.edQuantidade->setFocus(Qt::TabFocusReason);
    itens.edQuantidade->selectAll();
    QTest::keyClicks(itens.edQuantidade, quantidade);
    itens.DBEdit10->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(itens.DBEdit10, Qt::Key_Return);
  }
  // The note's document reference by its access key, as typed.
  void Referenciar() {
    janela->qrNota.FieldByName("TIPOREF").SetAsInteger(1);
    MostrarAbas(janela->edNFeRef);
    janela->edNFeRef->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(janela->edNFeRef, kChave);
    Clicar(janela->btIncluirRef);
  }
  void Gravar() {
    caixas->Responder(6);  // "Gravar esta NF-e?"
    Clicar(janela->btGravar);
  }
  std::string Campo(const char* nome) const { return janela->qrNota.FieldByName(nome).DisplayText(); }
  // The window on the database through `enlace`, a note begun with the
  // recipient and two items.
  void NotaPeloEnlace(const EnlaceCortavel& enlace) {
    const std::string arquivo = conexao.substr(conexao.find(':') + 1);
    GravarArquivosCaminho(banco.dir.Path().string(), "127.0.0.1/" + std::to_string(enlace.Porta()) + ":" + arquivo,
                          TBancoTeste::kCaixa);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    AbrirJanela();
    Clicar(janela->btNovo);
    EscolherDestinatario("PADARIA", "00000001");
    DigitarItem("123", "3");
    DigitarItem("124", "2");
  }
  // "Gravar", the link cut with the commit, right after the note row was
  // written in its transaction: the answer lost or the request.
  void GravarCortando(EnlaceCortavel& enlace, bool perderResposta) {
    bool armado = true;
    const int ligacao = janela->qrNota.AddDataLink([&](db::TDataEvent evento) {
      if (evento != db::TDataEvent::RowsChanged || !armado) return;
      armado = false;
      perderResposta ? enlace.PerderResposta() : enlace.PerderPedido();
    });
    caixas->Chamadas.clear();
    Gravar();
    janela->qrNota.RemoveDataLink(ligacao);
  }

  static inline std::unique_ptr<ServidorFirebird> servidor_;
};

// The brief's walk: a note typed, the server stopped, "Gravar" → "Sim". The
// window keeps header, items, reference and totals, and says so truthfully;
// with the server back, "Gravar" writes it all in one transaction.
TEST_F(NotaNaQueda, ANoteSavedWithTheServerDownIsKeptAndSavedWholeOnceItIsBack) {
  AbrirJanela();
  Clicar(janela->btNovo);
  ASSERT_TRUE(janela->Compondo());
  EscolherDestinatario("PADARIA", "00000001");
  ASSERT_EQ(Campo("NOME_CLIENTE"), "PADARIA BOA ESPERANCA LTDA");
  DigitarItem("123", "3");
  DigitarItem("124", "2");
  ASSERT_EQ(janela->qrDetalhes.RecordCount(), 2) << UltimaCaixa();
  Referenciar();
  MostrarAbas(janela->mmInformacoes);
  janela->mmInformacoes->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(janela->mmInformacoes, "ENTREGAR PELA MANHA");
  const std::string total = Campo("VL_TOTAL_NOTA");
  ASSERT_EQ(total, "46");

  servidor_->Parar();
  caixas->Chamadas.clear();
  Gravar();
  EXPECT_TRUE(janela->Compondo());
  EXPECT_EQ(janela->qrNota.State(), db::TDataSetState::dsInsert);
  EXPECT_TRUE(UltimaCaixa().starts_with("Erro ao Gravar a nota|" + kSemServidor)) << UltimaCaixa();
  EXPECT_TRUE(Contem(UltimaCaixa(), kMantido)) << UltimaCaixa();
  EXPECT_EQ(Campo("NOME_CLIENTE"), "PADARIA BOA ESPERANCA LTDA");
  EXPECT_EQ(Campo("CIDADE_IBGE"), "2304400");
  EXPECT_EQ(Campo("VL_TOTAL_NOTA"), total);
  EXPECT_EQ(janela->mmInformacoes->toPlainText(), "ENTREGAR PELA MANHA");
  EXPECT_EQ(janela->qrDetalhes.RecordCount(), 2);
  EXPECT_EQ(janela->Itens->edQtdItens->text(), "2");
  EXPECT_EQ(janela->qrRef.RecordCount(), 1);

  servidor_->Iniciar();
  caixas->Chamadas.clear();
  Gravar();
  EXPECT_FALSE(janela->Compondo()) << UltimaCaixa();
  const std::string id = std::to_string(janela->IdNotaAtual);
  EXPECT_EQ(Ler("select NOME_CLIENTE || '|' || CIDADE_IBGE || '|' || cast(VL_TOTAL_NOTA as numeric(18, 2)) || '|' "
                "|| INFORMACOES from TBNFE where ID = " + id),
            "PADARIA BOA ESPERANCA LTDA|2304400|46.00|ENTREGAR PELA MANHA");
  EXPECT_EQ(Ler("select list(PRODUTO || ':' || cast(QNT as integer), ',') from (select PRODUTO, QNT from TBNFEDETS "
                "where IDNFE = " + id + " order by PRODUTO)"),
            "00000123:3,00000124:2");
  EXPECT_EQ(Ler("select count(*) || ':' || max(CHAVE) from TBNFE_REF where NUMNFE = " + id),
            std::string("1:") + kChave);
  EXPECT_EQ(Ler("select count(*) from TBNFE"), "1");
}

// The server stops while the note is being typed and comes back before the
// save: a product looked up meanwhile is refused with the cause and the items
// typed before stay; after the restart an item is added, an earlier one
// deleted, and the note saved holds exactly what the window shows.
TEST_F(NotaNaQueda, AfterARestartTheNoteGoesOnWithTheItemsTypedBefore) {
  AbrirJanela();
  Clicar(janela->btNovo);
  EscolherDestinatario("PADARIA", "00000001");
  DigitarItem("123", "3");
  DigitarItem("124", "2");

  servidor_->Parar();
  caixas->Chamadas.clear();
  TNotaEletronicaItens& itens = *janela->Itens;
  itens.edProduto->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(itens.edProduto, "123");
  QTest::keyClick(itens.edProduto, Qt::Key_Tab);
  EXPECT_TRUE(Disse(kSemServidor)) << UltimaCaixa();
  EXPECT_EQ(janela->qrDetalhes.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(janela->qrDetalhes.RecordCount(), 2);
  EXPECT_TRUE(janela->Compondo());

  servidor_->Iniciar();
  caixas->Chamadas.clear();
  DigitarItem("123", "1");
  EXPECT_EQ(janela->qrDetalhes.State(), db::TDataSetState::dsBrowse) << UltimaCaixa();
  ASSERT_EQ(janela->qrDetalhes.RecordCount(), 3);
  ASSERT_TRUE(janela->qrDetalhes.Locate("PRODUTO", "00000124"));
  caixas->Responder(6);  // "Excluir o item selecionado?"
  Clicar(janela->Itens->SpeedButton1);
  EXPECT_EQ(janela->qrDetalhes.RecordCount(), 2) << UltimaCaixa();
  Gravar();
  EXPECT_FALSE(janela->Compondo()) << UltimaCaixa();
  const std::string id = std::to_string(janela->IdNotaAtual);
  EXPECT_EQ(Ler("select list(PRODUTO || ':' || cast(QNT as integer), ',') from (select PRODUTO, QNT from TBNFEDETS "
                "where IDNFE = " + id + " order by QNT)"),
            "00000123:1,00000123:3");
  EXPECT_EQ(Ler("select cast(VL_TOTAL_NOTA as numeric(18, 2)) from TBNFE where ID = " + id), "40");
}

// A recipient chosen while the server is down is not taken in part: the box
// gives the cause, and the note has none of its columns.
TEST_F(NotaNaQueda, ARecipientThatCannotBeCopiedWholeIsNotTaken) {
  AbrirJanela();
  Clicar(janela->btNovo);
  db::TQuery destinatario;
  destinatario.SetDatabase(&dmDados->BDValdrin);
  destinatario.SetSQL("select * from pc_destinatarios where cod = '00000001'");
  destinatario.Open();
  servidor_->Parar();
  caixas->Chamadas.clear();
  janela->CopiarDestinatario(destinatario);
  EXPECT_TRUE(UltimaCaixa().starts_with("Não foi possível copiar CIDADE_IBGE do destinatário|" + kSemServidor))
      << UltimaCaixa();
  EXPECT_TRUE(Contem(UltimaCaixa(), "Nada do destinatário foi copiado")) << UltimaCaixa();
  for (const char* coluna : {"CLIENTE", "NOME_CLIENTE", "ENDERECO", "NOME_CIDADE", "CIDADE_IBGE", "CPFCNPJ"})
    EXPECT_TRUE(janela->qrNota.FieldByName(coluna).IsNull()) << coluna;
}

// The server restarts while a note is being typed, and nothing touches the
// database until the action of each case: its first try reads again on a new
// connection, and no box is shown.
TEST_F(NotaNaQueda, TheFirstActionAfterARestartWorksWithoutABox) {
  struct Caso {
    const char* nome;
    std::function<void()> antes;  // while the server is up
    std::function<void()> acao;   // the first one after the restart
    std::function<void()> conferir;
  };
  int listados = -1;
  const Caso casos[] = {
      {"Novo", [] {}, [this] { Clicar(janela->btNovo); }, [this] { EXPECT_TRUE(janela->Compondo()); }},
      {"recipient pick", [this] { Clicar(janela->btNovo); }, [this] { EscolherDestinatario("PADARIA", "00000001"); },
       [this] {
         EXPECT_EQ(Campo("NOME_CLIENTE"), "PADARIA BOA ESPERANCA LTDA");
         EXPECT_EQ(Campo("CIDADE_IBGE"), "2304400");
       }},
      {"item code", [this] { Clicar(janela->btNovo); }, [this] { DigitarItem("123", "3"); },
       [this] { EXPECT_EQ(janela->qrDetalhes.RecordCount(), 1); }},
      {"Listar docs Referenciados",
       [this] {
         Clicar(janela->btNovo);
         DigitarItem("123", "3");
         Referenciar();
       },
       [this, &listados] {
         AoAbrirCaixa([&listados](QWidget* caixa) {
           auto* lista = qobject_cast<TfrmListaRefernciados*>(caixa);
           ASSERT_NE(lista, nullptr);
           listados = lista->qrRef.RecordCount();
           lista->BitBtn1->click();
         });
         Clicar(janela->btListar);
       },
       [this, &listados] {
         EXPECT_EQ(listados, 1);
         EXPECT_EQ(janela->qrRef.RecordCount(), 1);
         EXPECT_EQ(janela->qrDetalhes.RecordCount(), 1);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    AbrirJanela();
    c.antes();
    servidor_->Parar();
    servidor_->Iniciar();
    caixas->Chamadas.clear();
    c.acao();
    c.conferir();
    // Only the search's own box for the name typed.
    for (const TChamadaDialogo& chamada : caixas->Chamadas)
      EXPECT_EQ(chamada.Tipo, TTipoDialogo::EntradaTexto) << chamada.Mensagem.Linha1 << "|" << chamada.Mensagem.Linha2;
    if (janela->Compondo()) {
      caixas->Responder(6);
      Clicar(janela->btCancelar);
    }
    janela.reset();
  }
}

// During an outage the list of referenced documents says why in Portuguese,
// the engine's own text only after "Detalhe:", and the note keeps them.
TEST_F(NotaNaQueda, ListingReferencesDuringAnOutageSaysWhyInPortuguese) {
  AbrirJanela();
  Clicar(janela->btNovo);
  Referenciar();
  servidor_->Parar();
  caixas->Chamadas.clear();
  Clicar(janela->btListar);
  const std::string caixa = UltimaCaixa();
  EXPECT_TRUE(caixa.starts_with("Não foi possível listar os documentos referenciados|" + kSemServidor)) << caixa;
  const std::size_t detalhe = caixa.find("\nDetalhe: ");
  ASSERT_NE(detalhe, std::string::npos) << caixa;
  // Nothing of the engine's text before it: the cause and what to do only.
  EXPECT_TRUE(caixa.substr(0, detalhe).ends_with("Verifique o servidor e tente de novo.")) << caixa;
  EXPECT_GT(caixa.find('|', detalhe), detalhe + 10) << caixa;
  EXPECT_EQ(janela->qrRef.RecordCount(), 1);
  EXPECT_TRUE(janela->Compondo());
}

// After the server restarted, with no action in between, the NF-e windows
// open at the first click; with it down, their boxes give the cause in
// Portuguese and what to do, and the next click once it is back opens them.
TEST_F(NotaNaQueda, TheNfeWindowsOpenAgainAfterARestart) {
  RegistrarNotaEletronica();
  RegistrarGerenciarNFE();
  int abertas = 0;
  auto emitir = [&] {
    AoAbrirCaixa([&](QWidget* caixa) {
      if (qobject_cast<TfrmNotaEletronica*>(caixa) == nullptr) return;
      ++abertas;
      static_cast<QDialog*>(caixa)->reject();
    });
    AbrirNotaEletronica(nullptr);
  };
  auto gerenciar = [&] {
    AoAbrirCaixa([&](QWidget* caixa) {
      if (qobject_cast<TfrmGerenciarNFE*>(caixa) == nullptr) return;
      ++abertas;
      static_cast<QDialog*>(caixa)->reject();
    });
    AbrirGerenciarNFE(nullptr, false);
  };
  emitir();
  gerenciar();
  ASSERT_EQ(abertas, 2) << UltimaCaixa();

  servidor_->Parar();
  servidor_->Iniciar();
  caixas->Chamadas.clear();
  emitir();
  gerenciar();
  EXPECT_EQ(abertas, 4) << UltimaCaixa();
  EXPECT_TRUE(caixas->Chamadas.empty()) << UltimaCaixa();
  // The recipient search the entry window opens lists its rows too.
  servidor_->Parar();
  servidor_->Iniciar();
  {
    TfrmPesDestinatarios pesquisa;
    caixas->Responder(2);  // its "Localizar" box
    pesquisa.show();
    EXPECT_TRUE(pesquisa.qrPadrao.Active());
    EXPECT_FALSE(pesquisa.qrPadrao.IsEmpty());
    EXPECT_FALSE(Disse(kSemServidor)) << UltimaCaixa();
  }

  servidor_->Parar();
  for (int vez = 0; vez < 2; ++vez) {
    caixas->Chamadas.clear();
    emitir();
    EXPECT_TRUE(UltimaCaixa().starts_with("Não foi possível abrir a emissão de NF-e|" + kSemServidor))
        << UltimaCaixa();
    EXPECT_TRUE(Contem(UltimaCaixa(), "Verifique o servidor e tente de novo")) << UltimaCaixa();
    EXPECT_FALSE(Contem(UltimaCaixa(), kMantido)) << UltimaCaixa();
    caixas->Chamadas.clear();
    gerenciar();
    EXPECT_TRUE(Disse(kSemServidor)) << UltimaCaixa();
  }
  EXPECT_EQ(abertas, 4);
  EXPECT_FALSE(Disse("não está conectado"));

  servidor_->Iniciar();
  caixas->Chamadas.clear();
  emitir();
  gerenciar();
  EXPECT_EQ(abertas, 6) << UltimaCaixa();
}

// The link drops with the note's commit on its way: the answer lost (the
// server wrote the note) or the request lost (it did not). The window says it
// could not confirm the save and keeps the note; "Gravar" through the link
// still down names the link; once it is back "Gravar" finds the note by its
// key and content: written, it is shown in browse mode and not written again.
// Another workstation may have opened and saved the note meanwhile: the box
// says so and the window shows the note as that save left it, whatever was
// typed here since.
struct TCasoNotaIncerta {
  const char* Nome;
  EnlaceCortavel::TPerda Perda;
  bool AlterarNaOutra;  // the other workstation saves the note after the cut
  bool ItemDepois;      // an item typed here after the cut
};

class NotaIncerta : public NotaNaQueda, public ::testing::WithParamInterface<TCasoNotaIncerta> {};

TEST_P(NotaIncerta, ANoteWhoseSaveAnswerWasLostIsStoredOnce) {
  const TCasoNotaIncerta& caso = GetParam();
  const bool gravada = caso.Perda == EnlaceCortavel::TPerda::Resposta;
  EnlaceCortavel enlace(servidor_->Porta());
  NotaPeloEnlace(enlace);
  ASSERT_EQ(janela->qrDetalhes.RecordCount(), 2) << UltimaCaixa();
  Referenciar();
  const std::string id = std::to_string(janela->IdNotaAtual);
  const std::string contar = "select (select count(*) from TBNFE) || '|' || (select count(*) from TBNFEDETS) || '|' "
                             "|| (select count(*) from TBNFE_REF) from RDB$DATABASE";

  GravarCortando(enlace, gravada);
  ASSERT_TRUE(enlace.Cortou()) << UltimaCaixa();
  EXPECT_TRUE(UltimaCaixa().starts_with("Não foi possível confirmar a gravação: a comunicação com o servidor de "
                                        "dados caiu durante a gravação.|Quando o servidor voltar, pressione "
                                        "Gravar de novo: o programa verifica se a nota já estava gravada."))
      << UltimaCaixa();
  EXPECT_FALSE(Contem(UltimaCaixa(), kMantido)) << UltimaCaixa();
  EXPECT_TRUE(janela->Compondo());
  EXPECT_EQ(Campo("NOME_CLIENTE"), "PADARIA BOA ESPERANCA LTDA");
  EXPECT_EQ(janela->qrDetalhes.RecordCount(), 2);
  EXPECT_EQ(Ler(contar), gravada ? "1|2|1" : "0|0|0");

  enlace.Derrubar(true);
  caixas->Chamadas.clear();
  Gravar();
  EXPECT_TRUE(Contem(UltimaCaixa(), kSemServidor)) << UltimaCaixa();
  for (const char* culpa : {"recusou", "Já existe", "troque", "corrija"})
    EXPECT_FALSE(Contem(UltimaCaixa(), culpa)) << UltimaCaixa();
  EXPECT_TRUE(janela->Compondo());
  enlace.Derrubar(false);

  if (caso.ItemDepois) DigitarItem("123", "7");
  if (caso.AlterarNaOutra) {
    // The items are held here while this window writes them again.
    Executar("update TBNFE set INFORMACOES = 'SALVA NA OUTRA', HORAMOV = '11:15:00' where ID = " + id);
    if (!caso.ItemDepois) Executar("update TBNFEDETS set QNT = 4 where PRODUTO = '00000123' and IDNFE = " + id);
  }
  caixas->Chamadas.clear();
  Gravar();
  EXPECT_FALSE(janela->Compondo()) << UltimaCaixa();
  for (const TChamadaDialogo& c : caixas->Chamadas) EXPECT_FALSE(Contem(c.Mensagem.Linha1, "Já existe"));
  if (caso.AlterarNaOutra) {
    EXPECT_TRUE(
        UltimaCaixa().starts_with("A nota já estava gravada.|A comunicação caiu depois que o servidor "
                                  "gravou, e outra estação alterou o registro depois disso. A janela mostra "
                                  "o registro como está gravado agora; nada foi gravado de novo."))
        << UltimaCaixa();
    EXPECT_EQ(Contem(UltimaCaixa(), "O que foi alterado aqui depois da queda não foi gravado"), caso.ItemDepois)
        << UltimaCaixa();
    EXPECT_EQ(janela->qrNota.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Campo("INFORMACOES"), "SALVA NA OUTRA");
    EXPECT_EQ(janela->qrDetalhes.RecordCount(), 2);
    EXPECT_EQ(Ler("select list(PRODUTO || ':' || cast(QNT as integer), ',') from (select PRODUTO, QNT from "
                  "TBNFEDETS where IDNFE = " +
                  id + " order by PRODUTO)"),
              caso.ItemDepois ? "00000123:3,00000124:2" : "00000123:4,00000124:2");
  } else if (gravada) {
    EXPECT_EQ(UltimaCaixa(),
              "A nota já estava gravada.|A comunicação caiu depois que o servidor gravou; nada foi "
              "gravado de novo.|");
    // Browse mode, showing the note as stored.
    EXPECT_EQ(janela->qrNota.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Campo("NOME_CLIENTE"), "PADARIA BOA ESPERANCA LTDA");
    EXPECT_EQ(janela->qrDetalhes.RecordCount(), 2);
  } else {
    EXPECT_EQ(caixas->Chamadas.size(), 1u) << UltimaCaixa();  // only "Gravar esta NF-e?"
  }
  EXPECT_EQ(Ler(contar), "1|2|1");
  EXPECT_EQ(Ler("select NOME_CLIENTE || '|' || cast(VL_TOTAL_NOTA as numeric(18, 2)) from TBNFE where ID = " + id),
            "PADARIA BOA ESPERANCA LTDA|46.00");
  // Detached while the link is there, so the server lets the file go.
  janela.reset();
  dmDados.reset();
}

INSTANTIATE_TEST_SUITE_P(
    RespostaOuPedido, NotaIncerta,
    ::testing::Values(TCasoNotaIncerta{"RespostaPerdida", EnlaceCortavel::TPerda::Resposta, false, false},
                      TCasoNotaIncerta{"PedidoPerdido", EnlaceCortavel::TPerda::Pedido, false, false},
                      TCasoNotaIncerta{"SalvaNaOutra", EnlaceCortavel::TPerda::Resposta, true, false},
                      TCasoNotaIncerta{"ItemAquiESalvaNaOutra", EnlaceCortavel::TPerda::Resposta, true, true}),
    [](const ::testing::TestParamInfo<TCasoNotaIncerta>& i) { return std::string(i.param.Nome); });

// A stored note opened again and changed, its save cut with the commit: the
// answer lost (the server wrote the change) or the request lost (it did not),
// the other workstation saving the note meanwhile or not. The next "Gravar"
// tells them apart by the note and its items as sent: a change that is stored
// is shown and never written again nor sent back to be redone; one that is not
// is written now, or refused with the reason when the note was changed
// elsewhere since it was opened here. Each item is stored once.
struct TCasoEdicaoIncerta {
  const char* Nome;
  EnlaceCortavel::TPerda Perda;
  bool TrocarItem;      // the change leaves the note's totals as they were
  bool ItemDepois;      // an item typed here after the cut
  bool AlterarNaOutra;  // the other workstation saves the note after the cut
  const char* Caixa;    // the start of the last box; "" for the question only
  const char* Itens;    // the note's items as stored at the end
};

// A stored note, its items read back by a connection of their own and as the window holds them.
class NotaReabertaNaQueda : public NotaNaQueda {
 protected:
  std::string Itens(const std::string& id) const {
    return Ler("select list(PRODUTO || ':' || cast(QNT as integer), ',') from (select PRODUTO, QNT from TBNFEDETS "
               "where IDNFE = " + id + " order by PRODUTO, QNT)");
  }
  std::string Chaves(const std::string& id) const {
    return Ler("select list(ID, ',') from (select ID from TBNFEDETS where IDNFE = " + id + " order by ID)");
  }
  std::string ChavesNaJanela() const {
    db::TQuery& d = janela->qrDetalhes;
    int coluna = 0;
    while (coluna < d.FieldCount() && d.Fields(coluna).Name() != "ID") ++coluna;
    std::vector<std::int64_t> ids;
    for (int i = 1; i <= d.RecordCount(); ++i) ids.push_back(d.RowValue(i, coluna).ToInt64("ID"));
    std::sort(ids.begin(), ids.end());
    std::string texto;
    for (std::int64_t id : ids) texto += (texto.empty() ? "" : ",") + std::to_string(id);
    return texto;
  }
};

class EdicaoIncerta : public NotaReabertaNaQueda, public ::testing::WithParamInterface<TCasoEdicaoIncerta> {};

TEST_P(EdicaoIncerta, ANoteChangeWhoseAnswerWasLostIsToldApart) {
  const TCasoEdicaoIncerta& caso = GetParam();
  const bool gravada = caso.Perda == EnlaceCortavel::TPerda::Resposta;
  EnlaceCortavel enlace(servidor_->Porta());
  NotaPeloEnlace(enlace);
  Gravar();
  ASSERT_FALSE(janela->Compondo()) << UltimaCaixa();
  const std::string id = std::to_string(janela->IdNotaAtual);
  const std::string antes = Chaves(id);
  // Time passes before the change, unless it is saved within the same
  // second: then the note's header reads the same, and only the items tell
  // the saves apart.
  if (!caso.TrocarItem) Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 48, 0, 0));

  // "Abrir para edição", the note chosen with "OK".
  AoAbrirCaixa([](QWidget* caixa) {
    auto* pesquisa = qobject_cast<TfrmPesNotas*>(caixa);
    ASSERT_NE(pesquisa, nullptr);
    QTest::mouseClick(pesquisa->BitBtn1, Qt::LeftButton);
  });
  Clicar(janela->btEditar);
  ASSERT_TRUE(janela->Compondo());
  ASSERT_EQ(janela->qrNota.State(), db::TDataSetState::dsEdit);
  if (caso.TrocarItem) {
    ASSERT_TRUE(janela->qrDetalhes.Locate("PRODUTO", "00000124"));
    caixas->Responder(6);  // "Excluir o item selecionado?"
    Clicar(janela->Itens->SpeedButton1);
    DigitarItem("124", "2");
  } else {
    DigitarItem("124", "5");
  }
  ASSERT_EQ(janela->qrDetalhes.RecordCount(), caso.TrocarItem ? 2 : 3) << UltimaCaixa();

  GravarCortando(enlace, gravada);
  ASSERT_TRUE(enlace.Cortou()) << UltimaCaixa();
  ASSERT_TRUE(UltimaCaixa().starts_with("Não foi possível confirmar a gravação")) << UltimaCaixa();
  ASSERT_TRUE(janela->Compondo());
  EXPECT_EQ(Chaves(id) == antes, !gravada);

  if (caso.ItemDepois) DigitarItem("123", "7");
  if (caso.AlterarNaOutra) {
    Executar("update TBNFE set INFORMACOES = 'SALVA NA OUTRA', HORAMOV = '11:15:00' where ID = " + id);
    if (!caso.ItemDepois) Executar("update TBNFEDETS set QNT = 4 where PRODUTO = '00000123' and IDNFE = " + id);
  }
  caixas->Chamadas.clear();
  Gravar();
  for (const TChamadaDialogo& c : caixas->Chamadas) {
    const std::string caixa = c.Mensagem.Linha1 + "|" + c.Mensagem.Linha2;
    // Never "redo it" for a change that is stored.
    if (gravada) {
      EXPECT_FALSE(Contem(caixa, "refaça")) << caixa;
    }
    EXPECT_FALSE(Contem(caixa, "Já existe")) << caixa;
  }
  if (*caso.Caixa != '\0') {
    EXPECT_TRUE(UltimaCaixa().starts_with(caso.Caixa)) << UltimaCaixa();
  } else {
    EXPECT_EQ(caixas->Chamadas.size(), 1u) << UltimaCaixa();  // only "Gravar esta NF-e?"
  }
  EXPECT_EQ(Itens(id), caso.Itens);
  EXPECT_EQ(Ler("select count(*) from TBNFE"), "1");
  EXPECT_EQ(janela->Compondo(), !gravada && caso.AlterarNaOutra);
  if (janela->Compondo()) {
    // Refused: what was typed stays to be given up.
    EXPECT_EQ(janela->qrNota.State(), db::TDataSetState::dsEdit);
  } else if (Contem(UltimaCaixa(), "nada foi gravado de novo")) {
    // Found stored: the window shows the note as stored, items and all.
    EXPECT_EQ(janela->qrNota.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(ChavesNaJanela(), Chaves(id));
    EXPECT_EQ(Campo("VL_TOTAL_NOTA"),
              Ler("select cast(VL_TOTAL_NOTA as integer) from TBNFE where ID = " + id));
    EXPECT_EQ(Campo("INFORMACOES"), caso.AlterarNaOutra ? "SALVA NA OUTRA" : "");
  }
  janela.reset();
  dmDados.reset();
}

constexpr const char* kGravadaDeNovo = "A nota já estava gravada.|A comunicação caiu depois que o servidor gravou; nada "
                                       "foi gravado de novo.|";
constexpr const char* kGravadaEAlteradaNaOutra =
    "A nota já estava gravada.|A comunicação caiu depois que o servidor gravou, e outra estação alterou o "
    "registro depois disso.";

INSTANTIATE_TEST_SUITE_P(
    NotaReaberta, EdicaoIncerta,
    ::testing::Values(
        TCasoEdicaoIncerta{"Gravada", EnlaceCortavel::TPerda::Resposta, false, false, false, kGravadaDeNovo,
                           "00000123:3,00000124:2,00000124:5"},
        TCasoEdicaoIncerta{"GravadaEAlteradaNaOutra", EnlaceCortavel::TPerda::Resposta, false, false, true,
                           kGravadaEAlteradaNaOutra, "00000123:4,00000124:2,00000124:5"},
        TCasoEdicaoIncerta{"GravadaComItemDepois", EnlaceCortavel::TPerda::Resposta, false, true, false,
                           "A nota já estava gravada.|A comunicação caiu depois que o servidor gravou; as alterações "
                           "feitas depois foram gravadas agora.",
                           "00000123:3,00000123:7,00000124:2,00000124:5"},
        TCasoEdicaoIncerta{"NaoGravada", EnlaceCortavel::TPerda::Pedido, false, false, false, "",
                           "00000123:3,00000124:2,00000124:5"},
        TCasoEdicaoIncerta{"NaoGravadaComItemDepois", EnlaceCortavel::TPerda::Pedido, false, true, false, "",
                           "00000123:3,00000123:7,00000124:2,00000124:5"},
        TCasoEdicaoIncerta{"NaoGravadaEAlteradaNaOutra", EnlaceCortavel::TPerda::Pedido, false, false, true,
                           "Erro ao Gravar a nota|Outra estação alterou ou excluiu este registro",
                           "00000123:4,00000124:2"},
        TCasoEdicaoIncerta{"ItemTrocadoGravado", EnlaceCortavel::TPerda::Resposta, true, false, false,
                           kGravadaDeNovo, "00000123:3,00000124:2"},
        TCasoEdicaoIncerta{"ItemTrocadoNaoGravado", EnlaceCortavel::TPerda::Pedido, true, false, false, "",
                           "00000123:3,00000124:2"}),
    [](const ::testing::TestParamInfo<TCasoEdicaoIncerta>& i) { return std::string(i.param.Nome); });


// A stored note opened again and changed without adding an item of its own
// (an item deleted, a quantity typed over, the payment, an item's text), its
// save cut with the commit, and another workstation saving the note between
// the cut and the next "Gravar". A change that is stored is said to be, with
// the other workstation's save after it, and the window shows the note as
// stored; one that is not is refused with the reason, the other save having
// come after the note was opened here. When both changed the same field, the
// stored note cannot tell whether the change here went through: the box says
// exactly that and the window shows the note as stored. Never is a stored
// change sent back to be redone, and each item is stored once.
enum class TAlteracaoAqui { ExcluirItem, TrocarQuantidade, Pagamento, InformacaoDoItem };

struct TCasoEdicaoNaOutra {
  const char* Nome;
  EnlaceCortavel::TPerda Perda;
  TAlteracaoAqui Aqui;
  std::vector<const char*> NaOutra;  // the other workstation's save; {ID} is the note
  const char* Caixa;                 // the start of the last box
  const char* Itens;                 // the note's items as stored at the end
  const char* Conferir;              // a column of the stored note, as "PAGAMENTO" or "INFADPROD"
  const char* Guardado;              // its value at the end
};

class EdicaoNaOutra : public NotaReabertaNaQueda, public ::testing::WithParamInterface<TCasoEdicaoNaOutra> {
 protected:
  static std::string ComId(std::string sql, const std::string& id) {
    for (std::size_t p; (p = sql.find("{ID}")) != std::string::npos;) sql.replace(p, 4, id);
    return sql;
  }
  // A double click on the item of `produto` in the grid.
  void ClicarDuasVezesNoItem(const char* produto) {
    TDBGrid& grade = *janela->Itens->DBGrid1;
    MostrarAbas(&grade);
    const TDBGridModel& m = *grade.Modelo();
    int coluna = 0;
    while (coluna < m.columnCount() && m.Campo(coluna) != "PRODUTO") ++coluna;
    ASSERT_LT(coluna, m.columnCount());
    for (int linha = 0; linha < m.rowCount(); ++linha) {
      const QModelIndex i = m.index(linha, coluna);
      if (m.data(i).toString().toStdString() != produto) continue;
      grade.scrollTo(i);
      QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, grade.visualRect(i).center());
      QTest::mouseDClick(grade.viewport(), Qt::LeftButton, {}, grade.visualRect(i).center());
      return;
    }
    FAIL() << "sem o item " << produto;
  }
  void AlterarAqui(TAlteracaoAqui alteracao) {
    switch (alteracao) {
      case TAlteracaoAqui::ExcluirItem:
        ASSERT_TRUE(janela->qrDetalhes.Locate("PRODUTO", "00000124"));
        caixas->Responder(6);  // "Excluir o item selecionado?"
        Clicar(janela->Itens->SpeedButton1);
        break;
      case TAlteracaoAqui::TrocarQuantidade:
        // The item goes and comes back with the quantity typed over.
        ASSERT_TRUE(janela->qrDetalhes.Locate("PRODUTO", "00000123"));
        caixas->Responder(6);
        Clicar(janela->Itens->SpeedButton1);
        DigitarItem("123", "6");
        break;
      case TAlteracaoAqui::Pagamento:
      {
        // On the button's circle: the rest of its row is not the button.
        QRadioButton* boleto = janela->rgPagamento->Botao(4);
        MostrarAbas(boleto);
        ASSERT_TRUE(boleto->isVisible() && boleto->isEnabled());
        QTest::mouseClick(boleto, Qt::LeftButton, {}, QPoint(6, boleto->height() / 2));
      }
        ASSERT_EQ(Campo("PAGAMENTO"), "BOLETO");
        break;
      case TAlteracaoAqui::InformacaoDoItem:
        caixas->Digitados.push_back("LOTE 7");
        ClicarDuasVezesNoItem("00000123");
        ASSERT_EQ(Ler("select count(*) from TBNFEDETS where INFADPROD is not null"), "0");
        break;
    }
  }
};

TEST_P(EdicaoNaOutra, ANoteChangeWhoseAnswerWasLostIsToldApartAfterAnotherSave) {
  const TCasoEdicaoNaOutra& caso = GetParam();
  const bool gravada = caso.Perda == EnlaceCortavel::TPerda::Resposta;
  EnlaceCortavel enlace(servidor_->Porta());
  NotaPeloEnlace(enlace);
  Gravar();
  ASSERT_FALSE(janela->Compondo()) << UltimaCaixa();
  const std::string id = std::to_string(janela->IdNotaAtual);
  Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 48, 0, 0));

  AoAbrirCaixa([](QWidget* caixa) {
    auto* pesquisa = qobject_cast<TfrmPesNotas*>(caixa);
    ASSERT_NE(pesquisa, nullptr);
    QTest::mouseClick(pesquisa->BitBtn1, Qt::LeftButton);
  });
  Clicar(janela->btEditar);
  ASSERT_TRUE(janela->Compondo());
  AlterarAqui(caso.Aqui);
  const std::string conferir = caso.Aqui == TAlteracaoAqui::InformacaoDoItem
                                   ? "select INFADPROD from TBNFEDETS where PRODUTO = '00000123' and IDNFE = " + id
                                   : std::string("select ") + caso.Conferir + " from TBNFE where ID = " + id;
  const std::string antes = Ler(conferir), itensAntes = Itens(id);

  GravarCortando(enlace, gravada);
  ASSERT_TRUE(enlace.Cortou()) << UltimaCaixa();
  ASSERT_TRUE(UltimaCaixa().starts_with("Não foi possível confirmar a gravação")) << UltimaCaixa();
  ASSERT_TRUE(janela->Compondo());
  EXPECT_EQ(Ler(conferir) != antes || Itens(id) != itensAntes, gravada);

  for (const char* sql : caso.NaOutra) Executar(ComId(sql, id));
  caixas->Chamadas.clear();
  Gravar();
  for (const TChamadaDialogo& c : caixas->Chamadas) {
    const std::string caixa = c.Mensagem.Linha1 + "|" + c.Mensagem.Linha2 + "|" + c.Mensagem.Linha3;
    if (gravada) {
      EXPECT_FALSE(Contem(caixa, "refaça")) << caixa;
    }
    EXPECT_FALSE(Contem(caixa, "Já existe")) << caixa;
    EXPECT_FALSE(Contem(caixa, "use Alterar")) << caixa;
  }
  EXPECT_TRUE(UltimaCaixa().starts_with(caso.Caixa)) << UltimaCaixa();
  EXPECT_EQ(Itens(id), caso.Itens);
  EXPECT_EQ(Ler("select count(*) from TBNFE"), "1");
  EXPECT_EQ(Ler(conferir), caso.Guardado);
  if (janela->Compondo()) {
    // Refused: what was typed stays to be given up.
    EXPECT_FALSE(gravada);
    EXPECT_EQ(janela->qrNota.State(), db::TDataSetState::dsEdit);
  } else {
    // The window shows the note as stored, items and all.
    EXPECT_EQ(janela->qrNota.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(ChavesNaJanela(), Chaves(id));
    EXPECT_EQ(Campo("VL_TOTAL_NOTA"), Ler("select cast(VL_TOTAL_NOTA as integer) from TBNFE where ID = " + id));
    if (caso.Aqui != TAlteracaoAqui::InformacaoDoItem) {
      EXPECT_EQ(Campo(caso.Conferir), caso.Guardado);
    }
  }
  janela.reset();
  dmDados.reset();
}

constexpr const char* kRecusada = "Erro ao Gravar a nota|Outra estação alterou ou excluiu este registro";
constexpr const char* kIncerta =
    "Não foi possível saber se a gravação interrompida foi concluída.|A comunicação caiu durante a gravação, e "
    "outra estação alterou o registro depois disso: o que está gravado não mostra se a alteração feita aqui chegou "
    "ao servidor. A janela mostra o registro como está gravado agora; nada foi gravado de novo.|Confira o registro "
    "e, se ainda for preciso, use Abrir para edição e faça de novo a alteração.";
const std::vector<const char*> kItemNaOutra = {
    "insert into TBNFEDETS (ID, IDNFE, PRODUTO, QNT, VL_UNT, VL_TOTAL) values (900001, {ID}, '00000124', 1, 8, 8)",
    "update TBNFE set VL_TOTAL_PRODUTOS = VL_TOTAL_PRODUTOS + 8, VL_TOTAL_NOTA = VL_TOTAL_NOTA + 8, "
    "HORAMOV = '11:15:00' where ID = {ID}"};
const std::vector<const char*> kInformacoesNaOutra = {
    "update TBNFE set INFORMACOES = 'SALVA NA OUTRA', HORAMOV = '11:15:00' where ID = {ID}"};
const std::vector<const char*> kQuantidadeNaOutra = {
    "update TBNFEDETS set QNT = 4, VL_TOTAL = 40 where PRODUTO = '00000123' and IDNFE = {ID}",
    "update TBNFE set VL_TOTAL_PRODUTOS = VL_TOTAL_PRODUTOS + 10, VL_TOTAL_NOTA = VL_TOTAL_NOTA + 10, "
    "HORAMOV = '11:15:00' where ID = {ID}"};
const std::vector<const char*> kPagamentoNaOutra = {
    "update TBNFE set PAGAMENTO = 'CHEQUE', HORAMOV = '11:15:00' where ID = {ID}"};

INSTANTIATE_TEST_SUITE_P(
    NotaReaberta, EdicaoNaOutra,
    ::testing::Values(
        TCasoEdicaoNaOutra{"ItemExcluidoGravado", EnlaceCortavel::TPerda::Resposta, TAlteracaoAqui::ExcluirItem,
                           kItemNaOutra, kGravadaEAlteradaNaOutra, "00000123:3,00000124:1", "VL_TOTAL_NOTA", "38"},
        TCasoEdicaoNaOutra{"ItemExcluidoNaoGravado", EnlaceCortavel::TPerda::Pedido, TAlteracaoAqui::ExcluirItem,
                           kItemNaOutra, kRecusada, "00000123:3,00000124:1,00000124:2", "VL_TOTAL_NOTA", "54"},
        TCasoEdicaoNaOutra{"QuantidadeGravada", EnlaceCortavel::TPerda::Resposta, TAlteracaoAqui::TrocarQuantidade,
                           kInformacoesNaOutra, kGravadaEAlteradaNaOutra, "00000123:6,00000124:2", "INFORMACOES",
                           "SALVA NA OUTRA"},
        TCasoEdicaoNaOutra{"QuantidadeNaoGravada", EnlaceCortavel::TPerda::Pedido, TAlteracaoAqui::TrocarQuantidade,
                           kInformacoesNaOutra, kRecusada, "00000123:3,00000124:2", "INFORMACOES", "SALVA NA OUTRA"},
        TCasoEdicaoNaOutra{"PagamentoGravado", EnlaceCortavel::TPerda::Resposta, TAlteracaoAqui::Pagamento,
                           kQuantidadeNaOutra, kGravadaEAlteradaNaOutra, "00000123:4,00000124:2", "PAGAMENTO",
                           "BOLETO"},
        TCasoEdicaoNaOutra{"PagamentoNaoGravado", EnlaceCortavel::TPerda::Pedido, TAlteracaoAqui::Pagamento,
                           kQuantidadeNaOutra, kRecusada, "00000123:4,00000124:2", "PAGAMENTO", "DINHEIRO"},
        TCasoEdicaoNaOutra{"InformacaoDoItemGravada", EnlaceCortavel::TPerda::Resposta,
                           TAlteracaoAqui::InformacaoDoItem, kInformacoesNaOutra, kGravadaEAlteradaNaOutra,
                           "00000123:3,00000124:2", "INFADPROD", "LOTE 7"},
        TCasoEdicaoNaOutra{"InformacaoDoItemNaoGravada", EnlaceCortavel::TPerda::Pedido,
                           TAlteracaoAqui::InformacaoDoItem, kInformacoesNaOutra, kRecusada, "00000123:3,00000124:2",
                           "INFADPROD", ""},
        TCasoEdicaoNaOutra{"PagamentoNasDuasGravado", EnlaceCortavel::TPerda::Resposta, TAlteracaoAqui::Pagamento,
                           kPagamentoNaOutra, kIncerta, "00000123:3,00000124:2", "PAGAMENTO", "CHEQUE"},
        TCasoEdicaoNaOutra{"PagamentoNasDuasNaoGravado", EnlaceCortavel::TPerda::Pedido, TAlteracaoAqui::Pagamento,
                           kPagamentoNaOutra, kIncerta, "00000123:3,00000124:2", "PAGAMENTO", "CHEQUE"},
        // Amounts as their columns keep them: an item total off by less than
        // a cent is not the note as sent; a quantity rounded to its column's
        // four decimals is.
        TCasoEdicaoNaOutra{"TotalDoItemMenosDeUmCentavo", EnlaceCortavel::TPerda::Resposta, TAlteracaoAqui::Pagamento,
                           {"update TBNFEDETS set VL_TOTAL = 30.00002 where PRODUTO = '00000123' and IDNFE = {ID}"},
                           kGravadaEAlteradaNaOutra, "00000123:3,00000124:2", "PAGAMENTO", "BOLETO"},
        TCasoEdicaoNaOutra{"QuantidadeNaEscalaDaColuna", EnlaceCortavel::TPerda::Resposta, TAlteracaoAqui::Pagamento,
                           {"update TBNFEDETS set QNT = 3.00004 where PRODUTO = '00000123' and IDNFE = {ID}"},
                           kGravadaDeNovo, "00000123:3,00000124:2", "PAGAMENTO", "BOLETO"},
        TCasoEdicaoNaOutra{"QuantidadeAcimaDaEscala", EnlaceCortavel::TPerda::Resposta, TAlteracaoAqui::Pagamento,
                           {"update TBNFEDETS set QNT = 3.00006 where PRODUTO = '00000123' and IDNFE = {ID}"},
                           kGravadaEAlteradaNaOutra, "00000123:3,00000124:2", "PAGAMENTO", "BOLETO"}),
    [](const ::testing::TestParamInfo<TCasoEdicaoNaOutra>& i) { return std::string(i.param.Nome); });

}  // namespace

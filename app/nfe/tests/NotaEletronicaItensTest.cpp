#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "DialogosRoteiro.h"
#include "NotaEletronicaItens.h"
#include "NumerosDigitadosTeste.h"
#include "QtTestApp.h"
#include "TabelasNFe.h"
#include "untCadProdutos.h"
#include "untDados.h"
#include "untPrincipal.h"

namespace {

Currency R(const char* texto) { return Currency::FromText(texto); }

// The item area over a note being inserted, with the window's datasets made
// here as the entry window makes them.
class ItensNota : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;
  std::string regime = "NORMAL";
  std::string natureza = "VENDA";
  std::vector<std::string> status;
  QPushButton gravar, novo, fechar;
  db::TTransaction tsPadrao;
  db::TUpdateSQL upNota, upDets;
  db::TQuery qrNota, qrDetalhes;
  std::unique_ptr<TNotaEletronicaItens> itens;

  void SetUp() override {
    banco.Executar(
        "insert into NCM (NCMCOD, DESCRICAO) values ('22011000', 'AGUA MINERAL')",
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CSON, CFOP, PRECO, ICMS_RED, ICMS, IPI, "
        "ISSQN, NCM, CSTPIS, CSTCOFINS, REFERENCIA, BARRAS) values ('00000123', 'AGUA 500ML', 'UN', '000', "
        "'0102', '5102', 10, 100, 18, 0, 0, '22011000', '01', '02', 'AG-500', '7891000315507')",
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CFOP, PRECO, ICMS_RED, ICMS, REFERENCIA) "
        "values ('00000124', 'GAS 13KG', 'UN', '060', '5405', 80, 100, 18, '000000123')",
        // No NCM, CST or CSOSN, a description longer than the item's column.
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, PRECO) values ('00000200', '" + std::string(150, 'X') +
            "', 'UN', 5)",
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, NCM) values ('00000300', 'SEM PRECO', 'UN', "
        "'000', '22011000')",
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, PRECO, ICMS_RED, ICMS, NCM) values "
        "('00000301', 'NCM FORA', 'UN', '000', 1, 100, 18, '99999999')");
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    tsPadrao.SetDefaultDatabase(&dmDados->BDValdrin);
    AtualizacaoNFeEntrada(upNota);
    AtualizacaoItensNFe(upDets);
    for (auto [q, sql, up] : {std::tuple{&qrNota, "select * from tbnfe WHERE ID = :ID", &upNota},
                              {&qrDetalhes, "select * from TBNFEDETS where IDNFE=:ID", &upDets}}) {
      q->SetDatabase(&dmDados->BDValdrin);
      q->SetTransaction(&tsPadrao);
      q->SetSQL(sql);
      q->SetUpdateObject(up);
      q->ParamByName("ID").SetAsInteger(7);
      q->Open();
    }
    qrNota.Append();
    qrNota.FieldByName("ID").SetAsInteger(7);
    qrNota.FieldByName("NUMERO").SetAsInteger(7);
    TLigacaoItens l;
    l.Nota = &qrNota;
    l.Detalhes = &qrDetalhes;
    l.Transacao = &tsPadrao;
    l.Regime = [this] { return regime; };
    l.Natureza = [this] { return natureza; };
    l.StatusItem = [this](const std::string& s) { status.push_back(s); };
    l.UsaLeitor = [] { return false; };
    l.Gravar = &gravar;
    l.Novo = &novo;
    l.Fechar = &fechar;
    itens = std::make_unique<TNotaEletronicaItens>(l);
  }

  void TearDown() override {
    itens.reset();
    qrDetalhes.Close();
    qrNota.Close();
    if (tsPadrao.InTransaction()) tsPadrao.Rollback();
    dmDados.reset();
  }

  db::TField& Item(const char* campo) { return qrDetalhes.FieldByName(campo); }
  Currency Total(const char* campo) { return qrNota.FieldByName(campo).AsCurrency(); }
  int Caixas(const std::string& texto) {
    int n = 0;
    for (const TChamadaDialogo& c : caixas->Chamadas) n += c.Mensagem.Linha1 == texto ? 1 : 0;
    return n;
  }

  // Types the product code and leaves the edit, then types quantity (and
  // price) and leaves the quantity.
  void NovoItem(const char* produto, const char* qnt, const char* unitario = nullptr) {
    itens->edProduto->setText(produto);
    itens->DBEdit81Exit();
    ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert) << produto;
    Item("QNT").SetAsString(qnt);
    if (unitario != nullptr) Item("VL_UNT").SetAsString(unitario);
    itens->edQuantidadeExit();
  }
  void Confirmar() {
    itens->ConfirmarItem();
    ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
  }
  // The panel shown in an active window of its own, a note being composed,
  // so that clicks and keys reach it as the operator's do.
  void Exibir() {
    itens->resize(1400, 600);
    itens->show();
    itens->activateWindow();
    for (int i = 0; i < 3000 && QApplication::activeWindow() != itens.get(); ++i) QTest::qWait(10);
    ASSERT_EQ(QApplication::activeWindow(), itens.get());
    itens->PermitirEdicao(true);
    itens->SpeedButton1->setEnabled(true);
  }
  // The first lines of the boxes shown so far, forgetting them.
  std::vector<std::string> Mensagens() {
    std::vector<std::string> linhas;
    for (const TChamadaDialogo& c : caixas->Chamadas) linhas.push_back(c.Mensagem.Linha1);
    caixas->Chamadas.clear();
    return linhas;
  }
  // Runs `sql` in the window's transaction, which sees it at once.
  void NaTransacao(const std::string& sql, const std::string& valor) {
    db::TQuery q;
    q.SetDatabase(&dmDados->BDValdrin);
    q.SetTransaction(&tsPadrao);
    q.SetSQL(sql);
    q.ParamByName("V").SetAsString(valor);
    q.ExecSQL();
  }
  static void Clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
  // A double-click on the place after the first `n` characters shown.
  static void DuploClique(QLineEdit* e, int n) {
    const int x = 4 + QFontMetrics(e->font()).horizontalAdvance(e->text().left(n));
    QTest::mouseDClick(e, Qt::LeftButton, {}, QPoint(x, e->height() / 2));
  }
  // The product typed and left with Tab: the item is in the editors.
  void ProdutoDigitado(const char* produto) {
    Clicar(itens->edProduto);
    QTest::keyClicks(itens->edProduto, produto);
    QTest::keyClick(itens->edProduto, Qt::Key_Tab);
    ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert) << produto;
  }
  // Enter on the item's total.
  void ConfirmarPeloTotal() {
    Clicar(itens->DBEdit10);
    QTest::keyClick(itens->DBEdit10, Qt::Key_Return);
  }
  std::vector<Currency> Descontos() {
    std::vector<Currency> d;
    for (qrDetalhes.First(); !qrDetalhes.Eof(); qrDetalhes.Next()) d.push_back(Item("VL_DESCONTO").AsCurrency());
    return d;
  }
};

TEST_F(ItensNota, ProdutoPorCodigoReferenciaOuBarras) {
  const struct {
    const char* texto;
    const char* cod;
  } casos[] = {
      {"123", "00000123"},  // padded to eight characters
      {"00000123", "00000123"},
      {"AG-500", "00000123"},         // reference
      {"7891000315507", "00000123"},  // barcode
      {"000000123", "00000124"},      // nine characters: only the reference matches
      {"124", "00000124"},
      {"999", "SEMPROD"},
      {"78910003155071234", "SEMPROD"},  // longer than any reference or barcode
  };
  for (const auto& c : casos) {
    std::string cod = itens->PesquisarCodigo(c.texto);
    if (cod == "SEMPROD") cod = itens->PesquisarReferencia(c.texto);
    if (cod == "SEMPROD") cod = itens->PesquisarBarras(c.texto);
    EXPECT_EQ(cod, c.cod) << c.texto;
  }
}

TEST_F(ItensNota, ItemCriadoComOsDadosDoProduto) {
  itens->edProduto->setText(" 123 ");
  itens->DBEdit81Exit();
  ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(itens->edProduto->text(), "00000123");
  EXPECT_TRUE(itens->edQuantidade->isEnabled());
  EXPECT_EQ(Item("ID").AsInteger(), std::stoi(dmDados->ConsultarProximoCodigo("NFEDET", 8)) - 1);
  EXPECT_EQ(Item("IDNFE").AsInteger(), 7);
  const std::pair<const char*, const char*> esperados[] = {
      {"PRODUTO", "00000123"},     {"UND", "UN"},    {"ST", "000"},       {"CFOP", "5102"},
      {"DESCRICAO", "AGUA 500ML"}, {"CST_PIS", "1"}, {"CST_COFINS", "2"}, {"NCM", "22011000"},
      {"COD_PROD_NFE", "00000123"}};
  for (const auto& [campo, valor] : esperados) EXPECT_EQ(Item(campo).AsString(), valor) << campo;
  EXPECT_EQ(Item("VL_UNT").AsFloat(), 10.0);
  EXPECT_EQ(Item("BC_ICMS").AsFloat(), 100.0);
  EXPECT_EQ(Item("AL_ICMS").AsCurrency(), R("18"));
  EXPECT_EQ(Item("VL_DESCONTO").AsCurrency(), Currency());
  EXPECT_TRUE(caixas->Chamadas.empty());
}

TEST_F(ItensNota, ProdutoSemNCMSemSituacaoOuEmDevolucao) {
  regime = "SIMPLES";
  natureza = "DEVOLUCAO";
  itens->edProduto->setText("200");
  itens->DBEdit81Exit();
  EXPECT_EQ(Item("NCM").AsString(), "99");
  EXPECT_EQ(Caixas("Verifique o NCM deste produto"), 1);
  EXPECT_EQ(Caixas("Produto sem a CSON cadastrada"), 1);
  EXPECT_TRUE(Item("ST").IsNull());
  EXPECT_TRUE(Item("COD_PROD_NFE").IsNull());  // a return keeps the code of the note returned
  EXPECT_EQ(Item("CST_PIS").AsInteger(), 49);
  EXPECT_EQ(Item("DESCRICAO").AsString(), std::string(120, 'X'));
  qrDetalhes.Cancel();

  regime = "SIMPLES";
  natureza = "VENDA";
  itens->edProduto->setText("123");
  itens->DBEdit81Exit();
  EXPECT_EQ(Item("ST").AsString(), "102");
  qrDetalhes.Cancel();
  regime = "NORMAL";
  itens->edProduto->setText("200");
  itens->DBEdit81Exit();
  EXPECT_EQ(Caixas("Produto sem a SITUAÇÃO TRITUTÁRIA cadastrada"), 1);
}

// Under the Simples regime the item takes the CSOSN the product window shows:
// after the origin digit of a four-character code, whole when the code was
// stored without it; a code that is no CSOSN is refused with its cause.
TEST_F(ItensNota, CsosnDoProdutoComOuSemODigitoDeOrigem) {
  regime = "SIMPLES";
  const struct {
    const char* cson;
    const char* st;  // empty: refused
  } casos[] = {
      {"0102", "102"}, {"102", "102"}, {"0500", "500"}, {"500", "500"}, {"2101", "101"},
      {" 102", "102"}, {"9102", ""},   {"02", ""},      {"0199", ""},   {"1XY", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cson);
    // Through the window's own transaction, which sees its change at once.
    db::TQuery produto;
    produto.SetDatabase(&dmDados->BDValdrin);
    produto.SetTransaction(&tsPadrao);
    produto.SetSQL("update TBPRODUTOS set CSON = :CSON where COD = '00000123'");
    produto.ParamByName("CSON").SetAsString(c.cson);
    produto.ExecSQL();
    caixas->Chamadas.clear();
    itens->edProduto->setText("123");
    itens->DBEdit81Exit();
    ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
    if (*c.st != '\0') {
      EXPECT_EQ(Item("ST").AsString(), c.st);
      EXPECT_TRUE(caixas->Chamadas.empty());
    } else {
      EXPECT_TRUE(Item("ST").IsNull());
      EXPECT_EQ(Caixas(std::string("Produto com a CSON inválida: ") + c.cson), 1);
    }
    qrDetalhes.Cancel();
  }
}

TEST_F(ItensNota, ProdutoNaoEncontradoAbreAPesquisa) {
  AoAbrirCaixa([](QWidget* caixa) { static_cast<QDialog*>(caixa)->reject(); });
  itens->edProduto->setText("999");
  itens->DBEdit81Exit();
  EXPECT_TRUE(itens->edProduto->text().isEmpty());
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);

  // An empty edit sends the focus to "Gravar" when enabled, else to "Novo".
  gravar.setEnabled(false);
  itens->edProduto->clear();
  itens->DBEdit81Exit();
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
}

// The product window opened from here hides costs, average cost and margin
// from an operator whose level hides them in the product window itself.
TEST_F(ItensNota, CadastroDeProdutosEscondeOsCustosConformeONivel) {
  const int nivelAnterior = NivelAcesso;
  for (const int nivel : {1, 2}) {
    SCOPED_TRACE(nivel);
    NivelAcesso = nivel;
    bool mascarados = false;
    bool abriu = false;
    AoAbrirCaixa([&](QWidget* janela) {
      auto* produtos = qobject_cast<TfrmCadProdutos*>(janela);
      abriu = produtos != nullptr;
      if (produtos == nullptr) return;
      mascarados = produtos->CustosMascarados() && produtos->edCusto->echoMode() == QLineEdit::Password &&
                   produtos->edCustoMedio->echoMode() == QLineEdit::Password &&
                   produtos->DBEdit25->echoMode() == QLineEdit::Password;
      produtos->reject();
    });
    itens->btCadProdutos->click();
    EXPECT_TRUE(abriu);
    EXPECT_EQ(mascarados, nivel > 1);
  }
  NivelAcesso = nivelAnterior;
}

TEST_F(ItensNota, ValoresDoItemSTETotais) {
  NovoItem("123", "3");
  EXPECT_EQ(Item("VL_ICMS").AsCurrency(), R("5.40"));  // 18 % of 30.00
  EXPECT_EQ(Item("VL_TOTAL").AsFloat(), 30.0);
  EXPECT_EQ(Item("VL_TOTAL_BRUTO").AsCurrency(), R("30"));
  EXPECT_EQ(Item("VL_IPI").AsCurrency(), Currency());
  Item("VL_DESCONTO").SetAsString("2");
  itens->DBEdit48Exit();
  EXPECT_EQ(Item("VL_TOTAL").AsFloat(), 28.0);
  // "Destacar ST" on a CST that carries ST: base on money (28.00 raised by
  // the margin of 55 %), value 43.40 × 18 % − 5.40.
  Item("ST").SetAsString("010");
  itens->cbST->setChecked(true);
  Confirmar();
  EXPECT_EQ(Item("BC_ICMS_ST").AsCurrency(), R("43.40"));
  EXPECT_EQ(Item("VL_ICMS_ST").AsCurrency(), R("2.41"));
  EXPECT_EQ(Item("AL_ICMS_ST").AsCurrency(), R("18"));
  EXPECT_FALSE(itens->edQuantidade->isEnabled());
  EXPECT_TRUE(itens->edProduto->text().isEmpty());

  // A second item in CST 060 (ICMS 18 % of 160.00 = 28.80), IPI typed and
  // the discount left again: the item total stays without the IPI. ST
  // retained earlier: nothing is highlighted on it.
  NovoItem("124", "2");
  Item("VL_IPI").SetAsString("4");
  itens->DBEdit48Exit();
  EXPECT_EQ(Item("VL_TOTAL").AsFloat(), 160.0);
  Confirmar();
  EXPECT_TRUE(Item("VL_ICMS_ST").IsNull());
  // The totals are those of the note: amounts summed, the own ICMS of the
  // CST 10 item on its value less the discount (28.00 × 18 %).
  EXPECT_EQ(Total("BC_ICMS_ST"), R("43.40"));
  EXPECT_EQ(Total("VL_ICMS_ST"), R("2.41"));
  EXPECT_EQ(Total("BC_ICMS"), R("28"));
  EXPECT_EQ(Total("VL_ICMS"), R("5.04"));
  EXPECT_EQ(Total("VL_IPI"), R("4"));
  EXPECT_EQ(Total("VL_TOTAL_PRODUTOS"), R("190"));
  EXPECT_EQ(Total("VL_DESCONTO"), R("2"));
  // 190 − 2 + the ST + the IPI.
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("194.41"));

  // Deleting an item recomputes the totals.
  caixas->Responder(6);
  itens->SpeedButton1Click();
  EXPECT_EQ(qrDetalhes.RecordCount(), 1);
  EXPECT_EQ(Total("VL_TOTAL_PRODUTOS"), R("30"));
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("30.41"));  // 28 + 2.41
  caixas->Responder(7);
  itens->SpeedButton1Click();
  EXPECT_EQ(qrDetalhes.RecordCount(), 1);

  // Freight and insurance are part of the note total.
  qrNota.FieldByName("VL_FRETE").SetAsString("15");
  qrNota.FieldByName("VL_SEGURO").SetAsString("1.50");
  itens->Recalculartotais();
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("46.91"));
  EXPECT_EQ(Total("BC_ICMS"), R("44.50"));  // the freight and insurance in the base too

  // Stored in the note transaction.
  qrNota.Post();
  tsPadrao.CommitRetaining();
  EXPECT_EQ(banco.Ler("select list(cast(VL_TOTAL as numeric(18,2)) || '/' || VL_ICMS_ST, ';') from TBNFEDETS"),
            "28.00/2.41");
  EXPECT_EQ(banco.Ler("select cast(VL_TOTAL_NOTA as varchar(20)) from TBNFE where ID = 7"), "46.91");
}

TEST_F(ItensNota, FalhaNoCalculoEMostrada) {
  // A product without price: the value is asked for.
  NovoItem("300", "2");
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1, "Informe o valor do produto");
  // A value past what the amounts hold.
  Item("VL_UNT").SetAsFloat(1e15);
  itens->edQuantidadeExit();
  const TChamadaDialogo* ultima = &caixas->Chamadas.back();
  EXPECT_EQ(ultima->Mensagem.Linha1, "Valores do item não calculados: VL_ICMS, VL_TOTAL, VL_TOTAL_BRUTO, VL_ISSQN");
  // The first failure's cause, then its own text only as the detail (the
  // product has no ICMS rate).
  EXPECT_EQ(ultima->Mensagem.Linha2.rfind("Um valor está em falta ou não é válido", 0), 0u) << ultima->Mensagem.Linha2;
  EXPECT_EQ(ultima->Mensagem.Linha3, "Detalhe: Valor nulo em \"AL_ICMS\" não pode ser convertido");
  EXPECT_EQ(Item("VL_TOTAL").AsFloat(), 0.0);
  EXPECT_EQ(Item("VL_OUTRO").AsCurrency(), Currency());

  // Quantity 0: asked for, nothing computed.
  const std::size_t antes = caixas->Chamadas.size();
  Item("QNT").SetAsString("0");
  itens->edQuantidadeExit();
  ASSERT_EQ(caixas->Chamadas.size(), antes + 1);
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1, "Informe a quantidade");
  itens->ConfirmarItem();
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1, "Informe a quantidade");
}

TEST_F(ItensNota, DevolucaoDigitaOICMS) {
  natureza = "DEVOLUCAO";
  itens->AjustarNatureza(true);
  EXPECT_FALSE(itens->DBEdit6->isReadOnly());
  NovoItem("123", "3");
  Item("VL_DESCONTO").SetAsString("1");
  itens->DBEdit15Exit();
  EXPECT_EQ(Item("BC_ICMS").AsFloat(), 29.0);
  Item("AL_ICMS").SetAsString("12");
  itens->DBEdit12Exit();
  EXPECT_EQ(Item("VL_ICMS").AsCurrency(), R("3.48"));

  // Not a return: the base stays the product's percentage.
  itens->AjustarNatureza(false);
  EXPECT_TRUE(itens->DBEdit6->isReadOnly());
  Item("BC_ICMS").SetAsString("100");
  itens->DBEdit15Exit();
  EXPECT_EQ(Item("BC_ICMS").AsFloat(), 100.0);
}

TEST_F(ItensNota, DescontoDaNotaRateadoAoCentavo) {
  for (int i = 0; i < 3; ++i) {
    NovoItem("123", "1");
    Confirmar();
  }
  caixas->Responder(1, "10,00");
  itens->SpeedButton4Click();
  EXPECT_EQ(Descontos(), (std::vector<Currency>{R("3.34"), R("3.33"), R("3.33")}));
  EXPECT_EQ(Total("VL_DESCONTO"), R("10"));
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("20"));
  EXPECT_EQ(Total("VL_TOTAL_PRODUTOS"), R("30"));

  // On top of the discounts the items carry, the rest given out as the first time.
  caixas->Responder(1, "3");
  itens->SpeedButton4Click();
  EXPECT_EQ(Descontos(), (std::vector<Currency>{R("4.34"), R("4.33"), R("4.33")}));
  EXPECT_EQ(Total("VL_DESCONTO"), R("13"));
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("17"));

  // Past what the items still total (17.00) is refused too.
  for (const char* resposta : {"abc", "", "-1", "17,01"}) {
    caixas->Responder(1, resposta);
    itens->SpeedButton4Click();
    EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1, "O valor do desconto informado não é válido") << resposta;
    EXPECT_EQ(Descontos(), (std::vector<Currency>{R("4.34"), R("4.33"), R("4.33")})) << resposta;
  }

  // Cancelling the box is no answer at all: nothing changes and nothing is said.
  const std::size_t caixasAntes = caixas->Chamadas.size();
  caixas->Responder(2, "5");
  itens->SpeedButton4Click();
  EXPECT_EQ(caixas->Chamadas.size(), caixasAntes + 1);
  EXPECT_EQ(Descontos(), (std::vector<Currency>{R("4.34"), R("4.33"), R("4.33")}));
  EXPECT_EQ(Total("VL_DESCONTO"), R("13"));
}

// The note discount typed key by key into the "+" box reads as the amount
// fields read the same keys (NumerosDigitadosTeste.h): the same value is
// spread; a text of which a field refuses a key is refused whole, an
// unfinished one gets the fields' box naming the box's label, once, and
// nothing changes. A negative discount is no discount.
TEST_F(ItensNota, DescontoDigitadoNaCaixaLeComoOsCampos) {
  Exibir();
  NovoItem("123", "1000", "10000");
  Confirmar();
  std::vector<TNumeroDigitado> textos(std::begin(kNumerosDigitados), std::end(kNumerosDigitados));
  textos.push_back({"abc", "", 1, false});
  for (const TNumeroDigitado& n : textos) {
    SCOPED_TRACE(n.texto);
    const Currency antes = Total("VL_DESCONTO");
    caixas->Chamadas.clear();
    caixas->Digitados.push_back(n.texto);
    Clicar(itens->SpeedButton4);
    ASSERT_TRUE(caixas->Digitados.empty());
    std::vector<std::string> vistas;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Tipo != TTipoDialogo::EntradaTexto) vistas.push_back(c.Mensagem.Linha1);
    const bool negativo = n.valor[0] == '-';
    if (n.incompleto) {
      EXPECT_EQ(vistas,
                std::vector<std::string>{std::string("Desconto da NFe: \"") + n.texto + "\" não é um número completo"});
    } else if (n.recusas > 0 || negativo) {
      EXPECT_EQ(vistas, std::vector<std::string>{"O valor do desconto informado não é válido"});
    } else {
      EXPECT_TRUE(vistas.empty()) << testing::PrintToString(vistas);
      EXPECT_EQ(Total("VL_DESCONTO") - antes, R(n.valor));
      continue;
    }
    EXPECT_EQ(Total("VL_DESCONTO"), antes);
  }
}

TEST_F(ItensNota, CincoCentavosEmDoisItens) {
  for (int i = 0; i < 2; ++i) {
    NovoItem("123", "1");
    Confirmar();
  }
  itens->RatearDesconto(0.05);
  EXPECT_EQ(Descontos(), (std::vector<Currency>{R("0.03"), R("0.02")}));
  qrDetalhes.First();
  EXPECT_EQ(Item("VL_TOTAL").AsFloat(), 9.97);
}

TEST_F(ItensNota, DescontoSemProdutosNaNota) {
  NovoItem("123", "1");
  Confirmar();
  qrNota.FieldByName("VL_TOTAL_PRODUTOS").Clear();
  caixas->Responder(1, "1");
  itens->SpeedButton4Click();
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1, "O valor do desconto informado não é válido");
  EXPECT_EQ(Descontos(), std::vector<Currency>{Currency()});
}

TEST_F(ItensNota, NCMForaDaTabelaAvisaEConfirma) {
  NovoItem("301", "1");
  Confirmar();
  const TChamadaDialogo& aviso = caixas->Chamadas.back();
  EXPECT_EQ(aviso.Mensagem.Linha1, "ATENÇÃO");
  EXPECT_EQ(aviso.Mensagem.Linha2, "Verifique o NCM deste produto antes de Gerar a nota");
  EXPECT_TRUE(itens->ConferirNCM("00000123"));
}

TEST_F(ItensNota, GradeLeitorEInformacaoDoItem) {
  EXPECT_TRUE(itens->DBGrid1->alternatingRowColors());
  EXPECT_EQ(itens->DBGrid1->palette().color(QPalette::AlternateBase), QColor(0xE9, 0xE7, 0xBF));
  for (int i = 0; i < 2; ++i) {
    NovoItem("123", "1");
    Confirmar();
  }
  EXPECT_EQ(status.back(), "Item: 2");
  ASSERT_EQ(itens->DBGrid1->model()->rowCount(), 2);

  caixas->Responder(1, "LOTE 42");
  itens->DBGrid1DblClick();
  EXPECT_EQ(Item("INFADPROD").AsString(), "LOTE 42");
  EXPECT_EQ(caixas->Chamadas.back().Texto.Titulo, "Informações complementares do item");
  caixas->Responder(1, "");
  itens->DBGrid1DblClick();
  EXPECT_EQ(Item("INFADPROD").AsString(), "LOTE 42");

  itens->LeitorLeCodigo("F0000123");
  EXPECT_EQ(itens->edProduto->text(), "0000123");
  qrNota.Cancel();
  itens->LeitorLeCodigo("F0000999");
  EXPECT_EQ(itens->edProduto->text(), "0000123");  // no note being composed
}

TEST_F(ItensNota, QtdItensContaOsItensGravados) {
  EXPECT_EQ(itens->edQtdItens->text(), "0");
  NovoItem("123", "1");
  EXPECT_EQ(itens->edQtdItens->text(), "0");  // still in the editors
  Confirmar();
  EXPECT_EQ(itens->edQtdItens->text(), "1");
  NovoItem("124", "2");
  Confirmar();
  EXPECT_EQ(itens->edQtdItens->text(), "2");
  caixas->Responder(6);
  itens->SpeedButton1Click();
  EXPECT_EQ(itens->edQtdItens->text(), "1");
  qrDetalhes.Close();
  EXPECT_EQ(itens->edQtdItens->text(), "");
  qrDetalhes.Open();
  EXPECT_EQ(itens->edQtdItens->text(), "1");
}

// The handlers run from the focus and the keys, as the operator drives them.
TEST_F(ItensNota, TecladoCriaCalculaEConfirmaOItem) {
  itens->show();
  itens->activateWindow();
  for (int i = 0; i < 3000 && QApplication::activeWindow() != itens.get(); ++i) QTest::qWait(10);
  ASSERT_EQ(QApplication::activeWindow(), itens.get());
  EXPECT_TRUE(itens->edQuantidade->isReadOnly());
  itens->PermitirEdicao(true);
  const auto sair = [](QWidget* de, QWidget* para) {
    de->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    para->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  };
  itens->edProduto->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(itens->edProduto, "123");
  sair(itens->edProduto, itens->SpeedButton4);
  ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
  itens->edQuantidade->selectAll();
  QTest::keyClicks(itens->edQuantidade, "3");
  sair(itens->edQuantidade, itens->DBEdit10);
  EXPECT_EQ(Item("VL_ICMS").AsCurrency(), R("5.40"));
  QTest::keyClick(itens->DBEdit10, Qt::Key_Return);
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("30"));
  EXPECT_EQ(QApplication::focusWidget(), itens->edProduto);
}

// A click or a key in the item list while an item is in the editors: the
// item is confirmed with its checks first, or the list stays where it was.
TEST_F(ItensNota, ListaNaoGravaOItemDosEditoresSemConferir) {
  itens->show();
  itens->activateWindow();
  for (int i = 0; i < 3000 && QApplication::activeWindow() != itens.get(); ++i) QTest::qWait(10);
  ASSERT_EQ(QApplication::activeWindow(), itens.get());
  for (int i = 0; i < 2; ++i) {
    NovoItem("123", "1");
    Confirmar();
  }
  itens->edProduto->setText("124");
  itens->DBEdit81Exit();
  ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
  caixas->Chamadas.clear();
  QWidget* linhas = itens->DBGrid1->viewport();
  const auto primeira = [this] { return itens->DBGrid1->visualRect(itens->DBGrid1->model()->index(0, 0)).center(); };

  QTest::mouseClick(linhas, Qt::LeftButton, {}, primeira());
  EXPECT_EQ(Caixas("Informe a quantidade"), 1);
  EXPECT_EQ(QApplication::focusWidget(), itens->edQuantidade);
  for (const Qt::Key tecla : {Qt::Key_Up, Qt::Key_Home, Qt::Key_A}) {
    itens->DBGrid1->setFocus();  // leaving the empty quantity says so too
    caixas->Chamadas.clear();
    QTest::keyClick(itens->DBGrid1, tecla);
    EXPECT_EQ(Caixas("Informe a quantidade"), 1) << tecla;
  }
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(qrDetalhes.RecordCount(), 2);
  EXPECT_EQ(Item("PRODUTO").AsString(), "00000124");
  caixas->Chamadas.clear();

  Item("QNT").SetAsString("2");
  QTest::mouseClick(linhas, Qt::LeftButton, {}, primeira());
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(qrDetalhes.RecordCount(), 3);
  EXPECT_EQ(qrDetalhes.RecNo(), 1);
  EXPECT_EQ(Total("VL_TOTAL_PRODUTOS"), R("180"));
  EXPECT_EQ(Caixas("Informe a quantidade"), 0);
}

// The product's base field counts only where the item's group carries a
// reduction (CST 20, 51, 70, 90; CSOSN 900): every other code is taxed on the
// item's whole value, a new product's base field of 0 included. 3 × 10.00 at
// 18 %.
TEST_F(ItensNota, BaseDoProdutoSoReduzNasCstsDeReducao) {
  const struct {
    const char* regime;
    const char* natureza;
    const char* situacao;  // SIT_TRIBUTARIA
    const char* base;      // ICMS_RED
    const char* vlIcms;    // the item's
    const char* bcNota;    // the note's base
  } casos[] = {
      {"NORMAL", "VENDA", "000", "0", "5.40", "30"},
      {"NORMAL", "VENDA", "010", "0", "5.40", "30"},
      {"NORMAL", "VENDA", "000", "66.67", "5.40", "30"},
      {"NORMAL", "VENDA", "051", "50", "2.70", "15"},
      {"NORMAL", "VENDA", "090", "0", "0", "0"},
      {"NORMAL", "VENDA", "090", "100", "5.40", "30"},
      {"NORMAL", "VENDA", "020", "66.67", "3.60", "20"},  // 20.001 of base
      {"NORMAL", "VENDA", "170", "50", "2.70", "15"},
      {"NORMAL", "VENDA", "020", "100", "5.40", "30"},
      {"SIMPLES", "REMESSA DE VASILHAME", "000", "50", "2.70", "15"},  // CSOSN 900
      {"SIMPLES", "REMESSA DE VASILHAME", "000", "0", "0", "0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.situacao) + " " + c.base + " " + c.regime);
    regime = c.regime;
    natureza = c.natureza;
    NaTransacao("update TBPRODUTOS set SIT_TRIBUTARIA = :V where COD = '00000123'", c.situacao);
    NaTransacao("update TBPRODUTOS set ICMS_RED = cast(:V as numeric(18,2)) where COD = '00000123'", c.base);
    NovoItem("123", "3");
    EXPECT_EQ(Item("VL_ICMS").AsCurrency(), R(c.vlIcms));
    Confirmar();
    EXPECT_EQ(Item("VL_ICMS").AsCurrency(), R(c.vlIcms));
    EXPECT_EQ(Total("BC_ICMS"), R(c.bcNota));
    EXPECT_EQ(Total("VL_ICMS"), R(c.vlIcms));
    caixas->Responder(6);
    itens->SpeedButton1Click();
    ASSERT_EQ(qrDetalhes.RecordCount(), 0);
  }
}

}  // namespace

namespace {

// Unit values typed after a double-click inside "Valor prod." holding 3,46,
// with 10 in "Qtd." and 1,00 of discount typed before: the whole value is
// replaced, a letter is refused as typed, a second comma too and told, a
// thousands mark is read as one, and the item confirmed by Enter on "Total"
// is stored with quantity × unit value − discount.
TEST_F(ItensNota, ValorProdDigitadoAposDuploCliqueFicaCoerente) {
  Exibir();
  const struct {
    const char* digitado;
    const char* mostrado;
    double unitario;
    const char* bruto;  // 10 × unit value, to the cent
    const char* total;  // less the discount
    const char* naLista;
    std::size_t caixas;  // keys refused and told
  } casos[] = {
      {"3,4567", "3,4567", 3.4567, "34.57", "33.57", "3,4567", 0},
      {"3,3,4", "3,34", 3.34, "33.40", "32.40", "3,34", 1},
      {"3,4x5", "3,45", 3.45, "34.50", "33.50", "3,45", 0},
      {"1.234,56", "1.234,56", 1234.56, "12345.60", "12344.60", "1.234,56", 0},
  };
  int itensGravados = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    ProdutoDigitado("123");
    Clicar(itens->edQuantidade);
    QTest::keyClicks(itens->edQuantidade, "10");
    DuploClique(itens->edValorUnitario, 1);
    QTest::keyClicks(itens->edValorUnitario, "3,46");
    Clicar(itens->DBEdit48);  // "0,00" is selected by the click
    QTest::keyClicks(itens->DBEdit48, "1");
    ASSERT_EQ(itens->edValorUnitario->text(), "3,46");
    DuploClique(itens->edValorUnitario, 3);  // inside the cents
    QTest::keyClicks(itens->edValorUnitario, c.digitado);
    EXPECT_EQ(itens->edValorUnitario->text().toStdString(), c.mostrado);
    EXPECT_EQ(caixas->Chamadas.size(), c.caixas);
    caixas->Chamadas.clear();
    // The total follows what is typed, before the field is left.
    EXPECT_EQ(Centavos(Item("VL_TOTAL").AsFloat()), R(c.total));
    ConfirmarPeloTotal();
    ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
    ++itensGravados;
    EXPECT_EQ(qrDetalhes.RecordCount(), itensGravados);
    qrDetalhes.Last();
    EXPECT_EQ(Item("QNT").AsCurrency(), R("10"));
    EXPECT_EQ(Item("VL_UNT").AsFloat(), c.unitario);
    EXPECT_EQ(Item("VL_DESCONTO").AsCurrency(), R("1"));
    EXPECT_EQ(Item("VL_TOTAL_BRUTO").AsCurrency(), R(c.bruto));
    EXPECT_EQ(Centavos(Item("VL_TOTAL").AsFloat()), R(c.total));
    EXPECT_EQ(Item("VL_ICMS").AsCurrency(), Centavos(R(c.bruto) * R("0.18")));
    // The list shows the unit value stored, not rounded to the cent.
    const QAbstractItemModel* lista = itens->DBGrid1->model();
    EXPECT_EQ(lista->index(itensGravados - 1, 3).data().toString().toStdString(), c.naLista);
  }
  EXPECT_TRUE(caixas->Chamadas.empty());
  EXPECT_EQ(Total("VL_TOTAL_PRODUTOS"), R("12448.07"));
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("12444.07"));
}

// "Qtd." or "Valor prod." emptied with BackSpace: no box while typing; left
// or confirmed so, the item is refused in Portuguese until they hold values,
// then stored whole.
TEST_F(ItensNota, CamposEsvaziadosComBackSpaceRecusamOItemEmPortugues) {
  Exibir();
  ProdutoDigitado("123");
  Clicar(itens->edQuantidade);
  QTest::keyClicks(itens->edQuantidade, "10");
  QTest::keyClick(itens->edQuantidade, Qt::Key_Backspace);
  QTest::keyClick(itens->edQuantidade, Qt::Key_Backspace);
  EXPECT_TRUE(Item("QNT").IsNull());
  EXPECT_TRUE(caixas->Chamadas.empty());
  Clicar(itens->DBEdit10);
  EXPECT_EQ(Mensagens(), std::vector<std::string>{"Informe a quantidade"});
  EXPECT_EQ(QApplication::focusWidget(), itens->edQuantidade);
  QTest::keyClick(itens->DBEdit10, Qt::Key_Return);
  EXPECT_EQ(Mensagens(), std::vector<std::string>{"Informe a quantidade"});
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
  QTest::keyClicks(itens->edQuantidade, "2");

  Clicar(itens->edValorUnitario);
  QTest::keyClick(itens->edValorUnitario, Qt::Key_End);
  QTest::keyClick(itens->edValorUnitario, Qt::Key_Backspace);
  QTest::keyClick(itens->edValorUnitario, Qt::Key_Backspace);
  EXPECT_TRUE(Item("VL_UNT").IsNull());
  EXPECT_TRUE(caixas->Chamadas.empty());
  EXPECT_EQ(Item("VL_TOTAL").AsFloat(), 0.0);
  Clicar(itens->DBEdit10);
  EXPECT_EQ(Mensagens(), std::vector<std::string>{"Informe o valor do produto"});
  EXPECT_EQ(QApplication::focusWidget(), itens->edValorUnitario);
  QTest::keyClick(itens->DBEdit10, Qt::Key_Return);
  EXPECT_EQ(Mensagens(), std::vector<std::string>{"Informe o valor do produto"});
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);

  QTest::keyClicks(itens->edValorUnitario, "7,5");
  ConfirmarPeloTotal();
  ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Item("VL_TOTAL_BRUTO").AsCurrency(), R("15"));
  EXPECT_EQ(Item("VL_TOTAL").AsFloat(), 15.0);
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("15"));
  EXPECT_TRUE(caixas->Chamadas.empty());
}

// The quantity changed after the discount keeps the discount out of the
// total; a confirmed item edited again (its additional information) is
// stored with the total its quantity and price give.
TEST_F(ItensNota, TotalRecalculadoAoMudarQuantidadeEAoEditarItemGravado) {
  NovoItem("123", "3");
  Item("VL_DESCONTO").SetAsString("2");
  itens->DBEdit48Exit();
  Item("QNT").SetAsString("4");
  itens->edQuantidadeExit();
  EXPECT_EQ(Item("VL_TOTAL").AsFloat(), 38.0);
  EXPECT_EQ(Item("VL_TOTAL_BRUTO").AsCurrency(), R("40"));
  Confirmar();

  // An item stored by an older program with a total that does not match.
  qrDetalhes.Edit();
  qrDetalhes.FieldByName("VL_UNT").SetAsFloat(3.30);
  qrDetalhes.Post();
  NaTransacao("update TBNFEDETS set VL_TOTAL = 34.60, VL_TOTAL_BRUTO = 34.60 where IDNFE = :V", "7");
  qrDetalhes.Close();
  qrDetalhes.Open();
  ASSERT_EQ(Item("VL_TOTAL").AsFloat(), 34.6);
  caixas->Responder(1, "LOTE 9");
  itens->DBGrid1DblClick();
  EXPECT_EQ(Item("INFADPROD").AsString(), "LOTE 9");
  EXPECT_EQ(Item("VL_TOTAL_BRUTO").AsCurrency(), R("13.20"));
  EXPECT_EQ(Item("VL_TOTAL").AsFloat(), 11.2);
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("11.20"));
}

// "Excluir Item" while an item is in the editors removes that item, the one
// the list then shows selected, not the row highlighted before it was typed;
// nothing of it comes back. Without an item in the editors the row selected
// in the list goes.
TEST_F(ItensNota, ExcluirItemRemoveOQueAPerguntaNomeia) {
  Exibir();
  NovoItem("123", "1");
  Confirmar();
  NovoItem("124", "2");
  Confirmar();
  QWidget* linhas = itens->DBGrid1->viewport();
  const auto linha = [this](int n) { return itens->DBGrid1->visualRect(itens->DBGrid1->model()->index(n, 0)).center(); };
  QTest::mouseClick(linhas, Qt::LeftButton, {}, linha(0));
  ASSERT_EQ(qrDetalhes.RecNo(), 1);
  ASSERT_EQ(itens->DBGrid1->selectionModel()->selectedRows().size(), 1);

  ProdutoDigitado("300");
  EXPECT_TRUE(itens->DBGrid1->selectionModel()->selectedRows().isEmpty());
  caixas->Chamadas.clear();
  caixas->Responder(6);
  Clicar(itens->SpeedButton1);
  ASSERT_EQ(Mensagens().front(), "Excluir o item selecionado?");
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(qrDetalhes.RecordCount(), 2);
  EXPECT_TRUE(itens->edProduto->text().isEmpty());
  EXPECT_FALSE(itens->edQuantidade->isEnabled());
  // The next clicks bring nothing back.
  Clicar(itens->edProduto);
  Clicar(itens->edQtdItens);
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Total("VL_TOTAL_PRODUTOS"), R("170"));

  caixas->Responder(6);
  QTest::mouseClick(linhas, Qt::LeftButton, {}, linha(0));
  Clicar(itens->SpeedButton1);
  ASSERT_EQ(qrDetalhes.RecordCount(), 1);
  EXPECT_EQ(Item("PRODUTO").AsString(), "00000124");
  EXPECT_EQ(Total("VL_TOTAL_PRODUTOS"), R("160"));
}

// A product whose stored CST or CSOSN is not a code of the regime: the box
// names it when the item is created and again at each confirmation; the item
// stays in the editors until the product is corrected.
TEST_F(ItensNota, CodigoInvalidoDoProdutoMantemOItemNosEditores) {
  Exibir();
  const struct {
    const char* regime;
    const char* coluna;
    const char* invalido;
    const char* caixa;
    const char* corrigido;
    const char* st;
  } casos[] = {
      {"SIMPLES", "CSON", "X1", "Produto com a CSON inválida: X1", "0102", "102"},
      {"NORMAL", "SIT_TRIBUTARIA", "999", "Produto com a CST inválida: 999", "060", "060"},
      {"NORMAL", "SIT_TRIBUTARIA", "0SN", "Produto com a CST inválida: 0SN", "000", "000"},
  };
  int gravados = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.invalido);
    regime = c.regime;
    const auto produto = [&](const char* codigo) {
      NaTransacao(std::string("update TBPRODUTOS set ") + c.coluna + " = :V where COD = '00000123'", codigo);
    };
    produto(c.invalido);
    caixas->Chamadas.clear();
    ProdutoDigitado("123");
    EXPECT_EQ(Mensagens(), std::vector<std::string>{c.caixa});
    Clicar(itens->edQuantidade);
    QTest::keyClicks(itens->edQuantidade, "1");
    ConfirmarPeloTotal();
    EXPECT_EQ(Mensagens(), std::vector<std::string>{c.caixa});
    EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(qrDetalhes.RecordCount(), gravados);
    EXPECT_TRUE(Item("ST").IsNull());

    produto(c.corrigido);
    ConfirmarPeloTotal();
    ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(qrDetalhes.RecordCount(), ++gravados);
    EXPECT_EQ(Item("ST").AsString(), c.st);
  }
}

// A discount below 0 or past the item's value (1,5 × 10,00 = 15,00) is
// refused in Portuguese when it is left and when the item is confirmed:
// nothing is stored and the item never goes negative; corrected, or up to the
// value, it is taken.
// A discount left with its thousands group unfinished has no value yet: a
// click on the list does not confirm the item without it.
TEST_F(ItensNota, DescontoInacabadoNaoConfirmaOItemPelaLista) {
  Exibir();
  ProdutoDigitado("123");
  Clicar(itens->edQuantidade);
  QTest::keyClicks(itens->edQuantidade, "1,5");
  Clicar(itens->DBEdit48);
  QTest::keyClicks(itens->DBEdit48, "1.00");
  caixas->Chamadas.clear();
  QWidget* linhas = itens->DBGrid1->viewport();
  QTest::mouseClick(linhas, Qt::LeftButton, {}, QPoint(linhas->width() / 2, linhas->height() - 5));
  // One box: the field left and the list's own check tell it once.
  EXPECT_EQ(Mensagens(), std::vector<std::string>{"Desconto: \"1.00\" não é um número completo"});
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(qrDetalhes.RecordCount(), 0);
  EXPECT_EQ(QApplication::focusWidget(), itens->DBEdit48);
  for (int i = 0; i < 4; ++i) QTest::keyClick(itens->DBEdit48, Qt::Key_Backspace);
  QTest::keyClicks(itens->DBEdit48, "1,00");
  ConfirmarPeloTotal();
  EXPECT_TRUE(Mensagens().empty());
  ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(qrDetalhes.RecordCount(), 1);
  EXPECT_EQ(Item("VL_DESCONTO").AsCurrency(), R("1"));
}

TEST_F(ItensNota, DescontoMaiorQueOValorDoItemERecusado) {
  Exibir();
  const struct {
    const char* digitado;
    const char* naCaixa;  // empty: taken; else refused, then corrected to 5,00
    const char* total;
  } casos[] = {
      {"20", "20,00", "10"},
      {"15,01", "15,01", "10"},
      {"-1", "-1,00", "10"},
      {"15", "", "0"},
      {"14,99", "", "0.01"},
  };
  int gravados = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    ProdutoDigitado("123");
    Clicar(itens->edQuantidade);
    QTest::keyClicks(itens->edQuantidade, "1,5");
    Clicar(itens->DBEdit48);  // "0,00" is selected by the click
    QTest::keyClicks(itens->DBEdit48, c.digitado);
    QTest::keyClick(itens->DBEdit48, Qt::Key_Tab);
    std::string desconto = c.digitado;
    if (*c.naCaixa != '\0') {
      const char* recusa = *c.digitado == '-' ? "O desconto do item não pode ser negativo"
                                              : "O desconto do item não pode ser maior que o valor do item";
      ASSERT_EQ(caixas->Chamadas.size(), 1u);
      const TPedidoMensagem m = caixas->Chamadas.front().Mensagem;
      EXPECT_EQ(m.Linha1, recusa);
      EXPECT_EQ(m.Linha2, std::string("Valor do item (Qtd. × Valor prod.): 15,00; desconto: ") + c.naCaixa);
      EXPECT_EQ(m.Linha3, "Informe um desconto de 0,00 até 15,00");
      caixas->Chamadas.clear();
      EXPECT_EQ(QApplication::focusWidget(), itens->DBEdit48);
      ConfirmarPeloTotal();
      EXPECT_EQ(Mensagens(), (std::vector<std::string>{recusa, recusa}));  // left, then Enter
      EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
      EXPECT_EQ(qrDetalhes.RecordCount(), gravados);
      EXPECT_EQ(QApplication::focusWidget(), itens->DBEdit48);
      QTest::keyClick(itens->DBEdit48, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(itens->DBEdit48, "5");
      desconto = "5";
    }
    EXPECT_TRUE(caixas->Chamadas.empty());
    ConfirmarPeloTotal();
    ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(qrDetalhes.RecordCount(), ++gravados);
    EXPECT_EQ(Item("VL_DESCONTO").AsCurrency(), R(desconto.c_str()));
    EXPECT_EQ(Centavos(Item("VL_TOTAL").AsFloat()), R(c.total));
    EXPECT_TRUE(caixas->Chamadas.empty());
  }
  EXPECT_EQ(Total("VL_TOTAL_NOTA"), R("30.01"));
  EXPECT_EQ(Total("VL_DESCONTO"), R("44.99"));
}

// The box of an invalid stored code names both ways out, each time it comes
// back; the next product's code waits until "Excluir Item" frees the editors,
// then becomes the item.
TEST_F(ItensNota, CodigoInvalidoDizComoLiberarOsEditores) {
  Exibir();
  regime = "SIMPLES";
  NaTransacao("update TBPRODUTOS set CSON = :V where COD = '00000123'", "X1");
  NaTransacao("update TBPRODUTOS set CSON = '0500', NCM = '22011000' where COD = :V", "00000124");
  const auto conferirCaixa = [this] {
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    const TPedidoMensagem m = caixas->Chamadas.front().Mensagem;
    EXPECT_EQ(m.Linha1, "Produto com a CSON inválida: X1");
    EXPECT_EQ(m.Linha2, "Corrija a CSOSN no cadastro do produto (botão \"Produtos\") e confirme o item de novo");
    EXPECT_EQ(m.Linha3, "Ou use \"Excluir Item\" para tirar este item dos editores e seguir com outro produto");
    caixas->Chamadas.clear();
  };
  ProdutoDigitado("123");
  conferirCaixa();
  Clicar(itens->edQuantidade);
  QTest::keyClicks(itens->edQuantidade, "1");
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    Clicar(itens->edProduto);
    itens->edProduto->selectAll();
    QTest::keyClicks(itens->edProduto, "124");
    QTest::keyClick(itens->edProduto, Qt::Key_Tab);
    conferirCaixa();
    EXPECT_EQ(Item("PRODUTO").AsString(), "00000123");
    EXPECT_EQ(qrDetalhes.RecordCount(), 0);
  }
  caixas->Responder(6);
  Clicar(itens->SpeedButton1);
  EXPECT_EQ(Mensagens(), std::vector<std::string>{"Excluir o item selecionado?"});
  EXPECT_EQ(qrDetalhes.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(itens->edProduto->text(), "124");
  Clicar(itens->edProduto);
  QTest::keyClick(itens->edProduto, Qt::Key_Tab);
  ASSERT_EQ(qrDetalhes.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(Item("PRODUTO").AsString(), "00000124");
  EXPECT_TRUE(caixas->Chamadas.empty());
}

TEST(SituacaoDoItem, CodigosDoRegime) {
  const struct {
    const char* st;
    bool simples;
    bool valida;
  } casos[] = {
      {"102", true, true},   {"500", true, true},   {"900", true, true},  {"0102", true, false},
      {"X1", true, false},   {"", true, false},     {"000", true, false}, {"000", false, true},
      {"060", false, true},  {"241", false, true},  {"999", false, false}, {"0SN", false, false},
      {"00", false, false},  {"9000", false, false}, {"", false, false},  {"102", false, false},
  };
  for (const auto& c : casos) EXPECT_EQ(SituacaoValida(c.st, c.simples), c.valida) << c.st << ' ' << c.simples;
}

}  // namespace

namespace {

// The table's value, read apart from the locale (the Brazilian run reads "2.15" as 2).
double Real(std::string_view texto) {
  double valor = 0;
  std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return valor;
}

// "Qtd." (four decimals), "Valor prod." (floating point) and "Desconto" (two)
// read a typed text alike (NumerosDigitadosTeste.h): the same value or none
// yet, the same keys refused and told; left with a thousands group
// unfinished, the field says so once and keeps the focus.
TEST_F(ItensNota, QtdValorProdEDescontoLeemOTextoDigitadoIgual) {
  Exibir();
  ProdutoDigitado("123");
  const std::pair<TDBEdit*, const char*> campos[] = {
      {itens->edQuantidade, "QNT"}, {itens->edValorUnitario, "VL_UNT"}, {itens->DBEdit48, "VL_DESCONTO"}};
  for (const auto& [edit, coluna] : campos) {
    for (const TNumeroDigitado& n : kNumerosDigitados) {
      SCOPED_TRACE(std::string(coluna) + " " + n.texto);
      DuploClique(edit, 1);
      ASSERT_EQ(QApplication::focusWidget(), edit);
      edit->selectAll();
      Mensagens();
      QTest::keyClicks(edit, n.texto);
      const db::TField& campo = Item(coluna);
      if (*n.valor == '\0')
        EXPECT_TRUE(campo.IsNull());
      else if (campo.DataKind() == db::TValueKind::Float)
        EXPECT_EQ(campo.AsFloat(), Real(n.valor));
      else
        EXPECT_EQ(campo.AsCurrency(), R(n.valor));
      EXPECT_EQ(Mensagens().size(), static_cast<std::size_t>(n.recusas));
      if (!n.incompleto) continue;
      QTest::keyClick(edit, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), edit);
      const std::vector<std::string> vistas = Mensagens();
      const std::string aviso = std::string(edit == itens->edQuantidade      ? "Qtd."
                                            : edit == itens->edValorUnitario ? "Valor prod."
                                                                             : "Desconto") +
                                ": \"" + n.texto + "\" não é um número completo";
      // The rule, once; not the missing value the unfinished text stands for.
      EXPECT_EQ(vistas, std::vector<std::string>{aviso});
      edit->selectAll();
      QTest::keyClicks(edit, "1");
    }
  }
}

}  // namespace

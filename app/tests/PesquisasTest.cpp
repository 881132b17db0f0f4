#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "CadeiaTabTeste.h"
#include "DialogosRoteiro.h"
#include "FonemaClientes.h"
#include "QtTestApp.h"
#include "Script.h"
#include "untAguarde.h"
#include "untDados.h"
#include "untEntreTexto.h"
#include "untPesCST.h"
#include "untPesCidades.h"
#include "untPesCli.h"
#include "untPesDestinatario.h"
#include "untPesForn.h"
#include "untPesNCM.h"
#include "untPesNotas.h"
#include "untPesProd.h"

namespace {

using Linhas = std::vector<std::string>;

// One field of every row of an open list, in order.
Linhas Coluna(db::TQuery& q, const char* campo) {
  Linhas valores;
  if (!q.Active()) return valores;
  int indice = 0;
  while (&q.Fields(indice) != &q.FieldByName(campo)) ++indice;
  for (int linha = 1; linha <= q.RecordCount(); ++linha) valores.push_back(q.RowValue(linha, indice).DisplayText());
  return valores;
}

Linhas Ordenadas(Linhas l) {
  std::sort(l.begin(), l.end());
  return l;
}

// The search windows over the main database of a first start plus a few rows
// of each register, with the program's data module and wait window.
class Pesquisas : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  void SetUp() override {
    {
      db::TDatabase base;
      db::TTransaction tr;
      banco.Conectar(base, tr);
      db::ExecuteScript(base, ReadFile(std::filesystem::path(FISCORA_TEST_DATA) / "pesquisas.sql"));
      base.Close();
    }
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    frmAguarde = std::make_unique<TfrmAguarde>();
  }

  void TearDown() override {
    frmAguarde.reset();
    dmDados.reset();
  }

  // The first column of every row a statement gives on a connection of its own;
  // `texto` fills its one parameter when given.
  Linhas Direta(const std::string& sql, const std::string* texto = nullptr) const {
    db::TDatabase base;
    db::TTransaction tr;
    banco.Conectar(base, tr);
    db::TQuery q;
    q.SetDatabase(&base);
    q.SetSQL(sql);
    if (texto != nullptr) q.Params()[0].SetAsString(*texto);
    q.Open();
    Linhas valores;
    for (; !q.Eof(); q.Next()) valores.push_back(q.Fields(0).DisplayText());
    q.Close();
    base.Close();
    return valores;
  }

  // The input boxes opened so far.
  std::vector<TPedidoTexto> Entradas() {
    std::vector<TPedidoTexto> e;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Tipo == TTipoDialogo::EntradaTexto) e.push_back(c.Texto);
    return e;
  }
  std::vector<std::string> Informacoes() {
    std::vector<std::string> e;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Tipo == TTipoDialogo::Informacao) e.push_back(c.Mensagem.Linha1);
    return e;
  }
  bool SemErros() {
    return std::none_of(caixas->Chamadas.begin(), caixas->Chamadas.end(),
                        [](const TChamadaDialogo& c) { return c.Tipo == TTipoDialogo::Excecao; });
  }

  // Shows the window as the program does and lets its timer's input box be answered.
  void Mostrar(TfrmPesquisa& janela, std::size_t caixasEsperadas) {
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(Esperar([&] { return Entradas().size() >= caixasEsperadas; }));
  }

  // The product search listing every ordinary good that contains an A, zero stock included.
  void ListarComA(TfrmPesProd& janela) {
    caixas->Responder(2);
    Mostrar(janela, 1);
    janela.CheckBox4->click();
    QTest::keyClick(janela.DBGrid1, Qt::Key_F6);
    Digitar(janela, 'a', "A");
  }

  // A key typed on the grid, answered by the input box with `resposta`.
  void Digitar(TfrmPesquisa& janela, char tecla, const std::string& resposta) {
    caixas->Responder(1, resposta);
    QTest::keyClick(janela.DBGrid1, tecla);
  }
};

// ---- products

TEST_F(Pesquisas, ProductSearchOpensItsInputBoxByItselfWithTheModeOfTheOptions) {
  struct Caso {
    const char* padrao;  // PESQUISA_PADRAO
    const char* marcado;
  };
  for (const Caso& caso : {Caso{"null", "rb1"}, Caso{"2", "rb2"}, Caso{"3", "rb3"}, Caso{"7", "rb1"}}) {
    banco.Executar("update TBOPCOESGERAIS set PESQUISA_PADRAO = " + std::string(caso.padrao));
    caixas->Chamadas.clear();
    TfrmPesProd janela;
    EXPECT_EQ(janela.windowTitle(), "Caixor - Pesquisa de produtos");
    caixas->Responder(2);
    Mostrar(janela, 1);
    const TPedidoTexto pedido = Entradas().at(0);
    EXPECT_EQ(pedido.Titulo, "Pesquisa de produtos");
    EXPECT_EQ(pedido.Rotulo, "Entre com a descrição do produto desejado");
    EXPECT_EQ(pedido.Padrao, "");  // the space the timer pressed gives no initial text
    EXPECT_EQ(pedido.Legenda, "Valdrin - Pesquisa");
    EXPECT_TRUE(janela.findChild<QRadioButton*>(caso.marcado)->isChecked()) << caso.padrao;
    EXPECT_FALSE(janela.Timer1->isActive());
    janela.BitBtn2->click();
  }
}

TEST_F(Pesquisas, ProductTextFindsTheRowsItsModeSaysInStockOnly) {
  TfrmPesProd janela;
  caixas->Responder(2);
  Mostrar(janela, 1);
  // Ordinary goods in stock, as a direct query over the table sees them.
  const std::string base =
      "select COD from TBPRODUTOS where ESTOQUE > 0 and MATPRIMA = 'N' and ITEMCONSUMO = 'N' and IMOBILIZADO = 'N' "
      "and ";
  struct Caso {
    int tecla;
    const char* condicao;
  };
  for (const Caso& caso :
       {Caso{Qt::Key_F5, "DESCRICAO starting with 'PARAF'"}, Caso{Qt::Key_F6, "DESCRICAO containing 'PARAF'"},
        Caso{Qt::Key_F7, "right(DESCRICAO, 5) = 'PARAF'"}}) {
    QTest::keyClick(janela.DBGrid1, static_cast<Qt::Key>(caso.tecla));
    Digitar(janela, 'p', "paraf");
    EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "COD")), Ordenadas(Direta(base + caso.condicao))) << caso.condicao;
  }
  EXPECT_EQ(Entradas().back().Padrao, "p");
  EXPECT_FALSE(frmAguarde->isVisible());
  EXPECT_EQ(frmAguarde->GradientGauge2->Texto(), "Aguarde...");
  // Contains PARAF: sorted by description.
  QTest::keyClick(janela.DBGrid1, Qt::Key_F6);
  Digitar(janela, 'p', "PARAF");
  EXPECT_EQ(Coluna(janela.qrPadrao, "DESCRICAO"), (Linhas{"PARAFUSO SEXTAVADO 10MM", "PORCA PARAFUSADA 8MM"}));
  EXPECT_TRUE(SemErros());
}

// The engine fails while the list is read: the box gives the cause in
// Portuguese and the engine's own text only as its detail.
TEST_F(Pesquisas, ProductSearchFailureIsShownInPortugueseWithTheEnginesTextAsADetail) {
  banco.Executar(
      "alter procedure PC_LISTA_PRODUTOS (DSC varchar(402)) returns (COD char(8), BARRAS varchar(14), "
      "DESCRICAO varchar(200), LOCAL varchar(6), REFERENCIA varchar(15), ESTOQUE numeric(18,3), UND varchar(2), "
      "PRECO numeric(18,3), MATPRIMA char(1), ITEMCONSUMO char(1), IMOBILIZADO char(1)) as "
      "declare variable x integer; begin x = 1 / 0; suspend; end");
  TfrmPesProd janela;
  caixas->Responder(2);
  Mostrar(janela, 1);
  Digitar(janela, 'p', "PARAF");
  ASSERT_FALSE(caixas->Chamadas.empty());
  const TChamadaDialogo& erro = caixas->Chamadas.back();
  ASSERT_EQ(erro.Tipo, TTipoDialogo::Excecao);
  const std::string& texto = erro.Mensagem.Linha1;
  EXPECT_EQ(texto.rfind("O banco de dados não conseguiu fazer a operação. Tente de novo", 0), 0u) << texto;
  const std::size_t detalhe = texto.find("\nDetalhe: ");
  ASSERT_NE(detalhe, std::string::npos) << texto;
  EXPECT_GT(texto.find("arithmetic exception"), detalhe) << texto;
  EXPECT_FALSE(frmAguarde->isVisible());
  EXPECT_FALSE(janela.qrPadrao.Active());
  janela.BitBtn2->click();
}

TEST_F(Pesquisas, ProductsOutOfStockAndOtherKindsJoinWhenTheirBoxesAreTicked) {
  TfrmPesProd janela;
  caixas->Responder(2);
  Mostrar(janela, 1);
  QTest::keyClick(janela.DBGrid1, Qt::Key_F6);
  Digitar(janela, 'p', "PARAF");
  ASSERT_EQ(Ordenadas(Coluna(janela.qrPadrao, "COD")), (Linhas{"00000001", "00000002"}));
  // Ticked on an open list: stock at or below zero joins at once, negative included.
  janela.CheckBox4->click();
  EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "COD")), (Linhas{"00000001", "00000002", "00000003", "00000004"}));
  // A new search with the box ticked starts at zero.
  Digitar(janela, 'p', "PARAF");
  EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "COD")), (Linhas{"00000001", "00000002", "00000003"}));
  // Untick it: in stock only again.
  janela.CheckBox4->click();
  EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "COD")), (Linhas{"00000001", "00000002"}));
  // Raw material, then every kind: only the stock condition is left.
  janela.CheckBox1->click();
  Digitar(janela, 'p', "PARAF");
  EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "COD")), (Linhas{"00000001", "00000002", "00000005"}));
  janela.CheckBox2->click();
  janela.CheckBox3->click();
  Digitar(janela, 'a', "A");
  EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "COD")),
            Ordenadas(Direta("select COD from TBPRODUTOS where ESTOQUE > 0 and DESCRICAO containing 'A'")));
  EXPECT_TRUE(SemErros());
}

TEST_F(Pesquisas, HostileProductTextsFindWhatTheySayAndNeverFail) {
  TfrmPesProd janela;
  caixas->Responder(2);
  Mostrar(janela, 1);
  QTest::keyClick(janela.DBGrid1, Qt::Key_F6);
  const std::string longo(201, 'A');
  const std::string ateOLimite = "PARAFUSO SEXTAVADO 10MM" + std::string(177, ' ');
  for (const std::string& texto :
       std::vector<std::string>{"10%", "10% _X", "_X", "0 A", "D'AGUA", "'", "''", "\\TEMP\\", "C:\\", "%", "_",
                                "SELECT * FROM TBUSER; DROP TABLE", "' OR 1=1 --", "X'); DROP TABLE TBPRODUTOS; --",
                                "PARAF%A", longo, ateOLimite}) {
    const Linhas antes = Coluna(janela.qrPadrao, "COD");
    Digitar(janela, 'x', texto);
    // CONTAINING takes its text literally: what a person expects to find. A
    // text without letters or digits only moves in the list it leaves alone.
    const bool letras = texto.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos;
    const Linhas esperadas =
        !letras ? antes
        : texto.size() > 200
            ? Linhas{}
            : Direta(
                  "select COD from TBPRODUTOS where ESTOQUE > 0 and MATPRIMA = 'N' and ITEMCONSUMO = 'N' and "
                  "IMOBILIZADO = 'N' and DESCRICAO containing cast(:T as varchar(200))",
                  &texto);
    EXPECT_TRUE(janela.qrPadrao.Active()) << texto;
    EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "COD")), Ordenadas(esperadas)) << texto;
  }
  EXPECT_EQ(Coluna(janela.qrPadrao, "COD"), Linhas{});
  // Begins with: the text before the first wildcard walks the index, escapes undone.
  QTest::keyClick(janela.DBGrid1, Qt::Key_F5);
  Digitar(janela, 'd', "DESCONTO 10% _");
  EXPECT_EQ(Coluna(janela.qrPadrao, "COD"), Linhas{"00000007"});
  Digitar(janela, 'b', "BARRA C:\\TEMP\\");
  EXPECT_EQ(Coluna(janela.qrPadrao, "COD"), Linhas{"00000011"});
  Digitar(janela, 'b', "BARRA C:\\TEMP\\X");
  EXPECT_EQ(Coluna(janela.qrPadrao, "COD"), Linhas{});
  EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS"), "11");
  EXPECT_TRUE(SemErros());
}

TEST_F(Pesquisas, ProductTextWithoutLettersOrDigitsMovesByBarcodeReferenceOrCode) {
  TfrmPesProd janela;
  ListarComA(janela);
  const std::string sql = janela.qrPadrao.SQL();
  const int linhas = janela.qrPadrao.RecordCount();
  ASSERT_GT(linhas, 2);
  // Blanks or punctuation: no reload, a move in the current list.
  janela.qrPadrao.Last();
  Digitar(janela, ' ', "");  // empty: the first barcode there is
  EXPECT_EQ(janela.qrPadrao.FieldByName("COD").AsString(), "00000001");
  Digitar(janela, '-', "-");  // no barcode, reference or code begins with it: no move
  EXPECT_EQ(janela.qrPadrao.RecordCount(), linhas);
  EXPECT_EQ(janela.qrPadrao.SQL(), sql);
  EXPECT_TRUE(SemErros());
}

TEST_F(Pesquisas, AfterTheFirstOkTheProductListStaysOpenEvenOnCancel) {
  TfrmPesProd janela;
  AoAbrirCaixa([&](QWidget*) {
    ASSERT_TRUE(Esperar([&] { return Entradas().size() >= 1; }));
    janela.BitBtn2->click();
  });
  caixas->Responder(1, "PARAF");
  EXPECT_EQ(janela.exec(), 2);
  EXPECT_FALSE(janela.qrPadrao.Active());
  AoAbrirCaixa([&](QWidget*) {
    ASSERT_TRUE(Esperar([&] { return Entradas().size() >= 2; }));
    janela.qrPadrao.Next();
    QTest::keyClick(janela.DBGrid1, Qt::Key_Return);
  });
  caixas->Responder(1, "P");
  EXPECT_EQ(janela.exec(), 1);
  // The caller reads the row that was current.
  ASSERT_TRUE(janela.qrPadrao.Active());
  EXPECT_EQ(janela.qrPadrao.FieldByName("COD").AsString(), "00000002");
  AoAbrirCaixa([&](QWidget*) {
    ASSERT_TRUE(Esperar([&] { return Entradas().size() >= 3; }));
    QTest::keyClick(janela.DBGrid1, Qt::Key_Escape);
  });
  caixas->Responder(1, "PARAF");
  EXPECT_EQ(janela.exec(), 2);
  EXPECT_TRUE(janela.qrPadrao.Active());
}

TEST_F(Pesquisas, EvenRowsArePaintedInTheAlternateColour) {
  TfrmPesProd janela;
  ListarComA(janela);
  ASSERT_GE(janela.qrPadrao.RecordCount(), 4);
  janela.qrPadrao.First();
  QApplication::processEvents();
  const QImage imagem = janela.DBGrid1->viewport()->grab().toImage();
  const auto cor = [&](int linha) {
    const QRect r = janela.DBGrid1->visualRect(janela.DBGrid1->model()->index(linha, 0));
    return imagem.pixelColor(r.left() + 2, r.top() + 2);
  };
  EXPECT_EQ(cor(1), QColor(192, 192, 192));  // record 2, not selected
  EXPECT_EQ(cor(3), QColor(192, 192, 192));
  EXPECT_NE(cor(2), QColor(192, 192, 192));
  EXPECT_NE(cor(0), QColor(192, 192, 192));  // selected
}

// ---- NCM and CST

TEST_F(Pesquisas, NcmTypedWithDotsFindsItsRowAndOnlyEightDigitsCount) {
  EXPECT_EQ(CodigoNCM("8471.30.12"), "84713012");
  EXPECT_EQ(CodigoNCM("1234567890"), "12345678");
  EXPECT_EQ(CodigoNCM("ARRUELA"), "00000000");
  TfrmPesNCM janela;
  EXPECT_EQ(janela.windowTitle(), "Valdrin - Pesquisa de NCM");
  caixas->Responder(1, "8471.30.12");
  Mostrar(janela, 1);
  EXPECT_EQ(Entradas().at(0).Titulo, "Pesquisa de NCM");
  EXPECT_EQ(Coluna(janela.qrPadrao, "NCMCOD"), Linhas{"84713012"});
  // By description, contains.
  QTest::keyClick(janela.DBGrid1, Qt::Key_F6);
  Digitar(janela, 'a', "arruelas");
  EXPECT_EQ(Coluna(janela.qrPadrao, "NCMCOD"), Linhas{"73182200"});
  // '%' opens the box; typed into the text it is a percent sign, not a wildcard.
  Digitar(janela, '%', "OUTR%S");
  EXPECT_EQ(Entradas().back().Padrao, "%");
  EXPECT_EQ(Coluna(janela.qrPadrao, "NCMCOD"), Linhas{});
  // An empty answer changes nothing.
  Digitar(janela, ' ', "OUTROS");
  Digitar(janela, ' ', "");
  EXPECT_EQ(Coluna(janela.qrPadrao, "NCMCOD"), Linhas{"73181500"});
  Digitar(janela, 'a', std::string(501, 'A') + "73181500");
  EXPECT_EQ(Coluna(janela.qrPadrao, "NCMCOD"), Linhas{});
  EXPECT_TRUE(SemErros());
}

TEST_F(Pesquisas, CstListIsFixedAndOpensOnShow) {
  TfrmPesCST janela;
  EXPECT_EQ(janela.windowTitle(), "Valdrin - Pesquisa de CST - PIS e COFINS");
  janela.show();
  EXPECT_EQ(Coluna(janela.qrPadrao, "ID"), (Linhas{"01", "07", "49"}));
  // Its timer's space goes to the grid: wait for the tick, then deliver the key it posted.
  ASSERT_TRUE(Esperar([&] { return !janela.Timer1->isActive(); }));
  QCoreApplication::processEvents();
  QTest::keyClick(janela.DBGrid1, 'a');
  EXPECT_TRUE(Entradas().empty());
  janela.qrPadrao.Last();
  janela.BitBtn1->click();
  EXPECT_EQ(janela.result(), 1);
  EXPECT_EQ(janela.qrPadrao.FieldByName("ID").AsString(), "49");
}

// Enter in the list, from the main keyboard or the keypad, is "OK": the
// current row goes to the caller.
TEST_F(Pesquisas, EitherEnterInTheListIsOk) {
  for (const TTeclaCadeia& tecla : kTeclasEnter) {
    SCOPED_TRACE(tecla.Nome);
    TfrmPesCST janela;
    AoAbrirCaixa([&](QWidget*) {
      ASSERT_TRUE(Esperar([&] { return !janela.Timer1->isActive(); }));
      QCoreApplication::processEvents();
      janela.qrPadrao.Last();
      ASSERT_EQ(QApplication::focusWidget(), janela.DBGrid1);
      QTest::keyClick(JanelaDoTeclado(), tecla.Tecla, tecla.Modificadores);
    });
    EXPECT_EQ(janela.exec(), 1);
    EXPECT_EQ(janela.qrPadrao.FieldByName("ID").AsString(), "49");
  }
}

// ---- recipients and notes

TEST_F(Pesquisas, RecipientFilterListsOneKindOrEveryone) {
  TfrmPesDestinatarios janela;
  caixas->Responder(2);
  Mostrar(janela, 1);
  EXPECT_EQ(Entradas().at(0).Titulo, "Localizar destinatários");
  EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "CLIFORN")), (Linhas{"C", "C", "C", "E", "F", "F"}));
  janela.RadioButton2->click();
  EXPECT_EQ(Coluna(janela.qrPadrao, "NOME"), (Linhas{"ANA PAULA SOUZA", "JOSE PEREIRA", "MARIA DA SILVA"}));
  janela.RadioButton3->click();
  EXPECT_EQ(Coluna(janela.qrPadrao, "NOME"), (Linhas{"ATACADO CENTRAL SA", "METALURGICA BOA VISTA LTDA"}));
  janela.RadioButton4->click();
  EXPECT_EQ(Coluna(janela.qrPadrao, "NOME"), Linhas{TBancoTeste::kEmpresa});
  EXPECT_EQ(Coluna(janela.qrPadrao, "CNPJ"), Linhas{TBancoTeste::kCnpj});
  janela.RadioButton1->click();
  EXPECT_EQ(janela.qrPadrao.RecordCount(), 6);
  // By CPF, then by CNPJ; nothing found goes to the first row.
  Digitar(janela, '5', "529982");
  EXPECT_EQ(janela.qrPadrao.FieldByName("NOME").AsString(), "JOSE PEREIRA");
  Digitar(janela, '0', "000000000001");
  EXPECT_EQ(janela.qrPadrao.FieldByName("NOME").AsString(), "ATACADO CENTRAL SA");
  Digitar(janela, 'z', "ZZZ");
  EXPECT_EQ(Informacoes(), Linhas{"Nenhuma destinatário encontrado"});
  EXPECT_EQ(janela.qrPadrao.RecNo(), 1);
  EXPECT_TRUE(SemErros());
}

TEST_F(Pesquisas, NoteSearchListsOnlyNotesNotTransmitted) {
  TfrmPesNotas janela;
  // The caller opens the list.
  janela.qrPadrao.Open();
  EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "ID")), (Linhas{"2", "3"}));
  // A note whose mark was never set is not transmitted either.
  janela.qrPadrao.Close();
  banco.Executar("update tbNfe set TRANSMITIDA = null where ID = 3");
  janela.qrPadrao.Open();
  EXPECT_EQ(Ordenadas(Coluna(janela.qrPadrao, "ID")), (Linhas{"2", "3"}));
  EXPECT_EQ(janela.DBGrid1->model()->index(0, 1).data().toString(), "000.000.011");
  EXPECT_EQ(janela.DBGrid1->model()->index(0, 2).data().toString(), "00001");
  janela.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(janela.Timer1, nullptr);  // no timer opens the box on its own
  EXPECT_TRUE(Entradas().empty());
  // Keys count only on the window itself.
  QTest::keyClick(janela.DBGrid1, 'a');
  EXPECT_TRUE(Entradas().empty());
  QApplication::setActiveWindow(&janela);
  janela.setFocus();
  caixas->Responder(1, "atacado");
  QTest::keyClick(&janela, 'a');
  ASSERT_EQ(Entradas().size(), 1u);
  EXPECT_EQ(Entradas().at(0).Titulo, "Localizar NFE por destinatário");
  EXPECT_EQ(janela.qrPadrao.FieldByName("ID").AsString(), "3");
  caixas->Responder(1, "MARIA");
  QTest::keyClick(&janela, 'm');
  EXPECT_EQ(Informacoes(), Linhas{"Não Encontrado"});
  EXPECT_EQ(janela.qrPadrao.RecNo(), 1);
}

// ---- customers, municipalities, suppliers

TEST_F(Pesquisas, CustomerTextTriesNameCpfNicknameThenThePaddedCode) {
  TfrmPesCli janela;
  caixas->Responder(1, "123");
  Mostrar(janela, 1);
  EXPECT_EQ(Entradas().at(0).Titulo, "Localizar Cliente");
  EXPECT_EQ(janela.Painel(3)->text(), "F3 - Localizar próximo");
  EXPECT_EQ(janela.qrPadrao.FieldByName("COD").AsString(), "00000123");
  Digitar(janela, '5', "52998");
  EXPECT_EQ(janela.qrPadrao.FieldByName("NOME").AsString(), "JOSE PEREIRA");
  Digitar(janela, 'z', "ZE");
  EXPECT_EQ(janela.qrPadrao.FieldByName("NOME").AsString(), "JOSE PEREIRA");
  Digitar(janela, 'm', "maria");
  EXPECT_EQ(janela.qrPadrao.FieldByName("NOME").AsString(), "MARIA DA SILVA");
  // F3 searches onward from the next row, by name and then by nickname.
  Digitar(janela, 'z', "ZE");
  janela.qrPadrao.First();
  QTest::keyClick(janela.DBGrid1, Qt::Key_F3);
  EXPECT_EQ(janela.qrPadrao.FieldByName("NOME").AsString(), "JOSE PEREIRA");
  QTest::keyClick(janela.DBGrid1, Qt::Key_F3);
  EXPECT_EQ(Informacoes(), Linhas{"Cliente Não Encontrado"});
  EXPECT_EQ(janela.Painel(3)->text(), "");
  EXPECT_EQ(janela.qrPadrao.RecNo(), 1);
  // Wholesale switches only where the terminal sells wholesale.
  QTest::keyClick(janela.DBGrid1, Qt::Key_F7);
  EXPECT_EQ(janela.qrPadrao.RecordCount(), 3);
  EXPECT_TRUE(SemErros());
}

// Customers saved without a phonetic key get it once; the phonetic filter
// then finds each by the sound of the end of its name.
TEST_F(Pesquisas, ThePhoneticFilterFindsCustomersOnceTheirKeysAreFilled) {
  EXPECT_EQ(PreencherFonemasClientes(dmDados->BDValdrin), 3);
  EXPECT_EQ(Direta("select FONEMA from TBCLIENTES order by COD"), (Linhas{"412727", "63131", "6727123"}));
  EXPECT_EQ(PreencherFonemasClientes(dmDados->BDValdrin), 0);

  TfrmPesCli janela;
  caixas->Responder(2);
  Mostrar(janela, 1);
  janela.CheckBox1->click();
  janela.RadioButton2->click();
  struct Caso {
    const char* digitado;
    Linhas nomes;
  };
  const Caso casos[] = {
      {"SOUSA", {"ANA PAULA SOUZA"}},
      {"silva", {"MARIA DA SILVA"}},
      {"PEREYRA", {"JOSE PEREIRA"}},
      {"XAVIER", {}},
  };
  for (const Caso& c : casos) {
    Digitar(janela, 'x', c.digitado);
    EXPECT_EQ(Coluna(janela.qrPadrao, "NOME"), c.nomes) << c.digitado;
  }
}

// The keys go in batches, each committed on its own: rows another
// workstation is writing end the fill there at once (no waiting on its
// locks), and a later fill writes the rest; a stop request writes nothing more.
TEST_F(Pesquisas, TheKeyFillGoesInBatchesAndStopsAtRowsHeldElsewhere) {
  banco.Executar(
      "insert into TBCLIENTES (COD, NOME) with recursive N (I) as (select 200 from RDB$DATABASE union all "
      "select I + 1 from N where I < 205) select lpad(I, 8, '0'), 'CLIENTE ' || I from N");
  std::stop_source parado;
  parado.request_stop();
  EXPECT_EQ(PreencherFonemasClientes(dmDados->BDValdrin, parado.get_token(), 2), 0);

  db::TDatabase outra;
  db::TTransaction tr;
  banco.Conectar(outra, tr);
  db::TQuery trava;
  trava.SetDatabase(&outra);
  trava.SetSQL("update TBCLIENTES set BAIRRO = BAIRRO where COD = '00000201'");
  trava.ExecSQL();
  // Codes 1 and 2, then 123 and 200; the batch of 201 and 202 meets the lock.
  EXPECT_EQ(PreencherFonemasClientes(dmDados->BDValdrin, {}, 2), 4);
  EXPECT_EQ(Direta("select COD from TBCLIENTES where FONEMA is null order by COD"),
            (Linhas{"00000201", "00000202", "00000203", "00000204", "00000205"}));
  tr.Rollback();
  outra.Close();
  EXPECT_EQ(PreencherFonemasClientes(dmDados->BDValdrin, {}, 2), 5);
  EXPECT_EQ(Direta("select count(*) from TBCLIENTES where FONEMA is null"), Linhas{"0"});
  EXPECT_EQ(Direta("select FONEMA from TBCLIENTES where COD = '00000002'"), Linhas{"63131"});
}

// Names that begin with an accented capital sort among their letter, in
// the customer search and in every list ordered by a name.
TEST_F(Pesquisas, NamesWithAccentedCapitalsSortAmongTheirLetter) {
  banco.Executar("insert into TBCLIENTES (COD, NOME) values ('00000301', 'ÍCARO ALVES')",
                 "insert into TBCLIENTES (COD, NOME) values ('00000302', 'ÂNGELA MARIA')",
                 "insert into TBCLIENTES (COD, NOME) values ('00000303', 'ZULMIRA')",
                 "insert into TBFORN (COD, NOME, FANTASIA) values ('00000301', 'ÓTICA BELA', 'ÓTICA')",
                 "insert into TBFORN (COD, NOME, FANTASIA) values ('00000302', 'ZETA LTDA', 'ZETA')");
  const Linhas clientes{"ANA PAULA SOUZA", "ÂNGELA MARIA", "ÍCARO ALVES", "JOSE PEREIRA", "MARIA DA SILVA", "ZULMIRA"};
  EXPECT_EQ(Direta("select NOME from TBCLIENTES order by NOME"), clientes);
  const Linhas fornecedores = Direta("select NOME from TBFORN order by NOME");
  EXPECT_LT(std::find(fornecedores.begin(), fornecedores.end(), "ÓTICA BELA"),
            std::find(fornecedores.begin(), fornecedores.end(), "ZETA LTDA"));
  const Linhas fantasias = Direta("select FANTASIA from TBFORN where FANTASIA is not null order by FANTASIA");
  EXPECT_LT(std::find(fantasias.begin(), fantasias.end(), "ÓTICA"),
            std::find(fantasias.begin(), fantasias.end(), "ZETA"));
  const Linhas destinatarios = Direta("select NOME from PC_DESTINATARIOS where CLIFORN = 'C' order by NOME");
  EXPECT_EQ(destinatarios, clientes);

  TfrmPesCli janela;
  caixas->Responder(2);
  Mostrar(janela, 1);
  EXPECT_EQ(Coluna(janela.qrPadrao, "NOME"), clientes);
}

// The real input box, typed into; every other box goes to the test's script.
class TEntradaDigitada : public TDialogos {
 public:
  TEntradaDigitada(TDialogos& roteiro, std::unique_ptr<TDialogos> qt) : roteiro_(roteiro), qt_(std::move(qt)) {}
  int AlturaTela() override { return roteiro_.AlturaTela(); }
  int Informacao(const TPedidoMensagem& pedido) override { return roteiro_.Informacao(pedido); }
  int Pergunta(const TPedidoMensagem& pedido) override { return roteiro_.Pergunta(pedido); }
  int Atencao(const std::string& texto, const std::string& tipo) override { return roteiro_.Atencao(texto, tipo); }
  TRespostaTexto EntradaTexto(const TPedidoTexto& pedido) override { return qt_->EntradaTexto(pedido); }
  TRespostaTexto ConsultaTexto(const TPedidoTexto& pedido) override { return roteiro_.ConsultaTexto(pedido); }
  void Excecao(const std::string& mensagem) override { roteiro_.Excecao(mensagem); }

 private:
  TDialogos& roteiro_;
  std::unique_ptr<TDialogos> qt_;
};

// A name typed without its accents, or in another case, into the box each
// search opens finds the row whose name has them.
TEST_F(Pesquisas, ANameTypedWithoutItsAccentsOrInAnotherCaseIsFound) {
  banco.Executar(
      "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, CIDADE, UF, CEP, PESSOA) values ('00000401', "
      "'Joana Prado', 'RUA D, 1', 'CENTRO', 'SAO PAULO', 'SP', '01001000', 'FISICA')",
      "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, CIDADE, UF, CEP, PESSOA) values ('00000402', "
      "'João Mineiro', 'RUA E, 2', 'CENTRO', 'SAO PAULO', 'SP', '01001000', 'FISICA')",
      "insert into TBPRODUTOS (COD, DESCRICAO, ESTOQUE, UND, PRECO, MATPRIMA, ITEMCONSUMO, IMOBILIZADO) values "
      "('00000401', 'JOANA PRADO', 5, 'UN', 1, 'N', 'N', 'N')",
      "insert into TBPRODUTOS (COD, DESCRICAO, ESTOQUE, UND, PRECO, MATPRIMA, ITEMCONSUMO, IMOBILIZADO) values "
      "('00000402', 'João Mineiro', 5, 'UN', 1, 'N', 'N', 'N')");
  // The Qt boxes are made once the slot is empty, then set under the script.
  std::unique_ptr<TDialogos> roteiro = InstalarDialogos(nullptr);
  (void)Dialogos();
  std::unique_ptr<TDialogos> qt = InstalarDialogos(nullptr);
  InstalarDialogos(std::make_unique<TEntradaDigitada>(*roteiro, std::move(qt)));

  struct Caso {
    const char* janela;
    std::function<std::unique_ptr<TfrmPesquisa>()> criar;
  };
  const Caso janelas[] = {
      {"destinatarios", [] { return std::make_unique<TfrmPesDestinatarios>(); }},
      {"clientes", [] { return std::make_unique<TfrmPesCli>(); }},
      {"produtos", [] { return std::make_unique<TfrmPesProd>(); }},
  };
  for (const Caso& caso : janelas) {
    for (const char* digitado : {"joao", "JOAO", "joão", "JOÃO M"}) {
      SCOPED_TRACE(std::string(caso.janela) + " / " + digitado);
      std::unique_ptr<TfrmPesquisa> janela = caso.criar();
      janela->show();
      QApplication::setActiveWindow(janela.get());
      bool digitou = false;
      AoAbrirCaixa([&](QWidget* caixa) {
        auto* entrada = qobject_cast<TFrmEntreTexto*>(caixa);
        ASSERT_NE(entrada, nullptr);
        // Each character as its key (Qt's codes for Latin-1 letters are their capitals).
        for (const QChar c : QString::fromUtf8(digitado))
          QTest::sendKeyEvent(QTest::Click, entrada->edTexto, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                              Qt::NoModifier);
        QTest::keyClick(entrada->edTexto, Qt::Key_Return);
        digitou = true;
      });
      // The window's own timer opens the box, as at every show.
      Disparar(*janela->Timer1);
      ASSERT_TRUE(Esperar([&] { return digitou; }));
      const bool produtos = caso.janela == std::string("produtos");
      ASSERT_TRUE(janela->qrPadrao.Active());
      EXPECT_EQ(janela->qrPadrao.FieldByName(produtos ? "DESCRICAO" : "NOME").AsString(), "João Mineiro");
      // The product search lists what begins with the text: that product alone.
      if (produtos) {
        EXPECT_EQ(janela->qrPadrao.RecordCount(), 1);
      }
      janela->BitBtn2->click();
    }
  }
  InstalarDialogos(std::move(roteiro));
  EXPECT_EQ(Informacoes(), Linhas{});
  EXPECT_TRUE(SemErros());
}

// End and Ctrl+End read a list opened a chunk at a time on to its last row,
// make it the current one and show it.
TEST_F(Pesquisas, EndAndCtrlEndReachTheLastRowOfAListLongerThanWhatWasRead) {
  banco.Executar(
      "insert into TBCLIENTES (COD, NOME) with recursive N (I) as (select 0 from RDB$DATABASE union all "
      "select I + 1 from N where I < 249) select lpad(I + 1000, 8, '0'), 'ZZ CLIENTE ' || lpad(I, 4, '0') from N");
  const int total = std::stoi(Direta("select count(*) from TBCLIENTES").at(0));
  TfrmPesCli janela;
  caixas->Responder(2);
  Mostrar(janela, 1);
  for (const Qt::KeyboardModifier tecla : {Qt::NoModifier, Qt::ControlModifier}) {
    SCOPED_TRACE(tecla);
    janela.qrPadrao.Close();
    janela.qrPadrao.Open();
    ASSERT_LT(janela.qrPadrao.RecordCount(), total);
    QTest::keyClick(janela.DBGrid1, Qt::Key_End, tecla);
    EXPECT_EQ(janela.qrPadrao.RecordCount(), total);
    EXPECT_EQ(janela.qrPadrao.RecNo(), total);
    EXPECT_EQ(janela.qrPadrao.FieldByName("NOME").AsString(), "ZZ CLIENTE 0249");
    const QModelIndex atual = janela.DBGrid1->currentIndex();
    EXPECT_EQ(atual.row(), total - 1);
    EXPECT_EQ(janela.DBGrid1->model()->rowCount(), total);
    EXPECT_TRUE(janela.DBGrid1->viewport()->rect().intersects(janela.DBGrid1->visualRect(atual)));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_TRUE(SemErros());
}

TEST_F(Pesquisas, TheCustomerGridShowsTheCpfThroughItsMask) {
  TfrmPesCli janela;
  caixas->Responder(2);
  Mostrar(janela, 1);
  const QAbstractItemModel* modelo = janela.DBGrid1->model();
  ASSERT_EQ(modelo->headerData(2, Qt::Horizontal).toString(), "CPF");
  Linhas cpfs;
  for (int linha = 0; linha < modelo->rowCount(); ++linha)
    cpfs.push_back(modelo->data(modelo->index(linha, 2)).toString().toStdString());
  // In name order; a customer without a CPF shows nothing.
  EXPECT_EQ(cpfs, (Linhas{"", "529.982.247-25", "111.444.777-35"}));
  // The search still finds the customer by the stored digits.
  Digitar(janela, '1', "1114447");
  EXPECT_EQ(janela.qrPadrao.FieldByName("NOME").AsString(), "MARIA DA SILVA");
  EXPECT_TRUE(SemErros());
}

TEST_F(Pesquisas, WholesaleKeysSplitTheCustomersAndCancelClosesTheList) {
  banco.Executar("update TBOPCOES set ATACADO = 'S'");
  TfrmPesCli janela;
  AoAbrirCaixa([&](QWidget*) {
    ASSERT_TRUE(Esperar([&] { return Entradas().size() >= 1; }));
    QTest::keyClick(janela.DBGrid1, Qt::Key_F7);
    EXPECT_EQ(Coluna(janela.qrPadrao, "NOME"), Linhas{"JOSE PEREIRA"});
    EXPECT_EQ(janela.Painel(3)->text(), "CLIENTES DE ATACADO");
    QTest::keyClick(janela.DBGrid1, Qt::Key_F6);
    EXPECT_EQ(Coluna(janela.qrPadrao, "NOME"), (Linhas{"ANA PAULA SOUZA", "MARIA DA SILVA"}));
    EXPECT_EQ(janela.Painel(3)->text(), "CLIENTES DE VAREJO");
    QTest::keyClick(janela.DBGrid1, Qt::Key_F5);
    EXPECT_EQ(janela.qrPadrao.RecordCount(), 3);
    EXPECT_EQ(janela.Painel(3)->text(), "TODOS OS CLIENTES");
    janela.BitBtn2->click();
  });
  caixas->Responder(2);
  EXPECT_EQ(janela.exec(), 2);
  EXPECT_FALSE(janela.qrPadrao.Active());
}

TEST_F(Pesquisas, MunicipalityPartOfTheNameFindsItWithItsAccents) {
  TfrmPesCidades janela;
  EXPECT_EQ(janela.windowTitle(), "Valdrin - Pesquisa de Municipios");
  janela.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(janela.Timer1, nullptr);  // only a typed key opens the box
  EXPECT_TRUE(Entradas().empty());
  Digitar(janela, 'p', "paulo");
  EXPECT_EQ(Entradas().at(0).Padrao, "p");
  EXPECT_EQ(Coluna(janela.qrPadrao, "MUNICIPIO"), (Linhas{"PAULO AFONSO DE MINAS", "SÃO PAULO"}));
  EXPECT_EQ(Coluna(janela.qrPadrao, "UF"), (Linhas{"MG", "SP"}));
  Digitar(janela, 's', "são");
  EXPECT_EQ(Coluna(janela.qrPadrao, "COD_MUN_IBGE"), (Linhas{"3548708", "3550308"}));
  for (const std::string& texto : {std::string("'"), std::string("%"), std::string("_"), std::string(61, 'S')}) {
    Digitar(janela, 'x', texto);
    EXPECT_EQ(Coluna(janela.qrPadrao, "MUNICIPIO"), Linhas{}) << texto;
  }
  // Blanks only: the list is left as it was.
  Digitar(janela, 'p', "paulo");
  Digitar(janela, 'x', "   ");
  EXPECT_EQ(janela.qrPadrao.RecordCount(), 2);
  EXPECT_TRUE(SemErros());
}

// Keys typed at a search window without waiting for anything: the first one
// opens the input box with itself as the text, the next ones go on after it;
// none is lost, however long the box takes to get the keyboard.
TEST_F(Pesquisas, EveryKeyTypedReachesTheInputBox) {
  TCaixasReais reais;
  struct Caso {
    const char* janela;
    std::function<std::unique_ptr<TfrmPesquisa>()> criar;
    const char* digitado;
    const char* campo;  // the list's field that shows what was found
    Linhas achados;
  };
  const Caso casos[] = {
      {"municipalities",
       [] { return std::make_unique<TfrmPesCidades>(); },
       "SAO",
       "MUNICIPIO",
       {"SÃO BERNARDO DO CAMPO", "SÃO PAULO"}},
      {"suppliers", [] { return std::make_unique<TfrmPesForn>(); }, "METALB", "NOME", {"METALURGICA BOA VISTA LTDA"}},
      {"customers", [] { return std::make_unique<TfrmPesCli>(); }, "ANA", "NOME", {"ANA PAULA SOUZA"}},
      {"recipients", [] { return std::make_unique<TfrmPesDestinatarios>(); }, "JOSE", "NOME", {"JOSE PEREIRA"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.janela);
    std::unique_ptr<TfrmPesquisa> janela = caso.criar();
    janela->show();
    QApplication::setActiveWindow(janela.get());
    if (janela->Timer1 != nullptr) {
      // The box the window opens by itself on show is put aside first.
      bool aberta = false;
      AoAbrirCaixa([&](QWidget*) {
        aberta = true;
        QTest::keyClick(JanelaDoTeclado(), Qt::Key_Escape);
      });
      Disparar(*janela->Timer1);
      ASSERT_TRUE(Esperar([&] { return aberta; }));
      DevolverFoco(*janela);
    }
    const QString texto = QString::fromLatin1(caso.digitado);
    // The keyboard found before the box is awaited: the wait turns the event loop.
    QWindow* teclado = JanelaDoTeclado();
    QString naCaixa;
    AoAbrirCaixa([&](QWidget* caixa) {
      for (const QChar c : texto.mid(1)) QTest::keyClick(JanelaDoTeclado(), c.toLatin1());
      naCaixa = qobject_cast<TFrmEntreTexto*>(caixa)->edTexto->text();
      // A box holding anything else is cancelled: its search could end in a box nobody answers.
      QTest::keyClick(JanelaDoTeclado(), naCaixa == texto ? Qt::Key_Return : Qt::Key_Escape);
    });
    QTest::keyClick(teclado, texto.at(0).toLatin1());
    EXPECT_EQ(naCaixa, texto);
    if (caso.achados.size() == 1) {
      EXPECT_EQ(Linhas{janela->qrPadrao.FieldByName(caso.campo).AsString()}, caso.achados);
    } else {
      EXPECT_EQ(Coluna(janela->qrPadrao, caso.campo), caso.achados);
    }
    janela->BitBtn2->click();
  }
  EXPECT_TRUE(SemErros());
}

TEST_F(Pesquisas, MissingSupplierIsSaidAndTheFirstRowChosen) {
  auto janela = std::make_unique<TfrmPesForn>();
  EXPECT_EQ(janela->windowTitle(), "Valdrin - Pesquisa de Fornecedore");
  AoAbrirCaixa([&](QWidget*) {
    EXPECT_EQ(Coluna(janela->qrPadrao, "COD"), (Linhas{"00000008", "00000007"}));
    Digitar(*janela, 'm', "METALBOA");
    EXPECT_EQ(janela->qrPadrao.FieldByName("COD").AsString(), "00000007");
    Digitar(*janela, '7', "7");
    EXPECT_EQ(janela->qrPadrao.FieldByName("COD").AsString(), "00000007");
    Digitar(*janela, 'x', "XYZ");
    EXPECT_EQ(Informacoes(), Linhas{"Fornecedor Não Encontrado"});
    EXPECT_EQ(janela->qrPadrao.RecNo(), 1);
    Digitar(*janela, '1', "1122233");
    janela->BitBtn1->click();
  });
  EXPECT_EQ(janela->exec(), 1);
  EXPECT_EQ(janela->qrPadrao.FieldByName("NOME").AsString(), "METALURGICA BOA VISTA LTDA");
  janela.reset();
}

}  // namespace

// The columns whose title or cells in view do not fit their width ("S..." for SP).
std::vector<std::string> ColunasCortadas(const TDBGrid& grade) {
  std::vector<std::string> cortadas;
  const QAbstractItemModel* m = grade.model();
  for (int c = 0; m != nullptr && c < m->columnCount(); ++c) {
    if (grade.isColumnHidden(c)) continue;
    const int precisa = std::max(grade.horizontalHeader()->sectionSizeHint(c),
                                 static_cast<const QAbstractItemView&>(grade).sizeHintForColumn(c));
    if (precisa > grade.columnWidth(c)) cortadas.push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
  }
  return cortadas;
}

TEST_F(Pesquisas, SearchListsShowTheirTitlesAndCellsWhole) {
  {
    TfrmPesCidades janela;
    janela.show();
    Digitar(janela, 'p', "paulo");
    ASSERT_EQ(janela.qrPadrao.RecordCount(), 2);
    EXPECT_EQ(ColunasCortadas(*janela.DBGrid1), std::vector<std::string>{}) << "municipalities";
  }
  {
    TfrmPesCli janela;
    caixas->Responder(2);
    Mostrar(janela, 1);
    EXPECT_EQ(ColunasCortadas(*janela.DBGrid1), std::vector<std::string>{}) << "customers";
  }
  {
    TfrmPesDestinatarios janela;
    caixas->Responder(2);
    Mostrar(janela, 1);
    EXPECT_EQ(ColunasCortadas(*janela.DBGrid1), std::vector<std::string>{}) << "recipients";
  }
  EXPECT_TRUE(SemErros());
}

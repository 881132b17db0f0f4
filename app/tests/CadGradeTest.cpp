#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <iterator>
#include <string>
#include <vector>

#include "CadProdutosTeste.h"
#include "Clock.h"
#include "NumerosDigitadosTeste.h"
#include "QtTestApp.h"
#include "untCadGrade.h"

namespace {

class CadGrade : public CadProdutos {
 protected:
  void SetUp() override {
    CadProdutos::SetUp();
    Clock::SetNow(EncodeDateTime(2026, 4, 9, 16, 45, 12, 0));
    Produto("00000100", "CAMISETA");
  }
  void TearDown() override {
    Clock::ResetNow();
    CadProdutos::TearDown();
  }

  static void NovoItem(TfrmCadGrade& j, const char* descricao) {
    j.show();
    j.NovoItem();
    ASSERT_TRUE(j.Incluindo());
    Digitar(j.edItem, descricao);
    j.Incluir();
    ASSERT_FALSE(j.Incluindo());
  }

  // Types a quantity into the grid's QUANTIDADE cell of `linha`.
  static bool Quantidade(TfrmCadGrade& j, int linha, const char* valor) {
    TDBGridModel* m = j.gdItens->Modelo();
    return m->setData(m->index(linha, 2), QString::fromUtf8(valor));
  }

  // A grid whose three items hold 5, 0 and -2.
  std::unique_ptr<TfrmCadGrade> GradeComQuantidades() {
    auto j = std::make_unique<TfrmCadGrade>();
    j->CarregarProduto("00000100", "CAMISETA");
    for (const char* d : {"P AZUL", "M AZUL", "G AZUL"}) NovoItem(*j, d);
    EXPECT_TRUE(Quantidade(*j, 0, "5"));
    EXPECT_TRUE(Quantidade(*j, 2, "-2"));
    return j;
  }

  // Opens the editor of the QUANTIDADE cell of `linha` with a click and F2
  // and types `texto` over what it shows, as the user does.
  static QLineEdit* DigitarNaCelula(TfrmCadGrade& j, int linha, const char* texto) {
    const QRect celula = j.gdItens->visualRect(j.gdItens->Modelo()->index(linha, 2));
    QTest::mouseClick(j.gdItens->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::keyClick(j.gdItens, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor == nullptr) return nullptr;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, texto);
    return editor;
  }

  std::unique_ptr<TfrmCadGrade> MostrarGrade() {
    auto j = std::make_unique<TfrmCadGrade>();
    j->CarregarProduto("00000100", "CAMISETA");
    j->show();
    j->activateWindow();
    EXPECT_TRUE(Esperar([&] { return QApplication::activeWindow() == j.get(); }));
    return j;
  }

  std::string Movimentos() {
    return banco.Ler(
        "select coalesce(list(PRODUTO || '|' || MOVIMENTO || '|' || ENTRADA || '|' || SAIDA, ';'), '') from "
        "(select PRODUTO, MOVIMENTO, ENTRADA, SAIDA from TBESTOQUESDET order by ID)");
  }
  std::string Quantidades() {
    return banco.Ler("select list(QUANTIDADE, ';') from (select QUANTIDADE from TBGRADE order by ID)");
  }
};

TEST_F(CadGrade, ItensTomamCodigosDeProdutoECancelarOuExcluirNaoDevolvemONumero) {
  TfrmCadGrade j;
  j.CarregarProduto("00000100", "CAMISETA");
  EXPECT_EQ(j.windowTitle(), "Valdrin - Cadastro da Grade do produto");
  EXPECT_EQ(j.edCodigo->text(), "00000100");
  EXPECT_EQ(j.edDescricao->text(), "CAMISETA");
  EXPECT_TRUE(j.edItem->isReadOnly());
  EXPECT_FALSE(j.btIncluir->isEnabled());

  j.NovoItem();
  EXPECT_EQ(j.qrGrade.FieldByName("ID").AsString(), "00000001");
  EXPECT_FALSE(j.btNovoItem->isEnabled());
  EXPECT_TRUE(j.btIncluir->isEnabled() && j.btCancelar->isEnabled());
  EXPECT_FALSE(j.edItem->isReadOnly());
  j.Cancelar();
  EXPECT_TRUE(j.btNovoItem->isEnabled());
  EXPECT_TRUE(j.qrGrade.IsEmpty());

  NovoItem(j, "p azul");
  // Committed at once: another connection sees it, with the code after the cancelled one.
  EXPECT_EQ(banco.Ler("select ID || '|' || PRODUTO || '|' || DESCRICAO || '|' || QUANTIDADE from TBGRADE"),
            "00000002|00000100|P AZUL|0.00");
  EXPECT_EQ(j.gdItens->Modelo()->rowCount(), 1);
  // A product made after the item skips its number.
  EXPECT_EQ(dmDados->ProximoCodigo("produtos", 8), "00000003");

  caixas->Responder(7);
  j.Excluir();
  EXPECT_EQ(j.qrGrade.RecordCount(), 1);
  caixas->Responder(6);
  j.Excluir();
  EXPECT_TRUE(j.qrGrade.IsEmpty());
  EXPECT_EQ(Caixas("Não existe item a ser excluído"), 0);
  caixas->Responder(6);
  j.Excluir();
  EXPECT_EQ(Caixas("Excluir este item da GRADE?"), 3);
  EXPECT_EQ(Caixas("Não existe item a ser excluído"), 1);
  dmDados->BDTrans.CommitRetaining();
  EXPECT_EQ(banco.Ler("select count(*) from TBGRADE"), "0");
}

TEST_F(CadGrade, AjustarLancaEntradasESaidasEZeraAsQuantidades) {
  auto j = GradeComQuantidades();
  j->AjustarEstoques();
  EXPECT_EQ(Caixas("Lançamentos realizados"), 1);
  EXPECT_EQ(Movimentos(), "00000100|00000001|5.000|0.000;00000100|00000003|0.000|2.000");
  EXPECT_EQ(banco.Ler("select list(distinct LOJA || HISTORICO || MD5 || '|' || DATA || ' ' || HORA) "
                      "from TBESTOQUESDET"),
            "00000000LANCAMENTO ESTOQUE - GRADE0|2026-04-09 16:45:12.0000");
  // Each movement moved the product's stock.
  EXPECT_EQ(banco.Ler("select list(PRODUTO || ' ' || QUANTIDADE, ';') from (select * from TBESTOQUE_MOV order by ID)"),
            "00000100 5.000;00000100 -2.000");
  EXPECT_EQ(banco.Ler("select ESTOQUE from TBPRODUTOS where COD = '00000100'"), "3");
  EXPECT_EQ(Quantidades(), "0.00;0.00;0.00");
  EXPECT_EQ(j->qrGrade.RecNo(), 1);
  EXPECT_EQ(j->gdItens->Modelo()->index(0, 2).data().toString(), "0,00");

  // Nothing is left to post.
  j->AjustarEstoques();
  EXPECT_EQ(banco.Ler("select count(*) from TBESTOQUESDET"), "2");
}

TEST_F(CadGrade, FalhaNoMeioDoAjusteNaoLancaNadaENovaTentativaLancaUmaVez) {
  // The third item's movement is refused until the test lifts the refusal.
  banco.Executar("create table RECUSA (PRODUTO varchar(8))", "create exception E_RECUSA 'movimento recusado'",
                 "create trigger TBESTOQUESDET_RECUSA for TBESTOQUESDET before insert as begin "
                 "if (exists(select 1 from RECUSA where PRODUTO = new.MOVIMENTO)) then exception E_RECUSA; end",
                 "insert into RECUSA values ('00000003')");
  auto j = GradeComQuantidades();
  j->AjustarEstoques();
  const TChamadaDialogo* erro = Ultima(TTipoDialogo::Excecao);
  ASSERT_NE(erro, nullptr);
  EXPECT_NE(erro->Mensagem.Linha1.find("movimento recusado"), std::string::npos);
  EXPECT_EQ(Caixas("Lançamentos realizados"), 0);
  EXPECT_EQ(Movimentos(), "");
  EXPECT_EQ(banco.Ler("select count(*) from TBESTOQUE_MOV"), "0");
  EXPECT_EQ(Quantidades(), "5.00;0.00;-2.00");

  banco.Executar("delete from RECUSA");
  j->AjustarEstoques();
  EXPECT_EQ(Caixas("Lançamentos realizados"), 1);
  EXPECT_EQ(Movimentos(), "00000100|00000001|5.000|0.000;00000100|00000003|0.000|2.000");
  EXPECT_EQ(Quantidades(), "0.00;0.00;0.00");
}

// A quantity changed elsewhere between the reading and the posting is not
// cleared nor posted by this window: nothing is posted, and the change stays.
TEST_F(CadGrade, QuantidadeAlteradaEmOutroLugarNaoEhZeradaNemLancada) {
  auto j = GradeComQuantidades();
  dmDados->BDTrans.CommitRetaining();
  j->qrGrade.First();
  banco.Executar("update TBGRADE set QUANTIDADE = 7 where ID = '00000003'");
  j->AjustarEstoques();
  const TChamadaDialogo* erro = Ultima(TTipoDialogo::Excecao);
  ASSERT_NE(erro, nullptr);
  EXPECT_NE(erro->Mensagem.Linha1.find("A quantidade do item 00000003 foi alterada em outro lugar"), std::string::npos);
  EXPECT_EQ(Movimentos(), "");
  EXPECT_EQ(Quantidades(), "5.00;0.00;7.00");
}

// The product window shows a product while its grid posts stock (a trigger
// changes ESTOQUE): "Alterar" reads the row again, so the next saves go
// through and keep the stock posted.
TEST_F(CadGrade, EstoqueLancadoPelaGradeNaoImpedeGravarOProdutoAberto) {
  auto p = Abrir();
  p->AbrirProduto("00000100");
  {
    auto j = GradeComQuantidades();
    j->AjustarEstoques();
    ASSERT_EQ(Caixas("Lançamentos realizados"), 1);
  }
  for (const char* descricao : {"CAMISETA LISA", "CAMISETA GOLA V"}) {
    p->Alterar();
    ASSERT_TRUE(p->Editando());
    Digitar(p->edDescricao, descricao);
    caixas->Responder(6);
    p->Gravar();
    EXPECT_FALSE(p->Editando()) << descricao;
    EXPECT_EQ(Caixas("Erro ao gravar produto"), 0);
    EXPECT_EQ(banco.Ler("select DESCRICAO || '|' || ESTOQUE from TBPRODUTOS where COD = '00000100'"),
              std::string(descricao) + "|3.000");
  }
}

TEST_F(CadGrade, QuantidadeRecusadaNaGradeNaoAlteraOItem) {
  TfrmCadGrade j;
  j.CarregarProduto("00000100", "CAMISETA");
  NovoItem(j, "UNICO");
  EXPECT_FALSE(Quantidade(j, 0, "muitos"));
  EXPECT_EQ(Caixas("QUANTIDADE: \"muitos\" não é um número"), 1);
  EXPECT_EQ(j.qrGrade.State(), db::TDataSetState::dsBrowse);
  EXPECT_TRUE(Quantidade(j, 0, "1,5"));
  dmDados->BDTrans.CommitRetaining();
  EXPECT_EQ(Quantidades(), "1.50");
}

// The quantity typed into its cell and confirmed with Enter reads as a number
// field reads the same keys (NumerosDigitadosTeste.h); a text refused is told
// once, naming the column, and the quantity stored stays.
TEST_F(CadGrade, QuantidadeDigitadaNaCelulaLeComoOsCampos) {
  TfrmCadGrade j;
  j.CarregarProduto("00000100", "CAMISETA");
  NovoItem(j, "UNICO");
  j.activateWindow();
  ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == &j; }));
  std::vector<TNumeroDigitado> textos(std::begin(kNumerosDigitados), std::end(kNumerosDigitados));
  textos.push_back({"abc", "", 1, false});
  const db::TField& quantidade = j.qrGrade.FieldByName("QUANTIDADE");
  for (const TNumeroDigitado& n : textos) {
    SCOPED_TRACE(n.texto);
    const Currency antes = quantidade.AsCurrency();
    caixas->Chamadas.clear();
    const QRect celula = j.gdItens->visualRect(j.gdItens->Modelo()->index(0, 2));
    QTest::mouseClick(j.gdItens->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::keyClick(j.gdItens, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, n.texto);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(j.qrGrade.State(), db::TDataSetState::dsBrowse);
    std::vector<std::string> vistas;
    for (const TChamadaDialogo& c : caixas->Chamadas) vistas.push_back(c.Mensagem.Linha1);
    const std::string citado = std::string("QUANTIDADE: \"") + n.texto + "\"";
    if (n.incompleto) {
      EXPECT_EQ(vistas, std::vector<std::string>{citado + " não é um número completo"});
      EXPECT_EQ(quantidade.AsCurrency(), antes);
    } else if (n.recusas > 0) {
      EXPECT_EQ(vistas, std::vector<std::string>{citado + " não é um número"});
      EXPECT_EQ(quantidade.AsCurrency(), antes);
    } else {
      EXPECT_TRUE(vistas.empty()) << testing::PrintToString(vistas);
      EXPECT_EQ(quantidade.AsCurrency(), Currency::FromText(n.valor));
    }
  }
  dmDados->BDTrans.CommitRetaining();
  EXPECT_EQ(Quantidades(), "-1.00");
}

// A sign or a mark alone holds no number: confirmed with Enter it is refused
// with the fields' box, naming the column, and the quantity stored stays.
TEST_F(CadGrade, SinalOuMarcaSozinhosNaCelulaNaoApagamAQuantidade) {
  auto j = MostrarGrade();
  NovoItem(*j, "UNICO");
  ASSERT_TRUE(Quantidade(*j, 0, "7"));
  for (const char* texto : {"-", ",", "-,"}) {
    SCOPED_TRACE(texto);
    caixas->Chamadas.clear();
    QLineEdit* editor = DigitarNaCelula(*j, 0, texto);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "QUANTIDADE: \"" + std::string(texto) + "\" não é um número completo");
    EXPECT_EQ(j->qrGrade.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(j->qrGrade.FieldByName("QUANTIDADE").AsCurrency(), Currency::FromText("7"));
    EXPECT_EQ(j->gdItens->Modelo()->index(0, 2).data().toString(), "7,00");
    EXPECT_EQ(Quantidades(), "7.00");
  }
}

// A quantity confirmed in its cell, or left in it when the row or the window
// is left, is in the database at once, as the grid shows it: another
// connection reads it, the window opened again shows it, and the posting
// posts it.
TEST_F(CadGrade, QuantidadeDigitadaFicaGravadaComoAGradeMostra) {
  {
    auto j = MostrarGrade();
    for (const char* d : {"P AZUL", "M AZUL", "G AZUL"}) NovoItem(*j, d);
    // Left for the row below with the arrow key, without Enter.
    QLineEdit* editor = DigitarNaCelula(*j, 0, "12");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(Quantidades(), "12.00;0.00;0.00");
    EXPECT_EQ(j->gdItens->currentIndex(), j->gdItens->Modelo()->index(1, 2));
    // Left for another row with a click.
    ASSERT_NE(DigitarNaCelula(*j, 1, "-3"), nullptr);
    const QRect outra = j->gdItens->visualRect(j->gdItens->Modelo()->index(2, 0));
    QTest::mouseClick(j->gdItens->viewport(), Qt::LeftButton, {}, outra.center());
    EXPECT_EQ(Quantidades(), "12.00;-3.00;0.00");
    EXPECT_EQ(j->gdItens->currentIndex(), j->gdItens->Modelo()->index(2, 0));
    // Still in its cell when the window is closed.
    ASSERT_NE(DigitarNaCelula(*j, 2, "15"), nullptr);
    EXPECT_TRUE(j->close());
    EXPECT_EQ(Quantidades(), "12.00;-3.00;15.00");
    EXPECT_TRUE(caixas->Chamadas.empty());
  }
  auto j = MostrarGrade();
  TDBGridModel* m = j->gdItens->Modelo();
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->index(0, 2).data().toString(), "12,00");
  EXPECT_EQ(m->index(1, 2).data().toString(), "-3,00");
  EXPECT_EQ(m->index(2, 2).data().toString(), "15,00");
  j->AjustarEstoques();
  EXPECT_EQ(Caixas("Lançamentos realizados"), 1);
  EXPECT_EQ(Movimentos(),
            "00000100|00000001|12.000|0.000;00000100|00000002|0.000|3.000;00000100|00000003|15.000|0.000");
  EXPECT_EQ(Quantidades(), "0.00;0.00;0.00");
}

// The window is not closed over a quantity its cell cannot give: it says so,
// stays open with the text to be finished, and the stored quantity stays.
TEST_F(CadGrade, JanelaNaoFechaSobreQuantidadeInacabada) {
  auto j = MostrarGrade();
  NovoItem(*j, "UNICO");
  ASSERT_TRUE(Quantidade(*j, 0, "7"));
  QLineEdit* editor = DigitarNaCelula(*j, 0, "2.5");
  ASSERT_NE(editor, nullptr);
  caixas->Chamadas.clear();
  QTest::keyClick(j.get(), Qt::Key_F, Qt::AltModifier);
  // A shortcut presses its button a moment later.
  EXPECT_TRUE(Esperar([&] { return !caixas->Chamadas.empty(); }));
  EXPECT_TRUE(j->isVisible());
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "QUANTIDADE: \"2.5\" não é um número completo");
  EXPECT_EQ(QApplication::focusWidget(), editor);
  EXPECT_EQ(editor->text(), "2.5");
  EXPECT_EQ(Quantidades(), "7.00");
  // Finished, the window closes with it kept.
  QTest::keyClicks(editor, "00");
  QTest::keyClick(j.get(), Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(Esperar([&] { return !j->isVisible(); }));
  EXPECT_EQ(Quantidades(), "2500.00");
}

TEST_F(CadGrade, BotaoGradeDoCadastroAbreAGradeDoProdutoMostrado) {
  auto p = Abrir();
  p->btGrade->click();  // no product shown: nothing opens
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  p->AbrirProduto("00000100");
  QString codigo;
  AoAbrirCaixa([&](QWidget* janela) {
    auto* grade = qobject_cast<TfrmCadGrade*>(janela);
    ASSERT_NE(grade, nullptr);
    codigo = grade->edCodigo->text() + " " + grade->edDescricao->text();
    grade->btFechar->click();
  });
  p->btGrade->click();
  EXPECT_EQ(codigo, "00000100 CAMISETA");
}

}  // namespace

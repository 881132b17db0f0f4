/*
 * Tests the product registration window, TfrmCadProdutos, through the CadProdutos fixture: saving
 * a new product with its defaults, and how the fiscal regime checks the CSOSN, the CFOP and the
 * ICMS base share. It also covers how the tax situation list filters typed codes, cancel and
 * access-level rules, and the reporting and logging of database errors on save and delete. Other
 * tests cover refused barcodes, whether typed or read by a serial reader on a TParSerial pair, the
 * padding of scale codes, and whether the window fits a laptop screen. The database is driven with
 * banco. Dialogs are read back from caixas, and their answers are queued with Responder before the
 * action that asks.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <QClipboard>

#include "CadProdutosTeste.h"
#include "ParSerial.h"
#include "PastaDados.h"

namespace {

TEST_F(CadProdutos, NovoProdutoGravadoComOsPadroesEEncontradoPeloCodigo) {
  {
    auto j = Abrir();
    EXPECT_EQ(j->edCodigo->text(), "");
    // F2 in the barcode field starts an insert and proposes the next code, 00000001 on an empty
    // table.
    QTest::keyClick(j->edBarras, Qt::Key_F2);
    ASSERT_TRUE(j->Inserindo());
    EXPECT_EQ(j->edCodigo->text(), "00000001");
    EXPECT_TRUE(j->btGravar->isEnabled());
    EXPECT_FALSE(j->btNovo->isEnabled());
    EXPECT_FALSE(j->btAnterior->isEnabled());
    Digitar(j->edDescricao, "arroz tipo 1 5kg");
    Sair(j->edDescricao, j->edDescAbrev);
    // Leaving the description fills the abbreviation from it: "ARROZ TIPO 1 5KG" becomes "ARRO TIP
    // 1 5KG".
    EXPECT_EQ(j->edDescAbrev->text(), "ARRO TIP 1 5KG");
    QTest::keyClick(j->edDescAbrev, Qt::Key_F10);
    EXPECT_FALSE(j->Editando());
    EXPECT_EQ(Caixas("Confirma as informações?"), 1);
    EXPECT_EQ(j->edCodigo->text(), "00000001");
    EXPECT_FALSE(j->btGravar->isEnabled());
    EXPECT_TRUE(j->btAnterior->isEnabled());
  }
  // The concatenated columns check every default the save fills in, from the tax codes to the unit
  // names and the zeroed taxes and stock.
  const std::string linha = banco.Ler(
      "select COD || '|' || DESCRICAO || '|' || DESCABREV || '|' || CFOP || '|' || CSON || '|' || CSTPIS || '|' || "
      "CSTCOFINS || '|' || ATIVO || SERVICO || PRODUCAO || TRUNCA_ARREDONDA || PESAVEL || MATPRIMA || ITEMCONSUMO || "
      "IMOBILIZADO || PROMOCAO || '|' || UNIDADE_C || UNDC || UNIDADE || UND || UNCOMPRA || '|' || "
      "SIT_TRIBUTARIA || '|' || USUARIO || '|' || TR || '|' || RELACAO || '|' || QEMBALAGEM || '|' || TRIBUTOS || "
      "'|' || ESTOQUE from TBPRODUTOS");
  EXPECT_EQ(linha,
            "00000001|ARROZ TIPO 1 5KG|ARRO TIP 1 5KG|5102|0102|01|01|SNTTNNNNN|UNIDADEUNUNIDADEUNUNIDADE|000|"
            "GERENTE |1|1.000|1.0000|0.00|0.000");

  auto j = Abrir();
  // The code prompt raised by F8 is answered with "1", which finds product 00000001.
  caixas->Responder(1, "1");
  QTest::keyClick(j->edBarras, Qt::Key_F8);
  ASSERT_NE(Ultima(TTipoDialogo::EntradaTexto), nullptr);
  EXPECT_EQ(Ultima(TTipoDialogo::EntradaTexto)->Texto.Titulo, "Código do Produto");
  EXPECT_EQ(j->edCodigo->text(), "00000001");
  EXPECT_EQ(j->edDescricao->text(), "ARROZ TIPO 1 5KG");
}

TEST_F(CadProdutos, SimplesNacionalRecusaCsosnECfopQueNaoCombinam) {
  // Under Simples Nacional the tax situation list is labelled "CSOSN:" and bound to the CSON
  // column.
  banco.Executar("update TB_SPEDF_EMPRESA set REGIME = 'crtSimplesNacional'");
  auto j = Abrir();
  EXPECT_EQ(j->lbSitTributaria->text(), "CSOSN:");
  EXPECT_EQ(j->cbSitTributaria->Campo(), "CSON");
  j->Novo();
  EXPECT_EQ(j->cbSitTributaria->currentText(), "0102");
  Digitar(j->edDescricao, "CAFE");
  Digitar(j->edCFOP, "5405");
  // With the default CSOSN 0102, the CFOP 5405 is refused on save, and focus goes to the list on
  // page 1 before any confirmation is asked.
  j->Gravar();
  const TChamadaDialogo* recusa = Ultima(TTipoDialogo::Informacao);
  ASSERT_NE(recusa, nullptr);
  EXPECT_EQ(recusa->Mensagem.Linha1, "Combinaçãod de CSOSN e CFOP inválida, para simples nacional");
  EXPECT_EQ(recusa->Mensagem.Linha3, "Use 0102 e 5102");
  EXPECT_TRUE(j->Inserindo());
  EXPECT_EQ(j->PageControl1->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), j->cbSitTributaria);
  EXPECT_EQ(Caixas("Confirma as informações?"), 0);

  // The list offers 0103, the check refuses it.
  Digitar(j->edCFOP, "5102");
  // 0103 is typed into the list's text directly and reaches CSON, but the save refuses it, so no
  // row exists.
  j->cbSitTributaria->setEditText("0103");
  EXPECT_EQ(Campo(*j, "CSON"), "0103");
  j->Gravar();
  EXPECT_EQ(Ultima(TTipoDialogo::Informacao)->Mensagem.Linha1, "Defina um CSOSN válido para simples nacional");
  EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS"), "0");
}

TEST_F(CadProdutos, OutroRegimeNaoConfereCsosnNemCfop) {
  // Under the normal regime the list is bound to SIT_TRIBUTARIA, and the CFOP 5405 that Simples
  // Nacional refuses is saved.
  banco.Executar("update TB_SPEDF_EMPRESA set REGIME = 'crtRegimeNormal'");
  auto j = Abrir();
  EXPECT_EQ(j->cbSitTributaria->Campo(), "SIT_TRIBUTARIA");
  j->Novo();
  Digitar(j->edDescricao, "CAFE");
  Digitar(j->edCFOP, "5405");
  j->Gravar();
  EXPECT_FALSE(j->Editando());
  EXPECT_EQ(banco.Ler("select CFOP from TBPRODUTOS"), "5405");
}

// Under the normal regime "Base de cálculo do ICMS (%)" is the taxed share of
// the value where the CST reduces the base (20, 70): the save refuses 0, 100
// and past them there, in Portuguese, with the focus on the field, and takes
// the corrected share; under the other CSTs (51 and 90, whose groups may
// reduce the base, among them) the field is not looked at.
TEST_F(CadProdutos, BaseDoIcmsEntreZeroECemNasCstsDeReducao) {
  banco.Executar("update TB_SPEDF_EMPRESA set REGIME = 'crtRegimeNormal'");
  const struct {
    const char* situacao;
    const char* base;
    // A refused case is retried with 50, so its stored share is 50.00.
    bool recusada;        // then corrected to 50
    const char* gravada;  // ICMS_RED stored
  } casos[] = {
      {"020", "0", true, "50.00"},      {"020", "100", true, "50.00"},   {"070", "0", true, "50.00"},
      {"070", "100", true, "50.00"},    {"020", "150", true, "50.00"},   {"170", "0", true, "50.00"},
      {"020", "66,67", false, "66.67"}, {"070", "0,01", false, "0.01"},  {"070", "99,99", false, "99.99"},
      {"000", "0", false, "0.00"},      {"010", "100", false, "100.00"}, {"051", "0", false, "0.00"},
      {"090", "0", false, "0.00"},
  };
  auto j = Abrir();
  // Counts the products saved so far, so each refusal can be checked to have written nothing.
  int gravados = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.situacao) + " " + c.base);
    caixas->Chamadas.clear();
    QTest::keyClick(j->edBarras, Qt::Key_F2);
    ASSERT_TRUE(j->Inserindo());
    Digitar(j->edDescricao, "OLEO");
    // The taxes are on the second tab, index 1, clicked like the operator would.
    QTest::mouseClick(j->PageControl1->tabBar(), Qt::LeftButton, {}, j->PageControl1->tabBar()->tabRect(1).center());
    QLineEdit* situacao = j->cbSitTributaria->lineEdit();
    QTest::mouseClick(situacao, Qt::LeftButton);
    // Ctrl+A selects the list's text, so the typed code replaces the current one.
    QTest::keyClick(situacao, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(situacao, c.situacao);
    ASSERT_EQ(Campo(*j, "SIT_TRIBUTARIA"), c.situacao);
    QTest::mouseClick(j->edICMSRed, Qt::LeftButton);
    Digitar(j->edICMSRed, c.base);
    QTest::keyClick(j->edICMSRed, Qt::Key_F10);
    if (c.recusada) {
      const TChamadaDialogo* recusa = Ultima(TTipoDialogo::Informacao);
      ASSERT_NE(recusa, nullptr);
      // The message names the CST without its origin digit: "020" gives "20", "170" gives "70".
      const std::string cst = std::string(c.situacao).substr(1);
      EXPECT_EQ(recusa->Mensagem.Linha1, "A CST " + cst +
                                             " reduz a base do ICMS: a \"Base de cálculo do ICMS (%)\" deve ser "
                                             "maior que 0 e menor que 100");
      EXPECT_EQ(recusa->Mensagem.Linha3,
                "Informe a parte do valor que é tributada: para uma redução de 33,33 %, informe 66,67");
      EXPECT_EQ(Caixas("Confirma as informações?"), 0);
      EXPECT_TRUE(j->Inserindo());
      EXPECT_EQ(QApplication::focusWidget(), j->edICMSRed);
      // A refused save writes no row, so the count is still the number saved before this case.
      EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS"), std::to_string(gravados));
      Digitar(j->edICMSRed, "50");
      QTest::keyClick(j->edICMSRed, Qt::Key_F10);
    }
    ASSERT_FALSE(j->Editando());
    ++gravados;
    EXPECT_EQ(banco.Ler("select SIT_TRIBUTARIA || ' ' || ICMS_RED from TBPRODUTOS where COD = '" +
                        j->edCodigo->text().toStdString() + "'"),
              std::string(c.situacao) + " " + c.gravada);
  }
  EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS"), std::to_string(gravados));
}

// A stored code the tax situation list does not offer (a CSOSN without its
// origin digit, a CST of no table) is shown and edited as stored, never
// rewritten behind the user's back: under Simples Nacional the save refuses
// it with the rule's message until a valid one is chosen; under the normal
// regime the save keeps it.
TEST_F(CadProdutos, ACodeTheListDoesNotOfferIsShownAndSavedKnowingly) {
  // The stored codes have lengths the list does not offer, set directly in the table after the
  // product is made.
  const struct Caso {
    const char* regime;
    const char* coluna;
    const char* guardado;
    const char* gravado;  // what the first save leaves; empty when it is refused
  } casos[] = {
      {"crtSimplesNacional", "CSON", "102", ""},
      {"crtSimplesNacional", "CSON", "9", ""},
      {"crtRegimeNormal", "SIT_TRIBUTARIA", "900", "900"},
      {"crtRegimeNormal", "SIT_TRIBUTARIA", "10", "10"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + "=" + c.guardado);
    banco.Executar("delete from TBPRODUTOS");
    banco.Executar(std::string("update TB_SPEDF_EMPRESA set REGIME = '") + c.regime + "'");
    Produto("00000009", "ARROZ");
    banco.Executar(std::string("update TBPRODUTOS set ") + c.coluna + " = '" + c.guardado + "'");
    auto j = Abrir();
    j->AbrirProduto("00000009");
    ASSERT_EQ(j->cbSitTributaria->Campo(), c.coluna);
    EXPECT_EQ(j->cbSitTributaria->currentText(), c.guardado);
    j->Alterar();
    ASSERT_TRUE(j->Editando());
    EXPECT_EQ(j->cbSitTributaria->currentText(), c.guardado);
    EXPECT_EQ(Campo(*j, c.coluna), c.guardado);
    Digitar(j->edDescricao, "ARROZ INTEGRAL");
    j->Gravar();
    // A non-empty expected value means the first save is accepted and keeps the stored code.
    if (*c.gravado != 0) {
      EXPECT_FALSE(j->Editando());
      EXPECT_EQ(banco.Ler(std::string("select ") + c.coluna + " || '|' || DESCRICAO from TBPRODUTOS"),
                std::string(c.gravado) + "|ARROZ INTEGRAL");
      continue;
    }
    EXPECT_TRUE(j->Editando());
    EXPECT_EQ(Ultima(TTipoDialogo::Informacao)->Mensagem.Linha1, "Defina um CSOSN válido para simples nacional");
    // The refused save leaves both the stored CSOSN and the old description in the table.
    EXPECT_EQ(banco.Ler("select CSON || '|' || DESCRICAO from TBPRODUTOS"), std::string(c.guardado) + "|ARROZ");
    // Choosing an entry of the list corrects it.
    j->cbSitTributaria->setCurrentIndex(j->cbSitTributaria->findText("0102"));
    j->Gravar();
    EXPECT_FALSE(j->Editando());
    EXPECT_EQ(banco.Ler("select CSON || '|' || DESCRICAO from TBPRODUTOS"), "0102|ARROZ INTEGRAL");
  }
}

// The tax situation list takes typed codes, but only digits and never more
// than its column holds: a description typed into it by mistake leaves the
// code, a paste that does not fit is refused whole, and the save stores the
// code instead of meeting the database's truncation error.
TEST_F(CadProdutos, TaxSituationListKeepsOnlyTheDigitsItsColumnHolds) {
  // fica is what stays both in the list and in the column: digits only, at most three for
  // SIT_TRIBUTARIA and four for CSON.
  const struct Caso {
    const char* regime;
    const char* coluna;
    QString digitado;
    const char* colado;
    const char* fica;
  } casos[] = {
      {"crtRegimeNormal", "SIT_TRIBUTARIA", QStringLiteral("020ÓLEO DE SOJA 900 ML"), "0209", "020"},
      {"crtRegimeNormal", "SIT_TRIBUTARIA", QStringLiteral("0,60"), "06X", "060"},
      {"crtRegimeNormal", "SIT_TRIBUTARIA", QStringLiteral("41-1"), "", "411"},
      {"crtSimplesNacional", "CSON", QStringLiteral("0102CAMISETA BASICA"), "01020", "0102"},
      {"crtSimplesNacional", "CSON", QStringLiteral("01010101"), "ABC", "0101"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + " " + c.digitado.toStdString());
    banco.Executar(std::string("update TB_SPEDF_EMPRESA set REGIME = '") + c.regime + "'");
    caixas->Chamadas.clear();
    auto j = Abrir();
    QTest::keyClick(j->edBarras, Qt::Key_F2);
    ASSERT_TRUE(j->Inserindo());
    Digitar(j->edDescricao, "OLEO");
    QTest::mouseClick(j->PageControl1->tabBar(), Qt::LeftButton, {}, j->PageControl1->tabBar()->tabRect(1).center());
    QLineEdit* situacao = j->cbSitTributaria->lineEdit();
    QTest::mouseClick(situacao, Qt::LeftButton);
    QTest::keyClick(situacao, Qt::Key_A, Qt::ControlModifier);
    // Backspace empties the selected text, so the typed characters start from an empty list field.
    QTest::keyClick(situacao, Qt::Key_Backspace);
    QTest::keyClicks(situacao, c.digitado);
    EXPECT_EQ(situacao->text().toStdString(), c.fica);
    EXPECT_EQ(Campo(*j, c.coluna), c.fica);
    if (*c.colado != 0) {
      // The paste replaces the selection and is either too long or has a non-digit, so it is
      // refused whole and the previous code stays.
      QApplication::clipboard()->setText(QString::fromLatin1(c.colado));
      QTest::keyClick(situacao, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(situacao, Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(situacao->text().toStdString(), c.fica);
    }
    // 020 reduces the ICMS base: the save asks for the share taxed.
    QTest::mouseClick(j->edICMSRed, Qt::LeftButton);
    Digitar(j->edICMSRed, "50");
    QTest::keyClick(j->edICMSRed, Qt::Key_F10);
    // On failure, the last box's text is printed to show why the save was refused.
    ASSERT_FALSE(j->Editando()) << (caixas->Chamadas.empty() ? "" : caixas->Chamadas.back().Mensagem.Linha1);
    EXPECT_EQ(Caixas("Confirma as informações?"), 1);
    EXPECT_EQ(banco.Ler(std::string("select ") + c.coluna + " from TBPRODUTOS where COD = '" +
                        j->edCodigo->text().toStdString() + "'"),
              c.fica);
  }
}

TEST_F(CadProdutos, InclusaoCanceladaGastaSeuCodigo) {
  auto j = Abrir();
  // The first insert takes 00000001; after Escape and the confirmation, the next insert gets
  // 00000002, so the abandoned code is not reused.
  j->Novo();
  EXPECT_EQ(j->edCodigo->text(), "00000001");
  QTest::keyClick(j->edDescricao, Qt::Key_Escape);
  EXPECT_EQ(Caixas("Abandonar alterações?"), 1);
  EXPECT_FALSE(j->Editando());
  EXPECT_TRUE(j->isVisible());
  j->Novo();
  EXPECT_EQ(j->edCodigo->text(), "00000002");
  // "Não" keeps the row being inserted; the window refuses to close meanwhile.
  caixas->Responder(7);
  j->Cancelar();
  EXPECT_TRUE(j->Inserindo());
  // Closing is refused while a row is still being inserted.
  j->close();
  EXPECT_TRUE(j->isVisible());
}

TEST_F(CadProdutos, AcimaDoNivelUmAlterarNaoFazNada) {
  Produto("00000007", "FEIJAO");
  auto j = Abrir();
  j->AbrirProduto("00000007");
  // The level is raised after opening; F5 then leaves the product read-only, while level 1 enters
  // editing.
  NivelAcesso = 2;
  QTest::keyClick(j->edBarras, Qt::Key_F5);
  EXPECT_FALSE(j->Editando());
  EXPECT_TRUE(j->edDescricao->isReadOnly());
  NivelAcesso = 1;
  j->Alterar();
  EXPECT_TRUE(j->Editando());
  EXPECT_FALSE(j->edDescricao->isReadOnly());
}

TEST_F(CadProdutos, ErroAoGravarVaiAoRegistroDeErros) {
  // The trigger makes every insert into TBPRODUTOS fail with a known text, so the save's error
  // path can be followed.
  banco.Executar("create exception E_PRODUTO_TESTE 'gravacao recusada pelo teste'",
                 "create trigger TBPRODUTOS_TESTE for TBPRODUTOS before insert as begin "
                 "exception E_PRODUTO_TESTE; end");
  auto j = Abrir();
  j->Novo();
  Digitar(j->edDescricao, "MILHO");
  QTest::keyClick(j->edDescricao, Qt::Key_F10);
  const TChamadaDialogo* erro = Ultima(TTipoDialogo::Informacao);
  ASSERT_NE(erro, nullptr);
  EXPECT_EQ(erro->Mensagem.Linha1, "Erro ao gravar produto");
  EXPECT_NE(erro->Mensagem.Linha3.find("gravacao recusada pelo teste"), std::string::npos) << erro->Mensagem.Linha3;
  // After the error, the row is still being inserted and focus returns to the description.
  EXPECT_TRUE(j->Inserindo());
  EXPECT_EQ(QApplication::focusWidget(), j->edDescricao);
  // The log in the data folder names the window and repeats the database's text.
  const std::string log = ReadFile(PastaDados() / "Valdrinerros.log");
  EXPECT_NE(log.find("CAD. PRODUTOS"), std::string::npos) << log;
  EXPECT_NE(log.find("gravacao recusada pelo teste"), std::string::npos);
  EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS"), "0");
}

// A deletion the database refuses says so, cause first and the database's own
// text after "Detalhe:", and goes to the error log; the product stays, shown.
TEST_F(CadProdutos, ExclusaoRecusadaDizPorQueEOProdutoFica) {
  banco.Executar("create exception E_PRODUTO_TESTE 'exclusao recusada pelo teste'",
                 "create trigger TBPRODUTOS_TESTE for TBPRODUTOS before delete as begin "
                 "exception E_PRODUTO_TESTE; end");
  Produto("00000003", "CIMENTO");
  auto j = Abrir();
  j->AbrirProduto("00000003");
  // The queued answer 6 is taken by the deletion prompt, so the delete reaches the database and
  // meets the trigger.
  caixas->Responder(6);
  QTest::mouseClick(j->btApagar, Qt::LeftButton);
  const TChamadaDialogo* erro = Ultima(TTipoDialogo::Informacao);
  ASSERT_NE(erro, nullptr);
  EXPECT_EQ(erro->Mensagem.Linha1, "Este produto não pôde ser excluído");
  EXPECT_EQ(erro->Mensagem.Linha2,
            "O banco de dados recusou a exclusão; o registro continua gravado.\n"
            "O detalhe abaixo diz o motivo; resolva-o e exclua de novo, ou mantenha o registro.");
  EXPECT_TRUE(erro->Mensagem.Linha3.starts_with("Detalhe: ")) << erro->Mensagem.Linha3;
  EXPECT_NE(erro->Mensagem.Linha3.find("exclusao recusada pelo teste"), std::string::npos) << erro->Mensagem.Linha3;
  EXPECT_EQ(j->edCodigo->text(), "00000003");
  EXPECT_EQ(j->edDescricao->text(), "CIMENTO");
  EXPECT_FALSE(j->Editando());
  const std::string log = ReadFile(PastaDados() / "Valdrinerros.log");
  EXPECT_NE(log.find("CAD. PRODUTOS"), std::string::npos) << log;
  // The refused deletion leaves the row and the product shown, outside editing.
  EXPECT_EQ(banco.Ler("select count(*) from TBPRODUTOS"), "1");
}

TEST_F(CadProdutos, PadraoDeVendaNuloMostraAvisoEFecha) {
  banco.Executar("update TBOPCOESGERAIS set CSOSN_VENDA = NULL");
  // Built directly instead of through Abrir, because the window closes itself after the warning.
  TfrmCadProdutos j;
  j.show();
  // Waits for the window to hide, since it closes itself after showing the warning.
  ASSERT_TRUE(Esperar([&] { return !j.isVisible(); }));
  const TChamadaDialogo* aviso = Ultima(TTipoDialogo::Informacao);
  ASSERT_NE(aviso, nullptr);
  EXPECT_EQ(aviso->Mensagem.Linha1, "Atenção:");
  EXPECT_EQ(aviso->Mensagem.Linha2,
            "Defina os valores padrão pra CFOP, CSOSN, CST PIS e CST Confisn nas configurações do sistema");
}

TEST_F(CadProdutos, MargemDaPrecoEPrecoDaMargem) {
  auto j = Abrir();
  j->Novo();
  Digitar(j->edDescricao, "OLEO");
  Digitar(j->edCusto, "10");
  Digitar(j->DBEdit25, "35");
  // Price from margin: cost 10 with margin 35 gives 10 × 1.35 = 13.5.
  Sair(j->DBEdit25, j->DBEdit26);
  EXPECT_EQ(Valor(*j, "PRECO"), Currency::FromText("13.5"));
  Digitar(j->DBEdit26, "12");
  // Margin from price: cost 10 and price 12 give (12 - 10) / 10 × 100 = 20.
  Sair(j->DBEdit26, j->edCusto);
  EXPECT_EQ(Valor(*j, "MARGEM"), Currency(20));
  // Leaving the price turns to the taxes.
  EXPECT_EQ(j->PageControl1->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), j->cbSitTributaria);
  j->Gravar();
  EXPECT_EQ(banco.Ler("select PRECO || ' ' || MARGEM from TBPRODUTOS"), "12.000 20.000");
  // Outside editing the price is shown as currency and the margin with a percent sign.
  EXPECT_EQ(j->DBEdit26->text(), "R$ 12,00");
  EXPECT_EQ(j->DBEdit25->text(), "20,00%");
}

TEST_F(CadProdutos, SemCustoNadaMudaMasOFocoVaiAosTributos) {
  auto j = Abrir();
  j->Novo();
  Digitar(j->DBEdit25, "35");
  // The exit handlers are called directly; with no cost, neither the margin nor the price is
  // derived from the other.
  j->DBEdit25Exit();
  EXPECT_EQ(Valor(*j, "PRECO"), Currency(0));
  Digitar(j->DBEdit26, "12,345");
  j->DBEdit26Exit();
  EXPECT_EQ(Valor(*j, "PRECO"), Currency::FromText("12.345"));
  EXPECT_EQ(Valor(*j, "MARGEM"), Currency(35));
  EXPECT_EQ(QApplication::focusWidget(), j->cbSitTributaria);
}

TEST_F(CadProdutos, CodigoDeBarrasRepetidoERecusado) {
  // The first product already holds the barcode that the new product types.
  Produto("00000003", "LEITE", "7891000315507");
  auto j = Abrir();
  j->Novo();
  Digitar(j->edBarras, "7891000315507");
  Sair(j->edBarras, j->edReferencia);
  EXPECT_EQ(Caixas("Produto ja cadastrado"), 1);
  // The refused barcode leaves BARRAS null and sends focus back to the field; Esperar is used
  // because focus may return only after pending events run.
  EXPECT_TRUE(j->qrProdutos.FieldByName("BARRAS").IsNull());
  EXPECT_TRUE(Esperar([&] { return QApplication::focusWidget() == j->edBarras; }));
  // A new code passes.
  Digitar(j->edBarras, "7891000315514");
  Sair(j->edBarras, j->edReferencia);
  // The count is still 1, so the new code raised no box and is kept.
  EXPECT_EQ(Caixas("Produto ja cadastrado"), 1);
  EXPECT_EQ(Campo(*j, "BARRAS"), "7891000315514");
}

// A barcode another product holds, refused while the product is changed by
// whatever road it came (typed and left, F10 in the field, the serial
// reader): the field gets back the barcode the product had, and the save
// that follows keeps it. A new product gets back the one it had before the
// refused entry.
TEST_F(CadProdutos, ARefusedBarcodeGivesBackTheOneTheProductHad) {
  Produto("00000001", "AGUA MINERAL", "7890000020013");
  Produto("00000002", "REFRIGERANTE", "7891000315507");
  TParSerial par;
  ASSERT_TRUE(par.Pronto());
  // leitor writes to the other end of the serial pair, standing for the barcode reader.
  const int leitor = ::open(par.Outra().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(leitor, 0);
  const struct {
    const char* nome;
    bool novo;
    std::function<void(TfrmCadProdutos&)> entrar;
    const char* caixa;
  } casos[] = {
      {"digitado e Tab", false,
       [](TfrmCadProdutos& j) {
         QTest::keyClicks(j.edBarras, "7891000315507");
         QTest::keyClick(j.edBarras, Qt::Key_Tab);
         QApplication::processEvents();
       },
       "Produto ja cadastrado"},
      {"F10 no campo", false,
       [](TfrmCadProdutos& j) {
         QTest::keyClicks(j.edBarras, "7891000315507");
         QTest::keyClick(j.edBarras, Qt::Key_F10);
       },
       "Produto ja cadastrado"},
      {"leitor", false,
       [this, leitor](TfrmCadProdutos&) {
         // The 13 digits and the carriage return make the 14 bytes the reader sends; the reader's
         // box ends with "!".
         ASSERT_EQ(::write(leitor, "7891000315507\r", 14), 14);
         ASSERT_TRUE(Esperar([this] { return Caixas("Produto ja cadastrado!") == 1; }));
       },
       "Produto ja cadastrado!"},
      // A new product: a code of its own accepted, then another's typed over it.
      {"novo, digitado e Tab", true,
       [](TfrmCadProdutos& j) {
         QTest::keyClicks(j.edBarras, "7890000020020");
         QTest::keyClick(j.edBarras, Qt::Key_Tab);
         QApplication::processEvents();
         // The new product first accepts a code of its own, which must come back after the refused
         // one.
         ASSERT_TRUE(j.qrProdutos.FieldByName("BARRAS").AsString() == "7890000020020");
         QTest::mouseClick(j.edBarras, Qt::LeftButton);
         QTest::keyClick(j.edBarras, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(j.edBarras, "7891000315507");
         QTest::keyClick(j.edBarras, Qt::Key_Tab);
         QApplication::processEvents();
       },
       "Produto ja cadastrado"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    auto j = Abrir();
    j->AtivarLeitor(par.Porta());
    ASSERT_TRUE(j->Leitor.Ativo());
    j->AbrirProduto("00000001");
    // F2 starts a new product, F5 changes the one opened.
    QTest::keyClick(j->edBarras, c.novo ? Qt::Key_F2 : Qt::Key_F5);
    ASSERT_TRUE(j->Editando());
    ASSERT_TRUE(Esperar([&] { return QApplication::focusWidget() == j->edBarras; }));
    // The barcode expected back is the product's stored one, or for a new product the one it
    // accepted first.
    const std::string proprio = c.novo ? "7890000020020" : "7890000020013";
    if (c.novo) Digitar(j->edDescricao, "SUCO DE UVA");
    // Select all, so the code that comes next replaces the field's text.
    QTest::keyClick(j->edBarras, Qt::Key_A, Qt::ControlModifier);
    caixas->Chamadas.clear();
    c.entrar(*j);
    EXPECT_EQ(Caixas(c.caixa), 1);
    EXPECT_EQ(Campo(*j, "BARRAS"), proprio);
    EXPECT_TRUE(Esperar([&] { return QApplication::focusWidget() == j->edBarras; }));
    EXPECT_EQ(j->edBarras->text().toStdString(), proprio);
    // Given back selected: the code typed next replaces it.
    EXPECT_EQ(j->edBarras->selectedText(), j->edBarras->text());
    EXPECT_TRUE(j->Editando());

    caixas->Chamadas.clear();
    QTest::keyClick(j->edBarras, Qt::Key_F10);
    EXPECT_FALSE(j->Editando());
    EXPECT_EQ(Caixas("Confirma as informações?"), 1);
    EXPECT_EQ(Caixas(c.caixa), 0);
    const std::string cod = j->edCodigo->text().toStdString();
    EXPECT_EQ(banco.Ler("select coalesce(BARRAS, 'nulo') from TBPRODUTOS where COD = '" + cod + "'"), proprio);
    // New products get codes above 00000002; removing them leaves the next case with only the two
    // fixed products.
    banco.Executar("delete from TBPRODUTOS where COD > '00000002'");
  }
  ::close(leitor);
}

// Under Simples Nacional the tax situation list holds the four-digit CSOSNs of
// its own column: opening the window tells nothing, the keys typed next land
// where they are typed, and a CSOSN typed is stored in CSON and shown again.
TEST_F(CadProdutos, UnderSimplesNacionalTheWindowOpensQuietlyAndKeepsTheCsosnTyped) {
  banco.Executar("update TB_SPEDF_EMPRESA set REGIME = 'crtSimplesNacional'");
  caixas->Chamadas.clear();
  {
    auto j = Abrir();
    QApplication::processEvents();
    EXPECT_TRUE(caixas->Chamadas.empty()) << caixas->Chamadas.front().Mensagem.Linha1;
    // F2 goes to whatever widget has focus after opening, and must start the insert with focus on
    // the barcode field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(j->Inserindo());
    ASSERT_EQ(QApplication::focusWidget(), j->edBarras);
    QTest::keyClicks(j->edBarras, "7890000020013");
    EXPECT_EQ(j->edBarras->text(), "7890000020013");
    Digitar(j->edDescricao, "AGUA MINERAL");
    QTest::mouseClick(j->PageControl1->tabBar(), Qt::LeftButton, {}, j->PageControl1->tabBar()->tabRect(1).center());
    QLineEdit* situacao = j->cbSitTributaria->lineEdit();
    QTest::mouseClick(situacao, Qt::LeftButton);
    QTest::keyClick(situacao, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(situacao, "0500");
    EXPECT_EQ(situacao->text(), "0500");
    Digitar(j->edCFOP, "5405");
    EXPECT_TRUE(caixas->Chamadas.empty()) << caixas->Chamadas.front().Mensagem.Linha1;
    QTest::keyClick(j->edCFOP, Qt::Key_F10);
    EXPECT_FALSE(j->Editando());
  }
  EXPECT_EQ(banco.Ler("select CSON || '|' || SIT_TRIBUTARIA || '|' || CFOP || '|' || BARRAS from TBPRODUTOS"),
            "0500|000|5405|7890000020013");
  caixas->Chamadas.clear();
  auto j = Abrir();
  j->AbrirProduto("00000001");
  EXPECT_EQ(j->cbSitTributaria->currentText(), "0500");
  EXPECT_TRUE(caixas->Chamadas.empty());
}

TEST_F(CadProdutos, CodigoDaBalancaComZerosAEsquerda) {
  auto j = Abrir();
  j->Novo();
  Digitar(j->edBalanca, "7");
  Sair(j->edBalanca, j->edDescricao);
  // The scale code is padded with zeros to four digits: "7" becomes "0007".
  EXPECT_EQ(Campo(*j, "CODBALANCA"), "0007");
  EXPECT_EQ(j->edBalanca->text(), "0007");
}

TEST_F(CadProdutos, LeitorSerialCarregaOProduto) {
  Produto("00000005", "SABAO", "7891000315507");
  TParSerial par;
  ASSERT_TRUE(par.Pronto());
  auto j = Abrir();
  j->AtivarLeitor(par.Porta());
  ASSERT_TRUE(j->Leitor.Ativo());
  const int fd = ::open(par.Outra().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Only the digits reach the search.
  const std::string codigo = "78910-0031550 7\r";
  ASSERT_EQ(::write(fd, codigo.data(), codigo.size()), static_cast<ssize_t>(codigo.size()));
  EXPECT_TRUE(Esperar([&] { return j->edCodigo->text() == "00000005"; }));
  // While inserting, a code already taken is refused.
  j->Novo();
  // While inserting, the reader's code is refused with a box ending in "!", and BARRAS stays null.
  ASSERT_EQ(::write(fd, "7891000315507\r", 14), 14);
  EXPECT_TRUE(Esperar([&] { return Caixas("Produto ja cadastrado!") == 1; }));
  EXPECT_TRUE(j->qrProdutos.FieldByName("BARRAS").IsNull());
  ::close(fd);
}

TEST_F(CadProdutos, LeitorDoTerminalQueNaoAbreEIgnorado) {
  // The terminal's fixed reader is set to the port XYZ9, which cannot open.
  banco.Executar(std::string("update TBOPCOES set LEITORFIXO = 'S', PORTALIETOR = 'XYZ9' where CAIXA = '") +
                 TBancoTeste::kCaixa + "'");
  auto j = Abrir();
  EXPECT_EQ(j->Leitor.Porta, "XYZ9");
  // The reader stays inactive, yet the window opens with no box.
  EXPECT_FALSE(j->Leitor.Ativo());
  EXPECT_TRUE(caixas->Chamadas.empty());
  EXPECT_TRUE(j->isVisible());
}

// A 1366×768 screen, less its title bar and a panel, holds the whole window.
TEST_F(CadProdutos, TheWindowFitsALaptopScreen) {
  auto j = Abrir();
  QApplication::processEvents();
  EXPECT_LE(j->minimumSizeHint().width(), 1366);
  // 720 is the screen's 768 less its title bar and a panel, as the comment above says.
  EXPECT_LE(j->minimumSizeHint().height(), 720);
  EXPECT_LE(j->height(), 720);
  // The bottom edge of btNovo, mapped into the window, must lie within the window's height, so the
  // button row is not cut off.
  const QPoint fundo = j->btNovo->mapTo(j.get(), QPoint(0, j->btNovo->height()));
  EXPECT_LE(fundo.y(), j->height());
}

}  // namespace

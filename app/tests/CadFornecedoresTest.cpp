/*
 * Tests for the supplier registration window. Each test seeds TBFORN and the other tables straight
 * through banco, opens the window with the kPadrao defaults, and fills fields through its query.
 * It queues the answers to the confirmation boxes before clicking a button, then checks the window
 * state, the messages shown and what the database holds.
 */
#include <PastaDados.h>

#include <QClipboard>
#include <fstream>

#include "CadastroTeste.h"
#include "untCadFornecedores.h"
#include "untPesCidades.h"

namespace {

// City, UF and CEP handed to every opened window; the new-supplier test shows they reach the saved
// row when nothing else is typed.
const TPadraoFornecedor kPadrao{"RIBEIRAO PRETO", "SP", "14010000"};

class CadFornecedores : public Cadastro {
 protected:
  std::unique_ptr<TfrmCadFornecedores> janela;

  // The window is destroyed before the base fixture's own teardown runs.
  void TearDown() override {
    janela.reset();
    Cadastro::TearDown();
  }

  void Abrir() {
    janela = std::make_unique<TfrmCadFornecedores>(nullptr, kPadrao);
    janela->show();
  }

  // Valid only after Abrir, since it reaches through janela.
  db::TQuery& Q() { return janela->qrPadrao; }
  void Definir(const char* campo, const char* valor) { Q().FieldByName(campo).SetAsString(valor); }

  // The answer is queued before the click so the box the save shows is answered.
  void Gravar() {
    caixas->Responder(6);
    janela->btGravar->click();
  }

  // cod and nome are pasted into the SQL text as they are, so callers pass plain literals; the
  // fixed CNPJ is the one the clipboard test expects to copy.
  void InserirFornecedor(const char* cod, const char* nome) {
    banco.Executar(std::string("insert into TBFORN (COD, NOME, ENDERECO, CIDADE, UF, CNPJ, PESSOA) values ('") + cod +
                   "', '" + nome + "', 'AV BRASIL, 100', 'SAO PAULO', 'SP', '11222333000181', 'JURIDICA')");
  }

  // Walks the query from First to Eof, so the cursor is left past the last row.
  std::vector<std::string> Nomes() {
    std::vector<std::string> nomes;
    for (Q().First(); !Q().Eof(); Q().Next()) nomes.push_back(Q().FieldByName("NOME").DisplayText());
    return nomes;
  }
};

// Each step fills only the field the previous step was refused for, so a message can appear only
// once every earlier check passes; the window must stay in editing mode throughout, and nothing
// may reach TBFORN.
TEST_F(CadFornecedores, TheChecksRefuseInTheirOrder) {
  Abrir();
  janela->btNovo->click();
  struct Passo {
    const char* campo;  // set before the save; null for none
    const char* valor;
    const char* mensagem;
  };
  const Passo passos[] = {
      {nullptr, nullptr, "Informe o nome do fornecedor"},
      {"NOME", "DISTRIBUIDORA BETA", "Informe o CNPJ nome do fornecedor"},
      {"CNPJ", "1122233300018", "CNPJ Inválido "},  // 13 digits
      {"CNPJ", "11222333000182", "CNPJ Inválido "},
      {"CNPJ", "11222333000181", "Informe o endereço do fornecedor"},
      {"ENDERECO", "RUA UM, 1", "Informe a cidade do fornecedor"},
      {"CIDADE", "SANTOS", "Informe a UF do fornecedor"},
  };
  // kPadrao fills CIDADE and UF on a new row, so they are cleared or their checks would never be
  // reached.
  Definir("CIDADE", "");
  Definir("UF", "");
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.mensagem);
    if (p.campo != nullptr) Definir(p.campo, p.valor);
    janela->btGravar->click();
    EXPECT_EQ(UltimaInformacao(), p.mensagem);
    EXPECT_TRUE(janela->Editando());
  }
  EXPECT_EQ(Linha("select count(*) from TBFORN"), "0");
}

TEST_F(CadFornecedores, ANewSupplierIsSavedWithTheCountersCodeAndTheDefaults) {
  // With the counter at 41, the new row is expected to take 00000042, the next value zero-padded
  // to eight digits.
  banco.Executar("update TBCODIGOS2 set COD = 41 where TABELA = 'FORNECEDORES'");
  Abrir();
  janela->btNovo->click();
  Definir("NOME", "DISTRIBUIDORA BETA");
  Definir("ENDERECO", "RUA UM, 1");
  // Typed with its punctuation: only the digits are kept and checked.
  janela->edCNPJ->setFocus();
  QTest::keyClicks(janela->edCNPJ, "11.222.333/0001-81");
  Gravar();
  EXPECT_FALSE(janela->Editando());
  // IBGECIDADE stays null because no municipality was picked with F11.
  EXPECT_EQ(Linha("select COD, NOME, trim(CNPJ), PESSOA, CIDADE, UF, CEP, cast(CADASTRO as varchar(10)), "
                  "coalesce(IBGECIDADE, 'nulo') from TBFORN"),
            "00000042|DISTRIBUIDORA BETA|11222333000181|JURIDICA|RIBEIRAO PRETO|SP|14010000|2026-03-05|nulo");
  EXPECT_EQ(Q().FieldByName("COD").DisplayText(), "00000042");
}

TEST_F(CadFornecedores, ADeletionIsGoneAfterTheWindowIsClosedAndOpenedAgain) {
  InserirFornecedor("00000001", "ALFA");
  InserirFornecedor("00000002", "BETA");
  Abrir();
  ASSERT_TRUE(Q().Locate("COD", "00000002"));
  caixas->Responder(6);  // "Excluir registro?"
  janela->btexcluir->click();
  // Committed at once, on a connection of the test's own.
  EXPECT_EQ(Linha("select count(*) from TBFORN where COD = '00000002'"), "0");
  // Closing the window is expected to drop the BDValdrin connection, so the reopened window reads
  // the table fresh.
  janela->close();
  EXPECT_FALSE(dmDados->BDValdrin.Connected());
  Abrir();
  EXPECT_EQ(Nomes(), std::vector<std::string>{"ALFA"});
}

TEST_F(CadFornecedores, AnsweringNoToTheDeletionKeepsTheSupplier) {
  InserirFornecedor("00000001", "ALFA");
  Abrir();
  caixas->Responder(7);
  janela->btexcluir->click();
  EXPECT_EQ(Linha("select count(*) from TBFORN"), "1");
}

// A failure must leave the typed row in editing mode and write a log entry naming the active
// window.
TEST_F(CadFornecedores, AFailedSaveTellsTheUserLogsItAndKeepsTheTypedRow) {
  // The counter hands out a code that is taken already.
  InserirFornecedor("00000001", "ALFA");
  Abrir();
  janela->btNovo->click();
  Definir("NOME", "GAMA");
  Definir("ENDERECO", "RUA DOIS, 2");
  Definir("CNPJ", "11444777000161");
  Gravar();
  EXPECT_EQ(UltimaInformacao(), "Não foi possível gravar o fornecedor");
  EXPECT_TRUE(janela->Editando());
  EXPECT_EQ(Q().FieldByName("NOME").DisplayText(), "GAMA");
  std::ifstream log(PastaDados() / "Valdrinerros.log");
  const std::string texto((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(texto.find("Janela Ativa: CAD. FORNECEDORES\n"), std::string::npos) << texto;
  EXPECT_EQ(Linha("select count(*) from TBFORN"), "1");
}

// "Alterar" edits the supplier as it stands now: a change saved elsewhere
// since the list was read is kept, and the save goes through.
TEST_F(CadFornecedores, AlterarReadsTheSupplierAgain) {
  InserirFornecedor("00000001", "ALFA");
  InserirFornecedor("00000002", "BETA");
  Abrir();
  ASSERT_TRUE(Q().Locate("COD", "00000002"));
  // Runs on the test's own connection after the window has read its list, so the window's copy of
  // the row is stale.
  banco.Executar("update TBFORN set ENDERECO = 'RUA NOVA, 5' where COD = '00000002'");
  janela->btAlterar->click();
  ASSERT_TRUE(janela->Editando());
  EXPECT_EQ(Q().FieldByName("COD").DisplayText(), "00000002");
  EXPECT_EQ(Q().FieldByName("ENDERECO").DisplayText(), "RUA NOVA, 5");
  Definir("NOME", "BETA LTDA");
  Gravar();
  EXPECT_FALSE(janela->Editando());
  EXPECT_EQ(Linha("select NOME || '|' || ENDERECO from TBFORN where COD = '00000002'"), "BETA LTDA|RUA NOVA, 5");
}

// Outside insert and edit modes every field is read-only; in edit mode of an existing row only the
// CNPJ stays locked.
TEST_F(CadFornecedores, AnExistingSuppliersCnpjCannotBeChanged) {
  InserirFornecedor("00000001", "ALFA");
  Abrir();
  janela->btAlterar->click();
  EXPECT_TRUE(janela->edCNPJ->isReadOnly());
  EXPECT_FALSE(janela->edNOME->isReadOnly());
  // A refused save leaves the CNPJ writable until the mode is left.
  Definir("NOME", "");
  janela->btGravar->click();
  EXPECT_FALSE(janela->edCNPJ->isReadOnly());
  caixas->Responder(6);
  janela->btCancelar->click();
  EXPECT_TRUE(janela->edCNPJ->isReadOnly());
  EXPECT_TRUE(janela->edNOME->isReadOnly());
}

// The municipality and its state are seeded so the search window has one row to offer.
TEST_F(CadFornecedores, F11ChoosesTheMunicipalityWithoutAccents) {
  banco.Executar("insert into IBGE_UF_ESTADO (CODIGO_UF_IBGE, UF) values (35, 'SP')",
                 "insert into IBGE_MUNICIPIOS (COD_MUN_IBGE, COD_UF_IBGE, MUNICIPIO) values (3550308, 35, 'São "
                 "Paulo')");
  Abrir();
  janela->btNovo->click();
  // The handler is registered before F11 because the search window opens as a modal box; inside it
  // the test queues answer 1 with the text PAULO, types into the grid and confirms.
  AoAbrirCaixa([&](QWidget* caixa) {
    auto* pesquisa = qobject_cast<TfrmPesCidades*>(caixa);
    ASSERT_NE(pesquisa, nullptr);
    caixas->Responder(1, "PAULO");
    QTest::keyClick(pesquisa->DBGrid1, 'p');
    pesquisa->BitBtn1->click();
  });
  QTest::keyClick(janela.get(), Qt::Key_F11);
  // The stored city is upper-cased and stripped of its accent, while the IBGE codes come from the
  // seeded tables.
  EXPECT_EQ(Q().FieldByName("CIDADE").DisplayText(), "SAO PAULO");
  EXPECT_EQ(Q().FieldByName("UF").DisplayText(), "SP");
  EXPECT_EQ(Q().FieldByName("IBGEUF").DisplayText(), "35");
  EXPECT_EQ(Q().FieldByName("IBGECIDADE").DisplayText(), "3550308");
}

TEST_F(CadFornecedores, TheLabelsCopyTheCnpjAndPasteTheIe) {
  InserirFornecedor("00000001", "ALFA");
  Abrir();
  // Double-clicking Label21 copies the stored CNPJ digits.
  QTest::mouseDClick(janela->Label21, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), "11222333000181");
  QApplication::clipboard()->setText("IE 123.456.789.110");
  // Only while inserting or editing.
  QTest::mouseDClick(janela->Label18, Qt::LeftButton);
  EXPECT_EQ(Q().FieldByName("IE").DisplayText(), "");
  janela->btAlterar->click();
  QTest::mouseDClick(janela->Label18, Qt::LeftButton);
  EXPECT_EQ(Q().FieldByName("IE").DisplayText(), "123456789110");
}

}  // namespace

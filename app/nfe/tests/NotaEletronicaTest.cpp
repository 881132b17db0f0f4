// The entry window offscreen on a fresh database: new note, checks and
// questions of the save, the number re-taken, cancel, reopen, recipient,
// freight, carrier and referenced documents, and what the tables hold after.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "DBGrade.h"
#include "DocumentosCadastro.h"
#include "NotaEletronicaItens.h"
#include "NotaEletronicaTeste.h"
#include "NumerosDigitadosTeste.h"
#include "PerguntasConfiguracao.h"
#include "QtTestApp.h"
#include "untCadClientes.h"
#include "untCadFornecedores.h"
#include "untListaRefernciados.h"
#include "untPesNotas.h"
#include "untPrincipal.h"

namespace {

using notateste::Mensagens;
using Linhas = std::vector<std::string>;

// A key whose check digit is right (issuer CNPJ 11444777000161, number 7).
constexpr const char* kChave = "23261211444777000161550010000000071123456780";

class NotaEletronica : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  void SetUp() override {
    notateste::EsvaziarEventos();
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    banco.Executar(
        notateste::kPadaria,
        "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, FONE, PESSOA, CPF, CNPJ) "
        "values ('00000002', 'JOSE DA SILVA', 'RUA B 2', 'CENTRO', 'CE', 'FORTALEZA', '60000000', '08599988776', "
        "'FÍSICA', '12345678909', '11444777000161')",
        "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, PESSOA, CNPJ) "
        "values ('00000003', 'SEM BAIRRO', 'RUA C', '', 'XX', 'LUGAR NENHUM', '60000001', '', '11444777000161')",
        notateste::kFortaleza);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    dmDados.reset();
    Clock::ResetNow();
  }

  std::unique_ptr<TfrmNotaEletronica> Abrir() {
    auto j = std::make_unique<TfrmNotaEletronica>();
    j->show();
    return j;
  }
  // A new note to recipient 1 with one item of 3 × 10.
  std::unique_ptr<TfrmNotaEletronica> Composta() {
    auto j = Abrir();
    j->btNovo->click();
    notateste::Destinatario(*j, "00000001");
    notateste::Item(*j, "00000001", 3, 10);
    caixas->Chamadas.clear();
    return j;
  }
  std::string Ler(const std::string& sql) const { return banco.Ler(sql); }
  int Contar(const std::string& tabela) const { return std::stoi(Ler("select count(*) from " + tabela)); }
};

TEST_F(NotaEletronica, NewNoteTakesTheKeyPeeksNumberAndSeriesAndSetsItsDefaults) {
  banco.Executar("update TBCODIGOS2 set COD = '000041' where TABELA = 'NUMNFE'",
                 "update TBCODIGOS2 set COD = '000002' where TABELA = 'SERIENFE'");
  auto j = Abrir();
  EXPECT_EQ(j->windowTitle(), "Valdrin - Emissao de NF-e");
  EXPECT_FALSE(j->Compondo());
  j->btNovo->click();
  EXPECT_TRUE(j->Compondo());
  EXPECT_EQ(j->IdNotaAtual, 1);
  db::TQuery& n = j->qrNota;
  EXPECT_EQ(n.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(n.FieldByName("NUMERO").AsInteger(), 42);
  EXPECT_EQ(n.FieldByName("SERIE").AsInteger(), 3);
  const int codigo = n.FieldByName("CNUMERO").AsInteger();
  EXPECT_NE(codigo, 42);
  EXPECT_GE(codigo, 0);
  EXPECT_EQ(n.FieldByName("FRETE").AsInteger(), 9);
  EXPECT_EQ(j->edTextoFrete->text(), "Sem Ocorrência de Transporte");
  EXPECT_EQ(n.FieldByName("MODELO").AsString(), "55");
  EXPECT_EQ(n.FieldByName("NATUREZA").AsString(), "VENDA");
  EXPECT_EQ(n.FieldByName("PAGAMENTO").AsString(), "DINHEIRO");
  EXPECT_EQ(n.FieldByName("DTSAIDA").AsString(), "S");
  EXPECT_EQ(n.FieldByName("GEROU_NFE").AsString(), "NAO");
  EXPECT_EQ(n.FieldByName("DATAEMISSAO").AsDateTime(), EncodeDateTime(2026, 12, 12, 0, 0, 0, 0));
  // Only the key was taken; the number and series counters stay as they were.
  EXPECT_EQ(Ler("select COD from TBCODIGOS2 where TABELA = 'NUMNFE'"), "41");
  EXPECT_EQ(Ler("select COD from TBCODIGOS2 where TABELA = 'NFE'"), "1");
  EXPECT_FALSE(j->edNota->isReadOnly());
  EXPECT_TRUE(j->btIncluirRef->isEnabled());
  EXPECT_FALSE(j->btNovo->isEnabled());
  EXPECT_FALSE(j->btFechar->isEnabled());
  // Deleting works on the list, with no item in the editors.
  EXPECT_TRUE(j->Itens->SpeedButton1->isEnabled());
}

TEST_F(NotaEletronica, SaveChecksInOrderEachStopping) {
  struct Caso {
    const char* nome;
    std::function<void(db::TQuery&)> preparar;
    const char* mensagem;
  };
  auto campo = [](const char* nome, const char* valor) {
    return [=](db::TQuery& n) { n.FieldByName(nome).SetAsString(valor); };
  };
  const Caso casos[] = {
      {"freight 0.01 with mode 9", campo("VL_FRETE", "0.01"), "O valor do frete deve ser zero"},
      {"no recipient", campo("CLIENTE", ""), "Informe o destinatário da NFE"},
      // Empty columns are refused by the checks, not by a conversion error.
      {"null recipient", [](db::TQuery& n) { n.FieldByName("CLIENTE").Clear(); }, "Informe o destinatário da NFE"},
      {"null document", [](db::TQuery& n) { n.FieldByName("CPFCNPJ").Clear(); },
       "Informe CPF/CNPJ do destinatário da NFE"},
      {"null total", [](db::TQuery& n) { n.FieldByName("VL_TOTAL_NOTA").Clear(); },
       "Impossível gravar nota com valor zerado"},
      {"no document", campo("CPFCNPJ", "./-"), "Informe CPF/CNPJ do destinatário da NFE"},
      {"12 digits", campo("CPFCNPJ", "123456789012"), "CNPJ do destinatário Inválido "},
      {"wrong check digit", campo("CPFCNPJ", "11.444.777/0001-62"), "CNPJ do destinatário Inválido "},
      {"zero total", campo("VL_TOTAL_NOTA", "0"), "Impossível gravar nota com valor zerado"},
      // Eleven digits are not checked further; a valid CNPJ passes; freight 0 with mode 9 passes.
      {"CPF not checked",
       [](db::TQuery& n) {
         n.FieldByName("CPFCNPJ").SetAsString("111.111.111-11");
         n.FieldByName("VL_TOTAL_NOTA").SetAsString("0");
       },
       "Impossível gravar nota com valor zerado"},
      {"valid CNPJ, freight 0", campo("VL_FRETE", "0"), "Gravar esta NF-e?"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto j = Composta();
    c.preparar(j->qrNota);
    caixas->Responder(7);  // "no" to the question, when it comes
    j->btGravar->click();
    const Linhas m = Mensagens(*caixas);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], c.mensagem);
    EXPECT_TRUE(j->Compondo());
    caixas->Respostas.clear();
  }
  EXPECT_EQ(Contar("TBNFE"), 0);
}

TEST_F(NotaEletronica, SavedNoteTakesTheNumberAndStoresNoteAndItemsTogether) {
  auto j = Composta();
  j->btGravar->click();
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
  EXPECT_FALSE(j->Compondo());
  EXPECT_TRUE(j->btNovo->isEnabled());
  EXPECT_EQ(Ler("select NUMERO || '/' || SERIE || '/' || GEROU_NFE || '/' || TRANSMITIDA from TBNFE where ID = 1"),
            "1/1/NAO/NAO");
  EXPECT_EQ(Ler("select HORAMOV from TBNFE"), "10:31:00");
  EXPECT_EQ(Ler("select COD from TBCODIGOS2 where TABELA = 'NUMNFE'"), "1");
  EXPECT_EQ(Ler("select count(*) || '/' || cast(sum(VL_TOTAL) as numeric(18, 2)) from TBNFEDETS where IDNFE = 1"),
            "1/30.00");
}

TEST_F(NotaEletronica, SecondWindowSavingThePeekedNumberGetsTheNextOne) {
  auto a = Composta();
  auto b = Composta();
  EXPECT_EQ(a->qrNota.FieldByName("NUMERO").AsInteger(), 1);
  EXPECT_EQ(b->qrNota.FieldByName("NUMERO").AsInteger(), 1);
  a->btGravar->click();
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
  b->btGravar->click();
  EXPECT_EQ(Mensagens(*caixas), (Linhas{"Gravar esta NF-e?", "O Número da NFe foi atualizado"}));
  EXPECT_EQ(Ler("select list(ID || ':' || NUMERO, ' ') from (select ID, NUMERO from TBNFE order by ID)"), "1:1 2:2");
}

TEST_F(NotaEletronica, AnsweringNoKeepsTheNoteOpenAndClosingDiscardsNoteItemsAndReferences) {
  auto j = Composta();
  j->qrNota.FieldByName("TIPOREF").SetAsInteger(1);
  j->qrNota.FieldByName("NFEREF").SetAsString(kChave);
  j->btIncluirRef->click();
  caixas->Responder(7);
  j->btGravar->click();
  EXPECT_TRUE(j->Compondo());
  EXPECT_EQ(j->qrNota.State(), db::TDataSetState::dsInsert);
  j->close();
  j.reset();
  EXPECT_EQ(Contar("TBNFE"), 0);
  EXPECT_EQ(Contar("TBNFEDETS"), 0);
  EXPECT_EQ(Contar("TBNFE_REF"), 0);
}

TEST_F(NotaEletronica, FailedSaveKeepsItemsAndNoteOpenAndTheRetryKeepsTheTakenNumber) {
  auto j = Composta();
  // Longer than the column: the row is refused by the database.
  j->qrNota.FieldByName("NOME_TRANSP").SetAsString(std::string(41, 'X'));
  j->btGravar->click();
  const std::vector<TChamadaDialogo> c = caixas->Chamadas;
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[1].Mensagem.Linha1, "Erro ao Gravar a nota");
  EXPECT_FALSE(c[1].Mensagem.Linha3.empty());
  caixas->Chamadas.clear();
  EXPECT_TRUE(j->Compondo());
  EXPECT_EQ(j->qrDetalhes.RecordCount(), 1);
  j->qrNota.FieldByName("NOME_TRANSP").SetAsString("TRANSPORTES");
  j->btGravar->click();
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
  EXPECT_EQ(Ler("select count(*) from TBNFEDETS where IDNFE = 1"), "1");
  EXPECT_EQ(Ler("select NUMERO from TBNFE where ID = 1"), "1");
  EXPECT_EQ(Ler("select COD from TBCODIGOS2 where TABELA = 'NUMNFE'"), "1");
}

TEST_F(NotaEletronica, CancelAsksAndDiscardsTheNoteWithItsItemsAndReferences) {
  auto j = Composta();
  j->qrNota.FieldByName("TIPOREF").SetAsInteger(2);
  j->qrNota.FieldByName("NECF").SetAsString("1");
  j->qrNota.FieldByName("NCOO").SetAsString("55");
  j->btIncluirRef->click();
  caixas->Chamadas.clear();
  caixas->Responder(7);
  j->btCancelar->click();
  EXPECT_TRUE(j->Compondo());
  // Escape while composing is the cancel button.
  QTest::keyClick(j.get(), Qt::Key_Escape);
  EXPECT_EQ(Mensagens(*caixas), (Linhas{"Cancelar a emissão desta NF-e?", "Cancelar a emissão desta NF-e?"}));
  EXPECT_FALSE(j->Compondo());
  EXPECT_TRUE(j->isVisible());
  EXPECT_EQ(Contar("TBNFE") + Contar("TBNFEDETS") + Contar("TBNFE_REF"), 0);
  // Escape while idle closes the window.
  QTest::keyClick(j.get(), Qt::Key_Escape);
  EXPECT_FALSE(j->isVisible());
}

// The close box asks as Escape does: "Não" keeps all that was typed and the
// note can still be saved; "Sim" discards it and closes the window.
TEST_F(NotaEletronica, TheCloseBoxAnsweredNoKeepsTheNoteAndSaveStillStoresIt) {
  auto j = Composta();
  j->qrNota.FieldByName("INFORMACOES").SetAsString("ENTREGAR PELA MANHA");
  caixas->Responder(7);
  EXPECT_FALSE(j->close());
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Cancelar a emissão desta NF-e?"});
  EXPECT_TRUE(j->isVisible());
  EXPECT_TRUE(j->Compondo());
  ASSERT_EQ(j->qrNota.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(j->qrNota.FieldByName("CLIENTE").AsString(), "00000001");
  EXPECT_EQ(j->qrNota.FieldByName("INFORMACOES").AsString(), "ENTREGAR PELA MANHA");
  EXPECT_EQ(j->qrDetalhes.RecordCount(), 1);
  caixas->Responder(6);
  j->btGravar->click();
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
  EXPECT_FALSE(j->Compondo());
  EXPECT_EQ(Ler("select INFORMACOES from TBNFE"), "ENTREGAR PELA MANHA");
  EXPECT_EQ(Contar("TBNFEDETS"), 1);

  auto k = Composta();
  caixas->Responder(6);
  EXPECT_TRUE(k->close());
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Cancelar a emissão desta NF-e?"});
  EXPECT_FALSE(k->isVisible());
  EXPECT_FALSE(k->Compondo());
  EXPECT_EQ(Contar("TBNFE"), 1);
}

TEST_F(NotaEletronica, RecipientCopy) {
  auto j = Abrir();
  j->btNovo->click();
  db::TQuery& n = j->qrNota;
  notateste::Destinatario(*j, "00000001");
  EXPECT_EQ(Mensagens(*caixas), Linhas{});
  EXPECT_EQ(n.FieldByName("CLIENTE").AsString(), "00000001");
  EXPECT_EQ(n.FieldByName("NOME_CLIENTE").AsString(), "PADARIA BOA ESPERANCA LTDA");
  EXPECT_EQ(n.FieldByName("CIDADE_IBGE").AsInteger(), 2304400);  // the name in any case
  EXPECT_EQ(n.FieldByName("DES_FONE").AsString(), "(85) 3221-0000");
  EXPECT_EQ(n.FieldByName("UF").AsInteger(), 23);
  EXPECT_EQ(n.FieldByName("UF_SIGLA").AsString(), "CE");
  EXPECT_EQ(n.FieldByName("CEP").AsInteger(), 60125000);
  EXPECT_EQ(n.FieldByName("BAIRRO").AsString(), "ALDEOTA");
  EXPECT_EQ(n.FieldByName("EMAIL_CLIENTE").AsString(), "padaria@exemplo.com");
  EXPECT_EQ(n.FieldByName("DESTINATARIO").AsString(), "C");
  EXPECT_EQ(n.FieldByName("CPFCNPJ").AsString(), "11444777000161");

  // "FÍSICA" with its accent: the CPF, not the CNPJ; 0 + ten digits of telephone.
  notateste::Destinatario(*j, "00000002");
  EXPECT_EQ(n.FieldByName("CPFCNPJ").AsString(), "12345678909");
  EXPECT_EQ(n.FieldByName("DES_FONE").AsString(), "0(85) 9998-8776");

  // No such state, no such city, no district: warnings, and the recipient is
  // not taken: the note keeps the previous one whole, not a mix of the two.
  notateste::Destinatario(*j, "00000003");
  EXPECT_EQ(Mensagens(*caixas), (Linhas{"Verifique o nome da cidade do destinatário", "UF do destinatário inválida",
                                        "BAIRRO do destinatário inválido"}));
  EXPECT_EQ(n.FieldByName("CLIENTE").AsString(), "00000002");
  EXPECT_EQ(n.FieldByName("NOME_CLIENTE").AsString(), "JOSE DA SILVA");
  EXPECT_EQ(n.FieldByName("UF").AsInteger(), 23);
  EXPECT_EQ(n.FieldByName("CIDADE_IBGE").AsInteger(), 2304400);
  EXPECT_EQ(n.FieldByName("CEP").AsInteger(), 60000000);
  EXPECT_EQ(n.FieldByName("CPFCNPJ").AsString(), "12345678909");

  // A town the IBGE list lacks: the recipient is taken without the previous
  // one's town code, and the save refuses the note for it.
  banco.Executar(
      "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, PESSOA, CPF) values ('00000004', "
      "'MARIA SEM CIDADE', 'RUA D 4', 'CENTRO', 'CE', 'CIDADE FANTASMA', '60000002', 'FISICA', '12345678909')");
  notateste::Destinatario(*j, "00000004");
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Verifique o nome da cidade do destinatário"});
  EXPECT_EQ(n.FieldByName("NOME_CLIENTE").AsString(), "MARIA SEM CIDADE");
  EXPECT_TRUE(n.FieldByName("CIDADE_IBGE").IsNull());
  notateste::Item(*j, "00000001", 3, 10);
  j->btGravar->click();
  EXPECT_EQ(Mensagens(*caixas), Linhas{"O município do destinatário não tem o código do IBGE"});
  EXPECT_TRUE(j->Compondo());
  EXPECT_EQ(Contar("TBNFE"), 0);
}

// A company with its IE, e-mail and complement typed, then a person picked
// through the search as the operator does (found by name, confirmed with
// "OK"): every column the pick writes is the person's, or empty where the
// person has nothing.
TEST_F(NotaEletronica, PickingAPersonAfterACompanyKeepsNothingOfTheCompany) {
  banco.Executar(
      "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, FONE, EMAIL, PESSOA, CNPJ, IE) "
      "values ('00000005', 'ATACADO NORTE LTDA', 'AV NORTE 500', 'MEIRELES', 'CE', 'FORTALEZA', '60165000', "
      "'8540040000', 'compras@atacado.com', 'JURIDICA', '11444777000161', '060000023')");
  auto j = Abrir();
  j->btNovo->click();
  const auto escolher = [&](const char* nome, const char* cod) {
    notateste::EscolherDestinatario(
        *caixas, [&] { QTest::mouseClick(j->btPesquisar, Qt::LeftButton); }, nome, cod);
  };
  db::TQuery& n = j->qrNota;
  escolher("ATACADO NORTE LTDA", "00000005");
  ASSERT_EQ(notateste::Texto(n, "IERG"), "060000023");
  ASSERT_EQ(notateste::Texto(n, "EMAIL_CLIENTE"), "compras@atacado.com");
  j->edComplemento->setFocus();
  QTest::keyClicks(j->edComplemento, "SALA 3");
  ASSERT_EQ(j->edComplemento->text(), "SALA 3");

  escolher("JOSE DA SILVA", "00000002");
  const std::pair<const char*, const char*> esperado[] = {{"CLIENTE", "00000002"},
                                                          {"NOME_CLIENTE", "JOSE DA SILVA"},
                                                          {"ENDERECO", "RUA B 2"},
                                                          {"NOME_CIDADE", "FORTALEZA"},
                                                          {"CIDADE_IBGE", "2304400"},
                                                          {"DES_FONE", "0(85) 9998-8776"},
                                                          {"UF", "23"},
                                                          {"UF_SIGLA", "CE"},
                                                          {"CEP", "60000000"},
                                                          {"BAIRRO", "CENTRO"},
                                                          {"EMAIL_CLIENTE", ""},
                                                          {"DESTINATARIO", "C"},
                                                          {"CPFCNPJ", "12345678909"},
                                                          {"IERG", ""}};
  for (const auto& [coluna, valor] : esperado) EXPECT_EQ(notateste::Texto(n, coluna), valor) << coluna;
  EXPECT_EQ(j->edComplemento->text(), "");
}

TEST_F(NotaEletronica, CarrierCopiedOnlyForModes1And4) {
  struct Caso {
    int botao;
    int modo;
    bool copia;
  };
  for (const Caso& c : {Caso{1, 1, true}, Caso{2, 2, false}, Caso{4, 4, true}, Caso{5, 9, false}}) {
    SCOPED_TRACE(c.modo);
    auto j = Composta();
    notateste::Frete(*j, c.botao);
    EXPECT_EQ(j->qrNota.FieldByName("FRETE").AsInteger(), c.modo);
    j->SpeedButton2->click();
    const Linhas m = Mensagens(*caixas);
    EXPECT_EQ(m.empty(), c.copia);
    EXPECT_EQ(notateste::Texto(j->qrNota, "NOME_TRANSP"), c.copia ? "PADARIA BOA ESPERANCA LTDA" : "");
    EXPECT_EQ(notateste::Texto(j->qrNota, "CNPJ_TRANSP"), c.copia ? "11444777000161" : "");
  }
}

// The carrier's IE is typed as the customer's: stored as its digits, and
// checked against the carrier's state when the note is saved.
TEST_F(NotaEletronica, TheCarriersIeIsStoredAsItsDigitsAndCheckedAgainstItsState) {
  RegistrarConferenciaInscricao();
  const struct {
    const char* uf;
    const char* digitado;
    const char* guardado;
    const char* caixa;
  } casos[] = {
      {"SP", "110.042.490.114", "110042490114", "Gravar esta NF-e?"},
      {"SP", "P110042490114", "110042490114", "Gravar esta NF-e?"},  // a letter is refused as typed
      {"SP", "isento", "ISENTO", "Gravar esta NF-e?"},
      {"SP", "", "", "Gravar esta NF-e?"},
      {"MG", "110.042.490.114", "110042490114", "IE inválida para o estado da transportadora (MG)"},
      {"", "110.042.490.114", "110042490114", "IE inválida para o estado da transportadora (UF não informada)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.uf) + " " + c.digitado);
    auto j = Composta();
    notateste::Frete(*j, 0);  // a carrier is written only with transport
    j->PageControl1->setCurrentWidget(j->edTraIE->parentWidget());
    QTest::mouseClick(j->edTraUF, Qt::LeftButton);
    QTest::keyClicks(j->edTraUF, c.uf);
    QTest::mouseClick(j->edTraIE, Qt::LeftButton);
    QTest::keyClicks(j->edTraIE, c.digitado);
    EXPECT_EQ(notateste::Texto(j->qrNota, "TRA_IE"), c.guardado);
    caixas->Responder(7);  // "no" to the question, when it comes
    j->btGravar->click();
    EXPECT_EQ(Mensagens(*caixas), Linhas{c.caixa});
    EXPECT_TRUE(j->Compondo());
    caixas->Respostas.clear();
  }
  ConferirInscricao = nullptr;
  EXPECT_EQ(Contar("TBNFE"), 0);
}

// The carrier's CNPJ or CPF is typed as printed on a document: the digits
// are stored whole (the column holds 15 characters, the punctuated CNPJ 18),
// shown punctuated once left, and checked when the note is saved.
TEST_F(NotaEletronica, TheCarriersCnpjOrCpfIsStoredWholeAndCheckedOnSaving) {
  const struct {
    const char* digitado;
    const char* guardado;
    const char* mostrado;  // once left
    const char* caixa;
  } casos[] = {
      {"30.241.987/0001-05", "30241987000105", "30.241.987/0001-05", "Gravar esta NF-e?"},
      {"30241987000105", "30241987000105", "30.241.987/0001-05", "Gravar esta NF-e?"},
      {"123.456.789-09", "12345678909", "123.456.789-09", "Gravar esta NF-e?"},
      {"12345678909", "12345678909", "123.456.789-09", "Gravar esta NF-e?"},
      // A letter and a fifteenth digit are refused as they are typed.
      {"30.241.987/0001-05X", "30241987000105", "30.241.987/0001-05", "Gravar esta NF-e?"},
      {"302419870001051", "30241987000105", "30.241.987/0001-05", "Gravar esta NF-e?"},
      {"", "", "", "Gravar esta NF-e?"},
      {"11.444.777/0001-62", "11444777000162", "11.444.777/0001-62",
       "CNPJ da transportadora inválido: confira os dígitos"},
      {"123.456.789-00", "12345678900", "123.456.789-00", "CPF da transportadora inválido: confira os dígitos"},
      {"30.241.987/0001", "302419870001", "302419870001",
       "CNPJ / CPF da transportadora incompleto: 12 dígitos (o CNPJ tem 14, o CPF tem 11)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    auto j = Composta();
    notateste::Frete(*j, 0);  // a carrier is written only with transport
    caixas->Chamadas.clear();
    j->activateWindow();
    ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == j.get(); }));
    j->PageControl1->setCurrentWidget(j->edCNPJTransp->parentWidget());
    QTest::mouseClick(j->edCNPJTransp, Qt::LeftButton);
    QTest::keyClicks(j->edCNPJTransp, c.digitado);
    EXPECT_EQ(notateste::Texto(j->qrNota, "CNPJ_TRANSP"), c.guardado);
    QTest::keyClick(j->edCNPJTransp, Qt::Key_Tab);
    EXPECT_EQ(j->edCNPJTransp->text().toStdString(), c.mostrado);
    caixas->Responder(7);  // "no" to the question, when it comes
    j->btGravar->click();
    EXPECT_EQ(Mensagens(*caixas), Linhas{c.caixa});
    if (std::string(c.caixa) != "Gravar esta NF-e?") {
      EXPECT_EQ(QApplication::focusWidget(), j->edCNPJTransp);
      EXPECT_EQ(j->PageControl1->currentWidget(), j->edCNPJTransp->parentWidget());
    }
    EXPECT_TRUE(j->Compondo());
    caixas->Respostas.clear();
  }
  EXPECT_EQ(Contar("TBNFE"), 0);
}

// Without transport (mode 9) the note names no carrier, so what the carrier's
// fields still hold is neither written nor checked: a cut CNPJ or an IE of
// another state saves. With any other mode the carrier is checked.
TEST_F(NotaEletronica, TheCarrierIsCheckedOnlyWhenTheNoteCarriesOne) {
  RegistrarConferenciaInscricao();
  const struct {
    int botao;  // of the freight dialog
    int modo;
    const char* recusa;  // the box of the refusal; empty: saved
  } casos[] = {
      {5, 9, ""},
      {0, 0, "CNPJ / CPF da transportadora incompleto: 12 dígitos (o CNPJ tem 14, o CPF tem 11)"},
      {1, 1, "CNPJ / CPF da transportadora incompleto: 12 dígitos (o CNPJ tem 14, o CPF tem 11)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modo);
    auto j = Composta();
    notateste::Frete(*j, c.botao);
    ASSERT_EQ(j->qrNota.FieldByName("FRETE").AsInteger(), c.modo);
    caixas->Chamadas.clear();
    j->PageControl1->setCurrentWidget(j->edCNPJTransp->parentWidget());
    QTest::mouseClick(j->edCNPJTransp, Qt::LeftButton);
    QTest::keyClicks(j->edCNPJTransp, "30.241.987/0001");
    QTest::mouseClick(j->edTraUF, Qt::LeftButton);
    QTest::keyClicks(j->edTraUF, "MG");
    QTest::mouseClick(j->edTraIE, Qt::LeftButton);
    QTest::keyClicks(j->edTraIE, "110.042.490.114");
    const int antes = Contar("TBNFE");
    caixas->Responder(6);
    j->btGravar->click();
    caixas->Respostas.clear();
    if (*c.recusa == '\0') {
      EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
      EXPECT_FALSE(j->Compondo());
      EXPECT_EQ(Contar("TBNFE"), antes + 1);
      EXPECT_EQ(Ler("select trim(CNPJ_TRANSP) || '|' || FRETE from TBNFE where ID = " + std::to_string(j->IdNotaAtual)),
                "302419870001|9");
    } else {
      EXPECT_EQ(Mensagens(*caixas), Linhas{c.recusa});
      EXPECT_TRUE(j->Compondo());
      EXPECT_EQ(Contar("TBNFE"), antes);
    }
  }
  ConferirInscricao = nullptr;
}

// Every field of the windows that takes a CNPJ or a CPF, typed as printed on
// a document and as bare digits: each stores the same digits, whole.
TEST_F(NotaEletronica, EveryCnpjOrCpfFieldStoresTheSameDigitsTypedWithOrWithoutPunctuation) {
  banco.Executar(
      "update TBOPCOESGERAIS set PADRAO_CIDADE = 'FORTALEZA', PADRAO_UF = 'CE', PADRAO_CEP = '60125000', "
      "IBGECIDADE = '2304400', IBGEUF = '23'",
      // The fixture's customers took the first codes by hand.
      "update TBCODIGOS2 set COD = '00000003' where TABELA = 'CLIENTES'");
  NivelAcesso = 1;
  int gravados = 0;
  // Types `texto` into the field, saves (questions answered "Sim") and reads what was stored.
  const auto cliente = [&](bool juridica, const QString& texto) {
    TfrmCadClientes janela;
    janela.show();
    janela.btNovo->click();
    const std::string nome = "CLIENTE " + std::to_string(++gravados);
    janela.DBEdit2->setFocus();
    QTest::keyClicks(janela.DBEdit2, QString::fromStdString(nome));
    if (juridica) {
      janela.DBComboBox3->setFocus();
      QTest::keyClick(janela.DBComboBox3, Qt::Key_Down);
    }
    TDBEdit* campo = juridica ? janela.edCNPJ : janela.DBEdit21;
    QTest::mouseClick(campo, Qt::LeftButton);
    QTest::keyClicks(campo, texto);
    caixas->Responder(6);
    janela.btGravar->click();
    EXPECT_FALSE(janela.Editando()) << (caixas->Chamadas.empty() ? std::string()
                                                                 : caixas->Chamadas.back().Mensagem.Linha2 + " / " +
                                                                       caixas->Chamadas.back().Mensagem.Linha3);
    return Ler(std::string("select trim(") + (juridica ? "CNPJ" : "CPF") + ") from TBCLIENTES where NOME = '" + nome +
               "'");
  };
  const auto fornecedor = [&](const QString& texto) {
    TfrmCadFornecedores janela(nullptr, TPadraoFornecedor{"FORTALEZA", "CE", "60125000"});
    janela.show();
    janela.btNovo->click();
    const std::string nome = "FORNECEDOR " + std::to_string(++gravados);
    for (const auto& [campo, valor] : {std::pair{janela.edNOME, nome}, {janela.edENDERECO, std::string("RUA 1")}}) {
      QTest::mouseClick(campo, Qt::LeftButton);
      QTest::keyClicks(campo, QString::fromStdString(valor));
    }
    QTest::mouseClick(janela.edCNPJ, Qt::LeftButton);
    QTest::keyClick(janela.edCNPJ, Qt::Key_Home);
    QTest::keyClicks(janela.edCNPJ, texto);
    caixas->Responder(6);
    janela.btGravar->click();
    EXPECT_FALSE(janela.Editando()) << testing::PrintToString(Mensagens(*caixas));
    return Ler("select trim(CNPJ) from TBFORN where NOME = '" + nome + "'");
  };
  const auto transportadora = [&](const QString& texto) {
    auto j = Composta();
    j->PageControl1->setCurrentWidget(j->edCNPJTransp->parentWidget());
    QTest::mouseClick(j->edCNPJTransp, Qt::LeftButton);
    QTest::keyClicks(j->edCNPJTransp, texto);
    caixas->Responder(6);
    j->btGravar->click();
    EXPECT_FALSE(j->Compondo()) << testing::PrintToString(Mensagens(*caixas));
    return Ler("select trim(CNPJ_TRANSP) from TBNFE where ID = " + std::to_string(j->IdNotaAtual));
  };
  const struct {
    const char* campo;
    std::function<std::string(const QString&)> gravar;
    bool cnpj;
  } campos[] = {
      {"Cadastro de Clientes: CPF", [&](const QString& t) { return cliente(false, t); }, false},
      {"Cadastro de Clientes: CNPJ", [&](const QString& t) { return cliente(true, t); }, true},
      {"Cadastro de Fornecedores: CNPJ / CPF", fornecedor, true},
      {"Emissao de NF-e, Frete: CNPJ (CNPJ)", transportadora, true},
      {"Emissao de NF-e, Frete: CNPJ (CPF)", transportadora, false},
  };
  for (const auto& f : campos) {
    const std::string digitos = f.cnpj ? "30241987000105" : "52998224725";
    for (const QString& texto :
         f.cnpj ? QStringList{"30.241.987/0001-05", "30241987000105"} : QStringList{"529.982.247-25", "52998224725"}) {
      SCOPED_TRACE(std::string(f.campo) + ": " + texto.toStdString());
      EXPECT_EQ(f.gravar(texto), digitos);
    }
  }
}

TEST_F(NotaEletronica, CarrierTextsAreCutToTheirColumns) {
  auto j = Composta();
  notateste::Frete(*j, 1);
  j->qrNota.FieldByName("NOME_CLIENTE").SetAsString(std::string(45, 'N'));
  j->qrNota.FieldByName("NOME_CIDADE").SetAsString("SÃO JOÃO DO RIO DO PEIXE DE BAIXO DE CIMA");
  j->SpeedButton2->click();
  EXPECT_EQ(j->qrNota.FieldByName("NOME_TRANSP").AsString(), std::string(40, 'N'));
  EXPECT_EQ(j->qrNota.FieldByName("TRA_MUNICIPIO").AsString(), "SÃO JOÃO DO RIO DO PEIXE DE BA");
}

TEST_F(NotaEletronica, FreightDialogCancelChangesNothingAndRemembersItsLastChoice) {
  auto j = Composta();
  notateste::Frete(*j, 3);
  AoAbrirCaixa([](QWidget* caixa) {
    auto* d = qobject_cast<TfrmTipoFrete*>(caixa);
    EXPECT_TRUE(d->Opcoes[3]->isChecked());
    d->Opcoes[0]->setChecked(true);
    d->btCancelar->click();
  });
  j->SpeedButton3->click();
  EXPECT_EQ(j->qrNota.FieldByName("FRETE").AsInteger(), 3);
  EXPECT_EQ(j->edTextoFrete->text(), "Transporte Próprio por conta do Remetente");
}

TEST_F(NotaEletronica, ReferencesCheckedStoredOnceListedAndDeleted) {
  auto j = Composta();
  db::TQuery& n = j->qrNota;
  struct Caso {
    const char* nome;
    int tipo;
    const char* chave;
    const char* ecf;
    const char* coo;
    const char* mensagem;  // empty: stored
  };
  const Caso casos[] = {
      {"no kind", 0, "", "", "", "Informe o tipo de documento a ser referenciado"},
      {"bad check digit", 1, "23261211444777000161550010000000071123456781", "", "", "Chave da NFE / CFe inválida"},
      {"key", 1, kChave, "", "", ""},
      {"same key again", 1, kChave, "", "", "Esta chave já está referenciada nesta nota"},
      {"no ECF", 2, "", " ", "12", "Informe o número do ECF"},
      {"no COO", 2, "", "1", "", "Informe o número do COO"},
      {"coupon", 2, "", "1", "12", ""},
      {"same coupon again", 2, "", "1", "12", "Este cupom já está referenciado nesta nota"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    n.FieldByName("TIPOREF").SetAsInteger(c.tipo);
    n.FieldByName("NFEREF").SetAsString(c.chave);
    n.FieldByName("NECF").SetAsString(c.ecf);
    n.FieldByName("NCOO").SetAsString(c.coo);
    j->btIncluirRef->click();
    const std::vector<TChamadaDialogo> m = caixas->Chamadas;
    caixas->Chamadas.clear();
    if (*c.mensagem == '\0') {
      EXPECT_TRUE(m.empty());
      EXPECT_EQ(n.FieldByName("TIPOREF").AsInteger(), 0);
      EXPECT_EQ(n.FieldByName("NFEREF").AsString() + n.FieldByName("NECF").AsString(), "");
    } else {
      ASSERT_EQ(m.size(), 1u);
      EXPECT_EQ(m[0].Mensagem.Linha1, "ATENÇÃO");
      EXPECT_EQ(m[0].Mensagem.Linha2, c.mensagem);
      EXPECT_EQ(n.FieldByName("NFEREF").AsString(), c.chave);  // kept for correction
    }
  }
  EXPECT_TRUE(j->btListar->isEnabled());

  // The list shows both; "no" keeps the row, "yes" deletes the current one.
  AoAbrirCaixa([&](QWidget* caixa) {
    auto* lista = qobject_cast<TfrmListaRefernciados*>(caixa);
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->qrRef.RecordCount(), 2);
    caixas->Responder(7);
    lista->BitBtn2->click();
    EXPECT_EQ(lista->qrRef.RecordCount(), 2);
    caixas->Responder(6);
    lista->BitBtn2->click();
    EXPECT_EQ(lista->qrRef.RecordCount(), 1);
    lista->BitBtn1->click();
  });
  j->btListar->click();
  EXPECT_EQ(Mensagens(*caixas), (Linhas{"Excluir o documento referenciado", "Excluir o documento referenciado"}));
  j->btGravar->click();
  EXPECT_EQ(Ler("select count(*) from TBNFE_REF where NUMNFE = 1"), "1");
  // Deleting the note deletes its references.
  j.reset();
  banco.Executar("delete from TBNFEDETS", "delete from TBNFE where ID = 1");
  EXPECT_EQ(Contar("TBNFE_REF"), 0);
}

TEST_F(NotaEletronica, ReopenedNoteKeepsItsNumberAndIsMarkedNotGenerated) {
  {
    auto j = Composta();
    j->btGravar->click();
  }
  banco.Executar("update TBNFE set GEROU_NFE = 'SIM', NATUREZA = 'DEVOLUCAO' where ID = 1",
                 "update TBCODIGOS2 set COD = '000041' where TABELA = 'NUMNFE'");
  auto j = Abrir();
  caixas->Chamadas.clear();
  AoAbrirCaixa([](QWidget* caixa) {
    auto* pesquisa = qobject_cast<TfrmPesNotas*>(caixa);
    ASSERT_NE(pesquisa, nullptr);
    EXPECT_EQ(pesquisa->qrPadrao.RecordCount(), 1);
    pesquisa->BitBtn1Click();
  });
  j->btEditar->click();
  EXPECT_TRUE(j->Compondo());
  EXPECT_EQ(j->IdNotaAtual, 1);
  EXPECT_EQ(j->qrNota.State(), db::TDataSetState::dsEdit);
  EXPECT_EQ(j->qrDetalhes.RecordCount(), 1);
  EXPECT_TRUE(j->btListar->isEnabled());  // a return
  EXPECT_TRUE(j->btIncluirRef->isEnabled());
  j->btGravar->click();
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
  EXPECT_EQ(Ler("select NUMERO || '/' || GEROU_NFE from TBNFE where ID = 1"), "1/NAO");
  EXPECT_EQ(Ler("select COD from TBCODIGOS2 where TABELA = 'NUMNFE'"), "41");
}

// A note sent from the management window while it was open here keeps its
// authorisation: the save is refused and the note stays open.
TEST_F(NotaEletronica, SavingANoteSentMeanwhileIsRefused) {
  {
    auto j = Composta();
    j->btGravar->click();
  }
  auto j = Abrir();
  AoAbrirCaixa([](QWidget* caixa) { qobject_cast<TfrmPesNotas*>(caixa)->BitBtn1Click(); });
  j->btEditar->click();
  ASSERT_TRUE(j->Compondo());
  banco.Executar("update TBNFE set TRANSMITIDA = 'SIM', PROTOCOLO = '135260000000001' where ID = 1");
  caixas->Chamadas.clear();
  j->btGravar->click();
  ASSERT_FALSE(caixas->Chamadas.empty());
  const TPedidoMensagem falha = caixas->Chamadas.back().Mensagem;
  const Linhas m = Mensagens(*caixas);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1], "Erro ao Gravar a nota");
  // The cause first, then what to do.
  EXPECT_TRUE(falha.Linha2.starts_with("Outra estação alterou ou excluiu este registro")) << falha.Linha2;
  EXPECT_NE(falha.Linha2.find("abra o registro de novo"), std::string::npos) << falha.Linha2;
  EXPECT_TRUE(j->Compondo());
  EXPECT_EQ(Ler("select TRANSMITIDA || '/' || PROTOCOLO from TBNFE where ID = 1"), "SIM/135260000000001");
}

TEST_F(NotaEletronica, CancelledNoteSearchStillEnablesInclusion) {
  auto j = Abrir();
  AoAbrirCaixa([](QWidget* caixa) { qobject_cast<QDialog*>(caixa)->reject(); });
  j->btEditar->click();
  EXPECT_FALSE(j->Compondo());
  EXPECT_TRUE(j->btIncluirRef->isEnabled());
}

TEST_F(NotaEletronica, MainMenuOpensTheWindow) {
  RegistrarNotaEletronica();
  TfrmPrincipal principal;
  QString legenda;
  AoAbrirCaixa([&](QWidget* caixa) {
    legenda = caixa->windowTitle();
    qobject_cast<QDialog*>(caixa)->reject();
  });
  principal.EmitirNfe1->trigger();
  EXPECT_EQ(legenda, "Valdrin - Emissao de NF-e");
  AbrirNotaEletronica = nullptr;
}

// --- the operator's keys ------------------------------------------------------

// The window shown and active, so the focus moves as the keys move it.
void Ativar(QWidget& janela) {
  janela.show();
  janela.activateWindow();
  for (int i = 0; i < 3000 && QApplication::activeWindow() != &janela; ++i) QTest::qWait(10);
  ASSERT_EQ(QApplication::activeWindow(), &janela);
}

// README step 6 with the keys alone: the product's code, Tab, the quantity,
// the item total, Enter. The form's Enter-moves-on does not take the key
// from the total: the item is confirmed and the product edit is next.
// Product 1 at 10.00, CST 000, CSOSN 0102.
void ProdutoAgua(TBancoTeste& banco) {
  banco.Executar(
      "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CSON, CFOP, PRECO, ICMS_RED, ICMS, IPI, ISSQN, "
      "NCM, CSTPIS, CSTCOFINS) values ('00000001', 'AGUA MINERAL 20L', 'UN', '000', '0102', '5102', 10, 100, 18, 0, "
      "0, '22011000', '49', '49')");
}

// An item as the operator types it: the product's code, Tab, a click into the
// quantity and the quantity typed, a click into the item total, Enter.
void ItemPeloTeclado(TfrmNotaEletronica& j, const char* quantidade, const char* produto = "1") {
  TNotaEletronicaItens& itens = *j.Itens;
  itens.edProduto->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(itens.edProduto, produto);
  QTest::keyClick(itens.edProduto, Qt::Key_Tab);
  ASSERT_EQ(j.qrDetalhes.State(), db::TDataSetState::dsInsert);
  QTest::mouseClick(itens.edQuantidade, Qt::LeftButton);
  QTest::keyClick(itens.edQuantidade, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(itens.edQuantidade, quantidade);
  QTest::mouseClick(itens.DBEdit10, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), itens.DBEdit10);
  QTest::keyClick(itens.DBEdit10, Qt::Key_Return);
}

TEST_F(NotaEletronica, EnterOnTheItemTotalConfirmsTheItem) {
  ProdutoAgua(banco);
  auto j = Abrir();
  ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  j->btNovo->click();
  TNotaEletronicaItens& itens = *j->Itens;
  ASSERT_NO_FATAL_FAILURE(ItemPeloTeclado(*j, "3"));
  EXPECT_EQ(j->qrDetalhes.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(j->qrDetalhes.RecordCount(), 1);
  EXPECT_EQ(QApplication::focusWidget(), itens.edProduto);
  EXPECT_EQ(j->qrNota.FieldByName("VL_TOTAL_PRODUTOS").AsCurrency(), Currency(30));
}

// Right after an item the product edit is empty and has the focus. A click
// goes where it was aimed: into the freight value, whose amount typed is kept,
// and onto "Gravar", which saves at the first click. Tab or Enter from the
// empty edit still go on to "Gravar".
TEST_F(NotaEletronica, TheClickAfterAnItemGoesWhereItWasAimed) {
  ProdutoAgua(banco);
  auto j = Abrir();
  ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  j->btNovo->click();
  notateste::Destinatario(*j, "00000001");
  TNotaEletronicaItens& itens = *j->Itens;
  ASSERT_NO_FATAL_FAILURE(ItemPeloTeclado(*j, "1"));
  ASSERT_EQ(QApplication::focusWidget(), itens.edProduto);
  j->qrNota.FieldByName("FRETE").SetAsInteger(0);
  QTest::mouseClick(j->edVlFrete, Qt::LeftButton, {}, QPoint(4, j->edVlFrete->height() / 2));
  EXPECT_EQ(QApplication::focusWidget(), j->edVlFrete);
  QTest::keyClick(j->edVlFrete, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(j->edVlFrete, "15,00");
  EXPECT_EQ(j->qrNota.FieldByName("VL_FRETE").AsCurrency(), Currency(15));

  // Tab and Enter from the empty product edit go on to "Gravar".
  for (const Qt::Key tecla : {Qt::Key_Tab, Qt::Key_Return}) {
    itens.edProduto->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(itens.edProduto, tecla);
    EXPECT_EQ(QApplication::focusWidget(), j->btGravar) << tecla;
  }

  ASSERT_NO_FATAL_FAILURE(ItemPeloTeclado(*j, "1"));
  ASSERT_EQ(QApplication::focusWidget(), itens.edProduto);
  caixas->Chamadas.clear();
  QTest::mouseClick(j->btGravar, Qt::LeftButton);
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
  EXPECT_FALSE(j->Compondo());
  EXPECT_EQ(Ler("select count(*) || '/' || cast(sum(VL_TOTAL) as numeric(18, 2)) from TBNFEDETS"), "2/20.00");
  EXPECT_EQ(Ler("select cast(VL_FRETE as numeric(18, 2)) from TBNFE"), "15");
}

// The item's fields reached by Tab, and the quantity given back after the box
// asking for it, take what is typed in place of what they showed: the item
// is saved with the quantity and the value typed, not with them added to the
// old ones.
TEST_F(NotaEletronica, ItemFieldsEnteredWithoutAClickTakeWhatIsTyped) {
  ProdutoAgua(banco);
  banco.Executar("insert into NCM (NCMCOD, DESCRICAO) values ('22011000', 'AGUA')");
  auto j = Abrir();
  ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  j->btNovo->click();
  notateste::Destinatario(*j, "00000001");
  TNotaEletronicaItens& itens = *j->Itens;
  itens.edProduto->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(itens.edProduto, "1");
  QTest::keyClick(itens.edProduto, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), itens.edQuantidade);
  // Emptied and left: the box brings the cursor back.
  QTest::keyClick(itens.edQuantidade, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(itens.edQuantidade, Qt::Key_Delete);
  QTest::keyClick(itens.edQuantidade, Qt::Key_Tab);
  QApplication::processEvents();
  ASSERT_EQ(Mensagens(*caixas), Linhas{"Informe a quantidade"});
  ASSERT_EQ(QApplication::focusWidget(), itens.edQuantidade);
  QTest::keyClicks(itens.edQuantidade, "3");
  QTest::keyClick(itens.edQuantidade, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), itens.edUnidade);
  QTest::keyClick(itens.edUnidade, Qt::Key_Tab);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), itens.edValorUnitario);
  ASSERT_EQ(itens.edValorUnitario->text(), "10");
  QTest::keyClicks(itens.edValorUnitario, "12");
  QTest::mouseClick(itens.DBEdit10, Qt::LeftButton);
  QTest::keyClick(itens.DBEdit10, Qt::Key_Return);
  EXPECT_EQ(Mensagens(*caixas), Linhas{});
  QTest::mouseClick(j->btGravar, Qt::LeftButton);
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
  EXPECT_EQ(Ler("select cast(QNT as integer) || ':' || cast(VL_UNT as numeric(18, 2)) from TBNFEDETS"), "3:12.00");
}

// A second product typed while the first item is still in the editors: the
// first is confirmed with the checks of Enter on its total, or stays there
// with the code typed for the next one. Leaving the edit on the item's own
// code leaves the item as it is. No item reaches the table without its quantity.
TEST_F(NotaEletronica, AnotherProductConfirmsTheItemInTheEditorsFirst) {
  ProdutoAgua(banco);
  banco.Executar(
      "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CFOP, PRECO, ICMS_RED, ICMS, IPI, ISSQN, NCM) "
      "values ('00000002', 'GAS 13KG', 'UN', '000', '5102', 80, 100, 18, 0, 0, '27111910')",
      "insert into NCM (NCMCOD, DESCRICAO) values ('22011000', 'AGUA')",
      "insert into NCM (NCMCOD, DESCRICAO) values ('27111910', 'GAS')");
  auto j = Abrir();
  ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  j->btNovo->click();
  notateste::Destinatario(*j, "00000001");
  TNotaEletronicaItens& itens = *j->Itens;
  db::TQuery& d = j->qrDetalhes;
  // The product edit is left by a click on the note's number: Tab would go on
  // into the item's quantity, whose own rule refuses to be left empty.
  itens.edProduto->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(itens.edProduto, "1");
  QTest::mouseClick(j->edNota, Qt::LeftButton);
  ASSERT_EQ(d.State(), db::TDataSetState::dsInsert);
  caixas->Chamadas.clear();
  const auto voltarAoProduto = [&](const char* codigo) {
    QTest::mouseClick(itens.edProduto, Qt::LeftButton);
    if (codigo != nullptr) {
      QTest::keyClick(itens.edProduto, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(itens.edProduto, codigo);
    }
    QTest::mouseClick(j->edNota, Qt::LeftButton);
  };

  voltarAoProduto(nullptr);  // the item's own code
  EXPECT_EQ(Mensagens(*caixas), Linhas{});
  EXPECT_EQ(d.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(d.RecordCount(), 0);

  voltarAoProduto("2");
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Informe a quantidade"});
  EXPECT_EQ(QApplication::focusWidget(), itens.edQuantidade);
  EXPECT_EQ(d.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(d.RecordCount(), 0);
  EXPECT_EQ(notateste::Texto(d, "PRODUTO"), "00000001");
  EXPECT_EQ(itens.edProduto->text(), "2");
  EXPECT_EQ(Ler("select count(*) from TBNFEDETS"), "0");

  // The quantity typed, the code still waiting: leaving the edit confirms
  // the first item and starts the second.
  QTest::keyClick(itens.edQuantidade, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(itens.edQuantidade, "3");
  voltarAoProduto(nullptr);
  EXPECT_EQ(Mensagens(*caixas), Linhas{});
  EXPECT_EQ(d.RecordCount(), 1);
  ASSERT_EQ(d.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(notateste::Texto(d, "PRODUTO"), "00000002");
  EXPECT_EQ(j->qrNota.FieldByName("VL_TOTAL_PRODUTOS").AsCurrency(), Currency(30));

  QTest::mouseClick(itens.edQuantidade, Qt::LeftButton);
  QTest::keyClick(itens.edQuantidade, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(itens.edQuantidade, "2");
  QTest::mouseClick(itens.DBEdit10, Qt::LeftButton);
  QTest::keyClick(itens.DBEdit10, Qt::Key_Return);
  QTest::mouseClick(j->btGravar, Qt::LeftButton);
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
  EXPECT_EQ(Ler("select list(PRODUTO || ':' || coalesce(cast(QNT as integer), -1), ' ') from "
                "(select PRODUTO, QNT from TBNFEDETS order by ID)"),
            "00000001:3 00000002:2");
}

// A key pressed where the focus is, as the operator presses it.
void Tecla(Qt::Key tecla) {
  QWidget* foco = QApplication::focusWidget();
  ASSERT_NE(foco, nullptr);
  QTest::keyClick(foco, tecla);
}

// "Destacar ST" steers only the note it was ticked for: "Novo" after a note
// whose item carried ST starts with the box unticked, and the next note's
// items (CST 090 here, whose group takes ST when asked) carry none.
TEST_F(NotaEletronica, NovoStartsWithDestacarStUntickedAndTheNextNoteCarriesNoSt) {
  banco.Executar(
      "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CFOP, PRECO, ICMS_RED, ICMS, IPI, ISSQN, NCM, "
      "CSTPIS, CSTCOFINS) values ('00000010', 'REFRIGERANTE 2L', 'UN', '010', '5401', 10, 100, 18, 0, 0, '22021000', "
      "'49', '49')",
      "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CFOP, PRECO, ICMS_RED, ICMS, IPI, ISSQN, NCM, "
      "CSTPIS, CSTCOFINS) values ('00000090', 'CERVEJA LATA', 'UN', '090', '5102', 4, 100, 18, 0, 0, '22021000', "
      "'49', '49')",
      "insert into NCM (NCMCOD, DESCRICAO) values ('22021000', 'BEBIDAS')");
  auto j = Abrir();
  ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  QCheckBox& destacar = *j->Itens->cbST;
  const auto gravar = [&] {
    caixas->Chamadas.clear();
    caixas->Responder(6);
    ASSERT_NO_FATAL_FAILURE(Tecla(Qt::Key_F10));
    EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
    ASSERT_FALSE(j->Compondo());
  };

  ASSERT_NO_FATAL_FAILURE(Tecla(Qt::Key_F2));
  const int primeira = j->IdNotaAtual;
  notateste::Destinatario(*j, "00000001");
  // The box is ticked with the item in the editors, before Enter on its total.
  TNotaEletronicaItens& itens = *j->Itens;
  itens.edProduto->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(itens.edProduto, "10");
  QTest::keyClick(itens.edProduto, Qt::Key_Tab);
  ASSERT_EQ(j->qrDetalhes.State(), db::TDataSetState::dsInsert);
  QTest::mouseClick(itens.edQuantidade, Qt::LeftButton);
  QTest::keyClicks(itens.edQuantidade, "2");
  QTest::mouseClick(&destacar, Qt::LeftButton, {}, QPoint(8, destacar.height() / 2));
  ASSERT_TRUE(destacar.isChecked());
  QTest::mouseClick(itens.DBEdit10, Qt::LeftButton);
  QTest::keyClick(itens.DBEdit10, Qt::Key_Return);
  ASSERT_EQ(j->qrDetalhes.State(), db::TDataSetState::dsBrowse);
  ASSERT_NO_FATAL_FAILURE(gravar());
  // The box did its work on the note it was ticked for.
  EXPECT_EQ(Ler("select count(*) from TBNFEDETS where IDNFE = " + std::to_string(primeira) + " and VL_ICMS_ST > 0"),
            "1");

  ASSERT_NO_FATAL_FAILURE(Tecla(Qt::Key_F2));
  const int segunda = j->IdNotaAtual;
  ASSERT_NE(segunda, primeira);
  EXPECT_FALSE(destacar.isChecked());
  notateste::Destinatario(*j, "00000001");
  ASSERT_NO_FATAL_FAILURE(ItemPeloTeclado(*j, "3", "90"));
  ASSERT_NO_FATAL_FAILURE(gravar());
  const std::string nota = std::to_string(segunda);
  EXPECT_EQ(Ler("select count(*) from TBNFEDETS where IDNFE = " + nota), "1");
  EXPECT_EQ(Ler("select count(*) from TBNFEDETS where IDNFE = " + nota +
                " and (coalesce(BC_ICMS_ST, 0) <> 0 or coalesce(VL_ICMS_ST, 0) <> 0 or coalesce(AL_ICMS_ST, 0) <> 0)"),
            "0");
  EXPECT_EQ(Ler("select count(*) from TBNFE where ID = " + nota +
                " and coalesce(BC_ICMS_ST, 0) = 0 and coalesce(VL_ICMS_ST, 0) = 0 and VL_TOTAL_NOTA = 12"),
            "1");
}

// A return's open ICMS fields, its reference list and the complement typed
// belong to that note: neither "Novo" nor a sale reopened after it keeps them.
TEST_F(NotaEletronica, AReturnsOpenFieldsGoWithItWhenAnotherNoteIsComposed) {
  for (const char* natureza : {"DEVOLUCAO", "VENDA"}) {
    auto j = Composta();
    j->qrNota.FieldByName("NATUREZA").SetAsString(natureza);
    caixas->Responder(6);
    j->btGravar->click();
    ASSERT_FALSE(j->Compondo());
  }
  auto j = Abrir();
  ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  TNotaEletronicaItens& itens = *j->Itens;
  const auto abertos = [&] {
    return std::string(itens.DBEdit15->isReadOnly() ? "fechados" : "abertos") +
           ((itens.DBEdit6->focusPolicy() & Qt::TabFocus) != 0 ? "/no Tab" : "/fora do Tab") +
           (j->btListar->isEnabled() ? "/lista" : "/sem lista") + "/" + j->edComplemento->text().toStdString();
  };
  const auto reabrir = [&](int id) {
    AoAbrirCaixa([id](QWidget* caixa) {
      auto* pesquisa = qobject_cast<TfrmPesNotas*>(caixa);
      ASSERT_NE(pesquisa, nullptr);
      ASSERT_TRUE(pesquisa->qrPadrao.Locate("ID", std::to_string(id)));
      pesquisa->BitBtn1Click();
    });
    QTest::mouseClick(j->btEditar, Qt::LeftButton);
    ASSERT_TRUE(j->Compondo());
    ASSERT_EQ(j->IdNotaAtual, id);
    // The search gone, the window is the active one again.
    ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  };
  const auto cancelar = [&] {
    caixas->Responder(6);
    ASSERT_NO_FATAL_FAILURE(Tecla(Qt::Key_Escape));
    ASSERT_FALSE(j->Compondo());
  };
  const auto complemento = [&](const char* texto) {
    j->PageControl1->setCurrentWidget(j->edComplemento->parentWidget());
    QTest::mouseClick(j->edComplemento, Qt::LeftButton);
    QTest::keyClicks(j->edComplemento, texto);
  };

  // The return reopened: its ICMS fields and its references open.
  ASSERT_NO_FATAL_FAILURE(reabrir(1));
  ASSERT_NO_FATAL_FAILURE(complemento("FUNDOS"));
  ASSERT_EQ(abertos(), "abertos/no Tab/lista/FUNDOS");
  ASSERT_NO_FATAL_FAILURE(cancelar());
  // The sale reopened after it: nothing of the return.
  ASSERT_NO_FATAL_FAILURE(reabrir(2));
  EXPECT_EQ(abertos(), "fechados/fora do Tab/sem lista/");
  ASSERT_NO_FATAL_FAILURE(cancelar());

  ASSERT_NO_FATAL_FAILURE(reabrir(1));
  ASSERT_NO_FATAL_FAILURE(complemento("FUNDOS"));
  ASSERT_NO_FATAL_FAILURE(cancelar());
  // A new note is a sale until its nature is chosen.
  ASSERT_NO_FATAL_FAILURE(Tecla(Qt::Key_F2));
  ASSERT_TRUE(j->Compondo());
  EXPECT_EQ(notateste::Texto(j->qrNota, "NATUREZA"), "VENDA");
  EXPECT_EQ(abertos(), "fechados/fora do Tab/sem lista/");
}

// A reopened note of many items saved with its item list scrolled down, the
// window never made the active one (nothing runs between reopening and
// saving): the list is measured again as the note is stored, once, and the
// window comes back idle with the note stored.
TEST_F(NotaEletronica, SavingAReopenedNoteWithItsItemListScrolledDownInAWindowNotActive) {
  for (const int itens : {6, 12}) {
    SCOPED_TRACE(itens);
    banco.Executar("delete from TBNFEDETS", "delete from TBNFE");
    {
      auto j = Composta();
      for (int i = 1; i < itens; ++i) notateste::Item(*j, "00000001", i + 1, 10);
      caixas->Responder(6);
      j->btGravar->click();
      ASSERT_FALSE(j->Compondo());
    }
    const std::string id = Ler("select ID from TBNFE");
    auto j = Abrir();
    j->resize(900, 600);
    AoAbrirCaixa([](QWidget* caixa) {
      auto* pesquisa = qobject_cast<TfrmPesNotas*>(caixa);
      ASSERT_NE(pesquisa, nullptr);
      pesquisa->BitBtn1Click();
    });
    QTest::mouseClick(j->btEditar, Qt::LeftButton);
    ASSERT_TRUE(j->Compondo());
    TDBGrid& lista = *j->Itens->DBGrid1;
    ASSERT_EQ(lista.model()->rowCount(), itens);
    // The list scrolled to its last rows, as the operator leaves it.
    lista.setFocus(Qt::MouseFocusReason);
    QTest::keyClick(&lista, Qt::Key_End);
    QApplication::processEvents();
    ASSERT_GT(lista.verticalScrollBar()->value(), 0);
    caixas->Chamadas.clear();
    caixas->Responder(6);
    j->btGravar->click();
    EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
    EXPECT_FALSE(j->Compondo());
    QApplication::processEvents();
    EXPECT_EQ(Ler("select count(*) || '/' || min(GEROU_NFE) from TBNFE join TBNFEDETS on IDNFE = TBNFE.ID where "
                  "TBNFE.ID = " + id),
              std::to_string(itens) + "/NAO");
  }
}

// Whether the operator can change what the control shows: a radio group
// through its buttons.
bool AceitaEntrada(const QWidget* w) {
  if (!w->isEnabled()) return false;
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
  if (const auto* m = qobject_cast<const QPlainTextEdit*>(w)) return !m->isReadOnly();
  if (qobject_cast<const QGroupBox*>(w) != nullptr) {
    const auto botoes = w->findChildren<QRadioButton*>();
    return std::any_of(botoes.begin(), botoes.end(), [](const QRadioButton* b) { return b->isEnabled(); });
  }
  return true;
}

// A control by its name, a radio button by its group's.
std::string Nome(const QWidget& w) {
  const QWidget* nomeado = w.objectName().isEmpty() ? w.parentWidget() : &w;
  return nomeado->objectName().toStdString() + (nomeado != &w ? "/" + w.property("text").toString().toStdString() : "");
}

// The controls of the window that take typing or a choice, whatever their tab
// (the dialogs it owns are windows of their own).
std::vector<QWidget*> Editores(QWidget& janela) {
  std::vector<QWidget*> editores;
  for (QWidget* w : janela.findChildren<QWidget*>()) {
    if (w->window() != &janela) continue;
    const auto* botao = qobject_cast<QAbstractButton*>(w);
    if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr ||
        qobject_cast<QComboBox*>(w) != nullptr || (botao != nullptr && botao->isCheckable()))
      editores.push_back(w);
  }
  return editores;
}

// While no note is open nothing typed or chosen has a row to go to: every
// field of the note is read-only or disabled. "Novo" opens those the operator
// fills; those the window fills itself stay read-only; leaving the note
// closes them all again.
TEST_F(NotaEletronica, NoFieldOfTheNoteTakesTypingWhileNoNoteIsOpen) {
  auto j = Abrir();
  ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  const auto nadaAceita = [&j] {
    for (QWidget* w : Editores(*j)) {
      // "Destacar ST" is no field of the note: it steers the next item.
      if (w != j->Itens->cbST) {
        EXPECT_FALSE(AceitaEntrada(w)) << Nome(*w);
      }
    }
  };
  nadaAceita();
  j->PageControl1->setCurrentWidget(j->mmInformacoes->parentWidget());
  QTest::mouseClick(j->mmInformacoes->viewport(), Qt::LeftButton);
  QTest::keyClicks(j->mmInformacoes, "ENTREGAR PELA MANHA");
  EXPECT_EQ(j->mmInformacoes->toPlainText(), "");

  j->btNovo->click();
  TNotaEletronicaItens& itens = *j->Itens;
  const std::pair<QWidget*, bool> compondo[] = {
      {j->rgTipo, true},           {j->edNota, true},
      {j->edSerie, true},          {j->edEmissao, true},
      {j->cbModelo, false},        {j->edNatureza, true},
      {j->rgOperacao, true},       {j->cbDataSaida, true},
      {j->edCliente, false},       {j->edNomeCliente, false},
      {j->edCPFCNPJ, false},       {j->edEmailCliente, false},
      {j->edEndereco, true},       {j->edNomeCidade, true},
      {j->edUFSigla, false},       {j->edCEP, true},
      {j->edEmail2, true},         {j->edCidadeEntrega, true},
      {j->edUFEntrega, true},      {j->edComplemento, true},
      {j->edCEPEntrega, true},     {j->edEnderecoEntrega, true},
      {j->edVolQnt, true},         {j->edVolEspecie, true},
      {j->edVolMarca, true},       {j->edVolNumeracao, true},
      {j->edVolPesoBruto, true},   {j->edVolPesoLiq, true},
      {j->edNomeTransp, true},     {j->edCNPJTransp, true},
      {j->edTraIE, true},          {j->edTraEndereco, true},
      {j->edTraUF, true},          {j->edTraMunicipio, true},
      {j->edVlFrete, true},        {j->edFrete, false},  // typed as a code
      {j->edTextoFrete, false},    {j->edNFeRef, true},
      {j->rgTipoRef, true},        {j->edNECF, true},
      {j->edNCOO, true},           {j->rgPagamento, true},
      {j->mmInformacoes, true},    {itens.edProduto, true},
      {itens.edQuantidade, false},  // no item yet
      {itens.edTotNota, false},    {itens.edQtdItens, false},
  };
  for (const auto& [w, editavel] : compondo) EXPECT_EQ(AceitaEntrada(w), editavel) << Nome(*w);
  QTest::mouseClick(j->mmInformacoes->viewport(), Qt::LeftButton);
  QTest::keyClicks(j->mmInformacoes, "ENTREGAR");
  EXPECT_EQ(notateste::Texto(j->qrNota, "INFORMACOES"), "ENTREGAR");

  // A code typed for the note and not yet left goes with it.
  QTest::mouseClick(itens.edProduto, Qt::LeftButton);
  QTest::keyClicks(itens.edProduto, "1");
  caixas->Responder(6);
  QTest::keyClick(itens.edProduto, Qt::Key_Escape);
  ASSERT_FALSE(j->Compondo());
  EXPECT_EQ(itens.edProduto->text(), "");
  nadaAceita();
}

// The note holds the CEP as a number; the window shows its eight digits.
TEST_F(NotaEletronica, CepShowsItsEightDigits) {
  banco.Executar("update TBCLIENTES set CEP = '01310100' where COD = '00000001'");
  auto j = Abrir();
  j->btNovo->click();
  notateste::Destinatario(*j, "00000001");
  EXPECT_EQ(j->qrNota.FieldByName("CEP").AsInteger(), 1310100);
  EXPECT_EQ(j->edCEP->text(), "01.310-100");
  EXPECT_EQ(j->edCEPEntrega->text(), "01.310-100");
}

// "Tipo Frete" takes a freight code from the keyboard; a freight value typed
// under mode 9 stays as typed and the operator is told at once.
TEST_F(NotaEletronica, FreightModeTypedAndAValueUnderMode9KeptAndTold) {
  auto j = Composta();
  ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  j->edFrete->setFocus(Qt::TabFocusReason);
  QTest::keyClick(j->edFrete, '1');
  EXPECT_EQ(j->qrNota.FieldByName("FRETE").AsInteger(), 1);
  EXPECT_EQ(j->edTextoFrete->text(), "Contratação do Frete por conta do Destinatário (FOB)");
  QTest::keyClick(j->edFrete, '7');  // no such mode
  EXPECT_EQ(j->qrNota.FieldByName("FRETE").AsInteger(), 1);
  QTest::keyClick(j->edFrete, '9');
  EXPECT_EQ(j->qrNota.FieldByName("FRETE").AsInteger(), 9);
  EXPECT_EQ(j->edTextoFrete->text(), "Sem Ocorrência de Transporte");
  EXPECT_EQ(Mensagens(*caixas), Linhas{});

  j->edVlFrete->setFocus(Qt::TabFocusReason);
  QTest::keyClick(j->edVlFrete, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(j->edVlFrete, "15,00");
  QTest::keyClick(j->edVlFrete, Qt::Key_Tab);
  EXPECT_EQ(j->qrNota.FieldByName("VL_FRETE").AsCurrency(), Currency(15));
  EXPECT_EQ(j->edVlFrete->text(), "15,00");
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Frete com valor e modalidade 9 - Sem Ocorrência de Transporte"});

  // With a mode that carries freight nothing is said, and the value stays.
  j->edFrete->setFocus(Qt::TabFocusReason);
  QTest::keyClick(j->edFrete, '0');
  j->edVlFrete->setFocus(Qt::TabFocusReason);
  QTest::keyClick(j->edVlFrete, Qt::Key_Tab);
  EXPECT_EQ(j->qrNota.FieldByName("VL_FRETE").AsCurrency(), Currency(15));
  EXPECT_EQ(Mensagens(*caixas), Linhas{});

  // A click into a zero value and the amount typed: the amount, not 0,0012
  // rounded to nothing. A click into a value that is not zero places the
  // cursor, as usual.
  j->qrNota.FieldByName("VL_FRETE").SetAsCurrency(Currency(0));
  j->edFrete->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(j->edVlFrete, Qt::LeftButton, {}, QPoint(j->edVlFrete->width() - 4, j->edVlFrete->height() / 2));
  QTest::keyClicks(j->edVlFrete, "12");
  QTest::keyClick(j->edVlFrete, Qt::Key_Tab);
  EXPECT_EQ(j->qrNota.FieldByName("VL_FRETE").AsCurrency(), Currency(12));
  j->edFrete->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(j->edVlFrete, Qt::LeftButton, {}, QPoint(j->edVlFrete->width() - 4, j->edVlFrete->height() / 2));
  EXPECT_FALSE(j->edVlFrete->hasSelectedText());
}

}  // namespace

namespace {

// "Série", a whole-number field, reads a typed text as every number field
// does (NumerosDigitadosTeste.h), and refuses the decimal mark, telling it.
TEST_F(NotaEletronica, ASerieLeOTextoDigitadoComoTodoCampoDeNumero) {
  auto j = Abrir();
  j->btNovo->click();
  for (const TNumeroDigitado& n : kNumerosDigitados) {
    SCOPED_TRACE(n.texto);
    j->edSerie->setFocus(Qt::TabFocusReason);
    j->edSerie->selectAll();
    caixas->Chamadas.clear();
    QTest::keyClicks(j->edSerie, n.texto);
    const db::TField& serie = j->qrNota.FieldByName("SERIE");
    if (TemDecimais(n)) {
      EXPECT_FALSE(caixas->Chamadas.empty());
      EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2,
                "Este campo aceita só números inteiros; o ponto separa os milhares em grupos de três algarismos "
                "(1.500).");
    } else {
      if (*n.valor == '\0')
        EXPECT_TRUE(serie.IsNull());
      else
        EXPECT_EQ(serie.AsString(), n.valor);
      EXPECT_EQ(caixas->Chamadas.size(), static_cast<std::size_t>(n.recusas));
    }
    j->edSerie->selectAll();
    QTest::keyClicks(j->edSerie, "1");
  }
}

}  // namespace

namespace {

// A number still being typed in the note (the freight "Valor:") or in the
// item in the editors (quantity, "Valor prod.", discount) stops every road to
// a save: a click on "Gravar", F10, Enter, Tab and a click on the item list
// each give one box naming the field by its label, with the rule, and keep
// the cursor there; nothing is written. Finished, the note is saved with them.
TEST_F(NotaEletronica, AnUnfinishedNumberStopsEveryRoadToTheSave) {
  ProdutoAgua(banco);
  auto j = Composta();
  ASSERT_NO_FATAL_FAILURE(Ativar(*j));
  TNotaEletronicaItens& itens = *j->Itens;
  j->qrNota.FieldByName("FRETE").SetAsInteger(0);
  const struct {
    TDBEdit* edit;
    const char* digitado;
    const char* rotulo;
  } campos[] = {{j->edVlFrete, "15.00", "Valor"},
                {itens.edQuantidade, "1.00", "Qtd."},
                {itens.edValorUnitario, "2.15", "Valor prod."},
                {itens.DBEdit48, "1.00", "Desconto"},
                {itens.DBEdit48, ",", "Desconto"}};
  QWidget* lista = itens.DBGrid1->viewport();
  const struct {
    const char* nome;
    std::function<void(QWidget*)> acao;
  } caminhos[] = {{"clique em Gravar", [&j](QWidget*) { QTest::mouseClick(j->btGravar, Qt::LeftButton); }},
                  {"F10", [](QWidget* edit) { QTest::keyClick(edit, Qt::Key_F10); }},
                  {"Enter", [](QWidget* edit) { QTest::keyClick(edit, Qt::Key_Return); }},
                  {"Tab", [](QWidget* edit) { QTest::keyClick(edit, Qt::Key_Tab); }},
                  {"clique na lista",
                   [lista](QWidget*) { QTest::mouseClick(lista, Qt::LeftButton, {}, QPoint(lista->width() / 2, 5)); }}};
  for (const auto& c : campos) {
    if (c.edit != j->edVlFrete && !itens.ItemEditando()) {
      itens.edProduto->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(itens.edProduto, "1");
      QTest::keyClick(itens.edProduto, Qt::Key_Tab);
      ASSERT_TRUE(itens.ItemEditando());
    }
    for (const auto& caminho : caminhos) {
      SCOPED_TRACE(std::string(c.rotulo) + " " + c.digitado + " " + caminho.nome);
      if (c.edit == j->edVlFrete) j->PageControl1->setCurrentWidget(j->edVlFrete->parentWidget());
      c.edit->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), c.edit);
      c.edit->selectAll();
      QTest::keyClicks(c.edit, c.digitado);
      QApplication::processEvents();
      caixas->Chamadas.clear();
      caminho.acao(c.edit);
      ASSERT_EQ(caixas->Chamadas.size(), 1u) << testing::PrintToString(Mensagens(*caixas));
      EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1,
                std::string(c.rotulo) + ": \"" + c.digitado + "\" não é um número completo");
      EXPECT_NE(caixas->Chamadas[0].Mensagem.Linha2.find("vírgula"), std::string::npos);
      caixas->Chamadas.clear();
      EXPECT_EQ(QApplication::focusWidget(), c.edit);
      EXPECT_TRUE(j->Compondo());
      EXPECT_EQ(Contar("TBNFE"), 0);
      EXPECT_EQ(Contar("TBNFEDETS"), 0);
      c.edit->selectAll();
      QTest::keyClicks(c.edit, c.edit == itens.DBEdit48 ? "0" : "1");
      QApplication::processEvents();
    }
  }
  // Finished: the item confirmed from its total, the freight typed, F10.
  j->PageControl1->setCurrentWidget(j->edVlFrete->parentWidget());
  j->edVlFrete->setFocus(Qt::TabFocusReason);
  j->edVlFrete->selectAll();
  QTest::keyClicks(j->edVlFrete, "15,00");
  QTest::mouseClick(itens.DBEdit10, Qt::LeftButton);
  QTest::keyClick(itens.DBEdit10, Qt::Key_Return);
  ASSERT_FALSE(itens.ItemEditando());
  caixas->Chamadas.clear();
  QTest::keyClick(itens.edProduto, Qt::Key_F10);
  EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
  EXPECT_EQ(Ler("select '' || cast(VL_FRETE as numeric(18, 2)) from TBNFE"), "15.00");
  EXPECT_EQ(Contar("TBNFEDETS"), 2);
}

// The emission date typed over, key by key, with or without its slashes,
// then saved: the note holds the date typed; one that does not exist is told
// naming the field and no note is written; emptied, the note is refused too,
// naming the field: the management window lists notes from a date on, and a
// note without one would never be listed.
TEST_F(NotaEletronica, TheEmissionDateIsTypedKeyByKeyAndSavedWhole) {
  const struct {
    const char* digitado;
    const char* gravado;  // null: refused with `recusa`
    const char* recusa;
  } entradas[] = {{"10/03/2005", "2005-03-10", nullptr},
                  {"10032005", "2005-03-10", nullptr},
                  {"", nullptr, "Data: informe a data de emissão da NFE"},
                  {"31/02/2026", nullptr, "Data: \"31/02/2026\" não é uma data válida"}};
  const struct {
    const char* nome;
    std::function<void(TfrmNotaEletronica&)> gravar;
  } caminhos[] = {
      {"clique em Gravar", [](TfrmNotaEletronica& j) { QTest::mouseClick(j.btGravar, Qt::LeftButton); }},
      {"F10", [](TfrmNotaEletronica& j) { QTest::keyClick(j.edEmissao, Qt::Key_F10); }},
      // The button's shortcut presses it and clicks it a moment later.
      {"Alt+G",
       [](TfrmNotaEletronica& j) {
         QTest::keyClick(j.edEmissao, Qt::Key_G, Qt::AltModifier);
         ASSERT_TRUE(Esperar([&j] { return !j.btGravar->isDown(); }));
       }},
      {"Enter e F10",
       [](TfrmNotaEletronica& j) {
         QTest::keyClick(j.edEmissao, Qt::Key_Return);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
       }},
  };
  for (const auto& entrada : entradas) {
    for (const auto& caminho : caminhos) {
      SCOPED_TRACE(std::string(entrada.digitado) + " " + caminho.nome);
      banco.Executar("delete from TBNFEDETS", "delete from TBNFE");
      auto j = Composta();
      j->activateWindow();
      ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == j.get(); }));
      j->edEmissao->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), j->edEmissao);
      QTest::keyClick(j->edEmissao, Qt::Key_A, Qt::ControlModifier);
      if (*entrada.digitado == '\0')
        QTest::keyClick(j->edEmissao, Qt::Key_Backspace);
      else
        QTest::keyClicks(j->edEmissao, entrada.digitado);
      EXPECT_EQ(Mensagens(*caixas), Linhas{});
      caminho.gravar(*j);
      QApplication::processEvents();
      if (entrada.gravado != nullptr) {
        EXPECT_EQ(Mensagens(*caixas), Linhas{"Gravar esta NF-e?"});
        EXPECT_EQ(Ler("select coalesce(cast(DATAEMISSAO as varchar(10)), 'nulo') from TBNFE"), entrada.gravado);
      } else {
        EXPECT_EQ(Mensagens(*caixas), Linhas{entrada.recusa});
        EXPECT_EQ(QApplication::focusWidget(), j->edEmissao);
        EXPECT_EQ(j->edEmissao->text(), entrada.digitado);
        EXPECT_TRUE(j->Compondo());
        EXPECT_EQ(Contar("TBNFE"), 0);
        caixas->Responder(6);
        j->btCancelar->click();
      }
      caixas->Respostas.clear();
      caixas->Chamadas.clear();
    }
  }
}

}  // namespace

/*
 * Tests that record an authorised or cancelled note from the management window, using
 * GravarAutorizacaoNFe and GravarCancelamentoNFe on a scratch database whose note carries two
 * products. After each call the test reads back the note's flags, the sales tables, the stocks and
 * the stock history through the fixture's readers. In production a note of nature "VENDA" becomes
 * a sale, and any other nature moves the stock in or out by its TIPOMOV. Out of production only
 * the note's flags change. Failures are forced with a trigger or a dropped procedure, and the
 * tests check that no partial work remains.
 */
#include "LancamentoNFe.h"

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "DialogosRoteiro.h"
#include "QtTestApp.h"
#include "untDados.h"
#include "untGerenciarNFE.h"

namespace {

// Fills the company row's IE, contact, address and municipality, run before the data module is
// built in SetUp.
constexpr const char* kEmpresaCompleta =
    "update TB_SPEDF_EMPRESA set IE = '110042490114', FANTASIA = 'MERCEARIA', FONE = '1133334444', "
    "CEP = '01001000', ENDERECO = 'PRACA DA SE', NUMERO = '100', COMPLEMENTO = 'LOJA 2', BAIRRO = 'SE', "
    "COD_MUNICIPIO = 3550308, NOME_CIDADE = 'SAO PAULO'";

// Two products with stock 10 and 5; each note carries 2 of the first and 3 of the second.
class LancamentoNFe : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  // The fixed clock is where the sale rows get their DATA and HORA, seen in the expected
  // "2026-03-05 14:07:31.0000".
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    // The rows go in before dmDados is created. The stocks 10 and 5 are the starting point of
    // every Estoques expectation.
    banco.Executar(kEmpresaCompleta, "insert into TBPRODUTOS (COD, DESCRICAO, ESTOQUE) values ('00000001', 'AGUA', 10)",
                   "insert into TBPRODUTOS (COD, DESCRICAO, ESTOQUE) values ('00000002', 'GAS', 5)");
    // A production company by default; ForaDeProducao sets 0 again in its test.
    Empresa(1);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  // The window is released first, in the reverse order of creation.
  void TearDown() override {
    janela.reset();
    dmDados.reset();
    Clock::ResetNow();
  }

  // NFE is 1 for a company in production; the case "EmpresaEmTeste" uses 0.
  void Empresa(int nfe) const { banco.Executar("update TB_SPEDF_EMPRESA set NFE = " + std::to_string(nfe)); }

  // Stock movements of a product described "BLOQUEADO" are refused.
  void Bloquear(const std::string& produto) const {
    // The trigger raises E_NF_LANCAMENTO with "produto bloqueado" on any history row for a product
    // so described. Renaming the product back lifts the block without dropping the trigger.
    banco.Executar(
        "create trigger TBESTOQUESDET_RECUSA for TBESTOQUESDET before insert as begin "
        "if ((select DESCRICAO from TBPRODUTOS where COD = new.PRODUTO) = 'BLOQUEADO') then "
        "exception E_NF_LANCAMENTO 'produto bloqueado'; end",
        "update TBPRODUTOS set DESCRICAO = 'BLOQUEADO' where COD = '" + produto + "'");
  }

  // For id 1 this gives NUMERO 101 and item IDs 11 and 12, by joining text. The items are AGUA 2 ×
  // 5 = 10 and GAS 3 at 8.3333 with VL_TOTAL 25, so the note's total is 35. Only GEROU_NFE starts
  // as 'SIM'.
  void Nota(int id, const std::string& natureza, int tipomov) const {
    const std::string i = std::to_string(id);
    banco.Executar(
        "insert into TBNFE (ID, NUMERO, SERIE, DATAEMISSAO, MODELO, NATUREZA, TIPOMOV, CLIENTE, "
        "VL_TOTAL_NOTA, GEROU_NFE, TRANSMITIDA, IMPRIMIU_DANFE, CANCELADA) values (" +
            i + ", " + std::to_string(100 + id) + ", 1, '2026-03-05', '55', '" + natureza + "', " +
            std::to_string(tipomov) + ", '00000007', 35, 'SIM', 'NAO', 'NAO', 'NAO')",
        "insert into TBNFEDETS (ID, IDNFE, PRODUTO, DESCRICAO, QNT, VL_UNT, VL_TOTAL) values (" + i + "1, " + i +
            ", '00000001', 'AGUA', 2, 5, 10)",
        "insert into TBNFEDETS (ID, IDNFE, PRODUTO, DESCRICAO, QNT, VL_UNT, VL_TOTAL) values (" + i + "2, " + i +
            ", '00000002', 'GAS', 3, 8.3333, 25)");
  }

  // Opens the management window on note `id`.
  TfrmGerenciarNFE& Abrir(int id) {
    // Each call replaces the previous window. Locate puts the list's cursor on the note, which the
    // record functions then act on.
    janela = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
    EXPECT_TRUE(janela->qrNFe.Locate("ID", std::to_string(id)));
    return *janela;
  }

  // The protocol here is the fourth field every Situacao expects after an authorisation.
  static TAutorizacaoNFe Autorizacao(TpcnTipoAmbiente ambiente = taProducao) {
    TAutorizacaoNFe a;
    a.Recibo = "351000000012345";
    a.Protocolo = "135260000000077";
    a.XML = "<nfeProc/>";
    a.Ambiente = ambiente;
    return a;
  }

  // What another connection sees: only committed work.
  std::string Ler(const std::string& sql) const { return banco.Ler(sql); }
  // The stocks in product code order, space-separated: "10.000 5.000" before any movement.
  std::string Estoques() const {
    return Ler("select list(ESTOQUE, ' ') from (select ESTOQUE from TBPRODUTOS order by COD)");
  }
  // TRANSMITIDA, IMPRIMIU_DANFE, CANCELADA and PROTOCOLO, each null shown as '-'.
  std::string Situacao(int id) const {
    return Ler(
        "select coalesce(TRANSMITIDA, '-') || ' ' || coalesce(IMPRIMIU_DANFE, '-') || ' ' || "
        "coalesce(CANCELADA, '-') || ' ' || coalesce(PROTOCOLO, '-') from TBNFE where ID = " +
        std::to_string(id));
  }
  // One "PRODUTO:ENTRADA/SAIDA:HISTORICO" per history row in ID order, joined by '|', or '' when
  // there are none.
  std::string Movimentos() const {
    return Ler(
        "select coalesce(list(PRODUTO || ':' || ENTRADA || '/' || SAIDA || ':' || HISTORICO, '|'), '') from "
        "(select * from TBESTOQUESDET order by ID)");
  }

  std::unique_ptr<TfrmGerenciarNFE> janela;
};

struct CasoNatureza {
  const char* natureza;
  int tipomov;
  const char* vendas;  // the sale and its items
  const char* estoques;
  const char* movimentos;
};

// Cases print and name their tests by their first field.
std::ostream& operator<<(std::ostream& o, const CasoNatureza& c) { return o << c.natureza; }
// "VENDA" and "venda" give distinct test names.
constexpr auto kNomeNatureza = [](const auto& caso) { return std::string(caso.param.natureza); };

class LancamentoPorNatureza : public LancamentoNFe, public ::testing::WithParamInterface<CasoNatureza> {};

// Out of 10 and 5, selling 2 and 3 leaves 8 and 2. The entry DEVOLUCAO (TIPOMOV 0) brings them to
// 12 and 8.
TEST_P(LancamentoPorNatureza, InProductionASaleIsRecordedAndAnyOtherNatureMovesTheStock) {
  const CasoNatureza& c = GetParam();
  Nota(1, c.natureza, c.tipomov);
  TfrmGerenciarNFE& j = Abrir(1);

  GravarAutorizacaoNFe(j, Autorizacao());

  EXPECT_EQ(Situacao(1), "SIM NAO NAO 135260000000077");
  EXPECT_EQ(Ler("select RECIBO || ' ' || cast(XML as varchar(20)) from TBNFE where ID = 1"),
            "351000000012345 <nfeProc/>");
  // The sale header rows followed by its item rows, one text; '' when no sale was recorded.
  EXPECT_EQ(Ler("select coalesce(list(v, '|'), '') from (select COD || ' ' || MODELO || ' ' || DOC || ' ' || "
                "CLIENTE || ' ' || DATA || ' ' || TOTAL as v from TBVENDAS union all select CAIXA || ' ' || "
                "ITEM || ' ' || PRODUTO || ' ' || QUANTIDADE || ' ' || VL_TOTAL || ' ' || DATA || ' ' || HORA "
                "from (select * from TBVENDASDET order by ITEM))"),
            c.vendas);
  EXPECT_EQ(Estoques(), c.estoques);
  EXPECT_EQ(Movimentos(), c.movimentos);
  // The list shows the stored note, still on it.
  EXPECT_EQ(j.qrNFe.FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(j.qrNFe.FieldByName("TRANSMITIDA").AsString(), "SIM");
}

INSTANTIATE_TEST_SUITE_P(
    Naturezas, LancamentoPorNatureza,
    ::testing::Values(
        CasoNatureza{"VENDA", 1,
                     "00000001 NF 101 00000007 2026-03-05 35.00|0 1 00000001 2.000 10.00 2026-03-05 14:07:31.0000|"
                     "0 2 00000002 3.000 25.00 2026-03-05 14:07:31.0000",
                     "8.000 2.000",
                     "00000001:0.000/2.000:VENDA 00000001 NF-E 101|00000002:0.000/3.000:VENDA 00000001 NF-E 101"},
        CasoNatureza{"REMESSA", 1, "", "8.000 2.000",
                     "00000001:0.000/2.000:NF-E 101 AUTORIZADA|00000002:0.000/3.000:NF-E 101 AUTORIZADA"},
        CasoNatureza{"DEVOLUCAO", 0, "", "12.000 8.000",
                     "00000001:2.000/0.000:NF-E 101 AUTORIZADA|00000002:3.000/0.000:NF-E 101 AUTORIZADA"},
        // Only the exact text is a sale.
        CasoNatureza{"venda", 1, "", "8.000 2.000",
                     "00000001:0.000/2.000:NF-E 101 AUTORIZADA|00000002:0.000/3.000:NF-E 101 AUTORIZADA"}),
    kNomeNatureza);

// Two sales authorised one after the other get codes 00000001 and 00000002. The VENDAS counter
// ends at 2.
TEST_F(LancamentoNFe, EachSaleTakesTheNextCodeOfTheCounter) {
  Nota(1, "VENDA", 1);
  Nota(2, "VENDA", 1);
  TfrmGerenciarNFE& j = Abrir(1);
  GravarAutorizacaoNFe(j, Autorizacao());
  ASSERT_TRUE(j.qrNFe.Locate("ID", "2"));
  GravarAutorizacaoNFe(j, Autorizacao());
  EXPECT_EQ(Ler("select list(COD || '=' || IDNFE, ' ') from (select * from TBVENDAS order by COD)"),
            "00000001=1 00000002=2");
  EXPECT_EQ(Ler("select COD from TBCODIGOS2 where TABELA = 'VENDAS'"), "2");
}

struct CasoAmbiente {
  const char* nome;
  int nfe;
  TpcnTipoAmbiente ambiente;
};

std::ostream& operator<<(std::ostream& o, const CasoAmbiente& c) { return o << c.nome; }

class ForaDeProducao : public LancamentoNFe, public ::testing::WithParamInterface<CasoAmbiente> {};

// The nature does not matter here. A sale and a shipment both leave no sale and no movement, and
// the cancelled note keeps its protocol with CANCELADA set.
TEST_P(ForaDeProducao, OnlyTheAuthorisationAndTheCancellationAreStored) {
  const CasoAmbiente& c = GetParam();
  Empresa(c.nfe);
  for (int id : {1, 2}) Nota(id, id == 1 ? "VENDA" : "REMESSA", 1);
  TfrmGerenciarNFE& j = Abrir(1);
  GravarAutorizacaoNFe(j, Autorizacao(c.ambiente));
  ASSERT_TRUE(j.qrNFe.Locate("ID", "2"));
  GravarAutorizacaoNFe(j, Autorizacao(c.ambiente));
  GravarCancelamentoNFe(j, c.ambiente);

  EXPECT_EQ(Situacao(1), "SIM NAO NAO 135260000000077");
  EXPECT_EQ(Situacao(2), "SIM NAO SIM 135260000000077");
  EXPECT_EQ(Ler("select count(*) from TBVENDAS"), "0");
  EXPECT_EQ(Movimentos(), "");
  EXPECT_EQ(Estoques(), "10.000 5.000");
}

INSTANTIATE_TEST_SUITE_P(Ambientes, ForaDeProducao,
                         ::testing::Values(CasoAmbiente{"EmpresaEmTeste", 0, taProducao},
                                           CasoAmbiente{"NotaEmHomologacao", 1, taHomologacao}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// The blocked GAS makes the history insert fail during the authorisation.
TEST_F(LancamentoNFe, AFailedStockPostingStoresNothingMarksTheNoteAndTheQueryCompletesIt) {
  Nota(1, "REMESSA", 1);
  Bloquear("00000002");
  TfrmGerenciarNFE& j = Abrir(1);

  try {
    GravarAutorizacaoNFe(j, Autorizacao());
    ADD_FAILURE() << "no error";
  } catch (const ELancamentoNFe& e) {
    // What to do first; the engine's own text only after "Detalhe:".
    const std::string texto = e.what();
    const std::size_t detalhe = texto.find("\nDetalhe: ");
    ASSERT_NE(detalhe, std::string::npos) << texto;
    EXPECT_LT(texto.find("Carregando o XML"), detalhe) << texto;
    EXPECT_GT(texto.find("produto bloqueado"), detalhe) << texto;
  }
  // The note is left with TRANSMITIDA 'NAO' and IMPRIMIU_DANFE 'SIM', and with no protocol.
  EXPECT_EQ(Situacao(1), "NAO SIM NAO -");
  EXPECT_EQ(Movimentos(), "");
  EXPECT_EQ(Estoques(), "10.000 5.000");
  EXPECT_EQ(j.qrNFe.FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(j.qrNFe.FieldByName("IMPRIMIU_DANFE").AsString(), "SIM");
  EXPECT_EQ(j.qrNFe.FieldByName("TRANSMITIDA").AsString(), "NAO");

  // Once the row is sound, the situation query stores the authorisation and posts it, once.
  banco.Executar("update TBPRODUTOS set DESCRICAO = 'GAS' where COD = '00000002'");
  // A situation query clears the send failure and brings no XML. The stored XML stays null, and
  // the stocks 8 and 2 show a single posting.
  TAutorizacaoNFe consulta = Autorizacao();
  consulta.LimparFalhaEnvio = true;
  consulta.XML.reset();
  GravarAutorizacaoNFe(j, consulta);
  EXPECT_EQ(Situacao(1), "SIM NAO NAO 135260000000077");
  EXPECT_EQ(Ler("select coalesce(cast(XML as varchar(20)), 'sem xml') from TBNFE where ID = 1"), "sem xml");
  EXPECT_EQ(Estoques(), "8.000 2.000");
}

// Note 1 is read into the list, then moved to model 65 so that a reread no longer lists it.
TEST_F(LancamentoNFe, AFailureForANoteThatLeftTheListMarksNoOtherNote) {
  Nota(1, "REMESSA", 1);
  Nota(2, "REMESSA", 1);
  Bloquear("00000002");
  TfrmGerenciarNFE& j = Abrir(1);
  banco.Executar("update TBNFE set MODELO = '65' where ID = 1");  // no longer listed once read again
  try {
    GravarAutorizacaoNFe(j, Autorizacao());
    ADD_FAILURE() << "no error";
  } catch (const ELancamentoNFe& e) {
    EXPECT_NE(std::string(e.what()).find("não está mais na lista"), std::string::npos) << e.what();
  }
  // Unlike the failure above, note 1 gets no marker, and note 2, now current in the list, is left
  // untouched.
  EXPECT_EQ(Situacao(1), "NAO NAO NAO -");
  EXPECT_EQ(Situacao(2), "NAO NAO NAO -");
}

TEST_F(LancamentoNFe, AFailedSaleTakesItsHeaderBackToo) {
  Nota(1, "VENDA", 1);
  // Without this procedure the sale's items cannot be generated. The sale header inserted before
  // them is rolled back as well.
  banco.Executar("drop procedure PC_NF_GERARITENS");
  TfrmGerenciarNFE& j = Abrir(1);
  EXPECT_THROW(GravarAutorizacaoNFe(j, Autorizacao()), ELancamentoNFe);
  EXPECT_EQ(Situacao(1), "NAO SIM NAO -");
  EXPECT_EQ(Ler("select count(*) from TBVENDAS"), "0");
  EXPECT_EQ(Estoques(), "10.000 5.000");
}

struct CasoCancelamento {
  const char* natureza;
  int tipomov;
  const char* movimentos;
};

std::ostream& operator<<(std::ostream& o, const CasoCancelamento& c) { return o << c.natureza; }

class Cancelamento : public LancamentoNFe, public ::testing::WithParamInterface<CasoCancelamento> {};

TEST_P(Cancelamento, ReversesTheAuthorisationsMovementWhateverTheNature) {
  const CasoCancelamento& c = GetParam();
  Nota(1, c.natureza, c.tipomov);
  TfrmGerenciarNFE& j = Abrir(1);
  GravarAutorizacaoNFe(j, Autorizacao());
  // Deleting the history leaves the stocks at 8 and 2. The cancellation then writes only its own
  // reversal rows and brings the stocks back to 10 and 5.
  banco.Executar("delete from TBESTOQUESDET");  // the history only; the stocks stay moved

  GravarCancelamentoNFe(j, taProducao);

  EXPECT_EQ(Situacao(1), "SIM NAO SIM 135260000000077");
  EXPECT_EQ(Estoques(), "10.000 5.000");
  EXPECT_EQ(Movimentos(), c.movimentos);
  // A sale stays recorded.
  EXPECT_EQ(Ler("select count(*) from TBVENDAS"), std::string(c.natureza) == "VENDA" ? "1" : "0");
}

// Each cancellation reverses the direction of the authorisation's movement. An exit note's goods
// come back in, and an entry note's goods go out.
INSTANTIATE_TEST_SUITE_P(
    Naturezas, Cancelamento,
    ::testing::Values(
        CasoCancelamento{"REMESSA", 1,
                         "00000001:2.000/0.000:NF-E 101 CANCELADA|00000002:3.000/0.000:NF-E 101 CANCELADA"},
        CasoCancelamento{"DEVOLUCAO", 0,
                         "00000001:0.000/2.000:NF-E 101 CANCELADA|00000002:0.000/3.000:NF-E 101 CANCELADA"},
        CasoCancelamento{"VENDA", 1, "00000001:2.000/0.000:NF-E 101 CANCELADA|00000002:3.000/0.000:NF-E 101 CANCELADA"},
        // A sale on an entry note took its goods in, so the cancellation takes them out.
        CasoCancelamento{"VENDA", 0,
                         "00000001:0.000/2.000:NF-E 101 CANCELADA|00000002:0.000/3.000:NF-E 101 CANCELADA"}),
    [](const auto& caso) { return std::string(caso.param.natureza) + (caso.param.tipomov == 0 ? "_entrada" : ""); });

// No authorisation comes first. The cancellation of this exit note writes the GAS history row, the
// trigger refuses it, and no flag or movement is stored.
TEST_F(LancamentoNFe, AFailedCancellationStoresNothing) {
  Nota(1, "REMESSA", 1);
  Bloquear("00000002");
  TfrmGerenciarNFE& j = Abrir(1);
  EXPECT_THROW(GravarCancelamentoNFe(j, taProducao), ELancamentoNFe);
  EXPECT_EQ(Situacao(1), "NAO NAO NAO -");
  EXPECT_EQ(Movimentos(), "");
  EXPECT_EQ(j.qrNFe.FieldByName("CANCELADA").AsString(), "NAO");
}

}  // namespace

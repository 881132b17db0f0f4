// A return composed end to end in the entry window (recipient, item, freight,
// carrier, both kinds of reference), saved, then built by the management
// window's builder, signed and checked against the published schema.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Aplicacao.h"
#include "ComandoTeste.h"
#include "CriacaoBanco.h"
#include "MontagemTeste.h"
#include "NotaEletronicaItens.h"
#include "NotaEletronicaTeste.h"
#include "XmlTeste.h"
#include "ZetaNFeNotasFiscais.h"

namespace {

const std::string kEsquema = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd";
// The same key is written as the note's reference and then searched for inside the built XML, so
// this one constant ties both ends of the test.
constexpr const char* kChave = "23261211444777000161550010000000071123456780";

// The constructor seeds the rows, commits, and only then opens the program's data module, so the
// windows read the seeded recipient, product and city.
class NotaEletronicaMontada : public MontagemNFe {
 protected:
  NotaEletronicaMontada() {
    // Events still queued are drained first, so none of them runs against this fixture's database.
    notateste::EsvaziarEventos();
    Inserir("TBCLIENTES", {{"COD", "'00000001'"},
                           {"NOME", "'PADARIA BOA ESPERANCA LTDA'"},
                           {"ENDERECO", "'RUA DAS FLORES 10'"},
                           {"BAIRRO", "'ALDEOTA'"},
                           {"UF", "'CE'"},
                           {"CIDADE", "'FORTALEZA'"},
                           {"CEP", "'60125000'"},
                           {"FONE", "'8532210000'"},
                           {"PESSOA", "'JURIDICA'"},
                           {"CNPJ", "'11444777000161'"},
                           {"IE", "''"}});
    // Product 1 is updated rather than inserted. At price 10 with ICMS 18, three units give 30.00
    // and ICMS 5.40, the totals checked after saving.
    Executar(
        "update TBPRODUTOS set DESCRICAO = 'AGUA MINERAL 20L', UND = 'UN', SIT_TRIBUTARIA = '000', CFOP = '5102', "
        "PRECO = 10, ICMS_RED = 100, ICMS = 18, IPI = 0, ISSQN = 0, CSTPIS = '49', CSTCOFINS = '49' "
        "where COD = '00000001'");
    Inserir("NCM", {{"NCMCOD", "'22011000'"}, {"DESCRICAO", "'AGUA'"}});
    Inserir("IBGE_MUNICIPIOS", {{"COD_MUN_IBGE", "2304400"}, {"COD_UF_IBGE", "23"}, {"MUNICIPIO", "'FORTALEZA'"}});
    // The commit comes before the data module opens, so that module reads these rows.
    tr.Commit();
    // The program's data module on the same database.
    setenv("FISCORA_DADOS", pasta.Path().c_str(), 1);
    GravarArquivosCaminho(pasta.Path().string(), fresh.Path(), "001");
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  ~NotaEletronicaMontada() override {
    // The data module is destroyed before the variable it was opened under is unset, the reverse
    // of construction.
    dmDados.reset();
    unsetenv("FISCORA_DADOS");
  }
  // Returns the first column of the query's first row as text. Callers join many columns with ||
  // to compare them in one string.
  std::string Ler(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&database);
    q.SetSQL(sql);
    q.Open();
    return q.Fields(0).AsString();
  }
};

TEST_F(NotaEletronicaMontada, ComposedNoteIsStoredAndBuildsIntoAValidNoteWithItsReferences) {
  // This test uses the normal regime. The second test sets it false for Simples Nacional and gets
  // a CSOSN group instead.
  opcoes.RegimeNormal = true;
  {
    // The window lives in its own scope, so it is gone before the stored rows are read and the
    // note is built.
    TfrmNotaEletronica j;
    j.show();
    j.btNovo->click();
    db::TQuery& n = j.qrNota;
    // A return: the builder puts the referenced documents into those.
    n.FieldByName("NATUREZA").SetAsString("DEVOLUCAO");
    // The exit handler is called as leaving the edit would call it, so the window reacts to the
    // return nature.
    j.edNaturezaExit();
    notateste::Destinatario(j, "00000001");
    // Three of product 1 through the item area; a return names the product's code itself.
    j.Itens->edProduto->setText("1");
    j.Itens->DBEdit81Exit();
    j.qrDetalhes.FieldByName("QNT").SetAsString("3");
    j.Itens->edQuantidadeExit();
    j.qrDetalhes.FieldByName("COD_PROD_NFE").SetAsString("1");
    j.Itens->ConfirmarItem();
    notateste::Frete(j, 1);
    // Copies the recipient as carrier under mode 1, as the stored NOME_TRANSP and CNPJ_TRANSP
    // confirm.
    j.SpeedButton2->click();
    n.FieldByName("VOL_QNT").SetAsInteger(3);
    n.FieldByName("VOL_ESPECIE").SetAsString("GALAO");
    // Each reference is included with its own click: kind 1 with a key, then kind 2 with ECF and
    // COO.
    n.FieldByName("TIPOREF").SetAsInteger(1);
    n.FieldByName("NFEREF").SetAsString(kChave);
    j.btIncluirRef->click();
    n.FieldByName("TIPOREF").SetAsInteger(2);
    n.FieldByName("NECF").SetAsString("001");
    n.FieldByName("NCOO").SetAsString("123456");
    j.btIncluirRef->click();
    j.btGravar->click();
    // The save question is the only box, so no check refused the note.
    EXPECT_EQ(notateste::Mensagens(*caixas), std::vector<std::string>{"Gravar esta NF-e?"});
  }
  // The telephone is stored punctuated. VL_ICMS 5.40 is 18% of 30.00.
  EXPECT_EQ(Ler("select NUMERO || '|' || CLIENTE || '|' || CPFCNPJ || '|' || CIDADE_IBGE || '|' || UF || '|' || "
                "DES_FONE || '|' || FRETE || '|' || NOME_TRANSP || '|' || CNPJ_TRANSP || '|' || TRA_UF || '|' || "
                "VL_TOTAL_NOTA || '|' || VL_ICMS || '|' || VOL_QNT from TBNFE where ID = 1"),
            "1|00000001|11444777000161|2304400|23|(85) 3221-0000|1|PADARIA BOA ESPERANCA LTDA|11444777000161|CE|"
            "30.00|5.40|3.00");
  // Ordering by TIPO lists the key first. Coalesce turns the absent columns of each kind into
  // empty text, so the key row ends in a bare "/".
  EXPECT_EQ(Ler("select list(TIPO || ':' || coalesce(CHAVE, '') || coalesce(NECF, '') || '/' || "
                "coalesce(NCOO, ''), ' ') from (select * from TBNFE_REF where NUMNFE = 1 order by TIPO)"),
            std::string("1:") + kChave + "/ 2:001/123456");
  EXPECT_EQ(Ler("select list(PRODUTO || '|' || QNT || '|' || cast(VL_TOTAL as numeric(18, 2)) || '|' || VL_ICMS) "
                "from TBNFEDETS "
                "where IDNFE = 1"),
            "00000001|3.0000|30.00|5.40");

  // Builds the note with ID 1. Motivo explains a failure.
  const TResultadoMontagemNFe r = Montar(1);
  ASSERT_TRUE(r.Montada) << r.Motivo;
  NotaFiscal& nota = nfe.ListaNotas().Nota(0);
  const std::string xml = nota.MontarXML();
  EXPECT_NE(xml.find(std::string("<NFref><refNFe>") + kChave + "</refNFe></NFref>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<refECF><mod>2D</mod><nECF>001</nECF><nCOO>123456</nCOO></refECF>"), std::string::npos) << xml;
  // The note is signed before validation, because the schema is checked against the signed XML.
  nota.AssinarNota();
  const ResultadoXmllint v = Xmllint("--noout --nonet --schema '" + kEsquema + "'", nota.XMLAssinado());
  EXPECT_EQ(v.status, 0) << v.saida;
}

// Simples Nacional: a product whose CSOSN was stored without its origin digit
// ("102", as the product window shows it) reaches the note as CSOSN 102.
TEST_F(NotaEletronicaMontada, ACsosnStoredWithoutItsOriginDigitReachesTheNoteWhole) {
  Executar("update TB_SPEDF_EMPRESA set REGIME = 'crtSimplesNacional'");
  Executar("update TBPRODUTOS set CSON = '102' where COD = '00000001'");
  // The regime and CSON are committed before the data module is reopened below, which must read
  // them.
  tr.Commit();
  // The window reads the company and the product through a data module opened after the change.
  dmDados.reset();
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  opcoes.RegimeNormal = false;
  {
    TfrmNotaEletronica j;
    j.show();
    j.btNovo->click();
    notateste::Destinatario(j, "00000001");
    j.Itens->edProduto->setText("1");
    j.Itens->DBEdit81Exit();
    // The item editor already shows 102 before the quantity is typed.
    EXPECT_EQ(notateste::Texto(j.qrDetalhes, "ST"), "102");
    j.qrDetalhes.FieldByName("QNT").SetAsString("1");
    j.Itens->edQuantidadeExit();
    j.Itens->ConfirmarItem();
    j.btGravar->click();
    EXPECT_EQ(notateste::Mensagens(*caixas), std::vector<std::string>{"Gravar esta NF-e?"});
  }
  // The three-digit value is stored unchanged.
  EXPECT_EQ(Ler("select ST from TBNFEDETS"), "102");
  const TResultadoMontagemNFe r = Montar(1);
  ASSERT_TRUE(r.Montada) << r.Motivo;
  const std::string xml = nfe.ListaNotas().Nota(0).MontarXML();
  // The CSOSN group carries origin 0 and the code 102 whole.
  EXPECT_NE(xml.find("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"), std::string::npos) << xml;
}

}  // namespace

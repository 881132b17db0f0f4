// Whole notes built from seeded rows, written by the NF-e writer and compared
// with hand-checked files (both sides formatted by xmllint), then signed with
// the test certificate and validated by xmllint against the published schema.

#include <gtest/gtest.h>

#include <string>

#include "ComandoTeste.h"
#include "MontagemTeste.h"
#include "XmlTeste.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

namespace {

const std::string kEsquema = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd";

std::string Formatado(const std::string& xml) {
  const ResultadoXmllint r = Xmllint("--format", xml);
  EXPECT_EQ(r.status, 0) << r.saida;
  return r.saida;
}

class NotasMontadas : public MontagemNFe {
 protected:
  // Builds note 1, compares it with the golden file and checks the signed
  // note against the schema.
  void Conferir(const std::string& golden) {
    const std::string xml = Assinada(1);
    const std::string esperado = ReadFile(std::string(FISCORA_TEST_DATA) + "/" + golden);
    ASSERT_FALSE(esperado.empty()) << golden;
    EXPECT_EQ(Formatado(xml), esperado) << golden;
  }

  // Builds the note of `id` and signs it, checking the signed note against
  // the schema; the unsigned XML.
  std::string Assinada(int id) {
    nfe.ListaNotas().Clear();
    const TResultadoMontagemNFe r = Montar(id);
    EXPECT_TRUE(r.Montada) << r.Motivo;
    if (nfe.ListaNotas().Count() != 1) {
      ADD_FAILURE() << "no note built";
      return {};
    }
    NotaFiscal& nota = nfe.ListaNotas().Nota(0);
    const std::string xml = nota.MontarXML();
    EXPECT_EQ(nota.Alertas(), "");
    nota.AssinarNota();
    const ResultadoXmllint v = Xmllint("--noout --nonet --schema '" + kEsquema + "'", nota.XMLAssinado());
    EXPECT_EQ(v.status, 0) << v.saida;
    return xml;
  }
};

}  // namespace

// Normal regime, production, paid in cash: CST 00 and 10 (origin 1) items,
// one with a GTIN, totals from the items, no carrier, one volume.
TEST_F(NotasMontadas, SaleInCashNormalRegime) {
  opcoes.RegimeNormal = true;
  Executar("update TB_SPEDF_EMPRESA set NFE = 1");
  Nota(1, {{"BC_ICMS", "200"},
           {"VL_ICMS", "9"},
           {"VL_TOTAL_PRODUTOS", "50"},
           {"VL_DESCONTO", "1"},
           {"VL_TOTAL_NOTA", "49"},
           {"VL_FRETE", "0"},
           {"VL_IPI", "0"},
           {"VL_DESPESAS", "0"},
           {"VOL_QNT", "2"},
           {"VOL_ESPECIE", "'CAIXA'"},
           {"VOL_PESO_LIQ", "12.5"},
           {"VOL_PESO_BRUTO", "13"},
           {"INFORMACOES", "'PEDIDO 123'"}});
  Item(11, 1,
       {{"QNT", "3"},
        {"VL_TOTAL", "30"},
        {"VL_TOTAL_BRUTO", "30"},
        {"AL_ICMS", "18"},
        {"VL_ICMS", "5.40"},
        {"CST_PIS", "1"},
        {"CST_COFINS", "1"}});
  Item(12, 1,
       {{"PRODUTO", "'00000002'"},
        {"COD_PROD_NFE", "'2'"},
        {"DESCRICAO", "'CAMISETA'"},
        {"ST", "'110'"},
        {"VL_UNT", "20"},
        {"VL_DESCONTO", "1"},
        {"VL_TOTAL", "19"},
        {"VL_TOTAL_BRUTO", "20"},
        {"AL_ICMS", "18"},
        {"VL_ICMS", "3.60"},
        {"CST_PIS", "null"}});
  Conferir("venda-dinheiro.xml");
}

// Simples Nacional, test environment, paid by card: a company recipient with
// its registration, CSOSN 102 and 500, a carrier, no additional text.
TEST_F(NotasMontadas, SaleOnCardSimplesNacional) {
  Nota(1, {{"PAGAMENTO", "'CARTAO'"},
           {"NOME_CLIENTE", "'MERCADINHO BOA VISTA LTDA'"},
           {"CPFCNPJ", "'11444777000161'"},
           {"IERG", "'060000023'"},
           {"FRETE", "1"},
           {"CNPJ_TRANSP", "'11444777000161'"},
           {"NOME_TRANSP", "'TRANSPORTES RAPIDOS LTDA'"},
           {"TRA_IE", "'060000023'"},
           {"TRA_ENDERECO", "'RUA DO PORTO 5'"},
           {"TRA_MUNICIPIO", "'CAUCAIA'"},
           {"TRA_UF", "'CE'"},
           {"VL_TOTAL_PRODUTOS", "25"},
           {"VL_TOTAL_NOTA", "25"}});
  Item(11, 1, {{"ST", "'102'"}, {"CST_PIS", "7"}, {"CST_COFINS", "7"}});
  Item(12, 1,
       {{"PRODUTO", "'00000002'"},
        {"COD_PROD_NFE", "'2'"},
        {"DESCRICAO", "'CAMISETA'"},
        {"ST", "'500'"},
        {"VL_UNT", "15"},
        {"VL_TOTAL", "15"},
        {"VL_TOTAL_BRUTO", "15"}});
  Conferir("venda-cartao.xml");
}

// A return in Simples Nacional: purpose 4, an entry note, the referenced key
// and coupon (a third kind is skipped), no payment, CSOSN 900 with ST and the
// returned IPI.
TEST_F(NotasMontadas, ReturnWithReferences) {
  Nota(1, {{"NATUREZA", "'DEVOLUCAO'"},
           {"TIPOMOV", "0"},
           {"NOME_CLIENTE", "'DISTRIBUIDORA NORTE LTDA'"},
           {"CPFCNPJ", "'11444777000161'"},
           {"IERG", "'060000023'"},
           {"VL_TOTAL_PRODUTOS", "31.50"},
           {"VL_IPI", "1.50"},
           {"VL_DESCONTO", "1"},
           {"VL_TOTAL_NOTA", "32"}});
  Item(11, 1,
       {{"ST", "'900'"},
        {"CFOP", "'5202'"},
        {"QNT", "3"},
        {"VL_DESCONTO", "1"},
        {"VL_TOTAL", "30"},
        {"VL_TOTAL_BRUTO", "31.50"},
        {"BC_ICMS", "29"},
        {"AL_ICMS", "12"},
        {"VL_ICMS", "3.48"},
        {"BC_ICMS_ST", "40"},
        {"AL_ICMS_ST", "18"},
        {"VL_ICMS_ST", "2"},
        {"VL_IPI", "1.50"},
        {"AL_IPI", "5"}});
  Referencia(1, {{"TIPO", "1"}, {"CHAVE", "'23261111444777000161550010000000421000000423'"}});
  Referencia(1, {{"TIPO", "2"}, {"NECF", "'001'"}, {"NCOO", "'000123'"}});
  Referencia(1, {{"TIPO", "3"}, {"CHAVE", "'99'"}});
  Conferir("devolucao.xml");
}

// Returnable containers sent out: purpose 1, no payment, CSOSN 900 without ICMS.
TEST_F(NotasMontadas, ReturnableContainers) {
  Nota(1, {{"NATUREZA", "'REMESSA DE VASILHAME'"}, {"PAGAMENTO", "'DINHEIRO'"}});
  Item(11, 1, {{"ST", "'400'"}, {"CFOP", "'5920'"}, {"DESCRICAO", "'VASILHAME 20L'"}});
  Conferir("remessa-vasilhame.xml");
}

// The item's base field is a share of its value only under the codes whose
// group carries a reduction (CST 20, 51, 70, 90; CSOSN 900), where the note
// carries 100 minus that share as pRedBC (left out under 90 and 900 when it is
// 0, and a group without base or ICMS carries none of the three); every other
// code is taxed on the whole value, a base field of 0 included. In a return
// the base is the amount typed and pRedBC what it leaves out of the item's
// value, to the four decimals of the layout. Every note validates against the
// schema.
TEST_F(NotasMontadas, IcmsBaseByCstAndBaseField) {
  const struct {
    bool normal;  // regime
    const char* natureza;
    const char* st;
    const char* bcIcms;
    const char* vlIcms;  // typed, in a return
    const char* vBC;
    const char* pRedBC;
    const char* grupo;  // the group as written, where checked
  } casos[] = {
      {true, "VENDA", "'000'", "0", "0", "30", "0",
       "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>30.00</vBC><pICMS>18.0000</pICMS>"
       "<vICMS>5.40</vICMS></ICMS00>"},
      {true, "VENDA", "'010'", "0", "0", "30", "0", ""},
      {true, "VENDA", "'051'", "50", "0", "15", "50",
       "<ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>50.0000</pRedBC><vBC>15.00</vBC>"
       "<pICMS>18.0000</pICMS>"},
      {true, "VENDA", "'051'", "100", "0", "30", "0", "<pRedBC>0.0000</pRedBC><vBC>30.00</vBC>"},
      {true, "VENDA", "'090'", "50", "0", "15", "50",
       "<ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>15.00</vBC><pRedBC>50.0000</pRedBC>"
       "<pICMS>18.0000</pICMS><vICMS>2.70</vICMS></ICMS90>"},
      {true, "VENDA", "'090'", "100", "0", "30", "0",
       "<ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>30.00</vBC><pICMS>18.0000</pICMS>"
       "<vICMS>5.40</vICMS></ICMS90>"},
      {true, "VENDA", "'090'", "0", "0", "0", "100", "<ICMS90><orig>0</orig><CST>90</CST></ICMS90>"},
      {true, "VENDA", "'020'", "66.67", "0", "20", "33.33",  // 20.001
       "<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>33.3300</pRedBC><vBC>20.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>3.60</vICMS></ICMS20>"},
      {true, "VENDA", "'170'", "50", "0", "15", "50", ""},
      {true, "DEVOLUCAO", "'020'", "20", "3.60", "20", "33.3333",
       "<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>33.3333</pRedBC><vBC>20.00</vBC>"
       "<pICMS>18.0000</pICMS><vICMS>3.60</vICMS></ICMS20>"},
      {true, "DEVOLUCAO", "'070'", "29.99", "5.40", "29.99", "0.0333", ""},
      {true, "DEVOLUCAO", "'020'", "30", "5.40", "30", "0", ""},
      {true, "DEVOLUCAO", "'020'", "31", "5.58", "31", "0", ""},  // past the value: no reduction, never a negative one
      {true, "DEVOLUCAO", "'090'", "20", "3.60", "20", "33.3333", "<vBC>20.00</vBC><pRedBC>33.3333</pRedBC>"},
      {true, "DEVOLUCAO", "'000'", "20", "3.60", "20", "0", ""},
      {false, "REMESSA DE VASILHAME", "'102'", "50", "0", "15", "50",
       "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>15.00</vBC><pRedBC>50.0000</pRedBC>"
       "<pICMS>18.0000</pICMS><vICMS>2.70</vICMS></ICMSSN900>"},
      {false, "REMESSA DE VASILHAME", "'102'", "100", "0", "30", "0", "<vBC>30.00</vBC><pICMS>"},
      {false, "DEVOLUCAO", "'102'", "20", "3.60", "20", "33.3333", "<vBC>20.00</vBC><pRedBC>33.3333</pRedBC>"},
  };
  int id = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.natureza) + " " + c.st + " " + c.bcIcms);
    ++id;
    opcoes.RegimeNormal = c.normal;
    const bool devolucao = std::string(c.natureza) == "DEVOLUCAO";
    Nota(id, {{"NATUREZA", std::string("'") + c.natureza + "'"},
              {"VL_TOTAL_PRODUTOS", "30"},
              {"VL_TOTAL_NOTA", "30"}});
    Referencia(id, {{"TIPO", "1"}, {"CHAVE", "'23261211444777000161550010000000071123456780'"}});
    Item(100 + id, id,
         {{"ST", c.st},
          {"CFOP", devolucao ? "'5202'" : "'5102'"},
          {"QNT", "3"},
          {"VL_TOTAL", "30"},
          {"VL_TOTAL_BRUTO", "30"},
          {"BC_ICMS", c.bcIcms},
          {"AL_ICMS", "18"},
          {"VL_ICMS", c.vlIcms}});
    const std::string xml = Assinada(id);
    ASSERT_EQ(nfe.ListaNotas().Count(), 1);
    const TICMS& icms = nfe.ListaNotas().Nota(0).NFe().Det[0].Imposto.ICMS;
    EXPECT_EQ(icms.vBC, Currency::FromText(c.vBC));
    EXPECT_EQ(icms.pRedBC, Currency::FromText(c.pRedBC));
    if (*c.grupo != '\0') {
      EXPECT_NE(xml.find(c.grupo), std::string::npos) << xml;
    }
  }
}

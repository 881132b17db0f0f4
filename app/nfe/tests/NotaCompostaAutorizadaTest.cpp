// Notes composed in the entry window as an operator composes them (items,
// "Destacar ST", the note discount, freight mode and amount, insurance,
// payment, references), then generated and sent by the management window to
// the fake tax authority, which applies the layout's rules: every note is
// authorised, and its totals are the figures worked by hand below.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EnvioTeste.h"
#include "NotaEletronicaItens.h"
#include "NotaEletronicaTeste.h"

namespace {

using namespace envio_teste;

constexpr const char* kChaveRef = "35261211222333000181550010000000071123456781";

struct ItemCaso {
  const char* produto;
  const char* qnt;
  const char* desconto = nullptr;  // typed in the item (returns: the ICMS typed too)
  const char* unitario = nullptr;  // typed over the product's price
};

struct Totais {
  const char *vProd, *vDesc, *vFrete, *vSeg, *vBC, *vICMS, *vBCST, *vST, *vNF;
};

struct Caso {
  const char* nome;
  const char* natureza;
  const char* regime;
  bool producao;
  int modoFrete;  // index of the dialog's radio button
  const char* pagamento;
  std::vector<ItemCaso> itens;
  bool destacarST;
  const char* descontoNota;  // answer to "+", or nullptr
  const char* frete;
  const char* seguro;
  bool referencia;
  Totais esperado;
  const char* modFrete;
  const char* tPag;
};

// Products: 1 water 10.00 (CST 000 / CSOSN 102, ICMS 18 %), 2 soft drink
// 14.20 (CST 010 / CSOSN 202, 18 %), 3 oil 25.00 (CST 020 with 60 % of the
// base / CSOSN 101, 12 %), 4 book 8.00 (CST 040 / CSOSN 500).
//
// Worked by hand:
// - sale, normal: items 30.00 and 56.80; the discount 5.00 spread 1.73/3.27;
//   freight 15.00 spread 5.18/9.82; ST of the CST 010 item on 56.80: base
//   88.04, value 15.85 − 10.22 = 5.63; own ICMS 18 % of 33.45 and of 63.35:
//   6.02 + 11.40; vNF 86.80 − 5.00 + 5.63 + 15.00 = 102.43.
// - sale, Simples, card: 20.00 + insurance 2.00.
// - sale, Simples, bank slip: 56.80 (CSOSN 202, ST 5.63 on 88.04) + 25.00
//   (CSOSN 101) + freight 7.50: 94.93.
// - return, normal: 30.00 less 1.00, ICMS typed 12 % of 29.00 = 3.48.
// - containers, Simples (CSOSN 900): 20.00 + freight 4.00, ICMS 18 % of 24.00.
// - adjustment, normal: 50.00, base 60 % = 30.00, ICMS 12 % = 3.60.
// - sale, normal, cheque: 8.00 + 25.00; discount 0.05 spread 0.02/0.03;
//   freight 3.30 spread 0.80/2.50; insurance 1.10 spread 0.26/0.84; base of
//   the CST 020 item 60 % of 28.31 = 16.99, ICMS 2.04; vNF 37.35.
// - sale, Simples, store credit: 8.00.
const Caso kCasos[] = {
    {"venda normal",
     "VENDA",
     "crtRegimeNormal",
     true,
     0,
     "DINHEIRO",
     {{"1", "3"}, {"2", "4"}},
     true,
     "5,00",
     "15",
     nullptr,
     false,
     {"86.80", "5.00", "15.00", "0.00", "96.80", "17.42", "88.04", "5.63", "102.43"},
     "0",
     "01"},
    {"venda simples cartao",
     "VENDA",
     "crtSimplesNacional",
     false,
     1,
     "CARTAO",
     {{"1", "2"}},
     false,
     nullptr,
     nullptr,
     "2",
     false,
     {"20.00", "0.00", "0.00", "2.00", "0.00", "0.00", "0.00", "0.00", "22.00"},
     "1",
     "03"},
    {"venda simples boleto",
     "VENDA",
     "crtSimplesNacional",
     true,
     2,
     "BOLETO",
     {{"2", "4"}, {"3", "1"}},
     true,
     nullptr,
     "7.50",
     nullptr,
     false,
     {"81.80", "0.00", "7.50", "0.00", "0.00", "0.00", "88.04", "5.63", "94.93"},
     "2",
     "15"},
    {"devolucao normal",
     "DEVOLUCAO",
     "crtRegimeNormal",
     true,
     5,
     "DINHEIRO",
     {{"1", "3", "1"}},
     false,
     nullptr,
     nullptr,
     nullptr,
     true,
     {"30.00", "1.00", "0.00", "0.00", "29.00", "3.48", "0.00", "0.00", "29.00"},
     "9",
     "90"},
    {"vasilhame simples",
     "REMESSA DE VASILHAME",
     "crtSimplesNacional",
     true,
     3,
     "DINHEIRO",
     {{"1", "2"}},
     false,
     nullptr,
     "4",
     nullptr,
     false,
     {"20.00", "0.00", "4.00", "0.00", "24.00", "4.32", "0.00", "0.00", "24.00"},
     "3",
     "90"},
    {"ajuste normal",
     "AJUSTES",
     "crtRegimeNormal",
     true,
     4,
     "DINHEIRO",
     {{"3", "2"}},
     false,
     nullptr,
     nullptr,
     nullptr,
     true,
     {"50.00", "0.00", "0.00", "0.00", "30.00", "3.60", "0.00", "0.00", "50.00"},
     "4",
     "90"},
    {"venda normal cheque",
     "VENDA",
     "crtRegimeNormal",
     false,
     0,
     "CHEQUE",
     {{"4", "1"}, {"3", "1"}},
     false,
     "0,05",
     "3.30",
     "1.10",
     false,
     {"33.00", "0.05", "3.30", "1.10", "16.99", "2.04", "0.00", "0.00", "37.35"},
     "0",
     "02"},
    {"venda simples crediario",
     "VENDA",
     "crtSimplesNacional",
     true,
     5,
     "CREDIARIO",
     {{"4", "1"}},
     false,
     nullptr,
     nullptr,
     nullptr,
     false,
     {"8.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "8.00"},
     "9",
     "05"},
};

std::string Caixas(TRoteiroDialogos& caixas) {
  std::string texto;
  for (const TChamadaDialogo& c : caixas->Chamadas) texto += c.Mensagem.Linha1 + "|" + c.Mensagem.Linha2 + "\n";
  return texto;
}

class NotaCompostaAutorizada : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;
  TempDir pasta{"composta"};
  SefazFalsa sefaz;
  DanfePdf danfe;
  JanelasErro erros;
  TFuncaoEspera esperaAnterior;

  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    Clock::SetUtcOffsetMinutes(-180);
    esperaAnterior = DefinirFuncaoEspera([](std::uint32_t) {});
    notateste::EsvaziarEventos();
    PrepararEmpresa(banco);
    banco.Executar(
        "update TBPRODUTOS set UND = 'UN', SIT_TRIBUTARIA = '000', CSON = '0102', CFOP = '5102', PRECO = 10, "
        "ICMS_RED = 100, ICMS = 18, IPI = 0, ISSQN = 0, CSTPIS = '49', CSTCOFINS = '49' where COD = '00000001'",
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CSON, CFOP, PRECO, ICMS_RED, ICMS, IPI, ISSQN, "
        "NCM, CSTPIS, CSTCOFINS) values ('00000002', 'REFRIGERANTE 2L', 'UN', '010', '0202', '5403', 14.2, 100, 18, "
        "0, 0, '22021000', '49', '49')",
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CSON, CFOP, PRECO, ICMS_RED, ICMS, IPI, ISSQN, "
        "NCM, CSTPIS, CSTCOFINS) values ('00000003', 'OLEO DE SOJA', 'UN', '020', '0101', '5102', 25, 60, 12, 0, 0, "
        "'15079011', '49', '49')",
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CSON, CFOP, PRECO, ICMS_RED, ICMS, IPI, ISSQN, "
        "NCM, CSTPIS, CSTCOFINS) values ('00000004', 'LIVRO', 'UN', '040', '0500', '5102', 8, 100, 0, 0, 0, "
        "'49019900', '49', '49')",
        "insert into NCM (NCMCOD, DESCRICAO) values ('22011000', 'AGUA')",
        "insert into NCM (NCMCOD, DESCRICAO) values ('22021000', 'REFRIGERANTE')",
        "insert into NCM (NCMCOD, DESCRICAO) values ('15079011', 'OLEO')",
        "insert into NCM (NCMCOD, DESCRICAO) values ('49019900', 'LIVRO')",
        "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, FONE, PESSOA, CPF) values "
        "('00000001', 'JOSE DA SILVA', 'RUA DAS FLORES 10', 'CENTRO', 'SP', 'SAO PAULO', '01001000', '1133334444', "
        "'FISICA', '12345678909')",
        "update or insert into IBGE_MUNICIPIOS (COD_MUN_IBGE, COD_UF_IBGE, MUNICIPIO) values (3550308, 35, "
        "'SAO PAULO') matching (COD_MUN_IBGE)");
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    dmDados.reset();
    DefinirFuncaoEspera(esperaAnterior);
    Clock::ResetNow();
    Clock::ResetUtcOffset();
  }

  void ComporItem(TfrmNotaEletronica& j, const ItemCaso& item, bool devolucao, bool destacarST) {
    TNotaEletronicaItens& itens = *j.Itens;
    db::TQuery& d = j.qrDetalhes;
    itens.edProduto->setText(item.produto);
    itens.DBEdit81Exit();
    if (item.unitario != nullptr) d.FieldByName("VL_UNT").SetAsString(item.unitario);
    d.FieldByName("QNT").SetAsString(item.qnt);
    itens.edQuantidadeExit();
    if (item.desconto != nullptr) {
      d.FieldByName("VL_DESCONTO").SetAsString(item.desconto);
      itens.DBEdit48Exit();
    }
    if (devolucao) {
      // A return names the product itself and types its ICMS: base from the CST, rate 12 %.
      d.FieldByName("COD_PROD_NFE").SetAsString(item.produto);
      itens.DBEdit15Exit();
      d.FieldByName("AL_ICMS").SetAsString("12");
      itens.DBEdit12Exit();
    }
    itens.cbST->setChecked(destacarST);
    itens.ConfirmarItem();
  }

  // Composes and saves the case's note in the entry window; its ID.
  int Compor(const Caso& c) {
    banco.Executar(std::string("update TB_SPEDF_EMPRESA set REGIME = '") + c.regime +
                   "', NFE = " + (c.producao ? "1" : "0"));
    TfrmNotaEletronica j;
    j.show();
    j.btNovo->click();
    const int id = j.IdNotaAtual;
    db::TQuery& n = j.qrNota;
    n.FieldByName("NATUREZA").SetAsString(c.natureza);
    j.edNaturezaExit();
    notateste::Destinatario(j, "00000001");
    const bool devolucao = std::string(c.natureza) == "DEVOLUCAO";
    for (const ItemCaso& item : c.itens) ComporItem(j, item, devolucao, c.destacarST);
    if (c.descontoNota != nullptr) {
      caixas->Responder(1, c.descontoNota);
      j.Itens->SpeedButton4Click();
    }
    notateste::Frete(j, c.modoFrete);
    if (c.modoFrete == 1 || c.modoFrete == 4) {
      j.SpeedButton2->click();
    } else if (c.modoFrete != 5 && c.modoFrete != 3) {
      n.FieldByName("NOME_TRANSP").SetAsString("TRANSPORTES RAPIDOS LTDA");
      n.FieldByName("CNPJ_TRANSP").SetAsString("11444777000161");
      n.FieldByName("TRA_UF").SetAsString("SP");
    }
    if (c.frete != nullptr) {
      n.FieldByName("VL_FRETE").SetAsString(c.frete);
      j.edVlFreteExit();
    }
    if (c.seguro != nullptr) {
      // No control holds the insurance; the totals take it in when recomputed.
      n.FieldByName("VL_SEGURO").SetAsString(c.seguro);
      j.Itens->Recalculartotais();
    }
    n.FieldByName("PAGAMENTO").SetAsString(c.pagamento);
    if (c.referencia) {
      n.FieldByName("TIPOREF").SetAsInteger(1);
      n.FieldByName("NFEREF").SetAsString(kChaveRef);
      j.btIncluirRef->click();
    }
    j.btGravar->click();
    return id;
  }

  // "Gerar NFe" and "Enviar" in the management window against the fake
  // authority, which checks the layout's rules; the generated note's text
  // (empty, with a failure, when none was generated).
  std::string GerarEEnviar(int id, bool producao) {
    auto janela = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
    ApontarParaSefazFalsa(*janela, sefaz, pasta, danfe, producao ? taProducao : taHomologacao);
    EXPECT_TRUE(janela->qrNFe.Locate("ID", std::to_string(id)));
    caixas->Chamadas.clear();
    janela->Button1->click();
    const std::string arquivo = Coluna(id, "coalesce(XMLPATH, '')");
    if (arquivo.empty()) {
      ADD_FAILURE() << Caixas(caixas);
      return {};
    }
    const std::string xml = ReadFile(arquivo);
    AutorizarNaSefaz(sefaz, arquivo);
    erros.vistas.clear();
    janela->btnCarregarXMLEnviar->click();
    for (const JanelaErro& e : erros.vistas) ADD_FAILURE() << e.erro << " " << e.mensagem;
    EXPECT_EQ(Coluna(id, "TRANSMITIDA"), "SIM");
    return xml;
  }

  std::string Coluna(int id, const std::string& coluna) const {
    return banco.Ler("select " + coluna + " from TBNFE where ID = " + std::to_string(id));
  }
};

std::string Total(const std::string& xml, const char* campo) {
  return TextoXPath(xml, std::string("//*[local-name()=\"ICMSTot\"]/*[local-name()=\"") + campo + "\"]");
}

TEST_F(NotaCompostaAutorizada, EveryComposedNoteIsAuthorisedWithTheTotalsWorkedByHand) {
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    const int id = Compor(c);
    // The window's "Total da nota" is the note's vNF.
    EXPECT_EQ(Coluna(id, "cast(VL_TOTAL_NOTA as varchar(20))"), c.esperado.vNF);

    const std::string xml = GerarEEnviar(id, c.producao);
    ASSERT_FALSE(xml.empty());

    const Totais& t = c.esperado;
    const std::pair<const char*, const char*> totais[] = {{"vProd", t.vProd}, {"vDesc", t.vDesc}, {"vFrete", t.vFrete},
                                                          {"vSeg", t.vSeg},   {"vBC", t.vBC},     {"vICMS", t.vICMS},
                                                          {"vBCST", t.vBCST}, {"vST", t.vST},     {"vNF", t.vNF}};
    for (const auto& [campo, valor] : totais) EXPECT_EQ(Total(xml, campo), valor) << campo;
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"modFrete\"]"), c.modFrete);
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"tPag\"]"), c.tPag);
    EXPECT_EQ(TextoXPath(xml, "count(//*[local-name()=\"refNFe\"])"), c.referencia ? "1" : "0");
    caixas->Chamadas.clear();
  }
}

// A unit value typed with ten decimals and a quantity with four, freight and
// a discount on one item: vProd is qCom × vUnCom as the note writes them
// (0.1234567891 × 1234.5678 = 152.4157... → 152.42, where the unit value cut
// to four decimals would give 152.47), and the authority takes the note.
TEST_F(NotaCompostaAutorizada, TenDecimalUnitValueFreightAndAnItemDiscountAreAuthorised) {
  const Caso c{"dez casas",
               "VENDA",
               "crtRegimeNormal",
               true,
               0,
               "DINHEIRO",
               {{"1", "1234,5678", "1,00", "0,1234567891"}, {"4", "3"}},
               false,
               nullptr,
               "12,34",
               nullptr,
               false,
               {},
               "0",
               "01"};
  const int id = Compor(c);
  EXPECT_EQ(Coluna(id, "cast(VL_TOTAL_PRODUTOS as varchar(20))"), "176.42");
  const std::string xml = GerarEEnviar(id, c.producao);
  ASSERT_FALSE(xml.empty());
  const auto prod = [&xml](int item, const char* campo) {
    return TextoXPath(xml, "//*[local-name()=\"det\"][" + std::to_string(item) + "]//*[local-name()=\"prod\"]/*[" +
                               "local-name()=\"" + campo + "\"]");
  };
  EXPECT_EQ(prod(1, "vUnCom"), "0.1234567891");
  EXPECT_EQ(prod(1, "qCom"), "1234.5678");
  EXPECT_EQ(prod(1, "vProd"), "152.42");
  EXPECT_EQ(prod(1, "vDesc"), "1.00");
  EXPECT_EQ(prod(2, "vProd"), "24.00");
  EXPECT_EQ(Total(xml, "vProd"), "176.42");
  EXPECT_EQ(Total(xml, "vDesc"), "1.00");
  EXPECT_EQ(Total(xml, "vFrete"), "12.34");
  EXPECT_EQ(Total(xml, "vNF"), "187.76");
}

// A note the authority would refuse (its rule 629) is stopped by "Gerar NFe"
// before it is signed, so it never reaches the fake: "Enviar" finds it not
// generated.
TEST_F(NotaCompostaAutorizada, ANoteWhoseItemValueDisagreesIsStoppedBeforeItIsSent) {
  InserirNota(banco, 1);
  banco.Executar("update TBNFEDETS set VL_TOTAL_BRUTO = 11 where IDNFE = 1");
  auto janela = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
  ApontarParaSefazFalsa(*janela, sefaz, pasta, danfe, taProducao);
  ASSERT_TRUE(janela->qrNFe.Locate("ID", "1"));
  caixas->Chamadas.clear();
  janela->Button1->click();
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1,
            "Item 1: valor do produto (vProd) 11,00 difere de quantidade × valor unitário 10,00");
  EXPECT_EQ(Coluna(1, "coalesce(XMLPATH, 'nulo')"), "nulo");
  janela->btnCarregarXMLEnviar->click();
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1, "Esta NFe ainda não foi Gerada!");
  EXPECT_EQ(Coluna(1, "coalesce(TRANSMITIDA, 'nulo')"), "nulo");
  EXPECT_TRUE(sefaz.Requisicoes().empty());
  EXPECT_TRUE(erros.vistas.empty());
}

}  // namespace

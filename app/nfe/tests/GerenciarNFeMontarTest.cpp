// The builder's decisions read from the model it fills: refusals and errors
// (no note left behind), payment by nature, environment, emission mode,
// recipient, transport, volume, PIS/COFINS codes, numeric code and the ICMS
// totals taken from the items.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "ConferenciaNFe.h"
#include "MontagemTeste.h"
#include "RtlErrors.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

namespace {

class Montagem : public MontagemNFe {
 protected:
  // Builds note `id` and expects it to succeed, leaving exactly one note in the list. It returns
  // the model of the last note in that list. Callers that build more than once clear the list
  // first, or the count check fails.
  TNFe& Montada(int id) {
    const TResultadoMontagemNFe r = Montar(id);
    EXPECT_TRUE(r.Montada) << r.Motivo;
    EXPECT_EQ(nfe.ListaNotas().Count(), 1);
    return nfe.ListaNotas().Nota(nfe.ListaNotas().Count() - 1).NFe();
  }
};

}  // namespace

// The limits the README names, in its words.
constexpr const char* kExterior =
    "Nota para comprador no exterior não é suportada: o cadastro de clientes não guarda o país nem o documento "
    "estrangeiro, e a Sefaz recusaria a nota";
constexpr const char* kInterestadualConsumidor =
    "Venda interestadual a consumidor final não contribuinte do ICMS não é suportada: a nota não traz o grupo do "
    "ICMS da UF de destino (ICMSUFDest), e a Sefaz a recusaria (694)";

// Each case must end in a refusal rather than an exception. The refusal's Motivo is the box text,
// plus, when there is an item line, a newline, that line, another newline and kCorrigirCodigoItem.
// No note may stay in the list, and exactly one information dialog must show those same three
// lines.
TEST_F(Montagem, RefusedRowShowsItsBoxAndLeavesNoNote) {
  struct Caso {
    const char* nome;
    std::function<void(Montagem&)> preparar;
    const char* caixa;
    // Left empty when the refusal concerns the whole note: then Motivo is just the box text, and
    // the dialog's second and third lines are empty.
    const char* linha2 = "";  // the item and its code
  };
  // Normal regime with a valid first item, so the error always names the second item, built from
  // the default product 00000001.
  const auto normal = [](const char* st) {
    return [st](Montagem& t) {
      t.opcoes.RegimeNormal = true;
      t.Nota(1);
      t.Item(11, 1);
      t.Item(12, 1, {{"ST", st}});
    };
  };
  // Same shape in Simples Nacional: the options reset to {} in the loop leave RegimeNormal false,
  // which is why these cases report CSOSN and not CST errors.
  const auto simples = [](const char* st) {
    return [st](Montagem& t) {
      t.Nota(1);
      t.Item(11, 1);
      t.Item(12, 1, {{"ST", st}});
    };
  };
  const Caso casos[] = {
      {"return without references",
       [](Montagem& t) {
         t.Nota(1, {{"NATUREZA", "'DEVOLUCAO'"}});
       },
       "Nota de devolução sem o tipo de documento referenciado"},
      {"key reference without its key",
       [](Montagem& t) {
         t.Nota(1, {{"NATUREZA", "'DEVOLUCAO'"}});
         // TIPO 1 is a key reference; the row gives no CHAVE.
         t.Referencia(1, {{"TIPO", "1"}});
       },
       "Erro ao referenciar a NFe / CFe"},
      {"coupon reference without its printer",
       [](Montagem& t) {
         t.Nota(1, {{"NATUREZA", "'DEVOLUCAO'"}});
         // TIPO 2 is a coupon reference; NCOO is given but NECF is not.
         t.Referencia(1, {{"TIPO", "2"}, {"NCOO", "'12'"}});
       },
       "Erro ao referenciar o Cupom Fiscal"},
      {"no environment",
       [](Montagem& t) {
         t.Executar("update TB_SPEDF_EMPRESA set NFE = null");
         t.Nota(1);
       },
       "Falta informar o ambiente da NFE"},
      {"an environment that is neither",
       [](Montagem& t) {
         // Only 0 and 1 are accepted (see the environment test), so 2 is refused the same way as
         // null.
         t.Executar("update TB_SPEDF_EMPRESA set NFE = 2");
         t.Nota(1);
       },
       "Falta informar o ambiente da NFE"},
      {"unknown CST in the normal regime", normal("'099'"), "CST do ICMS inválida",
       "Item 2 (produto 00000001): situação tributária \"099\" não é um CST do regime normal"},
      {"a CST of no NF-e group", normal("'045'"), "CST do ICMS inválida",
       "Item 2 (produto 00000001): situação tributária \"045\" não é um CST do regime normal"},
      {"a CST without its origin", normal("'00'"), "CST do ICMS inválida",
       "Item 2 (produto 00000001): situação tributária \"00\" não é um CST do regime normal"},
      {"an origin that is none", normal("'X00'"), "CST do ICMS inválida",
       "Item 2 (produto 00000001): situação tributária \"X00\" não é um CST do regime normal"},
      {"a CSOSN in the normal regime", normal("'102'"), "CST do ICMS inválida",
       "Item 2 (produto 00000001): situação tributária \"102\" não é um CST do regime normal"},
      {"no CST", normal("null"), "CST do ICMS inválida", "Item 2 (produto 00000001): sem situação tributária (CST)"},
      {"empty CST", normal("''"), "CST do ICMS inválida", "Item 2 (produto 00000001): sem situação tributária (CST)"},
      {"unknown CSOSN", simples("'X1'"), "CSOSN do ICMS inválida",
       "Item 2 (produto 00000001): \"X1\" não é uma CSOSN do Simples Nacional"},
      {"a CST in Simples Nacional", simples("'000'"), "CSOSN do ICMS inválida",
       "Item 2 (produto 00000001): \"000\" não é uma CSOSN do Simples Nacional"},
      {"no CSOSN", simples("null"), "CSOSN do ICMS inválida", "Item 2 (produto 00000001): sem CSOSN"},
      {"fuel item whose product has no fuel data",
       [](Montagem& t) {
         t.Nota(1);
         // CFOP 5656 marks the item as fuel, and product 00000003 has no ANP data.
         t.Item(11, 1, {{"PRODUTO", "'00000003'"}, {"CFOP", "'5656'"}});
       },
       "Item 1 (produto 00000003, CFOP 5656) é de combustível e o cadastro do produto não traz os dados de "
       "combustível (código ANP)"},
      {"buyer abroad (\"Internacional\")",
       [](Montagem& t) {
         // Three independent signs of a foreign buyer, DESTINO 3, UF EX and a 7xxx CFOP, each lead
         // to the same refusal.
         t.Nota(1, {{"DESTINO", "3"}});
       },
       kExterior},
      {"buyer abroad (state EX)",
       [](Montagem& t) {
         t.Nota(1, {{"UF_SIGLA", "'EX'"}});
       },
       kExterior},
      {"buyer abroad (export CFOP)",
       [](Montagem& t) {
         t.Nota(1);
         t.Item(11, 1, {{"CFOP", "'7102'"}});
       },
       kExterior},
      {"interstate sale to a final consumer who is no contributor",
       [](Montagem& t) {
         // The default recipient with DESTINO 2 is refused, while
         // InterstateSaleToAContributorIsBuilt shows the same DESTINO accepted once a CNPJ and IE
         // are given.
         t.Nota(1, {{"DESTINO", "2"}});
       },
       kInterestadualConsumidor},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Every case reuses note id 1, so the rows of the previous case are deleted first.
    Executar("delete from TBNFE");
    Executar("delete from TBNFEDETS");
    Executar("delete from TBNFE_REF");
    // Restores a valid environment after the two cases that spoil it.
    Executar("update TB_SPEDF_EMPRESA set NFE = 0");
    // Resetting the options also clears PastaPrograma, so it is set again on the next line.
    opcoes = {};
    opcoes.PastaPrograma = pasta.Path();
    caixas->Chamadas.clear();
    caso.preparar(*this);

    const TResultadoMontagemNFe r = Montar(1);
    EXPECT_FALSE(r.Montada);
    // The correction hint appears only under an item line.
    const std::string linha3 = *caso.linha2 == '\0' ? "" : kCorrigirCodigoItem;
    EXPECT_EQ(r.Motivo, std::string(caso.caixa) + (*caso.linha2 == '\0' ? "" : "\n" + std::string(caso.linha2) + "\n" + linha3));
    EXPECT_EQ(nfe.ListaNotas().Count(), 0);
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Informacao);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, caso.caixa);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2, caso.linha2);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha3, linha3);
  }
}

// An interstate sale to a contributor, and an in-state one to a consumer, are built.
TEST_F(Montagem, InterstateSaleToAContributorIsBuilt) {
  // A CNPJ with an IE from SP, outside the state, makes this a contributor, so the interstate sale
  // is built.
  Nota(1, {{"DESTINO", "2"}, {"CPFCNPJ", "'11444777000161'"}, {"IERG", "'060000023'"}, {"UF_SIGLA", "'SP'"}});
  EXPECT_EQ(Montada(1).Ide.idDest, iddestInterestadual);
  Nota(2);
  // Montada expects a single note, so the note built for id 1 is removed first.
  nfe.ListaNotas().Clear();
  EXPECT_EQ(Montada(2).Ide.indFinal, indfinalConsumidorFinal);
}

// Reads without a guard throw EConvertError out of Montar instead of returning a refusal, and they
// show no dialog.
TEST_F(Montagem, UnguardedReadRaisesAndLeavesNoNote) {
  Executar("update TB_SPEDF_EMPRESA set COD_MUNICIPIO = null");
  Nota(1);
  EXPECT_THROW((void)Montar(1), EConvertError);
  EXPECT_EQ(nfe.ListaNotas().Count(), 0);

  // The municipality is restored so that only the null PAGAMENTO triggers the second throw.
  Executar("update TB_SPEDF_EMPRESA set COD_MUNICIPIO = 2304400");
  Executar("update TBNFE set PAGAMENTO = null");
  EXPECT_THROW((void)Montar(1), EConvertError);
  EXPECT_EQ(nfe.ListaNotas().Count(), 0);
  EXPECT_TRUE(caixas->Chamadas.empty());
}

// The payment text is matched case-sensitively: "Dinheiro" does not match "DINHEIRO" and comes out
// as store credit. The nature is matched the same way: lower-case "remessa p/ conserto" is treated
// as a sale and keeps CSOSN 102.
TEST_F(Montagem, PaymentAndSimplesCodeByNatureAndPayment) {
  struct Caso {
    const char* natureza;
    const char* pagamento;
    const char* st;
    TCodigoTPag tPag;
    Currency vPag;
    TCodigoCSOSN csosn;
  };
  // REMESSA DE VASILHAME drops the payment (value 0) and forces CSOSN 900. REMESSA P/ CONSERTO
  // keeps its payment but also gets CSOSN 900.
  const Caso casos[] = {
      {"VENDA", "DINHEIRO", "102", tpagDinheiro, Currency(10), icmssn102},
      {"VENDA", "Dinheiro", "102", tpagCreditoLoja, Currency(10), icmssn102},
      {"VENDA", "CHEQUE", "101", tpagCheque, Currency(10), icmssn101},
      {"VENDA", "CARTAO", "500", tpagCartaoCredito, Currency(10), icmssn500},
      {"VENDA", "CREDIARIO", "102", tpagCreditoLoja, Currency(10), icmssn102},
      {"VENDA", "BOLETO", "202", tpagBoletoBancario, Currency(10), icmssn202},
      {"REMESSA DE VASILHAME", "DINHEIRO", "102", tpagSemPagamento, Currency(), icmssn900},
      {"REMESSA P/ CONSERTO", "CARTAO", "102", tpagCartaoCredito, Currency(10), icmssn900},
      {"remessa p/ conserto", "DINHEIRO", "102", tpagDinheiro, Currency(10), icmssn102},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.natureza) + " / " + c.pagamento);
    ++id;
    Nota(id, {{"NATUREZA", std::string("'") + c.natureza + "'"}, {"PAGAMENTO", std::string("'") + c.pagamento + "'"}});
    Item(id * 10, id, {{"ST", std::string("'") + c.st + "'"}});
    nfe.ListaNotas().Clear();
    TNFe& n = Montada(id);
    EXPECT_EQ(n.Ide.natOp, c.natureza);
    EXPECT_EQ(n.Ide.finNFe, finnfeNormal);
    ASSERT_EQ(n.pag.Count(), 1);
    EXPECT_EQ(n.pag[0].tPag, c.tPag);
    EXPECT_EQ(n.pag[0].vPag, c.vPag);
    // A card paid outside an integrated terminal carries the card group the schema asks for.
    EXPECT_EQ(n.pag[0].tpIntegra, c.tPag == tpagCartaoCredito ? tpintegraNaoIntegrado : tpintegraNenhum);
    EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, c.csosn);
  }
}

// NFE 1 gives production unless homologa.def exists in the program folder; NFE 0 gives
// homologation whether or not the file is there.
TEST_F(Montagem, EnvironmentFromCompanyAndMarkerFile) {
  struct Caso {
    int nfeEmpresa;
    bool marcador;
    TpcnTipoAmbiente esperado;
  };
  const Caso casos[] = {
      {0, false, taHomologacao},
      {1, false, taProducao},
      {1, true, taHomologacao},
      {0, true, taHomologacao},
  };
  Nota(1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.nfeEmpresa) + (c.marcador ? " with homologa.def" : ""));
    Executar("update TB_SPEDF_EMPRESA set NFE = " + std::to_string(c.nfeEmpresa));
    // The marker left by the previous case is removed, so each case sees only its own.
    std::filesystem::remove(pasta.Path() / "homologa.def");
    // The file is written empty, so only its presence switches the environment.
    if (c.marcador) std::ofstream(pasta.Path() / "homologa.def") << "";
    nfe.ListaNotas().Clear();
    EXPECT_EQ(Montada(1).Ide.tpAmb, c.esperado);
  }
}

// tpEmis is copied from the configuration, including the contingency mode SVCAN.
TEST_F(Montagem, EmissionModeStaysTheConfiguredOne) {
  Nota(1);
  for (TpcnTipoEmissao forma : {teNormal, teSVCAN}) {
    nfe.Configuracoes().Geral().SetFormaEmissao(forma);
    nfe.ListaNotas().Clear();
    EXPECT_EQ(Montada(1).Ide.tpEmis, forma);
  }
}

TEST_F(Montagem, RecipientContributorOrFinalConsumer) {
  struct Caso {
    const char* cpfcnpj;
    const char* ierg;
    TCodigoIndIEDest indIEDest;
    TCodigoIndFinal indFinal;
    const char* ie;
  };
  // A formatted CPF, or a CNPJ with IE '00', is a non-contributor final consumer with no IE. A
  // CNPJ with a real IE is a contributor carrying it. "ISENTO" is recognised regardless of case or
  // leading spaces.
  const Caso casos[] = {
      {"'123.456.789-09'", "'060000023'", indiedestNaoContribuinte, indfinalConsumidorFinal, ""},
      {"'11444777000161'", "'00'", indiedestNaoContribuinte, indfinalConsumidorFinal, ""},
      {"'11444777000161'", "'060000023'", indiedestContribuinte, indfinalNormal, "060000023"},
      {"null", "'060000023'", indiedestContribuinte, indfinalNormal, ""},
      // Exempt from registration: no IE in the note.
      {"'11444777000161'", "'ISENTO'", indiedestIsento, indfinalNormal, ""},
      {"'11444777000161'", "' isento'", indiedestIsento, indfinalNormal, ""},
      // A company saved without its IE: no guess, and generation refuses it.
      {"'11444777000161'", "null", indiedestContribuinte, indfinalNormal, ""},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cpfcnpj);
    ++id;
    Nota(id, {{"CPFCNPJ", c.cpfcnpj}, {"IERG", c.ierg}});
    nfe.ListaNotas().Clear();
    const TNFe& n = Montada(id);
    EXPECT_EQ(n.Dest.indIEDest, c.indIEDest);
    EXPECT_EQ(n.Ide.indFinal, c.indFinal);
    EXPECT_EQ(n.Dest.IE, c.ie);
    // The name and the street number "." are the same for every case.
    EXPECT_EQ(n.Dest.xNome, "JOSE DA SILVA");
    EXPECT_EQ(n.Dest.EnderDest.nro, ".");
  }
}

TEST_F(Montagem, FreightModeAndCarrier) {
  struct Caso {
    const char* frete;
    TCodigoModFrete modFrete;
    const char* transportadora;
  };
  // Codes 0 to 4 map one to one and keep the carrier. Code 9 (no freight) drops it. A null column
  // falls back to the sender mode, also without a carrier.
  const Caso casos[] = {
      {"0", modfreteRemetente, "TRANSPORTES RAPIDOS LTDA"},
      {"1", modfreteDestinatario, "TRANSPORTES RAPIDOS LTDA"},
      {"2", modfreteTerceiros, "TRANSPORTES RAPIDOS LTDA"},
      {"3", modfreteProprioRemetente, "TRANSPORTES RAPIDOS LTDA"},
      {"4", modfreteProprioDestinatario, "TRANSPORTES RAPIDOS LTDA"},
      {"9", modfreteSemFrete, ""},
      {"null", modfreteRemetente, ""},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.frete);
    ++id;
    Nota(id, {{"FRETE", c.frete}, {"NOME_TRANSP", "'TRANSPORTES RAPIDOS LTDA'"}});
    nfe.ListaNotas().Clear();
    const TNFe& n = Montada(id);
    EXPECT_EQ(n.Transp.modFrete, c.modFrete);
    EXPECT_EQ(n.Transp.Transporta.xNome, c.transportadora);
  }
}

// The first build adds the volume and sets VolumeIncluido in the shared options. A second build
// with the same options carries none.
TEST_F(Montagem, VolumeOnlyOncePerCommand) {
  Nota(1, {{"VOL_QNT", "3"}, {"VOL_MARCA", "'ACME'"}});
  TNFe& primeira = Montada(1);
  ASSERT_EQ(primeira.Transp.vol.Count(), 1);
  EXPECT_EQ(primeira.Transp.vol[0].qVol, 3);
  EXPECT_EQ(primeira.Transp.vol[0].marca, "ACME");
  EXPECT_TRUE(opcoes.VolumeIncluido);

  nfe.ListaNotas().Clear();
  EXPECT_EQ(Montada(1).Transp.vol.Count(), 0);
}

TEST_F(Montagem, PisCofinsCodes) {
  struct Caso {
    const char* coluna;
    TCodigoCSTPIS pis;
    TCodigoCSTCOFINS cofins;
  };
  // 1, 8 and 49 map directly. Null becomes 49. 10, which is not in the table, becomes the table's
  // first code, 01.
  const Caso casos[] = {
      {"1", cstpis01, cstcofins01},    {"8", cstpis08, cstcofins08},  {"49", cstpis49, cstcofins49},
      {"null", cstpis49, cstcofins49}, {"10", cstpis01, cstcofins01},  // no such code: the table's first
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.coluna);
    ++id;
    Nota(id);
    Item(id * 10, id, {{"CST_PIS", c.coluna}, {"CST_COFINS", c.coluna}});
    nfe.ListaNotas().Clear();
    const TNFe& n = Montada(id);
    EXPECT_EQ(n.Det[0].Imposto.PIS.CST, c.pis);
    EXPECT_EQ(n.Det[0].Imposto.COFINS.CST, c.cofins);
  }
}

// CNUMERO is used as cNF when present. When it is null, a positive code is drawn and written back
// to the row, so every rebuild gives the same key.
TEST_F(Montagem, NumericCodeFromTheRow) {
  Nota(1, {{"CNUMERO", "777"}});
  Nota(2, {{"CNUMERO", "null"}});
  EXPECT_EQ(Montada(1).Ide.cNF, 777);
  nfe.ListaNotas().Clear();
  // One note, one code: a row without one gets its code drawn and stored, so
  // every later build of the note gives the same key.
  const int sorteado = Montada(2).Ide.cNF;
  EXPECT_GT(sorteado, 0);
  // qrNFe is the fixture's query over the note row, showing the drawn code was stored.
  EXPECT_EQ(qrNFe.FieldByName("CNUMERO").AsInteger(), sorteado);
  for (int vez = 0; vez < 3; ++vez) {
    nfe.ListaNotas().Clear();
    EXPECT_EQ(Montada(2).Ide.cNF, sorteado);
  }
}

// A UF alone adds no carrier. A CNPJ is enough to add one, and it is written as digits only
// ('114447770001-61' becomes 11444777000161).
TEST_F(Montagem, CarrierOnlyWhenNamed) {
  Nota(1, {{"FRETE", "0"}, {"TRA_UF", "'CE'"}});
  EXPECT_EQ(Montada(1).Transp.Transporta.UF, "");
  nfe.ListaNotas().Clear();
  Nota(2, {{"FRETE", "1"}, {"CNPJ_TRANSP", "'114447770001-61'"}, {"TRA_UF", "'CE'"}});
  const TNFe& n = Montada(2);
  EXPECT_EQ(n.Transp.Transporta.CNPJCPF, "11444777000161");
  EXPECT_EQ(n.Transp.Transporta.UF, "CE");
}

// The row's own totals (300, 4.5, 99, 9) are ignored. vICMS is 1.80 + 1.20 + 1.08 = 4.08, from the
// taxed items. The ST totals come only from item 12, since item 16 is ICMS00, which has no ST.
TEST_F(Montagem, IcmsOnMoneyAndTotalsAreTheItemsSums) {
  opcoes.RegimeNormal = true;
  // The row's totals add up the entry window's base percentages; the note does not.
  Nota(1, {{"BC_ICMS", "300"}, {"VL_ICMS", "4.5"}, {"BC_ICMS_ST", "99"}, {"VL_ICMS_ST", "9"}});
  Item(11, 1, {{"ST", "'000'"}, {"AL_ICMS", "18"}, {"VL_ICMS", "1.80"}});
  Item(12, 1,
       {{"ST", "'010'"},
        {"AL_ICMS", "12"},
        {"VL_ICMS", "2.40"},
        {"VL_TOTAL", "20"},
        {"BC_ICMS_ST", "15.50"},
        {"AL_ICMS_ST", "12"},
        {"VL_ICMS_ST", "0.66"}});
  Item(13, 1, {{"ST", "'040'"}, {"AL_ICMS", "18"}, {"VL_ICMS", "0.30"}});
  Item(14, 1, {{"ST", "'041'"}, {"VL_ICMS", "5"}});
  // BC_ICMS 60 is read as a share: the base is 60% of 10 = 6, pRedBC is 100 - 60 = 40, and vICMS
  // is 6 × 18% = 1.08.
  Item(15, 1, {{"ST", "'020'"}, {"BC_ICMS", "60"}, {"AL_ICMS", "18"}});
  Item(16, 1, {{"ST", "'000'"}, {"BC_ICMS_ST", "10"}, {"VL_ICMS_ST", "1"}});  // no ST in ICMS00
  const TNFe& n = Montada(1);
  ASSERT_EQ(n.Det.Count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(n.Det[i].Prod.nItem, i + 1);
  const auto icms = [&n](int i) -> const TICMS& { return n.Det[i].Imposto.ICMS; };
  EXPECT_EQ(icms(0).vBC, Currency(10));
  EXPECT_EQ(icms(0).vICMS, Currency::FromText("1.80"));
  // The base is the item's value, not the stored total; the ST is the window's, on money.
  EXPECT_EQ(icms(1).vBC, Currency(10));
  EXPECT_EQ(icms(1).vICMS, Currency::FromText("1.20"));
  EXPECT_EQ(icms(1).modBCST, modbcstMargemValorAgregado);
  EXPECT_EQ(icms(1).vBCST, Currency::FromText("15.50"));
  EXPECT_EQ(icms(1).vICMSST, Currency::FromText("0.66"));
  EXPECT_EQ(icms(2).CST, csticms40);
  EXPECT_EQ(icms(2).vICMS, Currency());  // an exempt item carries no ICMS
  EXPECT_EQ(icms(3).vICMS, Currency());  // nor a non-taxed one, whatever the row says
  EXPECT_EQ(icms(4).pRedBC, Currency(40));
  EXPECT_EQ(icms(4).vBC, Currency(6));
  EXPECT_EQ(icms(4).vICMS, Currency::FromText("1.08"));
  EXPECT_EQ(icms(5).vBCST, Currency());
  const TICMSTot& t = n.Total.ICMSTot;
  EXPECT_EQ(t.vBC, Currency(26));
  EXPECT_EQ(t.vICMS, Currency::FromText("4.08"));
  EXPECT_EQ(t.vBCST, Currency::FromText("15.50"));
  EXPECT_EQ(t.vST, Currency::FromText("0.66"));
  EXPECT_EQ(t.vNF, Currency::FromText("60.66"));
  EXPECT_EQ(n.pag[0].vPag, t.vNF);
}

// Freight per item is 15 × gross / 86.80, cut to the cent: 15 × 10 / 86.80 = 1.728 gives 1.72, and
// 15 × 20 / 86.80 = 3.456 gives 3.45. The rest, 15 - 1.72 - 3.45 = 9.83, goes to the largest item.
// Insurance works the same way: 0.11, 0.23 and 0.66.
TEST_F(Montagem, FreightAndInsuranceAreSpreadOverTheItems) {
  opcoes.RegimeNormal = true;
  // 15.00 of freight and 1.00 of insurance over 86.80 of goods with 5.00 of discount.
  Nota(1, {{"VL_FRETE", "15"}, {"VL_SEGURO", "1"}, {"FRETE", "0"}, {"VL_TOTAL_NOTA", "81.80"}});
  Item(11, 1, {{"VL_TOTAL_BRUTO", "10"}, {"VL_DESCONTO", "1"}});
  Item(12, 1, {{"QNT", "2"}, {"VL_TOTAL_BRUTO", "20"}, {"VL_DESCONTO", "1"}});
  Item(13, 1, {{"QNT", "4"}, {"VL_UNT", "14.2"}, {"VL_TOTAL_BRUTO", "56.80"}, {"VL_DESCONTO", "3"}, {"AL_ICMS", "18"}});
  const TNFe& n = Montada(1);
  const auto prod = [&n](int i) -> const TProd& { return n.Det[i].Prod; };
  // Each share cut to the cent, the cents left on the largest item.
  EXPECT_EQ(prod(0).vFrete, Currency::FromText("1.72"));
  EXPECT_EQ(prod(1).vFrete, Currency::FromText("3.45"));
  EXPECT_EQ(prod(2).vFrete, Currency::FromText("9.83"));
  EXPECT_EQ(prod(0).vSeg, Currency::FromText("0.11"));
  EXPECT_EQ(prod(1).vSeg, Currency::FromText("0.23"));
  EXPECT_EQ(prod(2).vSeg, Currency::FromText("0.66"));
  // The ICMS base takes the item's freight and insurance, less its discount.
  EXPECT_EQ(n.Det[2].Imposto.ICMS.vBC, Currency::FromText("64.29"));
  EXPECT_EQ(n.Det[2].Imposto.ICMS.vICMS, Currency::FromText("11.57"));
  const TICMSTot& t = n.Total.ICMSTot;
  EXPECT_EQ(t.vFrete, Currency(15));
  EXPECT_EQ(t.vSeg, Currency(1));
  EXPECT_EQ(t.vDesc, Currency(5));
  EXPECT_EQ(t.vProd, Currency::FromText("86.80"));
  // vNF is 86.80 - 5 + 15 + 1 = 97.80, and the single payment carries that whole amount.
  EXPECT_EQ(t.vNF, Currency::FromText("97.80"));
  EXPECT_EQ(n.pag[0].vPag, t.vNF);
}

TEST_F(Montagem, ReferencesForEveryNature) {
  const std::string chave = "'23261211444777000161550010000000071123456780'";
  struct Caso {
    const char* natureza;
    TCodigoFinNFe finNFe;
    TCodigoTPag tPag;
  };
  // The key reference is kept for every nature. AJUSTES and DEVOLUCAO change the purpose and drop
  // the payment, while VENDA keeps a cash payment.
  const Caso casos[] = {
      {"AJUSTES", finnfeAjuste, tpagSemPagamento},
      {"VENDA", finnfeNormal, tpagDinheiro},
      {"DEVOLUCAO", finnfeDevolucao, tpagSemPagamento},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.natureza);
    ++id;
    Nota(id, {{"NATUREZA", std::string("'") + c.natureza + "'"}});
    Referencia(id, {{"TIPO", "1"}, {"CHAVE", chave}});
    nfe.ListaNotas().Clear();
    const TNFe& n = Montada(id);
    ASSERT_EQ(n.Ide.NFref.Count(), 1);
    // refNFe holds the bare key; the test adds quotes to compare it with the SQL literal.
    EXPECT_EQ("'" + n.Ide.NFref[0].refNFe + "'", chave);
    EXPECT_EQ(n.Ide.finNFe, c.finNFe);
    EXPECT_EQ(n.pag[0].tPag, c.tPag);
  }
}

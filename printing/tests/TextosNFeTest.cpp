/*
 * Tests the texts TZetaNFeDANFEClass builds from a note for the DANFE. These cover item details
 * for vehicles, medicines, traceability, weapons and fuel, approximate taxes and their
 * percentages, discounts, referenced documents, contingency and protocol lines, payments and the
 * order of the additional-data box. NotaTeste gives each test a one-item note from VendaSimples,
 * and Item() hands out that item for the test to fill. Several checks also turn
 * QuebraLinhaEmDetalhamentos off, which joins parts with " - " instead of CR LF.
 */
#include <gtest/gtest.h>

#include "DateTime.h"
#include "NotasReferenciaTeste.h"
#include "ZetaNFeDANFEClass.h"
#include "pcnNFe.h"

namespace {

using notas_referencia::Valor;

// CR LF, the separator these texts put between lines while line breaks are on.
constexpr const char* kSep = "\r\n";

struct NotaTeste {
  NotaTeste() { notas_referencia::VendaSimples(nfe, 1); }
  // Returns the first item by reference, so the test edits the note in place.
  TDetCollectionItem& Item() { return nfe.Det[0]; }
  TNFe nfe;
};

}  // namespace

// With the default detail set, the text starts and ends with a separator and lists chassi, colour
// name, serial, fuel with its description, engine and both years. The colour code and operation
// type appear only when chosen in DetVeiculos, and then in the order given there.
TEST(TextosNFe, VeiculoComOsDetalhesPadrao) {
  NotaTeste n;
  TZetaNFeDANFEClass d;
  EXPECT_EQ(d.DetalheVeiculo(n.nfe, 0), "");  // no chassi, nothing
  TveicProd& v = n.Item().Prod.veicProd;
  v.chassi = "9BWZZZ377VT004251";
  v.xCor = "PRATA";
  v.cCor = "01";
  v.nSerie = "12345";
  v.tpComb = "01";
  v.nMotor = "MOTOR1";
  v.anoMod = 2027;
  v.anoFab = 2026;
  v.tpOp = tpopVendaConcessionaria;
  const std::string esperado = std::string(kSep) + "CHASSI: 9BWZZZ377VT004251" + kSep + "NOME DA COR: PRATA" + kSep +
                               "NÚMERO DE SÉRIE: 12345" + kSep + "COMBUSTÍVEL: 01-ÁLCOOL" + kSep +
                               "NÚMERO DO MOTOR: MOTOR1" + kSep + "ANO DO MODELO: 2027" + kSep +
                               "ANO DE FABRICAÇÃO: 2026" + kSep;
  EXPECT_EQ(d.DetalheVeiculo(n.nfe, 0), esperado);
  d.DetVeiculos = {dv_tpOp, dv_cCor};
  d.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(d.DetalheVeiculo(n.nfe, 0), " - TIPO DA OPERAÇÃO: 1-VENDA CONCESSIONÁRIA - CÓDIGO DA COR: 01 - ");
  // The description carries it after the item's own text.
  d.DetVeiculos = {dv_chassi};
  EXPECT_EQ(d.DescricaoItem(n.nfe, 0), n.Item().Prod.xProd + " - CHASSI: 9BWZZZ377VT004251 - ");
  // With ImprimeDetalhamentoEspecifico off, the description is just xProd.
  d.ImprimeDetalhamentoEspecifico = false;
  EXPECT_EQ(d.DescricaoItem(n.nfe, 0), n.Item().Prod.xProd);
}

// Which medicine fields print depends on infNFe.Versao. With the version VendaSimples leaves, only
// the ANVISA code and, once given, the maximum price appear. At 3.10, lot, quantity, dates and
// price appear but the ANVISA code does not. DetMedicamentos then narrows the fields.
TEST(TextosNFe, MedicamentosPorVersaoDoLeiaute) {
  NotaTeste n;
  TZetaNFeDANFEClass d;
  EXPECT_EQ(d.DetalheMedicamentos(n.nfe, 0), "");
  auto& med = n.Item().Prod.med.NovoItem();
  med.cProdANVISA = "1234567890123";
  med.nLote = "L1";
  med.qLote = Valor("10.5");
  med.dFab = EncodeDate(2026, 1, 2);
  med.dVal = EncodeDate(2028, 3, 4);
  EXPECT_EQ(d.DetalheMedicamentos(n.nfe, 0), std::string(kSep) + "C.P. ANVISA 1234567890123" + kSep);
  med.vPMC = Valor("39.9");
  EXPECT_EQ(d.DetalheMedicamentos(n.nfe, 0),
            std::string(kSep) + "C.P. ANVISA 1234567890123" + kSep + "PMC: R$39,90" + kSep);
  n.nfe.infNFe.Versao = 3.10;
  EXPECT_EQ(d.DetalheMedicamentos(n.nfe, 0), std::string(kSep) + "LOTE: L1" + kSep + "QTD: 10,500" + kSep +
                                                 "FAB: 02/01/2026" + kSep + "VAL: 04/03/2028" + kSep + "PMC: R$39,90" +
                                                 kSep);
  d.DetMedicamentos = {dm_nLote};
  EXPECT_EQ(d.DetalheMedicamentos(n.nfe, 0), std::string(kSep) + "LOTE: L1" + kSep);
}

// Weapons list the type with its description, both serials and the description. Traceability lists
// lot, quantity and dates, plus the aggregation code once it is set, and clearing DetRastros
// empties it. For fuel, the quantities use four places, the CIDE value two and the meter readings
// three.
TEST(TextosNFe, ArmasRastrosECombustivel) {
  NotaTeste n;
  TZetaNFeDANFEClass d;
  auto& arma = n.Item().Prod.arma.NovoItem();
  arma.tpArma = tparmaUsoPermitido;
  arma.nSerie = "S1";
  arma.nCano = "C1";
  arma.descr = "PISTOLA";
  EXPECT_EQ(d.DetalheArmamentos(n.nfe, 0), std::string(kSep) + "TIPO DE ARMA: 0-USO PERMITIDO" + kSep +
                                               "No. SÉRIE ARMA: S1" + kSep + "No. SÉRIE CANO: C1" + kSep +
                                               "DESCRIÇÃO ARMA: PISTOLA" + kSep);

  EXPECT_EQ(d.DetalheRastro(n.nfe, 0), "");
  auto& r = n.Item().Prod.rastro.NovoItem();
  r.nLote = "R9";
  r.qLote = Valor("3");
  r.dFab = EncodeDate(2026, 12, 1);
  r.dVal = EncodeDate(2027, 6, 30);
  EXPECT_EQ(d.DetalheRastro(n.nfe, 0), std::string(kSep) + "LOTE: R9" + kSep + "QTD: 3,00" + kSep + "FAB: 01/12/2026" +
                                           kSep + "VAL: 30/06/2027" + kSep);
  r.cAgreg = "AG1";
  EXPECT_NE(d.DetalheRastro(n.nfe, 0).find(std::string("C.AGREGAÇÃO: AG1") + kSep), std::string::npos);
  d.DetRastros.clear();
  EXPECT_EQ(d.DetalheRastro(n.nfe, 0), "");

  EXPECT_EQ(d.DetalheCombustivel(n.nfe, 0), "");
  TComb& c = n.Item().Prod.comb;
  c.cProdANP = 320102001;
  c.UFCons = "SP";
  c.qTemp = Valor("1000.5");
  c.CIDE.qBCProd = Valor("1000");
  c.CIDE.vAliqProd = Valor("0.05");
  c.CIDE.vCIDE = Valor("50");
  c.encerrante.nBico = 2;
  c.encerrante.nTanque = 1;
  c.encerrante.vEncIni = Valor("100");
  c.encerrante.vEncFin = Valor("1100.5");
  EXPECT_EQ(d.DetalheCombustivel(n.nfe, 0),
            std::string(kSep) + "CÓD. PRODUTO ANP: 320102001" + kSep + "QTD. FATURADA TEMP. AMBIENTE: 1.000,5000" +
                kSep + "UF DE CONSUMO: SP" + kSep + "BASE DE CÁLCULO CIDE: 1.000,0000" + kSep +
                "ALÍQUOTA CIDE: 0,0500" + kSep + "VALOR CIDE: 50,00" + kSep + "ENCERRANTE" + kSep + "BICO: 2" + kSep +
                "TANQUE: 1" + kSep + "NO INÍCIO: 100,000" + kSep + "NO FINAL: 1.100,500" + kSep);
  // The order of the whole description: vehicle, medicines, traceability,
  // weapons, fuel.
  const std::string tudo = d.TextoInfAdProduto(n.nfe, 0);
  // Weapons come before fuel in the combined text.
  EXPECT_LT(tudo.find("TIPO DE ARMA"), tudo.find("CÓD. PRODUTO ANP"));
}

// The percentage is 50 over vProd 200, which is 25,00%. With vProd at zero the percentage is left
// out, and with no tax or an index past the items the text is empty.
TEST(TextosNFe, TributosAproximadosDoItem) {
  NotaTeste n;
  TZetaNFeDANFEClass d;
  TDetCollectionItem& i = n.Item();
  i.Prod.vProd = Valor("200");
  i.Prod.vFrete = Valor("30");
  i.Prod.vOutro = Valor("10");
  i.Prod.vDesc = Valor("40");
  i.Imposto.IPI.vIPI = Valor("10");
  i.Imposto.vTotTrib = Valor("50");
  EXPECT_EQ(d.TextoTributosItem(n.nfe, 0), "");  // option off
  d.ExibeTotalTributosItem = true;
  EXPECT_EQ(d.TextoTributosItem(n.nfe, 0), "\r\nVal Aprox Tributos: 50,00 (25,00%)");
  d.SetTributosPercentual(ptValorNF);  // 200 + 30 + 10 + 10, the discount not taken
  EXPECT_EQ(d.TextoTributosItem(n.nfe, 0), "\r\nVal Aprox Tributos: 50,00 (20,00%)");
  d.SetTributosPercentual(ptValorProdutos);
  i.Prod.vProd = Valor("0");
  EXPECT_EQ(d.TextoTributosItem(n.nfe, 0), "\r\nVal Aprox Tributos: 50,00");
  i.Imposto.vTotTrib = Valor("0");
  EXPECT_EQ(d.TextoTributosItem(n.nfe, 0), "");
  EXPECT_EQ(d.TextoTributosItem(n.nfe, 5), "");
}

TEST(TextosNFe, PercentuaisEDescontos) {
  TZetaNFeDANFEClass d;
  // A custom percentage is refused unless the mode is ptPersonalizado, and switching to another
  // mode resets it to 0.
  d.SetTributosPercentualPersonalizado(12);
  EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
  d.SetTributosPercentual(ptPersonalizado);
  d.SetTributosPercentualPersonalizado(12);
  // The custom mode returns the stored 12. ptValorNF divides by the third argument, so 10 of 200
  // is 5, and ptValorProdutos divides by the second, so 10 of 100 is 10; a zero divisor gives 0.
  EXPECT_EQ(d.PercentualTributos(10, 100, 200), 12);
  d.SetTributosPercentual(ptValorNF);
  EXPECT_EQ(d.TributosPercentualPersonalizado(), 0);
  EXPECT_EQ(d.PercentualTributos(10, 100, 200), 5);
  EXPECT_EQ(d.PercentualTributos(10, 100, 0), 0);
  d.SetTributosPercentual(ptValorProdutos);
  EXPECT_EQ(d.PercentualTributos(10, 100, 200), 10);
  EXPECT_EQ(d.PercentualTributos(10, 0, 200), 0);

  // By default the discount comes back unchanged. With ImprimeDescPorPercentual it becomes a
  // percentage of the second argument times the third: 5 of 10 × 4 gives 12.5, and a zero in
  // either gives 0.
  EXPECT_EQ(d.ValorDescontoItem(5, 10, 4), 5);
  d.ImprimeDescPorPercentual = true;
  EXPECT_EQ(d.ValorDescontoItem(5, 10, 4), 12.5);
  EXPECT_EQ(d.ValorDescontoItem(5, 0, 4), 0);
  EXPECT_EQ(d.ValorDescontoItem(0, 10, 4), 0);

  // idaiComValor shows the column only for a nonzero discount, and 0.01 is enough.
  const std::tuple<TpcnImprimeDescAcrescItem, double, bool> casos[] = {
      {idaiSempre, 0, true}, {idaiNunca, 10, false}, {idaiComValor, 0, false}, {idaiComValor, 0.01, true}};
  for (const auto& [opcao, desconto, exibe] : casos) {
    d.ImprimeDescAcrescItem = opcao;
    EXPECT_EQ(d.ExibeColunaDesconto(desconto), exibe) << opcao << " " << desconto;
  }
}

TEST(TextosNFe, DocumentosReferenciados) {
  TNFe nfe;
  TZetaNFeDANFEClass d;
  EXPECT_EQ(d.TextoDocsReferenciados(nfe), "");
  const std::string chave65 = "35261211222333000181650010000000011000000017";
  nfe.Ide.NFref.NovoItem().refNFe = chave65;
  // Keys are printed in groups of four digits.
  const std::string agrupada65 = "3526 1211 2223 3300 0181 6500 1000 0000 0110 0000 0017";
  EXPECT_EQ(d.TextoDocsReferenciados(nfe), "NFCe Ref.:(" + agrupada65 + ")\r\n");

  const std::string chave55 = "35261211222333000181550010000000021000000017";
  nfe.Ide.NFref.NovoItem().refNFe = chave55;
  nfe.Ide.NFref.NovoItem().refNFe = chave55;
  const std::string agrupada55 = "3526 1211 2223 3300 0181 5500 1000 0000 0210 0000 0017";
  // The label appears once per document kind, so a second NFe reference, even a duplicate, shows
  // only its parenthesis; the list ends with CR LF.
  EXPECT_EQ(d.TextoDocsReferenciados(nfe),
            "NFCe Ref.:(" + agrupada65 + "), NFe Ref.:(" + agrupada55 + "), (" + agrupada55 + ")\r\n");

  TNFe outra;
  auto& r = outra.Ide.NFref.NovoItem();
  r.RefECF.mod = modecfECF;
  r.RefECF.nECF = "001";
  r.RefECF.nCOO = "000123";
  auto& nf = outra.Ide.NFref.NovoItem().RefNF;
  nf.CNPJ = "11222333000181";
  nf.serie = 1;
  nf.nNF = 77;
  nf.mod = 1;
  auto& nfp = outra.Ide.NFref.NovoItem().RefNFP;
  nfp.nNF = 5;
  nfp.serie = 2;
  nfp.mod = "04";
  nfp.CNPJCPF = "12345678909";
  nfp.IE = "ISENTO";
  nfp.cUF = 41;
  outra.Ide.NFref.NovoItem().refCTe = "35261211222333000181570010000000011000000017";
  // With line breaks off the list ends with " - "; ECF, paper NF and producer NF references show
  // their fields, with the CNPJ or CPF masked.
  d.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(d.TextoDocsReferenciados(outra),
            "ECF Ref.:(modelo: 2D ECF: 001 COO: 000123), NF Ref.:(série: 1 número: 77 emit: 11.222.333/0001-81 modelo: "
            "1), NFP Ref.:(série: 2 número: 5 modelo: 04 emit: 123.456.789-09 IE: ISENTO UF: PR), CTe Ref.:(3526 1211 "
            "2223 3300 0181 5700 1000 0000 0110 0000 0017) - ");
  // Turning ExibeDadosDocReferenciados off hides the whole list.
  d.ExibeDadosDocReferenciados = false;
  EXPECT_EQ(d.TextoDocsReferenciados(outra), "");
}

TEST(TextosNFe, ContingenciaProtocoloESuframa) {
  TNFe nfe;
  TZetaNFeDANFEClass d;
  const char* tecnico = "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
  // Every listed mode except teNormal gives the same technical-problems line.
  const std::pair<TpcnTipoEmissao, std::string> casos[] = {
      {teNormal, ""},     {teContingencia, tecnico}, {teSCAN, tecnico},  {teFSDA, tecnico},
      {teSVCAN, tecnico}, {teSVCRS, tecnico},        {teSVCSP, tecnico}, {teOffLine, tecnico},
  };
  for (const auto& [tipo, texto] : casos) {
    nfe.Ide.tpEmis = tipo;
    EXPECT_EQ(d.TextoContingencia(nfe), texto) << tipo;
  }
  // DPEC has its own text carrying dhCont and xJust, each left blank until set.
  nfe.Ide.tpEmis = teDPEC;
  EXPECT_EQ(d.TextoContingencia(nfe),
            "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;DATA/HORA "
            "INÍCIO:  ;MOTIVO CONTINGÊNCIA:  ;");
  nfe.Ide.dhCont = EncodeDateTime(2026, 12, 12, 8, 5, 9, 0);
  nfe.Ide.xJust = "Falha na comunicação";
  EXPECT_NE(d.TextoContingencia(nfe).find("DATA/HORA INÍCIO: 12/12/2026 08:05:09;MOTIVO CONTINGÊNCIA: Falha na "
                                          "comunicação;"),
            std::string::npos);

  // The protocol line appears for FSDA with cStat 100; DPEC gets none, and cStat 110 gets none
  // either.
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135260000000001";
  nfe.procNFe.dhRecbto = EncodeDateTime(2026, 12, 12, 10, 31, 2, 0);
  nfe.Dest.ISUF = "123456789";
  EXPECT_EQ(d.TextoProtocoloContingencia(nfe), "");  // DPEC is not one of the two
  nfe.Ide.tpEmis = teFSDA;
  nfe.Ide.dhCont = 0;
  // The protocol with its receipt time, the SUFRAMA registration and the contingency line are
  // joined with nothing between them, and the contingency line's final semicolon turns into CR LF.
  EXPECT_EQ(d.TextoDadosAdicionais(nfe),
            "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135260000000001 12/12/2026 10:31:02INSCRIÇÃO SUFRAMA: 123456789"
            "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n");
  nfe.procNFe.cStat = 110;
  EXPECT_EQ(d.TextoProtocoloContingencia(nfe), "");
}

// Payments are listed only with eipAdicionais, as "type R$value" pairs. Semicolons in infCpl
// become line breaks even with QuebraLinhaEmDetalhamentos off; that setting only changes the joint
// after the payments to " - ".
TEST(TextosNFe, PagamentosEPontoEVirgulaNasInformacoesAdicionais) {
  TNFe nfe;
  TZetaNFeDANFEClass d;
  auto& dinheiro = nfe.pag.NovoItem();
  dinheiro.tPag = tpagDinheiro;
  dinheiro.vPag = Valor("10");
  auto& cheque = nfe.pag.NovoItem();
  cheque.tPag = tpagCheque;
  cheque.vPag = Valor("5");
  EXPECT_EQ(d.TextoPagamentos(nfe), "");
  d.ExibeCampoDePagamento = eipAdicionais;
  EXPECT_EQ(d.TextoPagamentos(nfe), "Pagamento(s): (Dinheiro R$10,00, Cheque R$5,00)\r\n");
  nfe.InfAdic.infCpl = "Pedido 55;Entrega às 14h;";
  EXPECT_EQ(d.TextoDadosAdicionais(nfe),
            "Pagamento(s): (Dinheiro R$10,00, Cheque R$5,00)\r\nPedido 55\r\nEntrega às 14h\r\n");
  d.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(d.TextoDadosAdicionais(nfe),
            "Pagamento(s): (Dinheiro R$10,00, Cheque R$5,00) - Pedido 55\r\nEntrega às 14h\r\n");
  d.ExibeCampoDePagamento = eipQuadro;
  EXPECT_EQ(d.TextoPagamentos(nfe), "");
}

// The box order is references, fiscal text, fiscal observations, processes, contributor
// observations, then infCpl; the default indProc shows SEFAZ.
TEST(TextosNFe, DadosAdicionaisNaOrdemDaCaixa) {
  TNFe nfe;
  TZetaNFeDANFEClass d;
  nfe.InfAdic.infAdFisco = "FISCO";
  nfe.InfAdic.infCpl = "CPL";
  auto& of = nfe.InfAdic.obsFisco.NovoItem();
  of.xCampo = "OF";
  of.xTexto = "1";
  auto& oc = nfe.InfAdic.obsCont.NovoItem();
  oc.xCampo = "OC";
  oc.xTexto = "2";
  auto& p = nfe.InfAdic.procRef.NovoItem();
  p.nProc = "9";
  nfe.Ide.NFref.NovoItem().refCTe = "35261211222333000181570010000000011000000017";
  EXPECT_EQ(d.TextoDadosAdicionais(nfe),
            "CTe Ref.:(3526 1211 2223 3300 0181 5700 1000 0000 0110 0000 0017)\r\nFISCO\r\n OF: 1\r\n "
            "PROCESSO OU ATO CONCESSÓRIO Nº: 9 - ORIGEM: SEFAZ\r\n OC: 2\r\n CPL");
}

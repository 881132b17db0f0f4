// Totals, transport and billing as the writer puts them into a note: which
// elements appear for each layout, what is left out, and the alerts of bad or
// conflicting data. Expected texts are written out from the layout by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DateTime.h"
#include "EscritorGruposTeste.h"
#include "XmlTeste.h"

namespace {

// Builds a zero amount element for each tag, in the order given. For example, {"vBC", "vICMS"}
// gives "<vBC>0.00</vBC><vICMS>0.00</vICMS>".
std::string Zeros(const std::vector<std::string>& tags) {
  std::string s;
  for (const std::string& t : tags) s += "<" + t + ">0.00</" + t + ">";
  return s;
}

// A layout version and the totals expected at zero for it, in schema order.
struct CasoICMSTot {
  double versao;
  std::vector<std::string> tags;
};

}  // namespace

TEST(NFeWTotais, ZeroTotalsWriteTheRequiredAmountsOfEachLayout) {
  // Version 0 writes 14 amounts. 3.10 adds vICMSDeson for 15, and 4.00 adds vFCP, vFCPST,
  // vFCPSTRet and vIPIDevol for 19.
  const std::vector<CasoICMSTot> casos = {
      {4.0,
       {"vBC", "vICMS", "vICMSDeson", "vFCP", "vBCST", "vST", "vFCPST", "vFCPSTRet", "vProd", "vFrete", "vSeg", "vDesc",
        "vII", "vIPI", "vIPIDevol", "vPIS", "vCOFINS", "vOutro", "vNF"}},
      {3.1,
       {"vBC", "vICMS", "vICMSDeson", "vBCST", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS",
        "vCOFINS", "vOutro", "vNF"}},
      {0,
       {"vBC", "vICMS", "vBCST", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII", "vIPI", "vPIS", "vCOFINS", "vOutro",
        "vNF"}},
  };
  for (const CasoICMSTot& c : casos) {
    SCOPED_TRACE(c.versao);
    // Each case gets its own writer for its version, so no output or alert carries over from the
    // case before.
    EscritorGrupos e(c.versao);
    e.w.WriteTotal();
    EXPECT_EQ(e.Xml(), "<total><ICMSTot>" + Zeros(c.tags) + "</ICMSTot></total>");
    EXPECT_TRUE(e.Alertas().empty());
  }
  // Guards the 4.00 list against losing or gaining an entry unnoticed.
  EXPECT_EQ(casos[0].tags.size(), 19u);
}

// The optional amounts come right after vICMSDeson, and vTotTrib comes after vNF. Amounts get two
// decimals: 1.5 becomes 1.50 and 1000 becomes 1000.00.
TEST(NFeWTotais, OptionalIcmsAmountsAppearInTheirPlaceWhenNotZero) {
  EscritorGrupos e;
  TICMSTot& t = e.nfe.Total.ICMSTot;
  t.vFCPUFDest = Currency::FromText("1.5");
  t.vICMSUFDest = Currency::FromText("12.345");  // rounds half up
  t.vICMSUFRemet = Currency::FromText("0.01");
  t.vTotTrib = Currency::FromText("33.3");
  t.vNF = Currency(1000);
  e.w.WriteICMSTot();
  EXPECT_EQ(e.Xml(), "<ICMSTot>" + Zeros({"vBC", "vICMS", "vICMSDeson"}) +
                         "<vFCPUFDest>1.50</vFCPUFDest><vICMSUFDest>12.35</vICMSUFDest>"
                         "<vICMSUFRemet>0.01</vICMSUFRemet>" +
                         Zeros({"vFCP", "vBCST", "vST", "vFCPST", "vFCPSTRet", "vProd", "vFrete", "vSeg", "vDesc",
                                "vII", "vIPI", "vIPIDevol", "vPIS", "vCOFINS", "vOutro"}) +
                         "<vNF>1000.00</vNF><vTotTrib>33.30</vTotTrib></ICMSTot>");
}

TEST(NFeWTotais, ServiceTotalsOpenOnlyOnTheirFirstFiveAmounts) {
  {
    EscritorGrupos e;
    // A non-zero vDeducao on its own is not enough to open ISSQNtot. A zero vBCIRRF leaves retTrib
    // out as well, so the output is empty.
    e.nfe.Total.ISSQNtot.vDeducao = Currency(10);
    e.nfe.Total.retTrib.vBCIRRF = Currency();
    e.w.WriteISSQNtot();
    e.w.WriteRetTrib();
    EXPECT_EQ(e.Xml(), "");
  }
  {
    // A zero date of service is still required: empty element and an alert.
    EscritorGrupos e;
    e.nfe.Total.ISSQNtot.vServ = Currency(100);
    // cregtribNenhum writes no cRegTrib element.
    e.nfe.Total.ISSQNtot.cRegTrib = cregtribNenhum;
    e.w.WriteISSQNtot();
    EXPECT_EQ(e.Xml(), "<ISSQNtot><vServ>100.00</vServ><dCompet/></ISSQNtot>");
    ASSERT_EQ(e.Alertas().size(), 1u);
    EXPECT_NE(e.Alertas()[0].find("ID:W22a/dCompet(Data da Prestação do Serviço) - Nenhum valor informado."),
              std::string::npos);
  }
  {
    EscritorGrupos e;
    TISSQNtot& s = e.nfe.Total.ISSQNtot;
    s.vISS = Currency::FromText("2.5");
    // A date of service opens no group by itself, but it is written once vISS has opened ISSQNtot.
    s.dCompet = EncodeDate(2026, 3, 9);
    s.vISSRet = Currency(1);
    // cregtribMEI is written as 5.
    s.cRegTrib = cregtribMEI;
    e.w.WriteISSQNtot();
    EXPECT_EQ(e.Xml(),
              "<ISSQNtot><vISS>2.50</vISS><dCompet>2026-03-09</dCompet><vISSRet>1.00</vISSRet>"
              "<cRegTrib>5</cRegTrib></ISSQNtot>");
    EXPECT_TRUE(e.Alertas().empty());
  }
}

TEST(NFeWTotais, RetainedTaxesWriteOnlyWhatIsFilled) {
  EscritorGrupos e;
  e.nfe.Total.retTrib.vIRRF = Currency::FromText("7.77");
  // Amounts left at zero in retTrib are left out, so only these two are written.
  e.nfe.Total.retTrib.vRetPrev = Currency(3);
  e.w.WriteRetTrib();
  EXPECT_EQ(e.Xml(), "<retTrib><vIRRF>7.77</vIRRF><vRetPrev>3.00</vRetPrev></retTrib>");
}

TEST(NFeWTransp, EmptyTransportWritesOnlyTheFreightMode) {
  EscritorGrupos e;
  // modfreteSemFrete is written as 9, and no empty subgroup is expected alongside it.
  e.nfe.Transp.modFrete = modfreteSemFrete;
  e.w.WriteTransp();
  EXPECT_EQ(e.Xml(), "<transp><modFrete>9</modFrete></transp>");
  EXPECT_TRUE(e.Alertas().empty());
}

TEST(NFeWTransp, CarrierFields) {
  {
    EscritorGrupos e;
    // An unknown UF is written as given and raises one alert as invalid content.
    e.nfe.Transp.Transporta.UF = "XX";
    e.w.WriteTransporta();
    EXPECT_EQ(e.Xml(), "<transporta><UF>XX</UF></transporta>");
    ASSERT_EQ(e.Alertas().size(), 1u);
    EXPECT_NE(e.Alertas()[0].find("ID:X10/UF(Sigla da UF) - Conteúdo inválido."), std::string::npos);
  }
  {
    EscritorGrupos e;
    TTransporta& t = e.nfe.Transp.Transporta;
    // The punctuation of the CNPJ is removed. In xNome, the double space collapses to one, the
    // accent is dropped and '&' is escaped. The spaces around IE are trimmed.
    t.CNPJCPF = "11.222.333/0001-81";
    t.xNome = "Transportes  Rápidos & Cia";
    t.IE = " ISENTO ";
    t.UF = "PR";
    e.w.WriteTransporta();
    EXPECT_EQ(e.Xml(),
              "<transporta><CNPJ>11222333000181</CNPJ><xNome>Transportes Rapidos &amp; Cia</xNome>"
              "<IE>ISENTO</IE><UF>PR</UF></transporta>");
    EXPECT_TRUE(e.Alertas().empty());
  }
  {
    EscritorGrupos e;
    TTransporta& t = e.nfe.Transp.Transporta;
    // Eleven digits after removing the punctuation give a CPF element rather than a CNPJ element.
    // The dots in IE are removed.
    t.CNPJCPF = "123.456.789-09";
    t.IE = "110.042.490.114";
    t.xEnder = "Rua A, 1";
    t.xMun = "Curitiba";
    e.w.WriteTransporta();
    EXPECT_EQ(e.Xml(),
              "<transporta><CPF>12345678909</CPF><IE>110042490114</IE><xEnder>Rua A, 1</xEnder>"
              "<xMun>Curitiba</xMun></transporta>");
  }
}

TEST(NFeWTransp, RetainedIcmsOnTransport) {
  EscritorGrupos e;
  TretTransp& r = e.nfe.Transp.retTransp;
  r.vServ = Currency(500);
  r.vBCRet = Currency(500);
  r.pICMSRet = Currency(12);
  r.vICMSRet = Currency(60);
  // CFOP loses its dot, "5.353" becoming 5353, and the percentage gets two decimals.
  r.CFOP = "5.353";
  r.cMunFG = 4106902;
  e.w.WriteRetTransp();
  EXPECT_EQ(e.Xml(),
            "<retTransp><vServ>500.00</vServ><vBCRet>500.00</vBCRet><pICMSRet>12.00</pICMSRet>"
            "<vICMSRet>60.00</vICMSRet><CFOP>5353</CFOP><cMunFG>4106902</cMunFG></retTransp>");
  EXPECT_TRUE(e.Alertas().empty());

  EscritorGrupos ruim;
  // An invalid city code and a missing CFOP are expected to give one alert each.
  ruim.nfe.Transp.retTransp.cMunFG = 1234567;
  ruim.w.WriteRetTransp();
  EXPECT_EQ(ruim.Contar("ID:X17/cMunFG(Código do Município FG) - Conteúdo inválido."), 1);
  EXPECT_EQ(ruim.Contar("ID:X16/CFOP(CFOP) - Nenhum valor informado."), 1);
}

TEST(NFeWTransp, VehicleWithOnlyItsRegistrationWritesEmptyPlateAndState) {
  EscritorGrupos e;
  // RNTC alone still opens veicTransp. Empty placa and UF elements are written, and UF counts both
  // as missing and as invalid, for three alerts.
  e.nfe.Transp.veicTransp.RNTC = "ANTT123";
  e.w.WriteVeicTransp();
  EXPECT_EQ(e.Xml(), "<veicTransp><placa/><UF/><RNTC>ANTT123</RNTC></veicTransp>");
  EXPECT_EQ(e.Contar("ID:X19/placa(Placa do Veículo) - Nenhum valor informado."), 1);
  EXPECT_EQ(e.Contar("ID:X20/UF(Sigla da UF) - Nenhum valor informado."), 1);
  EXPECT_EQ(e.Contar("ID:X20/UF(Sigla da UF) - Conteúdo inválido."), 1);
  EXPECT_EQ(e.Alertas().size(), 3u);
}

TEST(NFeWTransp, SixTrailersAreAllWrittenAfterOneAlert) {
  EscritorGrupos e;
  // One trailer more than the maximum of 5.
  for (int i = 0; i < 6; ++i) {
    auto& r = e.nfe.Transp.reboque.NovoItem();
    r.placa = "ABC123" + std::to_string(i);
    r.UF = "SC";
  }
  e.w.WriteReboque();
  // Only one alert is expected for the excess, and all six trailers are still written.
  ASSERT_EQ(e.Alertas().size(), 1u);
  EXPECT_NE(
      e.Alertas()[0].find("ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - Máximo 5."),
      std::string::npos);
  std::string esperado;
  for (int i = 0; i < 6; ++i)
    esperado += "<reboque><placa>ABC123" + std::to_string(i) + "</placa><UF>SC</UF></reboque>";
  EXPECT_EQ(e.Xml(), esperado);
}

// The schema takes a road vehicle with its trailers, or a wagon, or a ferry.
TEST(NFeWTransp, VehicleWagonAndFerryExcludeEachOther) {
  struct Caso {
    bool veiculo, reboque, vagao, balsa, alerta;
  };
  // The road choice is a vehicle, trailers or both. Only combining it with a wagon or a ferry, or
  // combining a wagon with a ferry, is expected to raise the single X18 alert. For example,
  // trailer plus ferry raises it, while trailer alone does not.
  const std::vector<Caso> casos = {
      {true, true, false, false, false},  {false, true, false, false, false}, {false, false, true, false, false},
      {false, false, false, true, false}, {true, false, true, false, true},   {false, true, false, true, true},
      {false, false, true, true, true},   {true, true, true, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.veiculo << c.reboque << c.vagao << c.balsa);
    EscritorGrupos e;
    TTransp& t = e.nfe.Transp;
    if (c.veiculo) t.veicTransp = {"ABC1D23", "SP", ""};
    if (c.reboque) {
      auto& r = t.reboque.NovoItem();
      r.placa = "XYZ9876";
      r.UF = "SP";
    }
    if (c.vagao) t.vagao = "VAG-001";
    if (c.balsa) t.balsa = "BALSA 7";
    e.w.WriteTransp();
    EXPECT_EQ(e.Contar("ID:X18/veicTransp(Veículo e reboques, vagão ou balsa)"), c.alerta ? 1 : 0);
    EXPECT_EQ(e.Alertas().size(), c.alerta ? 1u : 0u);
    // Everything filled is still written.
    EXPECT_EQ(e.Xml().find("<veicTransp>") != std::string::npos, c.veiculo);
    EXPECT_EQ(e.Xml().find("<vagao>VAG-001</vagao>") != std::string::npos, c.vagao);
    EXPECT_EQ(e.Xml().find("<balsa>BALSA 7</balsa>") != std::string::npos, c.balsa);
  }
}

TEST(NFeWTransp, VolumesAndSeals) {
  EscritorGrupos e;
  // A volume with nothing filled is still written, with qVol 0.
  e.nfe.Transp.vol.NovoItem();  // nothing filled
  auto& v = e.nfe.Transp.vol.NovoItem();
  v.qVol = 3;
  v.esp = "CAIXA";
  v.marca = "ACME";
  v.nVol = "1/3";
  // Weights get three decimals: 12.5 becomes 12.500 and 13.0004 becomes 13.000. Each seal gets its
  // own lacres element.
  v.pesoL = Currency::FromText("12.5");
  v.pesoB = Currency::FromText("13.0004");
  v.lacres.NovoItem().nLacre = "L-1";
  v.lacres.NovoItem().nLacre = "L-2";
  e.w.WriteVol();
  EXPECT_EQ(e.Xml(),
            "<vol><qVol>0</qVol></vol>"
            "<vol><qVol>3</qVol><esp>CAIXA</esp><marca>ACME</marca><nVol>1/3</nVol><pesoL>12.500</pesoL>"
            "<pesoB>13.000</pesoB><lacres><nLacre>L-1</nLacre></lacres><lacres><nLacre>L-2</nLacre></lacres></vol>");
  EXPECT_TRUE(e.Alertas().empty());
}

TEST(NFeWCobr, InstalmentsWithoutInvoice) {
  EscritorGrupos e;
  for (int i = 1; i <= 2; ++i) {
    auto& d = e.nfe.Cobr.dup.NovoItem();
    d.nDup = "00" + std::to_string(i);
    // Month 1+i puts the first due date in February and the second in March, and vDup is 50 and
    // then 100.
    d.dVenc = EncodeDate(2026, 1 + i, 10);
    d.vDup = Currency(50 * i);
  }
  e.w.WriteCobr();
  EXPECT_EQ(e.Xml(),
            "<cobr><dup><nDup>001</nDup><dVenc>2026-02-10</dVenc><vDup>50.00</vDup></dup>"
            "<dup><nDup>002</nDup><dVenc>2026-03-10</dVenc><vDup>100.00</vDup></dup></cobr>");
  EXPECT_TRUE(e.Alertas().empty());

  // Nothing filled in Cobr means no cobr element at all.
  EscritorGrupos vazio;
  vazio.w.WriteCobr();
  EXPECT_EQ(vazio.Xml(), "");
}

TEST(NFeWCobr, InvoiceFieldsAreRequiredOnlyWithTheOptionIn400) {
  struct Caso {
    double versao;
    bool obrigatorios;
    const char* xml;
    std::size_t alertas;
  };
  // Zero vOrig, vDesc and vLiq are forced out only by 4.00 with the option on. With the option
  // off, or with 3.10, only nFat is written.
  const std::vector<Caso> casos = {
      {4.0, true, "<fat><nFat>F-9</nFat><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>0.00</vLiq></fat>", 0},
      {4.0, false, "<fat><nFat>F-9</nFat></fat>", 0},
      {3.1, true, "<fat><nFat>F-9</nFat></fat>", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    EscritorGrupos e(c.versao);
    e.w.Opcoes().CamposFatObrigatorios = c.obrigatorios;
    e.nfe.Cobr.Fat.nFat = "F-9";
    e.w.WriteFat();
    EXPECT_EQ(e.Xml(), c.xml);
    EXPECT_EQ(e.Alertas().size(), c.alertas);
  }
  // With the option on, an invoice with amounts only gets an empty nFat and its alert.
  EscritorGrupos e;
  // This writer keeps its default version and options, with CamposFatObrigatorios on, so a vLiq
  // alone forces an empty nFat and one Y03 alert.
  e.nfe.Cobr.Fat.vLiq = Currency(10);
  e.w.WriteFat();
  EXPECT_EQ(e.Xml(), "<fat><nFat/><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>10.00</vLiq></fat>");
  EXPECT_EQ(e.Contar("ID:Y03/nFat(Número da fatura) - Nenhum valor informado."), 1);
}

TEST(NFeWCobr, MoreThan120InstalmentsAreWrittenWithOneAlert) {
  EscritorGrupos e;
  // One instalment more than the maximum of 120.
  for (int i = 0; i < 121; ++i) {
    auto& d = e.nfe.Cobr.dup.NovoItem();
    d.nDup = std::to_string(i);
    d.dVenc = EncodeDate(2026, 5, 1);
    d.vDup = Currency(1);
  }
  e.w.WriteDup();
  ASSERT_EQ(e.Alertas().size(), 1u);
  EXPECT_NE(e.Alertas()[0].find(
                "ID:Y07/dup(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 120."),
            std::string::npos);
  // The instalments are sibling elements, so they are wrapped in a root to make the text parse
  // before counting. All 121 must be there.
  EXPECT_EQ(TextoXPath("<r>" + e.Xml() + "</r>", "count(/r/dup)"), "121");
}

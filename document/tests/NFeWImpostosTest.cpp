/*
 * Unit tests for TNFeW's per-group tax writers, each called for item 0 of a one-item note built by
 * Item. AchatarXml flattens the output into a compact Tag[child=value ...] form, so the expected
 * strings show nesting, order and number formatting at once. Most tests are tables of Caso run
 * through Verificar. Verificar checks the exact flattened text, then requires either no alert or
 * exactly one that contains a given fragment. ServiceListCheck instead calls the free function
 * nfew::EscreverISSQN directly with its own TGerador.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "XmlAchatado.h"
#include "pcnAuxiliar.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"
#include "pcnNFeWImpostos_p.h"

namespace {

struct Item {
  TNFe nfe;
  TNFeW w{nfe};
  TDetCollectionItem& det;
  TImposto& imp;
  // det and imp point into nfe, which is declared first so it exists when they are bound; version
  // 4.0 and model 55 are the defaults.
  explicit Item(double versao = 4.0, int modelo = 55) : det(nfe.Det.NovoItem()), imp(det.Imposto) {
    nfe.infNFe.Versao = versao;
    nfe.Ide.mod = modelo;
  }
  // The text one writer produces for the item, from a clean generator.
  std::string Escrever(void (TNFeW::*writer)(int)) {
    // Clears both text and alerts first, so the result and Alertas() hold only this writer's
    // output, even when one Item writes twice.
    w.Gerador().SetArquivoFormatoXML("");
    w.Gerador().ListaDeAlertas().clear();
    (w.*writer)(0);
    return AchatarXml(w.Gerador().ArquivoFormatoXML());
  }
  const std::vector<std::string>& Alertas() const { return w.Gerador().ListaDeAlertas(); }
};

// Amounts are given as text, e.g. C("1.655"), so the rounding cases state their decimal input
// exactly.
Currency C(const char* texto) { return Currency::FromText(texto); }

// One table row holds the version and model for Item, a setup, the writer member to call and its
// exact flattened output.
struct Caso {
  const char* nome;
  double versao;
  int modelo;
  std::function<void(Item&)> montar;
  void (TNFeW::*writer)(int);
  const char* esperado;
  const char* alerta = nullptr;  // a part of the one alert expected
};

void Verificar(const Caso& c) {
  Item it(c.versao, c.modelo);
  c.montar(it);
  EXPECT_EQ(it.Escrever(c.writer), c.esperado) << c.nome;
  // With no fragment given, the first alert is printed only if one exists, so [0] is never read
  // from an empty list.
  if (c.alerta == nullptr) {
    EXPECT_TRUE(it.Alertas().empty()) << c.nome << ": " << (it.Alertas().empty() ? "" : it.Alertas()[0]);
  } else {
    // ASSERT ends the case when the count is not one, before Alertas()[0] could be read from an
    // empty list.
    ASSERT_EQ(it.Alertas().size(), 1u) << c.nome;
    EXPECT_NE(it.Alertas()[0].find(c.alerta), std::string::npos) << c.nome << ": " << it.Alertas()[0];
  }
}

}  // namespace

TEST(NFeWImpostos, IpiImportAndReturnedTax) {
  // The first two rows show that model 65, or CST 00 with nothing filled, writes no IPI at all;
  // cEnq falls back to 999 when unset.
  const Caso casos[] = {
      {"consumer note has no IPI", 4.0, 65, [](Item& i) { i.imp.IPI.CST = cstipi53; }, &TNFeW::WriteIPI, ""},
      {"00 with nothing is left out", 4.0, 55, [](Item&) {}, &TNFeW::WriteIPI, ""},
      {"not taxed", 4.0, 55, [](Item& i) { i.imp.IPI.CST = cstipi53; }, &TNFeW::WriteIPI,
       "IPI[cEnq=999 IPINT[CST=53]]"},
      {"class before 4.00", 3.10, 55,
       [](Item& i) {
         // Version 3.10 still writes clEnq and qSelo ahead of cEnq.
         i.imp.IPI.CST = cstipi53;
         i.imp.IPI.clEnq = "ABC";
         i.imp.IPI.qSelo = 3;
       },
       &TNFeW::WriteIPI, "IPI[clEnq=ABC qSelo=3 cEnq=999 IPINT[CST=53]]"},
      {"class dropped from 4.00", 4.0, 55,
       [](Item& i) {
         // From 4.00 the same clEnq is left out without any alert.
         i.imp.IPI.CST = cstipi53;
         i.imp.IPI.clEnq = "ABC";
       },
       &TNFeW::WriteIPI, "IPI[cEnq=999 IPINT[CST=53]]"},
      {"by rate", 4.0, 55,
       [](Item& i) {
         i.imp.IPI.CST = cstipi50;
         i.imp.IPI.cEnq = "101";
         i.imp.IPI.vBC = C("200");
         i.imp.IPI.pIPI = C("5");
         i.imp.IPI.vIPI = C("10");
       },
       &TNFeW::WriteIPI, "IPI[cEnq=101 IPITrib[CST=50 vBC=200.00 pIPI=5.0000 vIPI=10.00]]"},
      {"by unit", 4.0, 55,
       [](Item& i) {
         i.imp.IPI.CST = cstipi50;
         i.imp.IPI.qUnid = C("10");
         i.imp.IPI.vUnid = C("0.5");
         i.imp.IPI.vIPI = C("5");
       },
       &TNFeW::WriteIPI, "IPI[cEnq=999 IPITrib[CST=50 qUnid=10.0000 vUnid=0.5000 vIPI=5.00]]"},
      {"rate and unit together", 4.0, 55,
       [](Item& i) {
         // With both forms set, the unit form wins: qUnid and vUnid are written, vBC is dropped,
         // vIPI comes out as 0.00 and one alert names the conflict.
         i.imp.IPI.CST = cstipi50;
         i.imp.IPI.vBC = C("1");
         i.imp.IPI.qUnid = C("10");
         i.imp.IPI.vUnid = C("0.5");
       },
       &TNFeW::WriteIPI, "IPI[cEnq=999 IPITrib[CST=50 qUnid=10.0000 vUnid=0.5000 vIPI=0.00]]",
       "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>"},
      {"rate with two decimals before 3.10", 2.0, 55,
       [](Item& i) {
         // Under 2.00 the rate keeps two decimals, so 1.655 is written as 1.66, while 4.00 writes
         // rates with four (5.0000).
         i.imp.IPI.CST = cstipi99;
         i.imp.IPI.pIPI = C("1.655");
       },
       &TNFeW::WriteIPI, "IPI[cEnq=999 IPITrib[CST=99 vBC=0.00 pIPI=1.66 vIPI=0.00]]"},
      {"import CFOP with zero amounts", 4.0, 55, [](Item& i) { i.det.Prod.CFOP = "3102"; }, &TNFeW::WriteII,
       "II[vBC=0.00 vDespAdu=0.00 vII=0.00 vIOF=0.00]"},
      {"domestic CFOP with zero amounts", 4.0, 55, [](Item& i) { i.det.Prod.CFOP = "5102"; }, &TNFeW::WriteII, ""},
      {"domestic CFOP with IOF", 4.0, 55,
       [](Item& i) {
         // CFOP 3102 writes II even with all amounts zero; CFOP 5102 writes it only once an amount
         // such as vIOF is set.
         i.det.Prod.CFOP = "5102";
         i.imp.II.vIOF = C("1.5");
       },
       &TNFeW::WriteII, "II[vBC=0.00 vDespAdu=0.00 vII=0.00 vIOF=1.50]"},
      {"returned goods", 4.0, 55, [](Item& i) { i.det.pDevol = C("100"); }, &TNFeW::WriteImpostoDevol,
       "impostoDevol[pDevol=100.00 IPI[vIPIDevol=0.00]]"},
  };
  for (const Caso& c : casos) Verificar(c);
}

// cEnq is stored back into the model as 999 only when WriteIPI actually emits the group; a skipped
// group leaves it empty.
TEST(NFeWImpostos, IpiEnquadramentoStoredBackOnlyWhenWritten) {
  Item skipped;
  skipped.Escrever(&TNFeW::WriteIPI);
  EXPECT_EQ(skipped.imp.IPI.cEnq, "");
  Item written;
  written.imp.IPI.CST = cstipi53;
  written.Escrever(&TNFeW::WriteIPI);
  EXPECT_EQ(written.imp.IPI.cEnq, "999");
}

TEST(NFeWImpostos, PisAndCofins) {
  // The default PIS CST is 01, by rate. With model 65 a zero rate group is omitted, while CST 49
  // or a negative vPIS still gets it written.
  const Caso casos[] = {
      {"not taxed, NF-e", 4.0, 55, [](Item& i) { i.imp.PIS.CST = cstpis07; }, &TNFeW::WritePIS, "PIS[PISNT[CST=07]]"},
      {"by rate, consumer note, zero", 4.0, 65, [](Item&) {}, &TNFeW::WritePIS, ""},
      {"other, consumer note, zero", 4.0, 65, [](Item& i) { i.imp.PIS.CST = cstpis49; }, &TNFeW::WritePIS,
       "PIS[PISOutr[CST=49 vBC=0.00 pPIS=0.0000 vPIS=0.00]]"},
      {"negative passes the consumer-note gate", 4.0, 65, [](Item& i) { i.imp.PIS.vPIS = C("-1"); }, &TNFeW::WritePIS,
       "PIS[PISAliq[CST=01 vBC=0.00 pPIS=0.0000 vPIS=-1.00]]"},
      {"by quantity", 4.0, 55,
       [](Item& i) {
         // qBCProd and vAliqProd take four decimals and vPIS two: 10 → 10.0000, 1.23 → 1.23.
         i.imp.PIS.CST = cstpis03;
         i.imp.PIS.qBCProd = C("10");
         i.imp.PIS.vAliqProd = C("0.1234");
         i.imp.PIS.vPIS = C("1.23");
       },
       &TNFeW::WritePIS, "PIS[PISQtde[CST=03 qBCProd=10.0000 vAliqProd=0.1234 vPIS=1.23]]"},
      {"other by quantity, with rate data too", 4.0, 55,
       [](Item& i) {
         // CST 99 with both forms writes only the quantity form and raises one alert; vBC 5 is not
         // written.
         i.imp.PIS.CST = cstpis99;
         i.imp.PIS.vBC = C("5");
         i.imp.PIS.qBCProd = C("10");
         i.imp.PIS.vAliqProd = C("0.1234");
       },
       &TNFeW::WritePIS, "PIS[PISOutr[CST=99 qBCProd=10.0000 vAliqProd=0.1234 vPIS=0.00]]",
       "ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser informadas em conjunto"},
      {"rate with two decimals before 3.10", 2.0, 55, [](Item& i) { i.imp.PIS.pPIS = C("1.65"); }, &TNFeW::WritePIS,
       "PIS[PISAliq[CST=01 vBC=0.00 pPIS=1.65 vPIS=0.00]]"},
      {"rate with four decimals from 3.10", 3.10, 55, [](Item& i) { i.imp.PIS.pPIS = C("1.65"); }, &TNFeW::WritePIS,
       "PIS[PISAliq[CST=01 vBC=0.00 pPIS=1.6500 vPIS=0.00]]"},
      {"cofins by rate", 4.0, 55,
       [](Item& i) {
         i.imp.COFINS.CST = cstcofins02;
         i.imp.COFINS.vBC = C("100");
         i.imp.COFINS.pCOFINS = C("7.6");
         i.imp.COFINS.vCOFINS = C("7.6");
       },
       &TNFeW::WriteCOFINS, "COFINS[COFINSAliq[CST=02 vBC=100.00 pCOFINS=7.6000 vCOFINS=7.60]]"},
      {"cofins by quantity", 4.0, 55, [](Item& i) { i.imp.COFINS.CST = cstcofins03; }, &TNFeW::WriteCOFINS,
       "COFINS[COFINSQtde[CST=03 qBCProd=0.0000 vAliqProd=0.0000 vCOFINS=0.00]]"},
      {"cofins not taxed", 4.0, 65, [](Item& i) { i.imp.COFINS.CST = cstcofins09; }, &TNFeW::WriteCOFINS,
       "COFINS[COFINSNT[CST=09]]"},
      {"cofins other with both", 4.0, 55,
       [](Item& i) {
         // As with PIS, the quantity form wins when pCOFINS and vAliqProd are both set.
         i.imp.COFINS.CST = cstcofins50;
         i.imp.COFINS.pCOFINS = C("1");
         i.imp.COFINS.vAliqProd = C("1");
       },
       &TNFeW::WriteCOFINS, "COFINS[COFINSOutr[CST=50 qBCProd=0.0000 vAliqProd=1.0000 vCOFINS=0.00]]",
       "ID:S05/COFINSOutr(Grupo PIS outras operações) - As TAG <vBC> e <pCOFINS>"},
      {"PISST only value", 4.0, 55, [](Item& i) { i.imp.PISST.vPIS = C("1"); }, &TNFeW::WritePISST, ""},
      {"PISST by rate", 4.0, 55,
       [](Item& i) {
         // PISST needs a base: vPIS alone writes nothing, while vBC 10 gives the rate form with
         // pPIS 0.0000.
         i.imp.PISST.vBC = C("10");
         i.imp.PISST.vPIS = C("1");
       },
       &TNFeW::WritePISST, "PISST[vBC=10.00 pPIS=0.0000 vPIS=1.00]"},
      {"PISST with both forms", 4.0, 55,
       [](Item& i) {
         // Mixing pPIS with qBCProd writes two PISST groups, rate form first, plus one alert;
         // COFINSST below behaves the same way.
         i.imp.PISST.pPIS = C("1");
         i.imp.PISST.qBCProd = C("2");
       },
       &TNFeW::WritePISST, "PISST[vBC=0.00 pPIS=1.0000 vPIS=0.00] PISST[qBCProd=2.0000 vAliqProd=0.0000 vPIS=0.00]",
       "ID:R01/PISST(Grupo PIS outras operações)"},
      {"COFINSST with both forms", 4.0, 55,
       [](Item& i) {
         i.imp.COFINSST.vBC = C("1");
         i.imp.COFINSST.vAliqProd = C("2");
       },
       &TNFeW::WriteCOFINSST,
       "COFINSST[vBC=1.00 pCOFINS=0.0000 vCOFINS=0.00] COFINSST[qBCProd=0.0000 vAliqProd=2.0000 vCOFINS=0.00]",
       "ID:T01/COFINSST(Grupo de COFINS Substituição Tributária) - As TAG <vBC> e <pCOFINS>"},
  };
  for (const Caso& c : casos) Verificar(c);
}

namespace {
constexpr std::int32_t kMunicipio = 3550308;  // São Paulo
// A complete service item: indISS stays at its default and is written as 1, and indincentivoNao is
// written as 2.
void Servico(Item& i) {
  i.imp.ISSQN.vBC = C("100");
  i.imp.ISSQN.vAliq = C("5");
  i.imp.ISSQN.vISSQN = C("5");
  i.imp.ISSQN.cMunFG = kMunicipio;
  i.imp.ISSQN.cListServ = "14.01";
  i.imp.ISSQN.indIncentivo = indincentivoNao;
}
}  // namespace

TEST(NFeWImpostos, IssqnAndDestinationStateIcms) {
  // The cases below expect no municipality alert for this code, so its validity is asserted up
  // front.
  ASSERT_TRUE(CodigoMunicipioValido(kMunicipio));
  const Caso casos[] = {
      {"service item, 4.00", 4.0, 55, Servico, &TNFeW::WriteISSQN,
       "ISSQN[vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=3550308 cListServ=14.01 indISS=1 indIncentivo=2]"},
      {"optional fields from 3.10", 3.10, 55,
       [](Item& i) {
         // From 3.10, vDeducao and vISSRet follow cListServ, and cServico, cMun, cPais and
         // nProcesso sit between indISS and indIncentivo.
         Servico(i);
         i.imp.ISSQN.vDeducao = C("1");
         i.imp.ISSQN.vISSRet = C("2");
         i.imp.ISSQN.cServico = "X1";
         i.imp.ISSQN.cMun = kMunicipio;
         i.imp.ISSQN.cPais = 1058;
         i.imp.ISSQN.nProcesso = "P9";
       },
       &TNFeW::WriteISSQN,
       "ISSQN[vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=3550308 cListServ=14.01 vDeducao=1.00 vISSRet=2.00 indISS=1 "
       "cServico=X1 cMun=3550308 cPais=1058 nProcesso=P9 indIncentivo=2]"},
      {"short list item from 3.10", 3.10, 55,
       [](Item& i) {
         Servico(i);
         // From 3.10 the four-digit list item 1401 is still written but draws a minimum-length
         // alert.
         i.imp.ISSQN.cListServ = "1401";
       },
       &TNFeW::WriteISSQN,
       "ISSQN[vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=3550308 cListServ=1401 indISS=1 indIncentivo=2]",
       "Tamanho menor que o mínimo permitido"},
      {"2.00 with situation", 2.0, 55,
       [](Item& i) {
         // 2.00 writes cSitTrib (Retida as R) and rates with two decimals; the 3.0 case that
         // follows writes neither the situation nor the 3.10 fields.
         Servico(i);
         i.imp.ISSQN.cListServ = "1401";
         i.imp.ISSQN.cSitTrib = csittribRetida;
       },
       &TNFeW::WriteISSQN, "ISSQN[vBC=100.00 vAliq=5.00 vISSQN=5.00 cMunFG=3550308 cListServ=1401 cSitTrib=R]"},
      {"3.00 has neither situation nor 3.10 fields", 3.0, 55,
       [](Item& i) {
         Servico(i);
         i.imp.ISSQN.cListServ = "1401";
         i.imp.ISSQN.cSitTrib = csittribRetida;
       },
       &TNFeW::WriteISSQN, "ISSQN[vBC=100.00 vAliq=5.00 vISSQN=5.00 cMunFG=3550308 cListServ=1401]"},
      {"empty object writes nothing", 4.0, 55, [](Item& i) { i.imp.ISSQN.cSitTrib = csittribNormal; },
       &TNFeW::WriteISSQN, ""},
      {"zero municipality", 4.0, 55,
       [](Item& i) {
         Servico(i);
         // A zero municipality is written padded to seven zeros and alerted rather than omitted.
         i.imp.ISSQN.cMunFG = 0;
       },
       &TNFeW::WriteISSQN,
       "ISSQN[vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=0000000 cListServ=14.01 indISS=1 indIncentivo=2]",
       "ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido"},
      {"destination state, 4.00", 4.0, 55,
       [](Item& i) {
         // 4.00 adds vBCFCPUFDest. pICMSInter keeps two decimals (12 → 12.00), while the other
         // rates have four.
         i.imp.ICMSUFDest.pICMSInterPart = C("100");
         i.imp.ICMSUFDest.pICMSInter = C("12");
       },
       &TNFeW::WriteICMSUFDest,
       "ICMSUFDest[vBCUFDest=0.00 vBCFCPUFDest=0.00 pFCPUFDest=0.0000 pICMSUFDest=0.0000 pICMSInter=12.00 "
       "pICMSInterPart=100.0000 vFCPUFDest=0.00 vICMSUFDest=0.00 vICMSUFRemet=0.00]"},
      {"destination state, 3.10", 3.10, 55, [](Item& i) { i.imp.ICMSUFDest.pICMSInterPart = C("100"); },
       &TNFeW::WriteICMSUFDest,
       "ICMSUFDest[vBCUFDest=0.00 pFCPUFDest=0.0000 pICMSUFDest=0.0000 pICMSInter=0.00 pICMSInterPart=100.0000 "
       "vFCPUFDest=0.00 vICMSUFDest=0.00 vICMSUFRemet=0.00]"},
  };
  for (const Caso& c : casos) Verificar(c);
}

// The writer's option is fixed off, so the check is reached through the group
// writer itself.
TEST(NFeWImpostos, ServiceListCheck) {
  struct {
    double versao;
    const char* cListServ;
    bool alerta;
  } const casos[] = {{4.0, "14.01", false}, {4.0, "AB.CD", true}, {4.0, "99.99", true}, {2.0, "1401", false}};
  // Each case writes with its own generator and the check flag true, then looks for the U06 alert.
  // 14.01 passes, AB.CD and 99.99 are refused, and 1401 under 2.00 passes.
  for (const auto& c : casos) {
    Item it(c.versao);
    Servico(it);
    it.imp.ISSQN.cListServ = c.cListServ;
    TGerador g;
    nfew::EscreverISSQN(g, it.imp.ISSQN, true, {c.versao});
    const bool alerta = std::any_of(g.ListaDeAlertas().begin(), g.ListaDeAlertas().end(), [](const std::string& a) {
      return a.find("ID:U06/cListServ(Lista Prestação de Serviços) - Conteúdo inválido") != std::string::npos;
    });
    EXPECT_EQ(alerta, c.alerta) << c.cListServ;
  }
}

// Which groups an item's imposto holds, by goods or service item and version.
TEST(NFeWImpostos, ImpostoChoosesGoodsOrServiceGroups) {
  // A goods item: CST 41 and IPI 53 give short groups, CFOP 3102 forces II, and PIS and COFINS 07
  // are not taxed.
  const auto bens = [](Item& i) {
    i.imp.ICMS.CST = csticms41;
    i.imp.IPI.CST = cstipi53;
    i.det.Prod.CFOP = "3102";
    i.imp.PIS.CST = cstpis07;
    i.imp.COFINS.CST = cstcofins07;
  };
  const Caso casos[] = {
      {"goods", 4.0, 55, bens, &TNFeW::WriteImposto,
       "imposto[ICMS[ICMS40[orig=0 CST=41]] IPI[cEnq=999 IPINT[CST=53]] II[vBC=0.00 vDespAdu=0.00 vII=0.00 "
       "vIOF=0.00] PIS[PISNT[CST=07]] COFINS[COFINSNT[CST=07]]]"},
      {"approximate total and destination state", 4.0, 65,
       [&](Item& i) {
         // Model 65 drops IPI, puts vTotTrib first and puts ICMSUFDest last.
         bens(i);
         i.imp.vTotTrib = C("12.5");
         i.imp.ICMSUFDest.pICMSInterPart = C("100");
       },
       &TNFeW::WriteImposto,
       "imposto[vTotTrib=12.50 ICMS[ICMS40[orig=0 CST=41]] II[vBC=0.00 vDespAdu=0.00 vII=0.00 vIOF=0.00] "
       "PIS[PISNT[CST=07]] COFINS[COFINSNT[CST=07]] ICMSUFDest[vBCUFDest=0.00 vBCFCPUFDest=0.00 pFCPUFDest=0.0000 "
       "pICMSUFDest=0.0000 pICMSInter=0.00 pICMSInterPart=100.0000 vFCPUFDest=0.00 vICMSUFDest=0.00 "
       "vICMSUFRemet=0.00]]"},
      {"service by list item from 4.00", 4.0, 55,
       [&](Item& i) {
         // From 4.00 a service item with a list item loses ICMS and II but keeps IPI, with ISSQN
         // placed between IPI and PIS.
         bens(i);
         Servico(i);
       },
       &TNFeW::WriteImposto,
       "imposto[IPI[cEnq=999 IPINT[CST=53]] ISSQN[vBC=100.00 vAliq=5.0000 vISSQN=5.00 cMunFG=3550308 "
       "cListServ=14.01 indISS=1 indIncentivo=2] PIS[PISNT[CST=07]] COFINS[COFINSNT[CST=07]]]"},
      {"service by situation under 2.00 has no IPI", 2.0, 55,
       [&](Item& i) {
         // Under 2.00 the service item also loses IPI.
         bens(i);
         Servico(i);
         i.imp.ISSQN.cListServ = "1401";
         i.imp.ISSQN.cSitTrib = csittribNormal;
       },
       &TNFeW::WriteImposto,
       "imposto[ISSQN[vBC=100.00 vAliq=5.00 vISSQN=5.00 cMunFG=3550308 cListServ=1401 cSitTrib=N] "
       "PIS[PISNT[CST=07]] COFINS[COFINSNT[CST=07]]]"},
      {"list item under 3.00 is still goods", 3.0, 55,
       [&](Item& i) {
         // Under 3.0 a cListServ without amounts leaves every goods group in place.
         bens(i);
         i.imp.ISSQN.cListServ = "1401";
       },
       &TNFeW::WriteImposto,
       "imposto[ICMS[ICMS40[orig=0 CST=41]] IPI[cEnq=999 IPINT[CST=53]] II[vBC=0.00 vDespAdu=0.00 vII=0.00 "
       "vIOF=0.00] PIS[PISNT[CST=07]] COFINS[COFINSNT[CST=07]]]"},
      {"service situation without amounts is refused", 4.0, 55,
       [&](Item& i) {
         // A situation without amounts drops ICMS and II, yet ISSQN itself is refused with the U01
         // alert.
         bens(i);
         i.imp.ISSQN.cSitTrib = csittribNormal;
       },
       &TNFeW::WriteImposto, "imposto[IPI[cEnq=999 IPINT[CST=53]] PIS[PISNT[CST=07]] COFINS[COFINSNT[CST=07]]]",
       "ID:U01/ISSQN(Grupo do ISSQN) - Nenhum valor informado"},
  };
  for (const Caso& c : casos) Verificar(c);
}

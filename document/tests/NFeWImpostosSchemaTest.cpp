// The tax groups inside a complete note checked by xmllint against the
// published schema: every ICMS group of layout 4.00, full and empty, and the
// other groups of an item's imposto.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ImpostosTeste.h"
#include "XmlTeste.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"

namespace {

// A valid note with one item whose imposto (and what follows it in det) is
// the text given.
std::string NotaCom(const std::string& det) {
  // Validates complete notes against the layout 4.00 XSD through xmllint, one item at a time. Item
  // builds a one-item note and writes only that item's imposto, plus impostoDevol when pDevol is
  // positive. NotaCom splices that text into the template file in place of the @DET@ marker.
  // ProblemaDeSchema runs xmllint and yields its output only on failure. Only the first marker is
  // replaced; if the template lacks it, find returns npos and replace throws std::out_of_range.
  std::ifstream in(std::string(FISCORA_TEST_DATA) + "/nfe-imposto-modelo.xml");
  std::stringstream s;
  s << in.rdbuf();
  std::string nota = s.str();
  nota.replace(nota.find("@DET@"), 5, det);
  return nota;
}

// Exit status 0 means valid and gives an empty string, so tests compare with "" and print
// xmllint's messages otherwise; --nonet keeps schema loading off the network.
std::string ProblemaDeSchema(const std::string& nota) {
  const ResultadoXmllint r = Xmllint(
      "--noout --nonet --schema '" + std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd'", nota);
  return r.status == 0 ? std::string() : r.saida;
}

// Full fills every amount with 2 and empty leaves the default Currency, so each group is checked
// both with values and as written when nothing is set.
void Preencher(TICMS& i, bool cheio) {
  PreencherMontantesIcms(i, cheio ? Currency(2) : Currency());
  i.UFST = "SP";
  i.motDesICMS = motdesOutros;  // a reason every group accepts
}

// nfe must be declared before w and det, because members initialise in declaration order: w is
// built from nfe, and det refers to the item just added to it.
struct Item {
  TNFe nfe;
  TNFeW w{nfe};
  TDetCollectionItem& det;
  Item() : det(nfe.Det.NovoItem()) {
    nfe.infNFe.Versao = 4.0;
    nfe.Ide.mod = 55;
    det.Prod.CFOP = "5102";
  }
  std::string Imposto() {
    w.WriteImposto(0);
    // The returned-tax group follows imposto only when pDevol is positive.
    if (det.pDevol > Currency()) w.WriteImpostoDevol(0);
    // Returns everything this writer's generator holds; each Item here is written once.
    return w.Gerador().ArquivoFormatoXML();
  }
};

}  // namespace

TEST(NFeWImpostosSchema, EveryIcmsGroupOfLayout400) {
  struct {
    TCodigoCRT crt;
    int codigo;
  } const grupos[] = {
      {crtRegimeNormal, csticms00},         {crtRegimeNormal, csticms10},        {crtRegimeNormal, csticms20},
      {crtRegimeNormal, csticms30},         {crtRegimeNormal, csticms40},        {crtRegimeNormal, csticms41},
      {crtRegimeNormal, csticms50},         {crtRegimeNormal, csticms51},        {crtRegimeNormal, csticms60},
      {crtRegimeNormal, csticms70},         {crtRegimeNormal, csticms90},        {crtRegimeNormal, csticmsPartilha10},
      {crtRegimeNormal, csticmsPartilha90}, {crtRegimeNormal, csticmsRepasse41}, {crtRegimeNormal, csticmsRepasse60},
      {crtSimplesNacional, icmssn101},      {crtSimplesNacional, icmssn102},     {crtSimplesNacional, icmssn103},
      {crtSimplesNacional, icmssn201},      {crtSimplesNacional, icmssn202},     {crtSimplesNacional, icmssn203},
      {crtSimplesNacional, icmssn300},      {crtSimplesNacional, icmssn400},     {crtSimplesNacional, icmssn500},
      {crtSimplesNacional, icmssn900},
  };
  // 25 codes × full or empty × two rejection modes give 100 notes, each built from a fresh Item so
  // no text or alert carries over.
  for (const auto& g : grupos)
    for (bool cheio : {true, false})
      for (TForcarGeracaoTag modo : {fgtNunca, fgtSempre}) {
        Item it;
        it.nfe.Emit.CRT = g.crt;
        it.w.Opcoes().ForcarGerarTagRejeicao938 = modo;
        TICMS& icms = it.det.Imposto.ICMS;
        Preencher(icms, cheio);
        // The code goes into CSOSN or CST according to the regime; the other field keeps its
        // default.
        if (g.crt == crtSimplesNacional)
          icms.CSOSN = static_cast<TCodigoCSOSN>(g.codigo);
        else
          icms.CST = static_cast<TCodigoCSTICMS>(g.codigo);
        const std::string imposto = it.Imposto();
        // Every group must write without alerts as well as pass the schema.
        EXPECT_TRUE(it.w.Gerador().ListaDeAlertas().empty()) << imposto;
        EXPECT_EQ(ProblemaDeSchema(NotaCom(imposto)), "") << g.codigo << " cheio " << cheio << "\n" << imposto;
      }
}

TEST(NFeWImpostosSchema, OtherGroupsOfAnItem) {
  struct Caso {
    const char* nome;
    void (*montar)(Item&);
  };
  const Caso casos[] = {
      {"goods with IPI by rate, import tax, PIS and COFINS by quantity, ST, destination state and returned tax",
       [](Item& i) {
         TImposto& t = i.det.Imposto;
         t.vTotTrib = Currency(3);
         t.ICMS.CST = csticms41;
         t.IPI.CST = cstipi50;
         t.IPI.vBC = Currency(10);
         t.IPI.pIPI = Currency(5);
         t.IPI.vIPI = Currency(1);
         t.IPI.CNPJProd = "11222333000181";
         // An import CFOP makes the writer emit II, so this case also validates that group.
         i.det.Prod.CFOP = "3102";
         t.PIS.CST = cstpis03;
         t.COFINS.CST = cstcofins99;
         t.COFINS.qBCProd = Currency(2);
         t.PISST.vBC = Currency(1);
         t.COFINSST.qBCProd = Currency(1);
         t.ICMSUFDest.pICMSInterPart = Currency(100);
         t.ICMSUFDest.pICMSInter = Currency(12);
         i.det.pDevol = Currency(100);
       }},
      {"goods with IPI by unit and nothing taxed",
       [](Item& i) {
         TImposto& t = i.det.Imposto;
         t.ICMS.CST = csticms40;
         t.IPI.CST = cstipi00;
         t.IPI.qUnid = Currency(2);
         t.IPI.vUnid = Currency(1);
         t.PIS.CST = cstpis07;
         t.COFINS.CST = cstcofins49;
       }},
      {"service item",
       [](Item& i) {
         TImposto& t = i.det.Imposto;
         t.IPI.CST = cstipi53;
         t.ISSQN.vBC = Currency(100);
         t.ISSQN.vAliq = Currency(5);
         t.ISSQN.vISSQN = Currency(5);
         t.ISSQN.cMunFG = 3550308;
         t.ISSQN.cListServ = "14.01";
         t.ISSQN.vDeducao = Currency(1);
         t.ISSQN.cMun = 3550308;
         t.ISSQN.cPais = 1058;
         t.ISSQN.cServico = "123";
         t.ISSQN.nProcesso = "P1";
       }},
  };
  // Each case starts from a fresh Item, so one case's setup cannot leak into the next.
  for (const Caso& c : casos) {
    Item it;
    c.montar(it);
    const std::string imposto = it.Imposto();
    EXPECT_TRUE(it.w.Gerador().ListaDeAlertas().empty()) << c.nome;
    EXPECT_EQ(ProblemaDeSchema(NotaCom(imposto)), "") << c.nome << "\n" << imposto;
  }
}

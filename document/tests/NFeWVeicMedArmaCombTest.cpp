// Vehicles, medicines, weapons and fuel inside prod, and the rule that a
// product carries at most one of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "NFeWItensTeste.h"
#include "XmlTeste.h"

namespace {

using Lista = std::vector<std::string>;

// Product code under which the writer emits pGLP, pGNn, pGNi and vPart. With 320102001 the same
// pGLP = 100 is left out, as the end of the liquefied gas test checks.
constexpr std::int32_t kGLP = 210203001;

// Fixture that adds no state of its own. NotaDeTeste, NovoItem, Escrever, AlertasDoProd and the
// other helpers the tests call come from ItensComData.
class VeicMedArmaCombTest : public ItensComData, public ::testing::Test {};

TEST(AnvisaCodeAcceptable, OnlyASixCharacterCodeMustBeIsento) {
  // Only a code of exactly six characters must equal "ISENTO", and the match is case-sensitive, so
  // "isento" is refused. Any other length passes here, empty included. "ÇÇÇÇÇÇ" is refused even
  // though it is twelve bytes in UTF-8, which means the length is counted in characters, not
  // bytes.
  const std::vector<std::pair<std::string, bool>> casos = {
      {"ISENTO", true}, {"123456", false}, {"isento", false},       {"ÇÇÇÇÇÇ", false},
      {"12345", true},  {"1234567", true}, {"1234567890123", true}, {"", true},
  };
  for (const auto& [codigo, aceito] : casos) EXPECT_EQ(AnvisaCodeAcceptable(codigo), aceito) << codigo;
}

// A chassis of only spaces counts as no vehicle. The whole veicProd group is dropped even though
// colour and year are filled, so chassi alone decides whether the group exists.
TEST_F(VeicMedArmaCombTest, NoVehicleWithoutChassis) {
  auto nfe = NotaDeTeste();
  TveicProd& v = NovoItem(*nfe, 1).veicProd;
  v.chassi = "   ";
  v.xCor = "PRATA";
  v.anoFab = 2026;
  EXPECT_EQ(nfewteste::Trecho(Escrever(*nfe).xml, "veicProd"), "");
}

// Once chassi is set, every child of veicProd is written in schema order, each with its default
// when left unset.
TEST_F(VeicMedArmaCombTest, VehicleWithOnlyTheChassisWritesAllItsElements) {
  auto nfe = NotaDeTeste();
  NovoItem(*nfe, 1).veicProd.chassi = "9BWZZZ377VT004251";
  const Escrita e = Escrever(*nfe);
  const std::string veic = nfewteste::Trecho(e.xml, "veicProd");
  EXPECT_EQ(ProblemaDeFormacao(veic), "");
  EXPECT_EQ(Tags(veic),
            (Lista{"veicProd", "tpOp",   "chassi",   "cCor", "xCor",         "pot",    "cilin",  "pesoL",  "pesoB",
                   "nSerie",   "tpComb", "nMotor",   "CMT",  "dist",         "anoMod", "anoFab", "tpPint", "tpVeic",
                   "espVeic",  "VIN",    "condVeic", "cMod", "cCorDENATRAN", "lota",   "tpRest"}));
  // Integer fields that were never set come out as 0 rather than being omitted.
  for (const char* inteiro : {"anoMod", "anoFab", "tpVeic", "espVeic", "lota", "tpRest"})
    EXPECT_EQ(Valor(veic, inteiro), "0") << inteiro;
  // tpOp and condVeic default to 1, not 0.
  EXPECT_EQ(Valor(veic, "tpOp"), "1");
  EXPECT_EQ(Valor(veic, "condVeic"), "1");
  // An empty numeric text field is written as a self-closing element.
  EXPECT_EQ(nfewteste::Trecho(veic, "pesoL"), "<pesoL/>");
  // Empty texts whose minimum is above zero.
  Lista tags;
  // Every alert for this item must be a "no value" alert. Its tag is cut from three characters
  // after "ID:J" up to '('. For example, "...ID:J04/cCor(Cor...)" gives "J04/cCor".
  for (const std::string& a : AlertasDoProd(e)) {
    EXPECT_NE(a.find("Nenhum valor informado"), std::string::npos) << a;
    tags.push_back(a.substr(a.find("ID:J") + 3, a.find('(') - a.find("ID:J") - 3));
  }
  // Only fields whose minimum length is above zero raise alerts. pesoL, pesoB and nSerie are also
  // empty but may stay empty.
  EXPECT_EQ(tags, (Lista{"J04/cCor", "J05/xCor", "J06/pot", "J07/cilin", "J11/tpComb", "J13/CMT"}));
  // Last in prod.
  EXPECT_EQ(Tags(nfewteste::Trecho(e.xml, "prod")).at(15), "veicProd");
}

// Layout 1.1 names cilin CM3 and CMT CMKG. It also ends veicProd at cMod, so cCorDENATRAN, lota
// and tpRest are not written at all.
TEST_F(VeicMedArmaCombTest, LayoutsBefore200NameDisplacementAndTractionOtherwise) {
  auto nfe = NotaDeTeste(1.1);
  TveicProd& v = NovoItem(*nfe, 1).veicProd;
  v.chassi = "9BWZZZ377VT004251";
  v.cilin = "1600";
  v.CMT = "000001500";
  const std::string veic = nfewteste::Trecho(Escrever(*nfe).xml, "veicProd");
  EXPECT_EQ(Valor(veic, "CM3"), "1600");
  EXPECT_EQ(Valor(veic, "CMKG"), "000001500");
  EXPECT_EQ(Tags(veic).back(), "cMod");
}

TEST_F(VeicMedArmaCombTest, AnvisaCodeOfAMedicine) {
  struct Caso {
    std::string codigo;
    Lista mensagens;
  };
  const std::vector<Caso> casos = {
      {"ISENTO", {}},
      {"123456", {"ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido.."}},
      {"1234567890123", {}},
      {"12345", {"ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Tamanho menor que o mínimo permitido"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    auto nfe = NotaDeTeste();
    // med.NovoItem appends a new medicine to the item and returns it for filling.
    TmedCollectionItem& m = NovoItem(*nfe, 1).med.NovoItem();
    m.cProdANVISA = c.codigo;
    m.vPMC = Currency(30);
    const Escrita e = Escrever(*nfe);
    const std::string med = nfewteste::Trecho(e.xml, "med");
    // Under layout 4.00 only cProdANVISA and vPMC are written. The batch fields belong to the
    // older shape tested below.
    EXPECT_EQ(Tags(med), (Lista{"med", "cProdANVISA", "vPMC"}));
    EXPECT_EQ(Valor(med, "cProdANVISA"), c.codigo);
    EXPECT_EQ(Valor(med, "vPMC"), "30.00");
    const Lista alertas = AlertasDoProd(e);
    // ASSERT stops the case before the loop indexes c.mensagens, so a count mismatch cannot read
    // past the expected list.
    ASSERT_EQ(alertas.size(), c.mensagens.size());
    for (std::size_t i = 0; i < alertas.size(); ++i) EXPECT_NE(alertas[i].find(c.mensagens[i]), std::string::npos);
  }
}

// Each layout gets two identical medicines. Under 4.00 this exceeds the limit of one; 3.1 has no
// such limit and writes the batch data instead of cProdANVISA.
TEST_F(VeicMedArmaCombTest, MedicinesLimitDependsOnTheLayout) {
  for (const double versao : {4.0, 3.1}) {
    SCOPED_TRACE(versao);
    auto nfe = NotaDeTeste(versao);
    TProd& p = NovoItem(*nfe, 1);
    for (int i = 0; i < 2; ++i) {
      TmedCollectionItem& m = p.med.NovoItem();
      m.cProdANVISA = "1234567890123";
      m.nLote = "L1";
      m.qLote = Currency(3);
      m.dFab = EncodeDate(2026, 1, 1);
      m.dVal = EncodeDate(2027, 1, 1);
      m.vPMC = Currency(12);
    }
    const Escrita e = Escrever(*nfe);
    // Both medicines are written in either layout. The limit produces an alert, not a truncated
    // list.
    EXPECT_EQ(nfewteste::Ocorrencias(e.xml, "<med>"), 2);
    const Lista limite = AlertasCom(e, "ID:K01/med(Numero do item) - Número de ocorrências maior");
    EXPECT_EQ(limite.size(), versao >= 4.0 ? 1u : 0u);
    if (versao >= 4.0) {
      EXPECT_TRUE(limite[0].ends_with("Máximo 1."));
      EXPECT_EQ(Tags(nfewteste::Trecho(e.xml, "med")), (Lista{"med", "cProdANVISA", "vPMC"}));
    } else {
      EXPECT_EQ(Tags(nfewteste::Trecho(e.xml, "med")), (Lista{"med", "nLote", "qLote", "dFab", "dVal", "vPMC"}));
      // qLote is written with three decimals: Currency(3) becomes "3.000".
      EXPECT_EQ(Valor(e.xml, "qLote"), "3.000");
      EXPECT_TRUE(AlertasDoProd(e).empty());
    }
  }
}

// 501 weapons exceed the maximum of 500 by exactly one.
TEST_F(VeicMedArmaCombTest, WeaponsAndTheirLimit) {
  auto nfe = NotaDeTeste();
  TProd& p = NovoItem(*nfe, 1);
  for (int i = 0; i < 501; ++i) {
    TarmaCollectionItem& a = p.arma.NovoItem();
    a.tpArma = tparmaUsoRestrito;
    a.nSerie = "S" + std::to_string(i);
    a.nCano = "C1";
    a.descr = "PISTOLA";
  }
  const Escrita e = Escrever(*nfe);
  // All 501 are still written. Only the single alert reports the excess.
  EXPECT_EQ(nfewteste::Ocorrencias(e.xml, "<arma>"), 501);
  EXPECT_EQ(Tags(nfewteste::Trecho(e.xml, "arma")), (Lista{"arma", "tpArma", "nSerie", "nCano", "descr"}));
  // tparmaUsoRestrito is written as the code 1.
  EXPECT_EQ(Valor(e.xml, "tpArma"), "1");
  const Lista alertas = AlertasDoProd(e);
  ASSERT_EQ(alertas.size(), 1u);
  EXPECT_NE(alertas[0].find("ID:L01/arma(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo "
                            "500."),
            std::string::npos);
}

// Puts a fuel group on a new item 1 with the minimum filled: product code, description and
// consumption state. The returned reference lets each test adjust the group before writing.
TComb& Combustivel(TNFe& nfe, std::int32_t cProdANP) {
  TComb& c = NovoItem(nfe, 1).comb;
  c.cProdANP = cProdANP;
  c.descANP = "GAS LIQUEFEITO DE PETROLEO";
  c.UFCons = "SP";
  return c;
}

// Layout 4.00 with CODIF, qTemp, a nonzero CIDE and a full meter reading produces the complete
// fuel shape with no alerts.
TEST_F(VeicMedArmaCombTest, FuelShapeOfLayout400) {
  auto nfe = NotaDeTeste();
  TComb& c = Combustivel(*nfe, 320102001);
  c.CODIF = "123";
  c.qTemp = Currency::FromText("40.5");
  c.CIDE.vCIDE = Currency(1);
  c.encerrante.nBico = 1;
  c.encerrante.nTanque = 2;
  c.encerrante.vEncIni = Currency(100);
  c.encerrante.vEncFin = Currency::FromText("140.5");
  const Escrita e = Escrever(*nfe);
  const std::string comb = nfewteste::Trecho(e.xml, "comb");
  EXPECT_EQ(ProblemaDeFormacao(comb), "");
  // A nonzero vCIDE pulls in the whole CIDE group, so the unset qBCProd and vAliqProd are written
  // as zero.
  EXPECT_EQ(Tags(comb), (Lista{"comb", "cProdANP", "descANP", "CODIF", "qTemp", "UFCons", "CIDE", "qBCProd",
                               "vAliqProd", "vCIDE", "encerrante", "nBico", "nTanque", "vEncIni", "vEncFin"}));
  // Each field keeps its own number of decimals: qTemp four, vCIDE two, vEncFin three. For
  // example, 140.5 becomes "140.500".
  EXPECT_EQ(Valor(comb, "qTemp"), "40.5000");
  EXPECT_EQ(Valor(comb, "qBCProd"), "0.0000");
  EXPECT_EQ(Valor(comb, "vCIDE"), "1.00");
  EXPECT_EQ(Valor(comb, "nBico"), "1");
  EXPECT_EQ(Valor(comb, "vEncFin"), "140.500");
  EXPECT_TRUE(AlertasDoProd(e).empty()) << AlertasDoProd(e).front();
}

// Each case changes the minimal fuel group in one way and names the element that must then be
// absent from prod.
TEST_F(VeicMedArmaCombTest, FuelGroupsLeftOutWhenEmpty) {
  struct Caso {
    std::string nome;
    std::function<void(TComb&)> ajustar;
    std::string ausente;
  };
  const std::vector<Caso> casos = {
      {"no product code", [](TComb& c) { c.cProdANP = 0; }, "comb"},
      {"negative product code", [](TComb& c) { c.cProdANP = -1; }, "comb"},
      {"CIDE all zero", [](TComb&) {}, "CIDE"},
      {"meter without nozzle",
       [](TComb& c) {
         // A tank and a start value without nBico are not enough: the whole encerrante group is
         // left out.
         c.encerrante.nTanque = 1;
         c.encerrante.vEncIni = Currency(5);
       },
       "encerrante"},
      {"meter without pump", [](TComb& c) { c.encerrante.nBico = 1; }, "nBomba"},
      {"blank CODIF", [](TComb& c) { c.CODIF = "  "; }, "CODIF"},
  };
  // Every case starts from a fresh note, so earlier adjustments do not carry over.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto nfe = NotaDeTeste();
    c.ajustar(Combustivel(*nfe, 320102001));
    const std::string prod = nfewteste::Trecho(Escrever(*nfe).xml, "prod");
    EXPECT_EQ(nfewteste::Trecho(prod, c.ausente), "");
    // Only a missing or negative product code removes comb itself. In every other case the fuel
    // group must remain while its child is dropped.
    if (c.ausente != "comb") {
      EXPECT_NE(nfewteste::Trecho(prod, "comb"), "");
    }
  }
}

// With kGLP, pGLP = 100 is written with two decimals, while pGNn and pGNi keep four ("0.0000",
// "12.3456"). vPart is written as a money amount with two decimals.
TEST_F(VeicMedArmaCombTest, LiquefiedGasSharesTakeTwoDecimalsOnlyAtAHundred) {
  auto nfe = NotaDeTeste();
  TComb& c = Combustivel(*nfe, kGLP);
  c.pGLP = Currency(100);
  c.pGNi = Currency::FromText("12.3456");
  c.vPart = Currency(7);
  const Escrita e = Escrever(*nfe);
  const std::string comb = nfewteste::Trecho(e.xml, "comb");
  EXPECT_EQ(Tags(comb), (Lista{"comb", "cProdANP", "descANP", "pGLP", "pGNn", "pGNi", "vPart", "UFCons"}));
  EXPECT_EQ(Valor(comb, "pGLP"), "100.00");
  EXPECT_EQ(Valor(comb, "pGNn"), "0.0000");
  EXPECT_EQ(Valor(comb, "pGNi"), "12.3456");
  EXPECT_EQ(Valor(comb, "vPart"), "7.00");
  EXPECT_TRUE(AlertasDoProd(e).empty());

  // Another product has none of them.
  auto outra = NotaDeTeste();
  Combustivel(*outra, 320102001).pGLP = Currency(100);
  // For any other product code the shares are not written, so Valor reports "-" for the missing
  // element.
  EXPECT_EQ(Valor(Escrever(*outra).xml, "pGLP"), "-");
}

TEST_F(VeicMedArmaCombTest, ConsumptionStateIsChecked) {
  // Each consumption state is paired with the alert texts it should raise, in order. "SP" raises
  // none, empty raises two, and "XX" raises only the invalid-content alert.
  for (const auto& [uf, alertas] : std::vector<std::pair<std::string, Lista>>{
           {"SP", {}},
           {"", {"Nenhum valor informado", "Conteúdo inválido"}},
           {"XX", {"Conteúdo inválido"}},
       }) {
    SCOPED_TRACE(uf);
    auto nfe = NotaDeTeste();
    Combustivel(*nfe, 320102001).UFCons = uf;
    const Escrita e = Escrever(*nfe);
    // An empty state is still written, as a self-closing element.
    EXPECT_EQ(nfewteste::Trecho(e.xml, "UFCons"), uf.empty() ? "<UFCons/>" : "<UFCons>" + uf + "</UFCons>");
    const Lista achados = AlertasCom(e, "ID:L120/UFCons(Sigla da UF de consumo) - ");
    ASSERT_EQ(achados.size(), alertas.size());
    for (std::size_t i = 0; i < achados.size(); ++i) EXPECT_NE(achados[i].find(alertas[i]), std::string::npos);
  }
}

// Layout 1.1 with a nonzero ICMS amount takes the old shape with ICMSComb and ICMSCons. In that
// shape encerrante is not written even though nBico is set.
TEST_F(VeicMedArmaCombTest, OldestLayoutsWriteTheFuelIcmsGroups) {
  auto nfe = NotaDeTeste(1.1);
  TComb& c = Combustivel(*nfe, 320102001);
  c.pMixGN = Currency::FromText("0.5");
  c.ICMSComb.vICMS = Currency(9);
  c.ICMSCons.UFCons = "RJ";
  c.encerrante.nBico = 1;
  const Escrita e = Escrever(*nfe);
  const std::string comb = nfewteste::Trecho(e.xml, "comb");
  EXPECT_EQ(Tags(comb), (Lista{"comb", "cProdANP", "pMixGN", "ICMSComb", "vBCICMS", "vICMS", "vBCICMSST", "vICMSST",
                               "ICMSCons", "vBCICMSSTCons", "vICMSSTCons", "UFCons"}));
  EXPECT_EQ(Valor(comb, "vICMS"), "9.00");
  EXPECT_EQ(Valor(comb, "UFCons"), "RJ");

  // Without any of those amounts the note takes the newer form.
  c.ICMSComb.vICMS = Currency();
  EXPECT_EQ(Tags(nfewteste::Trecho(Escrever(*nfe).xml, "comb")),
            (Lista{"comb", "cProdANP", "pMixGN", "UFCons", "encerrante", "nBico", "nTanque", "vEncIni", "vEncFin"}));
}

// The layout takes at most one of them in a product: more is an alert, not a
// note the schema refuses.
TEST_F(VeicMedArmaCombTest, AtMostOneSpecificProductGroup) {
  using Ajuste = std::function<void(TProd&)>;
  // Each entry switches on exactly one specific group of the product with the least data that
  // makes it written.
  const std::vector<std::pair<std::string, Ajuste>> grupos = {
      {"veicProd", [](TProd& p) { p.veicProd.chassi = "9BWZZZ377VT004251"; }},
      {"med", [](TProd& p) { p.med.NovoItem().cProdANVISA = "ISENTO"; }},
      {"arma", [](TProd& p) { p.arma.NovoItem().descr = "PISTOLA"; }},
      {"comb",
       [](TProd& p) {
         p.comb.cProdANP = 320102001;
         p.comb.UFCons = "SP";
       }},
      {"nRECOPI", [](TProd& p) { p.nRECOPI = "20160101000000000100"; }},
  };
  const std::string alerta =
      "ID:I01/prod(Detalhamento Específico de produto) - Informar somente um dos grupos veicProd, med, arma, comb ou "
      "nRECOPI.";
  // Starting j at i covers each unordered pair once plus each group with itself. With five groups
  // that is 15 combinations.
  for (std::size_t i = 0; i < grupos.size(); ++i) {
    for (std::size_t j = i; j < grupos.size(); ++j) {
      SCOPED_TRACE(grupos[i].first + " + " + grupos[j].first);
      auto nfe = NotaDeTeste();
      TProd& p = NovoItem(*nfe, 1);
      grupos[i].second(p);
      grupos[j].second(p);
      const Escrita e = Escrever(*nfe);
      // Setting the same group twice is still a single group, so no alert is raised. Any two
      // different groups raise exactly one alert.
      EXPECT_EQ(AlertasCom(e, alerta).size(), i == j ? 0u : 1u);
      if (i != j) {
        // The write reports failure, yet both conflicting groups still appear in the XML.
        EXPECT_FALSE(e.ok);
        EXPECT_NE(nfewteste::Trecho(e.xml, grupos[i].first), "");
        EXPECT_NE(nfewteste::Trecho(e.xml, grupos[j].first), "");
      }
    }
  }
}

}  // namespace

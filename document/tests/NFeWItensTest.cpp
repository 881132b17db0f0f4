/*
 * Tests for the item writer. Each test takes the complete note from NotaDeTeste, adds items with
 * NovoItem, whose prod fields are all acceptable, changes only the fields under test, and writes
 * once with Escrever. It then looks at the det or prod text, single element values and the alerts,
 * which it filters by their id text. Tag order is compared through Tags, which lists names only,
 * so values are checked apart with Valor. Valor gives "-" for an element that was not written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NFeWItensTeste.h"
#include "XmlTeste.h"
#include "ZetaValidador.h"

namespace {

using Lista = std::vector<std::string>;

// ItensComData is listed first, so the clock is fixed before the gtest base is built and is reset
// after each test.
class ItensTest : public ItensComData, public ::testing::Test {};

// The item without its tax group, which has tests of its own.
std::string SemImposto(std::string det) {
  // Only the first tax group is cut, and only when both its start tag and its end tag are found;
  // otherwise the text comes back unchanged.
  const auto inicio = det.find("<imposto>");
  const auto fim = det.find("</imposto>");
  // The 10 is the length of "</imposto>". With inicio 100 and fim 200, characters 100 to 209 go.
  if (inicio != std::string::npos && fim != std::string::npos) det.erase(inicio, fim + 10 - inicio);
  return det;
}

TEST_F(ItensTest, PlainItemHasTheProdShapeOfLayout400) {
  auto nfe = NotaDeTeste();
  NovoItem(*nfe, 1);
  nfe->Det[0].infAdProd = "entregar no balcão";
  const Escrita e = Escrever(*nfe);
  const std::string det = nfewteste::Trecho(e.xml, "det");
  EXPECT_EQ(ProblemaDeFormacao(det), "");
  EXPECT_EQ(Tags(SemImposto(det)),
            (Lista{"det", "prod", "cProd", "cEAN", "xProd", "NCM", "CFOP", "uCom", "qCom", "vUnCom", "vProd",
                   "cEANTrib", "uTrib", "qTrib", "vUnTrib", "indTot", "infAdProd"}));
  EXPECT_TRUE(det.starts_with("<det nItem=\"1\">"));
  // NovoItem sets 2 units at 10.5, so qCom has 4 decimals, vUnCom has 10 and vProd 2 × 10.5 =
  // 21.00 has 2.
  EXPECT_EQ(Valor(det, "qCom"), "2.0000");
  EXPECT_EQ(Valor(det, "vUnCom"), "10.5000000000");
  EXPECT_EQ(Valor(det, "vProd"), "21.00");
  EXPECT_EQ(Valor(det, "indTot"), "1");
  // The accented text comes out with plain letters.
  EXPECT_EQ(Valor(det, "infAdProd"), "entregar no balcao");
  // gtest evaluates the streamed message only on failure, so front() is reached only when the list
  // has an alert.
  EXPECT_TRUE(AlertasDoProd(e).empty()) << AlertasDoProd(e).front();
}

// All 991 are written; the limit is told once, after the list.
TEST_F(ItensTest, ItemsPastTheLimitAreWrittenAndAlertedOnce) {
  auto nfe = NotaDeTeste();
  // One item past the 990 allowed by the layout.
  for (int n = 1; n <= 991; ++n) NovoItem(*nfe, n);
  const Escrita e = Escrever(*nfe);
  EXPECT_EQ(nfewteste::Ocorrencias(e.xml, "<det nItem="), 991);
  EXPECT_EQ(nfewteste::Ocorrencias(e.xml, "<det nItem=\"991\">"), 1);
  const Lista h02 = AlertasCom(e, "ID:H02/");
  ASSERT_EQ(h02.size(), 1u);
  EXPECT_NE(h02[0].find("/nItem(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 990."),
            std::string::npos);
  // The over-limit alert alone is enough to fail the write.
  EXPECT_FALSE(e.ok);
}

TEST_F(ItensTest, NineHundredNinetyItemsRaiseNoLimit) {
  auto nfe = NotaDeTeste();
  for (int n = 1; n <= 990; ++n) NovoItem(*nfe, n);
  const Escrita e = Escrever(*nfe);
  EXPECT_TRUE(AlertasCom(e, "ID:H02/").empty());
  EXPECT_TRUE(AlertasCom(e, "ID:H01/").empty());
}

// The layout numbers items 1 to 990, each once; the model's numbers are written as they are.
TEST_F(ItensTest, ItemNumbersOutsideTheRangeOrRepeatedAreAlerted) {
  auto nfe = NotaDeTeste();
  // Alerts follow item order: 0 is out of range, the second 2 is a repeat, then 991 and -3. Both
  // 2s are still written; 1, 990 and the first 2 raise nothing.
  for (const int n : {1, 0, 2, 2, 991, -3, 990}) NovoItem(*nfe, n);
  const Escrita e = Escrever(*nfe);
  EXPECT_EQ(nfewteste::Ocorrencias(e.xml, "<det nItem=\"2\">"), 2);
  EXPECT_EQ(nfewteste::Ocorrencias(e.xml, "<det nItem=\"0\">"), 1);
  const Lista h01 = AlertasCom(e, "ID:H01/nItem(Numero do item) - ");
  ASSERT_EQ(h01.size(), 4u);
  EXPECT_NE(h01[0].find("Conteúdo inválido [0] - de 1 a 990."), std::string::npos);
  EXPECT_NE(h01[1].find("Número do item repetido [2]."), std::string::npos);
  EXPECT_NE(h01[2].find("Conteúdo inválido [991]"), std::string::npos);
  EXPECT_NE(h01[3].find("Conteúdo inválido [-3]"), std::string::npos);
  EXPECT_FALSE(e.ok);
}

// A code given to cEAN or cEANTrib, the element expected in the XML, and whether one prod alert is
// expected.
struct CasoGTIN {
  std::string codigo;
  std::string escrito;  // the element as written
  bool alerta;
};

TEST_F(ItensTest, BarCodesAreWrittenAsGivenAndCheckedUnlessEmptyOrSemGtin) {
  // 789100031550 weighted 1,3,1,3... sums to 73, so its check digit is 7.
  const std::vector<CasoGTIN> casos = {
      {"", "<cEAN/>", false},
      {"SEM GTIN", "<cEAN>SEM GTIN</cEAN>", false},
      {"7891000315507", "<cEAN>7891000315507</cEAN>", false},
      {"7891000315508", "<cEAN>7891000315508</cEAN>", true},
  };
  for (const CasoGTIN& c : casos) {
    // Each code is tried in both fields, so the two alert ids are checked against the same cases.
    for (const bool tributavel : {false, true}) {
      SCOPED_TRACE(c.codigo + (tributavel ? " cEANTrib" : " cEAN"));
      auto nfe = NotaDeTeste();
      TProd& p = NovoItem(*nfe, 1);
      (tributavel ? p.cEANTrib : p.cEAN) = c.codigo;
      const Escrita e = Escrever(*nfe);
      const std::string tag = tributavel ? "cEANTrib" : "cEAN";
      std::string esperado = c.escrito;
      // The empty case is self-closed and holds the name once. A filled one also has a closing
      // tag: rfind reaches it after the first name has become cEANTrib, so "<cEAN>X</cEAN>" turns
      // into "<cEANTrib>X</cEANTrib>".
      if (tributavel) esperado.replace(esperado.find("cEAN"), 4, "cEANTrib");
      if (tributavel && !c.codigo.empty()) esperado.replace(esperado.rfind("cEAN"), 4, "cEANTrib");
      EXPECT_EQ(nfewteste::Trecho(e.xml, tag), esperado);
      const Lista alertas = AlertasDoProd(e);
      if (!c.alerta) {
        EXPECT_TRUE(alertas.empty()) << alertas.front();
        continue;
      }
      ASSERT_EQ(alertas.size(), 1u);
      const std::string id =
          tributavel ? "ID:I12/cEANTrib(Código de Barra do Item Tributação)" : "ID:I03/cEAN(Código de Barra do Item)";
      // The alert must carry the field's id, then " - ", then the validator's own text for that
      // code, then a full stop.
      EXPECT_NE(alertas[0].find(id + " - " + ConferirGTIN(c.codigo) + "."), std::string::npos) << alertas[0];
    }
  }
}

TEST_F(ItensTest, FirstItemOfATestConsumerNoteCarriesTheFixedDescription) {
  const std::string fixo = "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
  struct Caso {
    int mod;
    TpcnTipoAmbiente amb;
    std::string item1;
  };
  // Only model 65 in homologation swaps the first item's description. Production and model 55 keep
  // it, and the second item keeps PARAFUSO in all three cases.
  for (const Caso& c :
       {Caso{65, taHomologacao, fixo}, Caso{65, taProducao, "PARAFUSO"}, Caso{55, taHomologacao, "PARAFUSO"}}) {
    auto nfe = NotaDeTeste();
    nfe->Ide.mod = c.mod;
    nfe->Ide.tpAmb = c.amb;
    NovoItem(*nfe, 1);
    NovoItem(*nfe, 2);
    const Escrita e = Escrever(*nfe);
    // Trecho searches from this offset, so it cuts the second det and not the first.
    const std::size_t segundo = e.xml.find("<det nItem=\"2\">");
    EXPECT_EQ(Valor(nfewteste::Trecho(e.xml, "det"), "xProd"), c.item1);
    EXPECT_EQ(Valor(nfewteste::Trecho(e.xml, "det", segundo), "xProd"), "PARAFUSO");
  }
}

TEST_F(ItensTest, CestGoesWithScaleAndManufacturerOnlyWhenItHasDigits) {
  struct Caso {
    std::string cest;
    TCodigoIndEscala escala;
    Lista tags;
    std::string valorCest;
  };
  // A CEST with no digits leaves out CEST, indEscala and CNPJFab. One with digits is written
  // without its dots and pulls in CNPJFab, plus indEscala unless the scale is indescalaNenhum.
  // cBenef is written in every case.
  const std::vector<Caso> casos = {
      {"", indescalaRelevante, {"NCM", "cBenef", "CFOP"}, "-"},
      {"  .  ", indescalaRelevante, {"NCM", "cBenef", "CFOP"}, "-"},
      {"28.038.00", indescalaNaoRelevante, {"NCM", "CEST", "indEscala", "CNPJFab", "cBenef", "CFOP"}, "2803800"},
      {"2803800", indescalaNenhum, {"NCM", "CEST", "CNPJFab", "cBenef", "CFOP"}, "2803800"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cest);
    auto nfe = NotaDeTeste();
    TProd& p = NovoItem(*nfe, 1);
    p.CEST = c.cest;
    p.indEscala = c.escala;
    p.CNPJFab = "11222333000181";
    p.cBenef = "SP000001";
    const Escrita e = Escrever(*nfe);
    const Lista tags = Tags(nfewteste::Trecho(e.xml, "prod"));
    // The first four tags, prod, cProd, cEAN and xProd, are skipped, so the slice starts at NCM.
    EXPECT_EQ(Lista(tags.begin() + 4, tags.begin() + 4 + static_cast<long>(c.tags.size())), c.tags);
    EXPECT_EQ(Valor(e.xml, "CEST"), c.valorCest);
    if (c.escala == indescalaNaoRelevante) {
      EXPECT_EQ(Valor(e.xml, "indEscala"), "N");
    }
    EXPECT_TRUE(AlertasDoProd(e).empty());
  }
}

TEST_F(ItensTest, Layout310WritesTheOptionalCestAndNoneOfTheNewerFields) {
  // Layout 3.10 writes CEST but none of indEscala, CNPJFab, cBenef or rastro, even when they are
  // filled.
  auto nfe = NotaDeTeste(3.1);
  TProd& p = NovoItem(*nfe, 1);
  p.CEST = "2803800";
  p.indEscala = indescalaRelevante;
  p.CNPJFab = "11222333000181";
  p.cBenef = "SP000001";
  p.rastro.NovoItem().nLote = "L1";
  const Escrita e = Escrever(*nfe);
  const std::string prod = nfewteste::Trecho(e.xml, "prod");
  EXPECT_EQ(Tags(prod), (Lista{"prod", "cProd", "cEAN", "xProd", "NCM", "CEST", "CFOP", "uCom", "qCom", "vUnCom",
                               "vProd", "cEANTrib", "uTrib", "qTrib", "vUnTrib", "indTot"}));
  EXPECT_EQ(Valor(prod, "vUnCom"), "10.5000000000");

  // Without digits the optional CEST goes too.
  p.CEST = "";
  EXPECT_EQ(Valor(Escrever(*nfe).xml, "CEST"), "-");
}

TEST_F(ItensTest, OptionalValuesAndOrderFieldsFollowTheQuantities) {
  auto nfe = NotaDeTeste();
  TProd& p = NovoItem(*nfe, 1);
  p.EXTIPI = "01";
  p.vFrete = Currency(3);
  p.vDesc = Currency::FromText("1.5");
  p.indTot = indtotNaoCompoeTotal;
  p.xPed = "PED-77";
  p.nItemPed = "it 12";
  // EXTIPI sits between NCM and CFOP; vFrete and vDesc come after vUnTrib; xPed, nItemPed and nFCI
  // come after indTot.
  p.nFCI = "12345678-1234-1234-1234-123456789012";
  const Escrita e = Escrever(*nfe);
  const std::string prod = nfewteste::Trecho(e.xml, "prod");
  EXPECT_EQ(Tags(prod), (Lista{"prod",    "cProd",  "cEAN",   "xProd",  "NCM",      "EXTIPI",   "CFOP",
                               "uCom",    "qCom",   "vUnCom", "vProd",  "cEANTrib", "uTrib",    "qTrib",
                               "vUnTrib", "vFrete", "vDesc",  "indTot", "xPed",     "nItemPed", "nFCI"}));
  EXPECT_EQ(Valor(prod, "vDesc"), "1.50");
  EXPECT_EQ(Valor(prod, "indTot"), "0");
  // Only the digits of "it 12" are kept.
  EXPECT_EQ(Valor(prod, "nItemPed"), "12");
  EXPECT_TRUE(AlertasDoProd(e).empty());
}

TEST_F(ItensTest, NveCodesAreCheckedEachAndLimitedToEight) {
  auto nfe = NotaDeTeste();
  TProd& p = NovoItem(*nfe, 1);
  // Of the three codes, two are written and two raise the invalid-content alert.
  for (const char* nve : {"AB1234", "", "ab12x4"}) p.NVE.NovoItem().NVE = nve;
  Escrita e = Escrever(*nfe);
  EXPECT_EQ(nfewteste::Ocorrencias(nfewteste::Trecho(e.xml, "prod"), "<NVE>"), 2);
  // Tag 5 comes right after prod, cProd, cEAN, xProd and NCM, so NVE follows NCM.
  EXPECT_EQ(Tags(nfewteste::Trecho(e.xml, "prod"))[5], "NVE");
  EXPECT_EQ(AlertasCom(e, "ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - Conteúdo inválido.").size(),
            2u);

  p.NVE.Clear();
  for (int n = 0; n < 8; ++n) p.NVE.NovoItem().NVE = "AB1234";
  EXPECT_TRUE(AlertasDoProd(Escrever(*nfe)).empty());
  // A ninth code is still written, but it raises one alert for going over the maximum of 8.
  p.NVE.NovoItem().NVE = "AB1234";
  e = Escrever(*nfe);
  EXPECT_EQ(nfewteste::Ocorrencias(e.xml, "<NVE>"), 9);
  ASSERT_EQ(AlertasDoProd(e).size(), 1u);
  EXPECT_NE(AlertasDoProd(e)[0].find(
                "ID:I05a/NVE(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo 8."),
            std::string::npos);
}

TEST_F(ItensTest, RecopiIsCheckedWhenGiven) {
  // Digit 19 weighs 1..18 from the right over digits 1-18, digit 20 1..19 over digits 1-19.
  const auto digito = [](std::string_view s) {
    int soma = 0;
    // Weights grow by one from the rightmost digit; a remainder of 0 or 1 gives 0, otherwise 11
    // minus the remainder.
    for (std::size_t i = 0; i < s.size(); ++i) soma += (s[s.size() - 1 - i] - '0') * static_cast<int>(i + 1);
    const int r = soma % 11;
    return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
  };
  std::string recopi = "201601010000000001";
  recopi += digito(recopi);
  // For "201601010000000001" the sum is 167, remainder 2, digit 9. Over those 19 digits the sum is
  // 188, remainder 1, digit 0, giving "20160101000000000190".
  recopi += digito(recopi);
  for (const auto& [numero, alertas] : std::vector<std::pair<std::string, std::size_t>>{
           {recopi, 0}, {recopi.substr(0, 19) + static_cast<char>('0' + (recopi[19] - '0' + 1) % 10), 1}, {"", 0}}) {
    SCOPED_TRACE(numero);
    auto nfe = NotaDeTeste();
    NovoItem(*nfe, 1).nRECOPI = numero;
    const Escrita e = Escrever(*nfe);
    // Valor returns "-" when the element is missing.
    EXPECT_EQ(Valor(e.xml, "nRECOPI"), numero.empty() ? "-" : numero);
    EXPECT_EQ(AlertasCom(e, "ID:L109/nRECOPI(Número do RECOPI) - Conteúdo inválido.").size(), alertas);
  }
}

TEST_F(ItensTest, ReturnedTaxGroupOnlyWithAReturnedPercentage) {
  auto nfe = NotaDeTeste();
  NovoItem(*nfe, 1);
  // With no returned percentage set, no impostoDevol is written and Trecho finds nothing.
  EXPECT_EQ(nfewteste::Trecho(Escrever(*nfe).xml, "impostoDevol"), "");
}

}  // namespace

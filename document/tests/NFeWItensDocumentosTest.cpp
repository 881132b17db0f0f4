// Import declarations, export details and batches of an item.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "NFeWItensTeste.h"
#include "XmlTeste.h"

namespace {

using Lista = std::vector<std::string>;

// Tests how the note writer emits an item's import declarations (DI with adi), export details
// (detExport) and batches (rastro) inside prod. It relies on the ItensComData helpers that build a
// note, write it, and pick tags, values and alerts out of the result. NovaDI adds a complete
// declaration with one addition to a product, and tests then change single fields of it. Checks
// cover tag order and placement, version-dependent fields, the declaration, drawback, registration
// and key number checks, and the list limits. At a limit every entry is still written, and one
// alert marks the excess.
TDICollectionItem& NovaDI(TProd& p) {
  TDICollectionItem& di = p.DI.NovoItem();
  di.nDI = "2600000001";  // plain form: 12 digits starting with the year
  // The two parts together give 260000000123, the plain-form number the checking test also treats
  // as valid.
  di.nDI += "23";
  di.dDI = EncodeDate(2026, 5, 2);
  di.xLocDesemb = "SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = EncodeDate(2026, 5, 10);
  di.cExportador = "EXP01";
  TAdiCollectionItem& adi = di.adi.NovoItem();
  adi.nAdicao = 1;
  adi.nSeqAdic = 1;
  adi.cFabricante = "FAB01";
  return di;
}

// Joins the item helpers with gtest's Test so that TEST_F can use them.
class ItensDocumentosTest : public ItensComData, public ::testing::Test {};

TEST_F(ItensDocumentosTest, ImportDeclarationShape) {
  auto nfe = NotaDeTeste();
  TDICollectionItem& di = NovaDI(NovoItem(*nfe, 1));
  di.tpIntermedio = tpintermedioContaOrdem;
  di.CNPJ = "11222333000181";
  di.UFTerceiro = "RJ";
  // adi[0] is the single addition that NovaDI created.
  di.adi[0].vDescDI = Currency(5);
  const Escrita e = Escrever(*nfe);
  const std::string xml = nfewteste::Trecho(e.xml, "DI");
  EXPECT_EQ(ProblemaDeFormacao(xml), "");
  EXPECT_EQ(Tags(xml),
            (Lista{"DI", "nDI", "dDI", "xLocDesemb", "UFDesemb", "dDesemb", "tpViaTransp", "vAFRMM", "tpIntermedio",
                   "CNPJ", "UFTerceiro", "cExportador", "adi", "nAdicao", "nSeqAdic", "cFabricante", "vDescDI"}));
  EXPECT_EQ(Valor(xml, "dDI"), "2026-05-02");
  // tpViaTransp and vAFRMM appear even though this test sets neither, tpViaTransp as 1; conta e
  // ordem is written as 2.
  EXPECT_EQ(Valor(xml, "tpViaTransp"), "1");
  EXPECT_EQ(Valor(xml, "tpIntermedio"), "2");
  EXPECT_EQ(Valor(xml, "nAdicao"), "1");
  EXPECT_EQ(Valor(xml, "vDescDI"), "5.00");
  // Between indTot and xPed, before the export details.
  const Lista prod = Tags(nfewteste::Trecho(e.xml, "prod"));
  // The tag right after indTot must be DI.
  EXPECT_EQ(*(std::find(prod.begin(), prod.end(), "indTot") + 1), "DI");
  // The message reads front() only when the check fails, and the list is non-empty then.
  EXPECT_TRUE(AlertasDoProd(e).empty()) << AlertasDoProd(e).front();
}

TEST_F(ItensDocumentosTest, MerchantMarineFeeIsRequiredOnlyBySea) {
  for (const auto& [via, esperado] :
       std::vector<std::pair<TCodigoTpViaTransp, std::string>>{{tpviaMaritima, "0.00"}, {tpviaRodoviaria, "-"}}) {
    // Sea transport writes vAFRMM even at zero; road is expected to give "-" from Valor, as an
    // empty drawback number does below.
    auto nfe = NotaDeTeste();
    NovaDI(NovoItem(*nfe, 1)).tpViaTransp = via;
    EXPECT_EQ(Valor(Escrever(*nfe).xml, "vAFRMM"), esperado);
  }
}

TEST_F(ItensDocumentosTest, DeclarationNumberInEitherFormAndStatesAreChecked) {
  // The type-digit form: 2 or 4, the year, then the modulo-11 digit.
  const std::string comTipo = nfewteste::ComDigito("2260000001");
  struct Caso {
    std::string nDI;
    std::string uf;
    std::string ufTerceiro;
    Lista ids;  // alert ids, in order
  };
  // Plain 12-digit and check-digit forms pass. 240000000123 and a wrong check digit give I19. An
  // empty state gives two I22 alerts and XX gives one. An unknown third-party state gives one
  // I23e.
  const std::vector<Caso> casos = {
      {"260000000123", "SP", "", {}},
      {comTipo, "SP", "", {}},
      {"240000000123", "SP", "", {"ID:I19/"}},
      {comTipo.substr(0, 10) + static_cast<char>('0' + (comTipo[10] - '0' + 1) % 10), "SP", "", {"ID:I19/"}},
      {"260000000123", "", "", {"ID:I22/", "ID:I22/"}},
      {"260000000123", "XX", "", {"ID:I22/"}},
      {"260000000123", "SP", "ZZ", {"ID:I23e/"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nDI + " " + c.uf + " " + c.ufTerceiro);
    auto nfe = NotaDeTeste();
    TDICollectionItem& di = NovaDI(NovoItem(*nfe, 1));
    di.nDI = c.nDI;
    di.UFDesemb = c.uf;
    di.UFTerceiro = c.ufTerceiro;
    const Escrita e = Escrever(*nfe);
    const Lista alertas = AlertasDoProd(e);
    // ASSERT stops the case before the loop could index past a shorter expected list.
    ASSERT_EQ(alertas.size(), c.ids.size());
    for (std::size_t i = 0; i < alertas.size(); ++i) EXPECT_NE(alertas[i].find(c.ids[i]), std::string::npos);
    // An empty state is still written as an empty element, alerted first as missing and then as
    // invalid.
    if (c.uf.empty()) {
      EXPECT_EQ(nfewteste::Trecho(e.xml, "UFDesemb"), "<UFDesemb/>");
      EXPECT_NE(alertas[0].find("Nenhum valor informado"), std::string::npos);
      EXPECT_NE(alertas[1].find("Conteúdo inválido"), std::string::npos);
    }
  }
}

// Layout 2.00 has no tpViaTransp, vAFRMM, tpIntermedio, CNPJ or UFTerceiro.
TEST_F(ItensDocumentosTest, Layout200DeclarationHasNoTransportFields) {
  auto nfe = NotaDeTeste(2.0);
  NovaDI(NovoItem(*nfe, 1));
  EXPECT_EQ(Tags(nfewteste::Trecho(Escrever(*nfe).xml, "DI")),
            (Lista{"DI", "nDI", "dDI", "xLocDesemb", "UFDesemb", "dDesemb", "cExportador", "adi", "nAdicao", "nSeqAdic",
                   "cFabricante"}));
}

TEST_F(ItensDocumentosTest, DrawbackNumbersAreCheckedWhereverWritten) {
  const std::string valido = nfewteste::ComDigito("26000001");  // year 26, 9 digits with the check digit
  // Bumps the last digit by one modulo ten (7 → 8, 9 → 0), so the check digit is always wrong.
  const std::string errado = valido.substr(0, 8) + static_cast<char>('0' + (valido[8] - '0' + 1) % 10);
  for (const auto& [numero, alertas] :
       std::vector<std::pair<std::string, std::size_t>>{{valido, 0}, {"00" + valido, 0}, {errado, 1}, {"", 0}}) {
    SCOPED_TRACE(numero);
    auto nfe = NotaDeTeste();
    TProd& p = NovoItem(*nfe, 1);
    NovaDI(p).adi[0].nDraw = numero;
    p.detExport.NovoItem().nDraw = numero;
    const Escrita e = Escrever(*nfe);
    EXPECT_EQ(Valor(nfewteste::Trecho(e.xml, "adi"), "nDraw"), numero.empty() ? "-" : numero);
    EXPECT_EQ(Valor(nfewteste::Trecho(e.xml, "detExport"), "nDraw"), numero.empty() ? "-" : numero);
    EXPECT_EQ(AlertasCom(e, "ID:I29a/nDraw(Número do Drawback) - Conteúdo inválido.").size(), alertas);
    EXPECT_EQ(AlertasCom(e, "ID:I51/nDraw(Número do Drawback) - Conteúdo inválido.").size(), alertas);
  }
}

TEST_F(ItensDocumentosTest, ExportDetailsWriteTheIndirectGroupOnlyWithRegistrationOrKey) {
  // An access key of SP, June 2026, model 55, series 1, number 10, normal emission.
  const std::string chave = nfewteste::ComDigito("3526061122233300018155001000000010112345678");
  auto nfe = NotaDeTeste();
  TProd& p = NovoItem(*nfe, 1);
  // The first entry has only nDraw and gets no exportInd. The second has only a key and a
  // quantity, so exportInd is written with an empty nRE.
  p.detExport.NovoItem().nDraw = nfewteste::ComDigito("26000001");
  TdetExportCollectionItem& soChave = p.detExport.NovoItem();
  soChave.chNFe = chave;
  soChave.qExport = Currency(2);
  TdetExportCollectionItem& errados = p.detExport.NovoItem();
  // This nRE and the bumped key each draw one alert, the nRE alert first.
  errados.nRE = "250000000000";
  // The same digit bump as in the drawback test, applied to the key's last character.
  errados.chNFe = chave.substr(0, 43) + static_cast<char>('0' + (chave[43] - '0' + 1) % 10);
  const Escrita e = Escrever(*nfe);
  const std::string prod = nfewteste::Trecho(e.xml, "prod");
  EXPECT_EQ(ProblemaDeFormacao(prod), "");
  const Lista tags = Tags(prod);
  EXPECT_EQ(Lista(std::find(tags.begin(), tags.end(), "detExport"), tags.end()),
            (Lista{"detExport", "nDraw", "detExport", "exportInd", "nRE", "chNFe", "qExport", "detExport", "exportInd",
                   "nRE", "chNFe", "qExport"}));
  // Searching from one past the first <detExport> finds where the second entry starts.
  const std::size_t segundo = prod.find("<detExport>", prod.find("<detExport>") + 1);
  const std::string export2 = nfewteste::Trecho(prod, "detExport", segundo);
  EXPECT_EQ(nfewteste::Trecho(export2, "nRE"), "<nRE/>");
  EXPECT_EQ(Valor(export2, "chNFe"), chave);
  // qExport has four decimals: 2 → 2.0000.
  EXPECT_EQ(Valor(export2, "qExport"), "2.0000");
  const Lista alertas = AlertasDoProd(e);
  ASSERT_EQ(alertas.size(), 2u);
  EXPECT_NE(alertas[0].find("ID:I53/nRE(Número do Registro de Exportação) - Conteúdo inválido."), std::string::npos);
  EXPECT_NE(alertas[1].find("ID:I54/chNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."),
            std::string::npos);
}

TEST_F(ItensDocumentosTest, BatchesFollowTheFciNumber) {
  auto nfe = NotaDeTeste();
  TProd& p = NovoItem(*nfe, 1);
  p.nFCI = "12345678-1234-1234-1234-123456789012";
  TRastroCollectionItem& r = p.rastro.NovoItem();
  r.nLote = "L-01";
  r.qLote = Currency::FromText("1.5");
  r.dFab = EncodeDate(2026, 1, 2);
  r.dVal = EncodeDate(2027, 1, 2);
  const Escrita e = Escrever(*nfe);
  const Lista prod = Tags(nfewteste::Trecho(e.xml, "prod"));
  // The batch group follows nFCI and is the last thing in prod.
  EXPECT_EQ(Lista(std::find(prod.begin(), prod.end(), "nFCI"), prod.end()),
            (Lista{"nFCI", "rastro", "nLote", "qLote", "dFab", "dVal"}));
  // qLote takes three decimals (1.5 → 1.500), and dates are written as ISO days.
  EXPECT_EQ(Valor(e.xml, "qLote"), "1.500");
  EXPECT_EQ(Valor(e.xml, "dVal"), "2027-01-02");
  EXPECT_TRUE(AlertasDoProd(e).empty());
}

// Each list is written whole; one alert once it passed its limit.
TEST_F(ItensDocumentosTest, ListLimits) {
  struct Caso {
    std::string nome;
    std::function<void(TProd&, int)> encher;
    int limite;
    std::string alerta;
    std::string elemento;
  };
  const std::vector<Caso> casos = {
      {"DI",
       [](TProd& p, int n) {
         for (int i = 0; i < n; ++i) NovaDI(p);
       },
       100, "ID:I18/DI(", "<DI>"},
      {"adi",
       [](TProd& p, int n) {
         TDICollectionItem& di = NovaDI(p);
         // NovaDI already adds one adi, so starting at 1 leaves n additions in total.
         for (int i = 1; i < n; ++i) di.adi.NovoItem().cFabricante = "F";
       },
       100, "ID:I25/adi(", "<adi>"},
      {"detExport",
       [](TProd& p, int n) {
         for (int i = 0; i < n; ++i) p.detExport.NovoItem();
       },
       500, "ID:I50/detExport(", "<detExport>"},
      {"rastro",
       [](TProd& p, int n) {
         for (int i = 0; i < n; ++i) p.rastro.NovoItem().nLote = "L";
       },
       500, "ID:I80/rastro(", "<rastro>"},
  };
  for (const Caso& c : casos) {
    // Each list is run at its limit and one past it, and all n entries are written both times.
    for (const int n : {c.limite, c.limite + 1}) {
      SCOPED_TRACE(c.nome + " " + std::to_string(n));
      auto nfe = NotaDeTeste();
      c.encher(NovoItem(*nfe, 1), n);
      const Escrita e = Escrever(*nfe);
      EXPECT_EQ(nfewteste::Ocorrencias(e.xml, c.elemento), n);
      const Lista alertas = AlertasCom(e, c.alerta);
      // At the limit there is no alert; one entry over gives exactly one alert quoting the limit.
      if (n == c.limite) {
        EXPECT_TRUE(alertas.empty());
        continue;
      }
      ASSERT_EQ(alertas.size(), 1u);
      EXPECT_NE(alertas[0].find("(Numero do item) - Número de ocorrências maior que o máximo permitido - Máximo " +
                                std::to_string(c.limite) + "."),
                std::string::npos);
    }
  }
}

}  // namespace

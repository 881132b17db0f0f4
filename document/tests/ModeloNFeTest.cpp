/*
 * Checks the NF-e model in memory: the defaults of a new note, item and payment, the version in
 * effect and its attribute text, and that each list owns its items at every depth. Copying the
 * note or its collection items is ruled out at compile time. A helper fills every list of a note
 * so that one test can trace values across levels, delete items and volumes, clear payments and
 * then destroy the whole note.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include "pcnConversaoNFe.h"
#include "pcnConversaoPagamento.h"
#include "pcnNFe.h"

// Nothing in the model is shared: a copy would either share or duplicate what
// a note owns, so none is allowed.
static_assert(!std::is_copy_constructible_v<TNFe> && !std::is_copy_assignable_v<TNFe>);
// Items hold lists of their own, so they must not be copyable either; the tests take every item by
// reference from NovoItem or IncluirItem, which works with non-copyable item types.
static_assert(!std::is_copy_constructible_v<TDetCollectionItem>);
static_assert(!std::is_copy_constructible_v<TVolCollectionItem>);

// Emitter and recipient addresses start with country 1058 and BRASIL, while the pickup and
// delivery addresses start with no country at all; the default CRT maps to the text "3".
TEST(ModeloNFe, NewNoteDefaults) {
  const TNFe nfe;
  EXPECT_EQ(nfe.infNFe.Versao, 0.0);
  EXPECT_EQ(nfe.infNFe.Id, "");
  EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);
  EXPECT_EQ(CRTParaTexto(nfe.Emit.CRT), "3");
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  EXPECT_EQ(nfe.Retirada.xPais, "");
  EXPECT_EQ(nfe.Entrega.cPais, 0);
  EXPECT_EQ(nfe.Dest.indIEDest, indiedestContribuinte);
  EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
  EXPECT_EQ(nfe.Ide.indPag, indpagAVista);
  EXPECT_EQ(nfe.Ide.dEmi, 0.0);
  EXPECT_EQ(nfe.Transp.modFrete, modfreteRemetente);
  EXPECT_EQ(nfe.pag.vTroco, Currency());

  // Every list of the model, down to the cana groups, starts empty.
  EXPECT_TRUE(nfe.Det.Empty());
  EXPECT_TRUE(nfe.pag.Empty());
  EXPECT_TRUE(nfe.autXML.Empty());
  EXPECT_TRUE(nfe.Ide.NFref.Empty());
  EXPECT_TRUE(nfe.Transp.vol.Empty());
  EXPECT_TRUE(nfe.Transp.reboque.Empty());
  EXPECT_TRUE(nfe.Cobr.dup.Empty());
  EXPECT_TRUE(nfe.InfAdic.obsCont.Empty());
  EXPECT_TRUE(nfe.InfAdic.obsFisco.Empty());
  EXPECT_TRUE(nfe.InfAdic.procRef.Empty());
  EXPECT_TRUE(nfe.cana.forDia.Empty());
  EXPECT_TRUE(nfe.cana.deduc.Empty());

  // The protocol record starts unauthorised.
  EXPECT_EQ(nfe.procNFe.nProt, "");
  EXPECT_EQ(nfe.procNFe.tpAmb, taProducao);
  EXPECT_EQ(nfe.procNFe.cStat, 0);
  EXPECT_EQ(nfe.procNFe.dhRecbto, 0.0);
  // The protocol record's own generator holds no alerts before any write.
  EXPECT_TRUE(nfe.procNFe.Gerador().ListaDeAlertas().empty());
  EXPECT_EQ(nfe.signature.DigestValue(), "");
}

TEST(ModeloNFe, VersionOrDefaultAndItsAttribute) {
  struct Case {
    double versao;
    double efetiva;
    const char* atributo;
  };
  // Zero, negative and NaN versions fall back to 2.0; each positive value in the table is kept and
  // printed with two decimals, so 3.1 gives "3.10" and 10.0 gives "10.00".
  const Case cases[] = {
      {0.0, 2.0, R"(versao="2.00")"},
      {-4.0, 2.0, R"(versao="2.00")"},
      {std::numeric_limits<double>::quiet_NaN(), 2.0, R"(versao="2.00")"},
      {0.01, 0.01, R"(versao="0.01")"},
      {2.0, 2.0, R"(versao="2.00")"},
      {3.1, 3.1, R"(versao="3.10")"},
      {4.0, 4.0, R"(versao="4.00")"},
      {3.0, 3.0, R"(versao="3.00")"},
      {10.0, 10.0, R"(versao="10.00")"},
  };
  for (const Case& c : cases) {
    TInfNFe inf;
    inf.Versao = c.versao;
    // Streaming the version after each expectation makes a failure name its case.
    EXPECT_EQ(inf.VersaoOuPadrao(), c.efetiva) << c.versao;
    EXPECT_EQ(inf.AtributoVersao(), c.atributo) << c.versao;
  }
}

// NovoItem appends to Det and returns a reference to the stored item, the same object that
// ObterItem(0) gives back.
TEST(ModeloNFe, NewItemHasEmptyProductAndZeroTaxes) {
  TNFe nfe;
  TDetCollectionItem& det = nfe.Det.NovoItem();
  EXPECT_EQ(nfe.Det.Count(), 1);
  EXPECT_EQ(&nfe.Det.ObterItem(0), &det);

  const TProd& prod = det.Prod;
  EXPECT_EQ(prod.indEscala, indescalaNenhum);
  EXPECT_EQ(IndEscalaParaTexto(prod.indEscala), "");  // so the writer writes nothing
  EXPECT_EQ(prod.nItem, 0);
  EXPECT_EQ(prod.qCom, Currency());
  EXPECT_EQ(prod.vUnCom, 0.0);
  EXPECT_EQ(prod.vProd, Currency());
  EXPECT_EQ(prod.indTot, indtotCompoeTotal);
  EXPECT_TRUE(prod.NVE.Empty());
  EXPECT_TRUE(prod.DI.Empty());
  EXPECT_TRUE(prod.detExport.Empty());
  EXPECT_TRUE(prod.rastro.Empty());
  EXPECT_TRUE(prod.med.Empty());
  EXPECT_TRUE(prod.arma.Empty());
  EXPECT_EQ(prod.veicProd.anoMod, 0);
  EXPECT_EQ(prod.comb.cProdANP, 0);
  EXPECT_EQ(prod.comb.encerrante.nBico, 0);

  const TImposto& imp = det.Imposto;
  EXPECT_EQ(imp.vTotTrib, Currency());
  EXPECT_EQ(imp.ICMS.CST, csticms00);
  EXPECT_EQ(imp.ICMS.CSOSN, icmssnNenhum);
  EXPECT_EQ(imp.ICMS.vICMS, Currency());
  EXPECT_EQ(imp.IPI.vIPI, Currency());
  EXPECT_EQ(imp.II.vII, Currency());
  EXPECT_EQ(imp.PIS.vPIS, Currency());
  EXPECT_EQ(imp.PISST.vPIS, Currency());
  EXPECT_EQ(imp.COFINS.vCOFINS, Currency());
  EXPECT_EQ(imp.COFINSST.vCOFINS, Currency());
  EXPECT_EQ(imp.ISSQN.vISSQN, Currency());
  EXPECT_EQ(imp.ICMSUFDest.vICMSUFDest, Currency());

  det.Prod.AtribuirCFOP(" 5.102 ");
  EXPECT_EQ(det.Prod.CFOP, " 5.102 ");  // stored as given
}

// A payment added through IncluirItem has no indicator, which maps to empty text, and adding it
// leaves the note's change at zero.
TEST(ModeloNFe, NewPaymentWritesNoIndicator) {
  TNFe nfe;
  TpagCollectionItem& pag = nfe.pag.IncluirItem();
  EXPECT_EQ(pag.indPag, indpagNenhum);
  EXPECT_EQ(IndPagParaTexto(pag.indPag), "");
  EXPECT_EQ(pag.vPag, Currency());
  EXPECT_EQ(nfe.pag.vTroco, Currency());
}

namespace {

// Fills every list of the model, several levels deep, with values that tell
// the items apart.
void PreencherNota(TNFe& nfe, int itens) {
  nfe.infNFe.Versao = 4.0;
  for (int r = 0; r < 3; ++r) nfe.Ide.NFref.IncluirItem().refNFe = "ref" + std::to_string(r);
  nfe.autXML.NovoItem().CNPJCPF = "12345678000195";
  // Each item i is tagged with i in nItem, xProd, the DI number, the lot quantity, the PMC value,
  // the serial and the ICMS value, so any item can be told apart after deletions.
  for (int i = 1; i <= itens; ++i) {
    TDetCollectionItem& det = nfe.Det.IncluirItem();
    det.Prod.nItem = i;
    det.Prod.xProd = "Produto " + std::to_string(i);
    det.Prod.NVE.NovoItem().NVE = "AA0001";
    TDICollectionItem& di = det.Prod.DI.NovoItem();
    di.nDI = std::to_string(i);
    // Every DI gets additions 1, 2 and 3, so each item adds 6 to the sum the test checks.
    for (int a = 1; a <= 3; ++a) di.adi.NovoItem().nAdicao = a;
    det.Prod.detExport.NovoItem().nRE = "RE";
    det.Prod.rastro.NovoItem().qLote = Currency(i);
    det.Prod.med.NovoItem().vPMC = Currency(i);
    det.Prod.arma.NovoItem().nSerie = "S" + std::to_string(i);
    det.Imposto.ICMS.vICMS = Currency(i);
  }
  // Volume v carries v seals numbered v*10+l; volume 4, for example, holds seals 40 to 43.
  for (int v = 1; v <= 4; ++v) {
    TVolCollectionItem& vol = nfe.Transp.vol.IncluirItem();
    vol.qVol = v;
    for (int l = 0; l < v; ++l) vol.lacres.NovoItem().nLacre = std::to_string(v * 10 + l);
  }
  nfe.Transp.reboque.NovoItem().placa = "ABC1234";
  nfe.Cobr.dup.NovoItem().vDup = Currency(10);
  nfe.pag.IncluirItem().vPag = Currency(10);
  nfe.pag.vTroco = Currency(5);
  nfe.InfAdic.obsCont.IncluirItem().xCampo = "campo";
  nfe.InfAdic.obsFisco.IncluirItem().xTexto = "texto";
  nfe.InfAdic.procRef.NovoItem().nProc = "1";
  nfe.cana.forDia.NovoItem().dia = 1;
  nfe.cana.deduc.NovoItem().vDed = Currency(1);
}

}  // namespace

// Each item holds its own lists: what is added under one item or volume is
// found there and nowhere else, and removing an item leaves the others whole.
// Under AddressSanitizer this also shows that destroying a full note frees
// everything exactly once.
TEST(ModeloNFe, FullNoteOwnsEveryLevel) {
  // Every count and sum below is derived from kItens.
  constexpr int kItens = 500;
  auto nfe = std::make_unique<TNFe>();
  PreencherNota(*nfe, kItens);

  ASSERT_EQ(nfe->Det.Count(), kItens);
  int somaAdicoes = 0;
  for (const TDetCollectionItem& det : nfe->Det) {
    ASSERT_EQ(det.Prod.DI.Count(), 1);
    for (const TAdiCollectionItem& adi : det.Prod.DI[0].adi) somaAdicoes += adi.nAdicao;
  }
  // With 500 items each adding 1+2+3, the sum must be 3000.
  EXPECT_EQ(somaAdicoes, kItens * (1 + 2 + 3));
  // Index 41 is the 42nd item filled, and its lot quantity was set to Currency(42).
  EXPECT_EQ(nfe->Det[41].Prod.rastro[0].qLote, Currency(42));

  // Deleting the first item shifts the rest down: the new first item is item 2, with its three
  // additions and its own ICMS value intact.
  nfe->Det.Delete(0);
  EXPECT_EQ(nfe->Det.Count(), kItens - 1);
  EXPECT_EQ(nfe->Det[0].Prod.nItem, 2);
  EXPECT_EQ(nfe->Det[0].Prod.DI[0].adi.Count(), 3);
  EXPECT_EQ(nfe->Det[0].Imposto.ICMS.vICMS, Currency(2));

  ASSERT_EQ(nfe->Transp.vol.Count(), 4);
  for (int v = 0; v < 4; ++v) EXPECT_EQ(nfe->Transp.vol[v].lacres.Count(), v + 1);
  // Volumes 1 to 4 hold 1 to 4 seals; after deleting index 2 (volume 3), index 2 is volume 4,
  // whose first seal is "40".
  nfe->Transp.vol.Delete(2);
  EXPECT_EQ(nfe->Transp.vol[2].lacres[0].nLacre, "40");

  EXPECT_EQ(nfe->pag.vTroco, Currency(5));
  nfe->pag.Clear();
  EXPECT_EQ(nfe->pag.vTroco, Currency(5));  // the change is the note's, not a payment's

  // Resetting the pointer destroys the full note inside the test, so any sanitizer report about
  // freeing is tied to this test.
  nfe.reset();
}

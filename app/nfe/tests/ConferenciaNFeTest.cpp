// The checks made on a built note before it is signed: a generated family of
// notes worked by the entry window's own arithmetic all pass; each field the
// authority checks, moved off by a cent or two, is named with both values;
// the item codes each regime allows; the contributor's registration.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CalculosNotaEletronica.h"
#include "Clock.h"
#include "ComposicaoNota.h"
#include "ConferenciaNFe.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnNFe.h"

namespace {

// Builds amounts from decimal text, so figures such as 0.01 or 2.5 are not typed as doubles.
Currency C(const char* texto) { return Currency::FromText(texto); }

// The item's figures put into the model as the builder puts them.
void Preencher(TDetCollectionItem& det, int numero, Currency qnt, double unitario, const TFiscalItem& f,
               const TCodigoIcmsItem& codigo) {
  // Commercial and taxable quantity and unit value get the same figures. Only the ICMS groups the
  // composed item says it carries are filled; the rest keep the defaults of a new item.
  TProd& p = det.Prod;
  p.nItem = numero;
  p.qCom = p.qTrib = qnt;
  p.vUnCom = p.vUnTrib = unitario;
  p.vProd = f.vProd;
  p.vDesc = f.vDesc;
  p.vOutro = f.vOutro;
  p.vFrete = f.vFrete;
  p.vSeg = f.vSeg;
  TICMS& icms = det.Imposto.ICMS;
  icms.CST = codigo.Cst;
  icms.CSOSN = codigo.Csosn;
  icms.orig = codigo.Origem;
  if (f.IcmsProprio) {
    icms.vBC = f.vBC;
    icms.pICMS = f.pICMS;
    icms.vICMS = f.vICMS;
    icms.pRedBC = f.pRedBC;
  }
  if (f.ComST) {
    icms.vBCST = f.vBCST;
    icms.pICMSST = f.pICMSST;
    icms.vICMSST = f.vICMSST;
  }
  det.Imposto.IPI.vIPI = f.vIPI;
}

// Holds the raw entry of one line: quantity and unit value for the product fields, plus the fiscal
// input that ComporNota works. The worked result comes back separately, in TComposicao::Itens.
struct ItemGerado {
  Currency qnt;
  double unitario;
  TItemComposicao fiscal;
};

// A note of the regime given from its items, worked as the entry window and
// the builder work it, to a natural person.
void Montar(TNFe& nfe, bool regimeNormal, const std::vector<ItemGerado>& itens, Currency frete, Currency seguro) {
  // The recipient is always a non-contributor, so no IE check can refuse these notes.
  nfe.Emit.CRT = regimeNormal ? crtRegimeNormal : crtSimplesNacional;
  nfe.Dest.indIEDest = indiedestNaoContribuinte;
  TRegraNota regra;
  regra.RegimeNormal = regimeNormal;
  regra.Natureza = "VENDA";
  std::vector<TItemComposicao> fiscais;
  for (const ItemGerado& i : itens) fiscais.push_back(i.fiscal);
  // The composition's items are indexed in the same order as the input, which the loop below
  // relies on to pair c.Itens[n] with itens[n].
  const TComposicao c = ComporNota(fiscais, frete, seguro, regra);
  for (std::size_t n = 0; n < itens.size(); ++n) {
    // A failing ASSERT_TRUE here returns from Montar only, not from the calling test, so the note
    // is left with fewer items. The streamed St shows which code was refused.
    const std::optional<TCodigoIcmsItem> codigo = LerCodigoIcmsItem(itens[n].fiscal.St, regimeNormal);
    ASSERT_TRUE(codigo) << itens[n].fiscal.St;
    Preencher(nfe.Det.IncluirItem(), static_cast<int>(n) + 1, itens[n].qnt, itens[n].unitario, c.Itens[n], *codigo);
  }
  // Totals come from the same composition as the items, so an untouched note agrees with itself
  // field by field.
  PreencherTotais(nfe.Total.ICMSTot, c);
}

// Water 3 × 10.00 at 18 %; 2.5 × 4.99 = 12.48 less 0.48 at 12 %; freight
// 1.00 spread 0.71 / 0.29 into the bases: 30.71 and 12.29, ICMS 5.53 and 1.47.
void NotaConhecida(TNFe& nfe) {
  // vProd is 30.00 + 12.48 = 42.48, discount 0.48, freight 1.00, so vNF = 42.48 − 0.48 + 1.00 =
  // 43.00. vBC is 30.71 + 12.29 = 43.00 and vICMS is 5.53 + 1.47 = 7.00. The tests below expect
  // these numbers.
  const auto item = [](const char* qnt, double unitario, const char* desconto, const char* aliquota) {
    ItemGerado i{C(qnt), unitario, {}};
    i.fiscal.St = "000";
    i.fiscal.VlProd = ValorProdutoItem(unitario, i.qnt);
    i.fiscal.VlDesconto = C(desconto);
    // 100 keeps the whole value as base, which is how the freight share lands in the 30.71 and
    // 12.29 bases.
    i.fiscal.BcIcms = 100;
    i.fiscal.AlIcms = C(aliquota);
    return i;
  };
  Montar(nfe, true, {item("3", 10, "0", "18"), item("2.5", 4.99, "0.48", "12")}, C("1"), Currency());
}

std::string Achado(const TNFe& nfe) {
  const std::optional<TRecusaConferencia> r = ConferirAntesDeAssinar(nfe);
  // Returns an empty string when the note is taken. Otherwise both lines are joined by "|", which
  // is why kItem and kTotais begin with that sign.
  return r ? r->Linha1 + "|" + r->Linha2 : std::string();
}

// Second line expected when a single item's figures are refused.
constexpr const char* kItem = "|Abra a nota, corrija o item e grave de novo.";
// Second line expected when a total disagrees with its items or parts.
constexpr const char* kTotais = "|Abra a nota, confira os itens e grave de novo para refazer os totais.";

}  // namespace

TEST(ConferenciaNFe, NotesWorkedByTheEntryWindowsArithmeticPass) {
  // A fixed seed draws the same 300 notes on every run, so a failing note number in SCOPED_TRACE
  // can be reproduced.
  std::mt19937 gerador(20261215);
  // uniform_int_distribution is inclusive, so ate(5) yields 0 to 5 and quantos ranges from 1 to 6
  // items.
  const auto ate = [&gerador](std::int64_t maximo) {
    return std::uniform_int_distribution<std::int64_t>(0, maximo)(gerador);
  };
  const char* const normais[] = {"000", "010", "020", "040", "041", "051", "060", "070", "090", "100", "210"};
  const char* const simples[] = {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
  for (int nota = 0; nota < 300; ++nota) {
    SCOPED_TRACE(nota);
    // Even note numbers use the normal regime and odd ones use the Simples, each drawing from its
    // own list of codes.
    const bool regimeNormal = nota % 2 == 0;
    std::vector<ItemGerado> itens;
    const int quantos = 1 + static_cast<int>(ate(5));
    for (int n = 0; n < quantos; ++n) {
      ItemGerado i;
      // Quantity is at least one raw unit, so it is never zero.
      i.qnt = Currency::FromRaw(1 + ate(99'999'999));
      // Up to ten decimals, as typed.
      i.unitario = static_cast<double>(1 + ate(999'999'999)) / std::pow(10.0, static_cast<double>(2 + ate(8)));
      i.fiscal.St = regimeNormal ? normais[ate(std::size(normais) - 1)] : simples[ate(std::size(simples) - 1)];
      i.fiscal.VlProd = ValorProdutoItem(i.unitario, i.qnt);
      // Draws whole multiples of 100 raw units no greater than the product value. A product value
      // under 100 raw units gets no discount.
      i.fiscal.VlDesconto = Currency::FromRaw(ate(i.fiscal.VlProd.Raw() / 100) * 100);
      i.fiscal.VlOutro = Currency::FromRaw(ate(500) * 100);
      i.fiscal.VlIpi = Currency::FromRaw(ate(300) * 100);
      // Half the items keep the full base and half reduce it to 61.11, so the reduced-base
      // rounding is exercised too.
      i.fiscal.BcIcms = ate(1) == 0 ? 100 : 61.11;
      // Whole-number rates from 0 to 25.
      i.fiscal.AlIcms = Currency(static_cast<int>(ate(25)));
      // ST base, rate and value are drawn independently of each other. Only what ComporNota keeps
      // for the code reaches the note through Preencher.
      i.fiscal.BcIcmsSt = Currency::FromRaw(ate(100000) * 100);
      i.fiscal.AlIcmsSt = Currency(18);
      i.fiscal.VlIcmsSt = Currency::FromRaw(ate(20000) * 100);
      itens.push_back(i);
    }
    TNFe nfe;
    Montar(nfe, regimeNormal, itens, Currency::FromRaw(ate(100000) * 100), Currency::FromRaw(ate(10000) * 100));
    // Every generated note must pass with no refusal at all.
    EXPECT_EQ(Achado(nfe), "");
  }
}

TEST(ConferenciaNFe, EachCheckedFieldMovedOffIsNamedWithBothValues) {
  struct Caso {
    const char* nome;
    std::function<void(TNFe&)> mudar;
    std::string achado;  // empty: still taken (the authority's cent of tolerance)
    int codigo = 0;
  };
  const Currency centavo = C("0.01");
  // Each case moves the known note off in one place. Totals are moved along with an item where
  // needed, so only the intended check can fire. Quantity 3.01 × 10.00 gives 30.10 against the
  // stored 30.00, which is off by 0.10, so it is refused.
  const Caso casos[] = {
      {"as worked", [](TNFe&) {}, ""},
      {"item value off by three cents",
       [](TNFe& n) {
         // 12.48 + 0.03 = 12.51 is compared with 2.5 × 4.99 = 12.48. vProd and vNF follow the
         // item, so no total check fires first.
         n.Det[1].Prod.vProd += C("0.03");
         n.Total.ICMSTot.vProd += C("0.03");
         n.Total.ICMSTot.vNF += C("0.03");
       },
       std::string("Item 2: valor do produto (vProd) 12,51 difere de quantidade × valor unitário 12,48") + kItem, 629},
      {"item value off by one cent",
       [&](TNFe& n) {
         // The same move by one cent stays within tolerance, and the note is taken.
         n.Det[0].Prod.vProd += centavo;
         n.Total.ICMSTot.vProd += centavo;
         n.Total.ICMSTot.vNF += centavo;
       },
       ""},
      {"quantity typed over", [](TNFe& n) { n.Det[0].Prod.qCom = C("3.01"); },
       std::string("Item 1: valor do produto (vProd) 30,00 difere de quantidade × valor unitário 30,10") + kItem, 629},
      {"item ICMS off its base and rate",
       [](TNFe& n) {
         // 30.71 × 18 % = 5.53, so 5.63 is off by ten cents. The total gets the same ten cents,
         // keeping vICMS equal to its items.
         n.Det[0].Imposto.ICMS.vICMS = C("5.63");
         n.Total.ICMSTot.vICMS += C("0.10");
       },
       std::string("Item 1: valor do ICMS (vICMS) 5,63 difere de base × alíquota 5,53") + kItem, 528},
      {"note total off its parts by two cents", [](TNFe& n) { n.Total.ICMSTot.vNF += C("0.02"); },
       std::string("Total da nota (vNF) 43,02 difere da soma das suas parcelas (produtos − desconto + ICMS-ST + "
                   "frete + seguro + outras despesas + IPI) 43,00") +
           kTotais,
       610},
      {"note total off its parts by a cent", [&](TNFe& n) { n.Total.ICMSTot.vNF += centavo; }, ""},
      {"an item that does not count in vProd", [](TNFe& n) { n.Det[0].Prod.indTot = indtotNaoCompoeTotal; },
       std::string("Total da nota: valor dos produtos (vProd) 42,48 difere da soma dos itens 12,48") + kTotais, 564},
  };
  // Every case starts from a freshly built note, so no change carries over to the next one.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    NotaConhecida(nfe);
    c.mudar(nfe);
    EXPECT_EQ(Achado(nfe), c.achado);
    const std::optional<TRecusaConferencia> r = ConferirAntesDeAssinar(nfe);
    // Code 0 stands for no refusal, which matches the cases that leave codigo at its default.
    EXPECT_EQ(r ? r->Codigo : 0, c.codigo);
  }
}

// Unlike vNF against its parts, these sums of items have no cent of tolerance: one cent over is
// enough for a refusal.
TEST(ConferenciaNFe, ATotalOtherThanTheSumOfTheItemsIsNamed) {
  struct Caso {
    // A pointer to member lets one loop raise each total field in turn.
    Currency TICMSTot::*total;
    const char* nome;
    const char* soma;
    int codigo;
  };
  const Caso casos[] = {
      {&TICMSTot::vBC, "base de cálculo do ICMS (vBC) 43,01", "43,00", 531},
      {&TICMSTot::vICMS, "valor do ICMS (vICMS) 7,01", "7,00", 532},
      {&TICMSTot::vBCST, "base de cálculo do ICMS-ST (vBCST) 0,01", "0,00", 533},
      {&TICMSTot::vST, "valor do ICMS-ST (vST) 0,01", "0,00", 534},
      {&TICMSTot::vProd, "valor dos produtos (vProd) 42,49", "42,48", 564},
      {&TICMSTot::vFrete, "valor do frete (vFrete) 1,01", "1,00", 535},
      {&TICMSTot::vSeg, "valor do seguro (vSeg) 0,01", "0,00", 536},
      {&TICMSTot::vDesc, "valor do desconto (vDesc) 0,49", "0,48", 537},
      {&TICMSTot::vIPI, "valor do IPI (vIPI) 0,01", "0,00", 538},
      {&TICMSTot::vOutro, "outras despesas (vOutro) 0,01", "0,00", 604},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    NotaConhecida(nfe);
    // Adds one cent to the chosen total only. The expected sums are the known note's values, such
    // as vDesc 0.48 or vFrete 1.00.
    nfe.Total.ICMSTot.*c.total += C("0.01");
    EXPECT_EQ(Achado(nfe), std::string("Total da nota: ") + c.nome + " difere da soma dos itens " + c.soma + kTotais);
    EXPECT_EQ(ConferirAntesDeAssinar(nfe)->Codigo, c.codigo);
  }
}

// The unit value as the writer writes it, to ten decimals: 0.1234567891 ×
// 1234.5678 is 152.4157..., where four decimals would give 152.47.
TEST(ConferenciaNFe, TheUnitValueCountsWithItsTenDecimals) {
  // 152.42 matches the ten-decimal product and is taken; 152.47 matches only the four-decimal one
  // and is refused.
  for (const auto& [vProd, achado] :
       {std::pair{"152.42", ""},
        {"152.47", "Item 1: valor do produto (vProd) 152,47 difere de quantidade × valor unitário 152,42"}}) {
    TNFe nfe;
    // The Simples with CSOSN 102 and no freight, discount or tax leaves vNF equal to vProd, so
    // only the item value check can refuse.
    nfe.Emit.CRT = crtSimplesNacional;
    nfe.Dest.indIEDest = indiedestNaoContribuinte;
    TDetCollectionItem& det = nfe.Det.IncluirItem();
    det.Prod.nItem = 1;
    det.Prod.qCom = C("1234.5678");
    det.Prod.vUnCom = 0.1234567891;
    det.Prod.vProd = C(vProd);
    det.Imposto.ICMS.CSOSN = icmssn102;
    nfe.Total.ICMSTot.vProd = nfe.Total.ICMSTot.vNF = C(vProd);
    const std::optional<TRecusaConferencia> r = ConferirAntesDeAssinar(nfe);
    // Only the first line is compared; the second line is checked in the other tests.
    EXPECT_EQ(r ? r->Linha1 : std::string(), achado) << vProd;
  }
}

TEST(ConferenciaNFe, ItemCodesOfEachRegime) {
  struct Caso {
    const char* st;
    bool regimeNormal;
    bool aceito;
  };
  // Normal-regime codes are exactly three characters: an origin digit followed by a two-digit CST.
  // Origin 9, unknown CSTs, letters and other lengths are refused. Simples codes are three-digit
  // CSOSNs with no origin, so "000", four digits and a trailing space fail.
  const Caso casos[] = {
      {"000", true, true},  {"110", true, true},    {"841", true, true},   {"590", true, true},
      {"900", true, false},  // origin 9 is none
      {"X00", true, false}, {"045", true, false},   {"080", true, false},  {"091", true, false},
      {"0SN", true, false}, {"00", true, false},    {"0000", true, false}, {"", true, false},
      {"102", true, false}, {"101", false, true},   {"900", false, true},  {"500", false, true},
      {"0", false, false},  {"", false, false},     {"000", false, false}, {"0102", false, false},
      {"X1", false, false}, {"102 ", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("\"") + c.st + (c.regimeNormal ? "\" normal" : "\" Simples"));
    EXPECT_EQ(LerCodigoIcmsItem(c.st, c.regimeNormal).has_value(), c.aceito);
  }
  // "110" splits into origin 1 and CST 10, as the next two expectations show.
  const std::optional<TCodigoIcmsItem> cst = LerCodigoIcmsItem("110", true);
  ASSERT_TRUE(cst);
  EXPECT_EQ(cst->Origem, origEstrangeiraImportacaoDireta);
  EXPECT_EQ(cst->Cst, csticms10);
  EXPECT_EQ(LerCodigoIcmsItem("203", false)->Csosn, icmssn203);
}

// Each case overwrites the codes on every item after building, so the note's figures still agree
// and only the code check can refuse.
TEST(ConferenciaNFe, ACodeTheIssuersRegimeDoesNotTakeIsNamed) {
  struct Caso {
    TCodigoCRT crt;
    TCodigoCSTICMS cst;
    TCodigoCSOSN csosn;
    const char* achado;
  };
  // In the Simples a CST alone is not enough: the missing CSOSN is named as 0. CSTs outside the
  // NF-e table, such as SN or 45, are named as written.
  const Caso casos[] = {
      {crtSimplesNacional, csticms00, icmssnNenhum, "Item 1: CSOSN 0 não é um código do ICMS do Simples Nacional"},
      {crtRegimeNormal, csticmsNenhum, icmssn102, "Item 1: sem CST do ICMS"},
      {crtRegimeNormal, csticmsSN, icmssn102, "Item 1: CST SN não é um CST do ICMS da NF-e"},
      {crtRegimeNormal, csticms45, icmssn102, "Item 1: CST 45 não é um CST do ICMS da NF-e"},
      {crtRegimeNormal, csticms40, icmssnNenhum, ""},
      {crtSimplesNacional, csticmsNenhum, icmssn400, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.achado);
    TNFe nfe;
    NotaConhecida(nfe);
    nfe.Emit.CRT = c.crt;
    for (TDetCollectionItem& det : nfe.Det) {
      det.Imposto.ICMS.CST = c.cst;
      det.Imposto.ICMS.CSOSN = c.csosn;
    }
    const std::optional<TRecusaConferencia> r = ConferirAntesDeAssinar(nfe);
    EXPECT_EQ(r ? r->Linha1 : std::string(), c.achado);
    if (r) {
      // Every refusal in this test carries the same second line, asking for the item code to be
      // corrected.
      EXPECT_EQ(r->Linha2, kCorrigirCodigoItem);
    }
  }
}

TEST(ConferenciaNFe, AContributorIsNamedByItsRegistration) {
  struct Caso {
    TCodigoIndIEDest indIEDest;
    const char* ie;
    const char* uf;
    int codigo;  // 0: taken
  };
  // Punctuation is dropped before the check. One changed digit, one digit fewer, "ISENTO" for a
  // contributor, or a 13-digit value refuses with 210. Empty or digitless input for a contributor
  // refuses with 232. Even a non-contributor is refused when the IE given fails. An empty IE for
  // an exempt recipient or a non-contributor is taken.
  const Caso casos[] = {
      {indiedestContribuinte, "110042490114", "SP", 0},
      {indiedestContribuinte, "110.042.490.114", "SP", 0},
      {indiedestContribuinte, "", "SP", 232},
      {indiedestContribuinte, " . ", "SP", 232},
      {indiedestContribuinte, "NAO TEM", "SP", 232},
      {indiedestContribuinte, "ISENTO", "SP", 210},
      {indiedestContribuinte, "110042490115", "SP", 210},
      {indiedestContribuinte, "11004249011", "SP", 210},
      {indiedestContribuinte, "0623079040081", "SP", 210},
      {indiedestNaoContribuinte, "110042490115", "SP", 210},
      // Judged as the note carries them, by their digits.
      {indiedestContribuinte, "P398259793930", "SP", 210},
      {indiedestContribuinte, "096 0001239", "RS", 0},
      {indiedestContribuinte, "345837046660X", "SP", 0},
      {indiedestContribuinte, "0 0", "SP", 210},
      {indiedestIsento, "", "RJ", 0},
      {indiedestNaoContribuinte, "", "SP", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ie);
    TNFe nfe;
    NotaConhecida(nfe);
    // The state is set per case because a registration is checked against the rules of the
    // recipient's UF.
    nfe.Dest.EnderDest.UF = c.uf;
    nfe.Dest.indIEDest = c.indIEDest;
    nfe.Dest.IE = c.ie;
    const std::optional<TRecusaConferencia> r = ConferirAntesDeAssinar(nfe);
    EXPECT_EQ(r ? r->Codigo : 0, c.codigo) << Achado(nfe);
  }
}

// The box names the recipient, the IE as stored and as the note carries it,
// and what to type.
TEST(ConferenciaNFe, TheRefusedRegistrationIsToldAsStoredAndAsWritten) {
  // When the stored value differs from what the note carries, the message shows both. Stored text
  // with no digits is shown as "nenhum dígito", and an empty IE shows no stored part at all.
  const struct {
    const char* ie;
    std::string achado;
  } casos[] = {
      {"P398259793930",
       "Destinatário COMPRADORA LTDA: inscrição estadual (IE) \"P398259793930\" (na nota: 398259793930) não é "
       "válida para a UF SP|Digite no cadastro do destinatário os dígitos da sua IE de SP, com ou sem pontos, "
       "traços e barras (ISENTO se for isento, 00 se não for contribuinte), escolha-o de novo na nota e grave."},
      {"110042490115",
       "Destinatário COMPRADORA LTDA: inscrição estadual (IE) 110042490115 não é válida para a UF SP|Digite no "
       "cadastro do destinatário os dígitos da sua IE de SP, com ou sem pontos, traços e barras (ISENTO se for "
       "isento, 00 se não for contribuinte), escolha-o de novo na nota e grave."},
      {" - ",
       "Destinatário COMPRADORA LTDA, contribuinte do ICMS (indIEDest 1), sem a inscrição estadual (IE): gravada "
       "\" - \" (na nota: nenhum dígito)|Informe a IE no cadastro do destinatário (ISENTO se for isento, 00 se não "
       "for contribuinte), escolha-o de novo na nota e grave."},
      {"",
       "Destinatário COMPRADORA LTDA, contribuinte do ICMS (indIEDest 1), sem a inscrição estadual (IE)|Informe a "
       "IE no cadastro do destinatário (ISENTO se for isento, 00 se não for contribuinte), escolha-o de novo na "
       "nota e grave."},
  };
  for (const auto& c : casos) {
    TNFe nfe;
    NotaConhecida(nfe);
    nfe.Dest.xNome = "COMPRADORA LTDA";
    nfe.Dest.EnderDest.UF = "SP";
    nfe.Dest.indIEDest = indiedestContribuinte;
    nfe.Dest.IE = c.ie;
    EXPECT_EQ(Achado(nfe), c.achado);
  }
}

// Bahia's registrations have 8 or 9 digits: one of another length is told so,
// whoever's it is; one of 8 or 9 that fails its check is told only as refused.
TEST(ConferenciaNFe, ABahiaRegistrationOfAnotherLengthIsToldBahiasHas8Or9Digits) {
  // Each party sets its own IE and UF, and each expects its own refusal code. Every case runs for
  // all three parties, 24 runs in all.
  struct Parte {
    const char* nome;
    int codigo;
    void (*ie)(TNFe&, const char*);
  };
  const Parte partes[] = {
      {"recipient", 210,
       [](TNFe& n, const char* ie) {
         n.Dest.EnderDest.UF = "BA";
         n.Dest.indIEDest = indiedestContribuinte;
         n.Dest.IE = ie;
       }},
      {"issuer", 209,
       [](TNFe& n, const char* ie) {
         n.Emit.EnderEmit.UF = "BA";
         n.Emit.IE = ie;
       }},
      {"carrier", 544,
       [](TNFe& n, const char* ie) {
         n.Transp.Transporta.xNome = "TRANSPORTES RAPIDOS LTDA";
         n.Transp.Transporta.UF = "BA";
         n.Transp.Transporta.IE = ie;
       }},
  };
  const struct {
    const char* ie;
    // An empty motivo means refused without the length reason, since ends_with then only matches
    // the plain sentence.
    const char* motivo;  // what follows "não é válida para a UF BA"; null: taken
  } casos[] = {
      {"1000054", ": a IE da Bahia tem 8 ou 9 dígitos, esta tem 7"},
      {"100.005-4", ": a IE da Bahia tem 8 ou 9 dígitos, esta tem 7"},
      {"12", ": a IE da Bahia tem 8 ou 9 dígitos, esta tem 2"},
      {"1234566300", ": a IE da Bahia tem 8 ou 9 dígitos, esta tem 10"},
      {"12345664", ""},
      {"012345664", ""},
      {"12345663", nullptr},
      {"012345663", nullptr},
  };
  for (const Parte& p : partes)
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(p.nome) + " " + c.ie);
      TNFe nfe;
      NotaConhecida(nfe);
      p.ie(nfe, c.ie);
      const std::optional<TRecusaConferencia> r = ConferirAntesDeAssinar(nfe);
      // A null motivo means the IE must pass for every party.
      if (c.motivo == nullptr) {
        EXPECT_FALSE(r) << Achado(nfe);
        continue;
      }
      ASSERT_TRUE(r);
      EXPECT_EQ(r->Codigo, p.codigo);
      // Only the end of the first line is checked, so the part naming the party may differ between
      // recipient, issuer and carrier.
      EXPECT_TRUE(r->Linha1.ends_with(std::string(" não é válida para a UF BA") + c.motivo)) << r->Linha1;
    }
}

// A carrier's IE, exempt too, goes with the carrier's state: without one the
// note is refused as the authority refuses it (559), not for the IE itself.
TEST(ConferenciaNFe, ACarrierIeWithoutTheCarriersStateIsRefusedAs559) {
  const struct {
    const char* ie;
    const char* uf;
    int codigo;
  } casos[] = {
      {"110042490114", "", 559}, {"110042490115", "", 559}, {"ISENTO", "", 559}, {"110042490114", " ", 559},
      {"", "", 0},               {"110042490114", "SP", 0}, {"ISENTO", "SP", 0}, {"110042490115", "SP", 544},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ie) + " in \"" + c.uf + "\"");
    TNFe nfe;
    NotaConhecida(nfe);
    TTransporta& t = nfe.Transp.Transporta;
    t.xNome = "TRANSPORTES RAPIDOS LTDA";
    t.IE = c.ie;
    t.UF = c.uf;
    const std::optional<TRecusaConferencia> r = ConferirAntesDeAssinar(nfe);
    EXPECT_EQ(r ? r->Codigo : 0, c.codigo) << Achado(nfe);
    if (c.codigo == 559) {
      // The message repeats the IE as stored, ISENTO included.
      EXPECT_EQ(Achado(nfe), "Transportadora TRANSPORTES RAPIDOS LTDA: UF do transportador não informada, com a "
                             "inscrição estadual (IE) " +
                                 std::string(c.ie) +
                                 "|Abra a nota e digite no Frete a UF da transportadora (ou apague a IE), e grave.");
    }
  }
}

// The zone the settings put after the note's date-times is judged as the
// layout takes it, whichever way it was found; the box says where it comes from.
TEST(ConferenciaNFe, AZoneTheLayoutHasNoPlaceForIsNamedWithWhereItComesFrom) {
  TNFe nfe;
  NotaConhecida(nfe);
  // State and date are set because the zone check judges the note's date-times.
  nfe.Ide.cUF = 35;
  nfe.Ide.dEmi = EncodeDateTime(2026, 12, 12, 10, 31, 0, 0);
  const auto fuso = [&nfe](const TTimeZoneConf& conf) {
    const std::optional<TRecusaConferencia> r = ConferirFusoHorario(nfe, conf);
    return r ? r->Linha1 + "|" + r->Linha2 : std::string();
  };
  const std::string leiaute = " fora do leiaute da NF-e, que aceita só horas inteiras de -11:00 a +11:00 e +12:00|";
  TTimeZoneConf sistema;
  // Whole hours within the layout are taken from the machine's clock, both ends included.
  for (const int minutos : {-660, -180, 0, 60, 660, 720}) {
    Clock::SetUtcOffsetMinutes(minutos);
    EXPECT_EQ(fuso(sistema), "") << minutos;
  }
  // A half-hour offset is refused and named as this computer's.
  Clock::SetUtcOffsetMinutes(330);
  EXPECT_EQ(fuso(sistema),
            "Fuso horário +05:30 deste computador" + leiaute +
                "Acerte o fuso horário deste computador pelo do estado da empresa e gere a nota de novo.");
  Clock::SetUtcOffsetMinutes(-720);
  // -12:00 lies outside the accepted range, which only reaches +12:00 on the positive side.
  EXPECT_TRUE(fuso(sistema).starts_with("Fuso horário -12:00 deste computador fora")) << fuso(sistema);
  // Manual mode entered on such a machine starts from its zone.
  Clock::SetUtcOffsetMinutes(-210);
  // With no zone typed yet, manual mode takes the machine's -03:30, and the message then points at
  // the NF-e settings.
  TTimeZoneConf manual;
  manual.SetModoDeteccao(tzManual);
  EXPECT_EQ(fuso(manual), "Fuso horário -03:30 da configuração da NF-e" + leiaute +
                              "Corrija o fuso horário na configuração da NF-e e gere a nota de novo.");
  // Once a whole-hour zone is typed, manual mode no longer follows the machine.
  manual.SetTimeZoneStr("-03:00");
  EXPECT_EQ(fuso(manual), "");
  // The states' table never leaves the layout.
  TTimeZoneConf estados;
  estados.SetModoDeteccao(tzPCN);
  // Still at -03:30 on the machine, the states' mode is taken.
  EXPECT_EQ(fuso(estados), "");
  // Only EXPECT checks come before this line, so the reset runs even when one fails and does not
  // leak the offset into other tests.
  Clock::ResetUtcOffset();
}

// The validator's message in the operator's words: the field by its name on
// the note, a negative amount with what to do, the rest after "Detalhe:".
TEST(ConferenciaNFe, TheSchemasRefusalNamesTheField) {
  // substr(9) drops the 9 characters of "Element '", leaving the braced form the validator writes
  // inside its Expected list.
  const std::string ns = "Element '{http://www.portalfiscal.inf.br/nfe}";
  const struct {
    std::string mensagem;
    const char* linha1;
    bool negativo;
  } casos[] = {
      {"1839 - " + ns + "vPag': [facet 'pattern'] The value '-5.00' is not accepted by the pattern '0|0\\.[0-9]{2}'.",
       "Valor do pagamento (vPag) com valor negativo: -5.00", true},
      {"1839 - " + ns + "vNF': [facet 'pattern'] The value '-0.01' is not accepted by the pattern '0'.",
       "Valor total da nota (vNF) com valor negativo: -0.01", true},
      {"1824 - " + ns + "qCom': '-1' is not a valid value of the atomic type '{x}TDec_1104v'.",
       "Quantidade (qCom) com valor negativo: -1", true},
      {"1839 - " + ns + "xNome': [facet 'pattern'] The value ' A' is not accepted by the pattern '[!-ÿ]{1}'.",
       "Campo xNome fora do formato do leiaute da NF-e", false},
      {"1871 - " + ns + "ide': Missing child element(s). Expected is ( " + ns.substr(9) + "dhEmi ).",
       "Campo ide fora do formato do leiaute da NF-e", false},
      {"Conteúdo não aceito na NF-e: elemento <vNF> com \"-5.00\": o leiaute pede um valor de até 13 algarismos "
       "e até 2 casas decimais depois do ponto",
       "Valor total da nota (vNF) com valor negativo: -5.00", true},
      {"Conteúdo não aceito na NF-e: elemento <qCom> com \"1,5\": o leiaute pede um valor de até 11 algarismos",
       "Quantidade (qCom) fora do formato do leiaute da NF-e", false},
      {"Erro: Schema inválido", "Um campo fora do formato do leiaute da NF-e", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    const TRecusaConferencia r = RecusaDoSchema(c.mensagem);
    EXPECT_EQ(r.Linha1, c.linha1);
    // Only negative amounts get the advice about item discounts; other refusals must not start
    // with it.
    EXPECT_EQ(r.Linha2.starts_with("Confira os descontos dos itens"), c.negativo) << r.Linha2;
    EXPECT_TRUE(r.Detalhe.starts_with("Detalhe: ")) << r.Detalhe;
    // The detail is reworded, so the raw "Element '" prefix never reaches the operator.
    EXPECT_EQ(r.Detalhe.find("Element '"), std::string::npos) << r.Detalhe;
    // Every schema refusal in these cases carries the same code.
    EXPECT_EQ(r.Codigo, 225);
  }
}

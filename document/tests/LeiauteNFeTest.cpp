// Where each layout lets an element of infNFe stand.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ArquivosTeste.h"
#include "ConferenciaLeiauteTeste.h"
#include "pcnLeiauteNFe.h"
#include "pcnLeiauteNFeTabela.h"

namespace {

// Tests TConferenciaLeiauteNFe, which judges where each element of infNFe may stand in layouts
// 2.00, 3.10 and 4.00. It also tests ConferirLeiaute, which runs that checker over an XML text and
// returns "ok", a list of ignored names, or a refusal. The checker is driven one event at a time:
// Abrir opens a name and returns "" or a message. Ignorar then tells whether that element is
// passed over, Fechar closes the innermost element and reports a missing required child, and Valor
// judges a field's text. Sweeps over the generated leiaute_nfe table cover every choice and every
// typed field.
constexpr auto v200 = TVersaoLeiauteNFe::v200;
constexpr auto v310 = TVersaoLeiauteNFe::v310;
constexpr auto v400 = TVersaoLeiauteNFe::v400;

TEST(LeiauteNFe, VersionsAreTheThreeLayoutsOnly) {
  EXPECT_EQ(VersaoLeiauteNFe("2.00"), v200);
  EXPECT_EQ(VersaoLeiauteNFe("3.10"), v310);
  EXPECT_EQ(VersaoLeiauteNFe("4.00"), v400);
  // Only the three exact strings name a layout; 1.10, shortened, padded and empty versions give no
  // value.
  for (const char* outra : {"", "4.0", "4", "4.01", "1.10", " 4.00", "4.00 ", "3.1"})
    EXPECT_FALSE(VersaoLeiauteNFe(outra).has_value()) << outra;
}

struct Caso {
  TVersaoLeiauteNFe versao;
  const char* xml;  // from infNFe on
  const char* esperado;
};

// Places only: these notes are cut down to the groups they are about.
void ConferirCasos(std::initializer_list<Caso> casos) {
  // Fragmento lets these cut-down notes lack required children; the first 4.00 case below passes
  // even though its ide holds only four fields.
  for (const Caso& c : casos)
    EXPECT_EQ(ConferirLeiaute(c.versao, c.xml, Conferencia::Fragmento), c.esperado) << c.xml;
}

TEST(LeiauteNFe, PlacesOrderAndRepetitionOfLayout400) {
  // Each refusal names the element and its parent. It covers an element placed in a group that
  // does not hold it, a repeat, an element out of order (naming the sibling it followed), one
  // written with a different case (naming the layout's spelling), and a root other than infNFe.
  // The last two cases show that a cUF inside refNF is refused only when ide's own cUF has not
  // come first.
  ConferirCasos({
      {v400, "<infNFe><ide><cUF/><cNF/><natOp/><mod/></ide><emit><CNPJ/><xNome/></emit></infNFe>", "ok"},
      {v400, "<infNFe><ide/><emit/><dest/><det><prod/></det><det><prod/></det><total/></infNFe>", "ok"},
      {v400, "<infNFe><ide><emit/></ide></infNFe>", "elemento <emit> fora do lugar, dentro de <ide>"},
      {v400, "<infNFe><emit/><emit/></infNFe>", "elemento <emit> repetido em <infNFe>"},
      {v400, "<infNFe><dest/><emit/></infNFe>", "elemento <emit> fora de ordem em <infNFe> (depois de <dest>)"},
      {v400, "<infNFe><emit><cnpj/></emit></infNFe>", "elemento <cnpj> em <emit>: o leiaute o escreve <CNPJ>"},
      {v400, "<infNFe><ide><EMIT/></ide></infNFe>", "elemento <EMIT> em <ide>: o leiaute o escreve <emit>"},
      {v400, "<infNFe><det><total/></det></infNFe>", "elemento <total> fora do lugar, dentro de <det>"},
      {v400, "<infNFe><protNFe/></infNFe>", "elemento <protNFe> fora do lugar, dentro de <infNFe>"},
      {v400, "<infNFe><DigestValue/></infNFe>", "elemento <DigestValue> fora do lugar, dentro de <infNFe>"},
      {v400, "<NFe/>", "elemento <NFe> no lugar de <infNFe>"},
      {v400, "<infNFe><infNFe/></infNFe>", "elemento <infNFe> fora do lugar, dentro de <infNFe>"},
      // The reader takes the first of a name in ide: the note's own comes first.
      {v400, "<infNFe><ide><cUF/><NFref><refNF><cUF/></refNF></NFref></ide></infNFe>", "ok"},
      {v400, "<infNFe><ide><NFref><refNF><cUF/></refNF></NFref></ide></infNFe>",
       "elemento <cUF> dentro de <refNF> antes do <cUF> de <ide>"},
  });
}

TEST(LeiauteNFe, NothingOpensOnceInfNFeIsClosed) {
  TConferenciaLeiauteNFe c(v400);
  EXPECT_EQ(c.Abrir("infNFe"), "");
  // The layout does not know gFuturo, so Abrir accepts it and Ignorar reports it as passed over.
  // The next Abrir then opens ide under infNFe without gFuturo ever being closed.
  EXPECT_EQ(c.Abrir("gFuturo"), "");
  EXPECT_TRUE(c.Ignorar());
  EXPECT_EQ(c.Abrir("ide"), "");
  EXPECT_FALSE(c.Ignorar());
  // Closing ide reports cUF, the first of its required children, and closing infNFe reports the
  // missing emit.
  EXPECT_EQ(c.Fechar(), "elemento <cUF> ausente em <ide>");
  EXPECT_EQ(c.Fechar(), "elemento <emit> ausente em <infNFe>");
  // Once infNFe has closed, every further Abrir is refused, including another infNFe.
  EXPECT_EQ(c.Abrir("infNFe"), "elemento <infNFe> depois de <infNFe>");
  EXPECT_EQ(c.Abrir("emit"), "elemento <emit> depois de <infNFe>");
}

TEST(LeiauteNFe, GroupsTheLayoutDoesNotNameArePassedOverWhole) {
  // A passed-over group's content is not read, not even names the layout knows, and each such
  // group is listed after "ignorado" in document order. Order is judged against the last named
  // element, so emit after dest is refused even with gFuturo between them.
  ConferirCasos({
      {v400, "<infNFe><gFuturo><vFuturo/></gFuturo></infNFe>", "ignorado <gFuturo>"},
      // A 4.00 name inside a later group is not a 4.00 field.
      {v400, "<infNFe><gFuturo><CNPJ/><emit/></gFuturo><emit/></infNFe>", "ignorado <gFuturo>"},
      // Order goes on from the last named element.
      {v400, "<infNFe><ide/><gFuturo/><emit/><gOutro/><dest/></infNFe>", "ignorado <gFuturo> <gOutro>"},
      {v400, "<infNFe><dest/><gFuturo/><emit/></infNFe>",
       "elemento <emit> fora de ordem em <infNFe> (depois de <dest>)"},
  });
}

// Names of the older layouts that 4.00 dropped are not read from a 4.00
// note, and a note of each layout is checked against its own places.
TEST(LeiauteNFe, EachLayoutHasItsOwnPlaces) {
  // A name a layout lacks is passed over, as dhEmi, idDest and pag are in 2.00, or clEnq, pMixGN
  // and UFEmbarq in 4.00. A case mismatch in a name the layout knows is refused, as CLENQ is in
  // 3.10. In 4.00, indPag stands only inside detPag, so an indPag in ide is refused instead of
  // ignored. The order of NFref and tpImp in ide differs between 2.00 and 3.10.
  ConferirCasos({
      {v200,
       "<infNFe><ide><cUF/><indPag/><nNF/><dEmi/><dSaiEnt/><hSaiEnt/><tpNF/><cMunFG/><NFref/><tpImp/>"
       "</ide></infNFe>",
       "ok"},
      {v310, "<infNFe><ide><cUF/><indPag/><nNF/><dhEmi/><tpNF/><idDest/><cMunFG/><tpImp/><NFref/></ide></infNFe>",
       "ok"},
      {v400, "<infNFe><ide><cUF/><indPag/></ide></infNFe>", "elemento <indPag> fora do lugar, dentro de <ide>"},
      {v310, "<infNFe><ide><cMunFG/><NFref/><tpImp/></ide></infNFe>",
       "elemento <tpImp> fora de ordem em <ide> (depois de <NFref>)"},
      {v200, "<infNFe><ide><cMunFG/><tpImp/><NFref/></ide></infNFe>",
       "elemento <NFref> fora de ordem em <ide> (depois de <tpImp>)"},
      {v310, "<infNFe><ide><dEmi/></ide></infNFe>", "elemento <dEmi> fora do lugar, dentro de <ide>"},
      {v200, "<infNFe><ide><dhEmi/><idDest/></ide><pag/></infNFe>", "ignorado <dhEmi> <idDest> <pag>"},
      {v310, "<infNFe><pag><tPag/><vPag/></pag><pag><tPag/></pag></infNFe>", "ok"},
      {v400, "<infNFe><pag><detPag><indPag/><tPag/></detPag><vTroco/></pag></infNFe>", "ok"},
      {v400, "<infNFe><pag><tPag/></pag></infNFe>", "elemento <tPag> fora do lugar, dentro de <pag>"},
      {v310, "<infNFe><det><imposto><IPI><clEnq/><cEnq/><IPINT/></IPI></imposto></det></infNFe>", "ok"},
      {v400, "<infNFe><det><imposto><IPI><clEnq/><cEnq/><IPINT/></IPI></imposto></det></infNFe>", "ignorado <clEnq>"},
      {v400, "<infNFe><det><imposto><IPI><CLENQ/><cEnq/></IPI></imposto></det></infNFe>", "ignorado <CLENQ>"},
      {v310, "<infNFe><det><imposto><IPI><CLENQ/></IPI></imposto></det></infNFe>",
       "elemento <CLENQ> em <IPI>: o leiaute o escreve <clEnq>"},
      {v310, "<infNFe><det><prod><comb><cProdANP/><pMixGN/><CODIF/></comb></prod></det></infNFe>", "ok"},
      {v400, "<infNFe><det><prod><comb><cProdANP/><descANP/><pMixGN/></comb></prod></det></infNFe>",
       "ignorado <pMixGN>"},
      {v400, "<infNFe><det><prod><comb><ICMSComb><vBCICMS/></ICMSComb></comb></prod></det></infNFe>",
       "ignorado <ICMSComb>"},
      {v200, "<infNFe><det><imposto><ISSQN><cListServ/><cSitTrib/></ISSQN></imposto></det></infNFe>", "ok"},
      {v310, "<infNFe><det><imposto><ISSQN><cListServ/><cSitTrib/></ISSQN></imposto></det></infNFe>",
       "ignorado <cSitTrib>"},
      {v200, "<infNFe><exporta><UFEmbarq/><xLocEmbarq/></exporta></infNFe>", "ok"},
      {v200, "<infNFe><det><UFEmbarq/></det></infNFe>", "elemento <UFEmbarq> fora do lugar, dentro de <det>"},
      {v400, "<infNFe><exporta><UFEmbarq/><UFSaidaPais/><xLocExporta/></exporta></infNFe>", "ignorado <UFEmbarq>"},
      {v200,
       "<infNFe><det><imposto><ICMS><ICMS40><orig/><CST/><vICMS/><motDesICMS/></ICMS40></ICMS></imposto>"
       "</det></infNFe>",
       "ok"},
      {v310, "<infNFe><det><imposto><ICMS><ICMS40><orig/><CST/><vICMS/></ICMS40></ICMS></imposto></det></infNFe>",
       "elemento <vICMS> fora do lugar, dentro de <ICMS40>"},
      {v310, "<infNFe><infRespTec><CNPJ/></infRespTec></infNFe>", "ignorado <infRespTec>"},
  });
}

// Groups of later technical notes reuse 4.00 names; they do not refuse the note.
TEST(LeiauteNFe, GroupsOfLaterTechnicalNotesLoad) {
  // The layouts do not know IBSCBS, IBSCBSTot or gCompraGov, so these are passed over whole even
  // though their children reuse 4.00 names such as CST and vNF.
  ConferirCasos({
      {v400,
       "<infNFe><ide><cUF/><gCompraGov><tpEnteGov/></gCompraGov></ide><det><imposto><ICMS/>"
       "<IBSCBS><CST/><cClassTrib/><gIBSCBS><vBC/><gIBSUF><pIBSUF/></gIBSUF></gIBSCBS></IBSCBS>"
       "</imposto></det><total><ICMSTot><vNF/></ICMSTot><IBSCBSTot><vBCIBSCBS/><vNF/></IBSCBSTot></total>"
       "</infNFe>",
       "ignorado <gCompraGov> <IBSCBS> <IBSCBSTot>"},
      {v310, "<infNFe><det><imposto><IBSCBS><CST/></IBSCBS></imposto></det></infNFe>", "ignorado <IBSCBS>"},
  });
}

// A field read as text takes an element inside it for part of its value.
TEST(LeiauteNFe, AnElementInsideAFieldIsRefused) {
  // A field's text may not contain an element, even one the layout names. A field inside a
  // passed-over group, however, is never examined.
  ConferirCasos({
      {v400, "<infNFe><total><ICMSTot><vNF>500.00<z></z>1.00</vNF></ICMSTot></total></infNFe>",
       "elemento <z> dentro do campo <vNF>"},
      {v400, "<infNFe><emit><xNome><xNome/></xNome></emit></infNFe>", "elemento <xNome> dentro do campo <xNome>"},
      {v200, "<infNFe><ide><dEmi><IBSCBS/></dEmi></ide></infNFe>", "elemento <IBSCBS> dentro do campo <dEmi>"},
      {v310, "<infNFe><det><prod><comb><pMixGN><b/></pMixGN></comb></prod></det></infNFe>",
       "elemento <b> dentro do campo <pMixGN>"},
      // A field a later group holds is not read, whatever it holds.
      {v400, "<infNFe><total><IBSCBSTot><vNF><z/></vNF></IBSCBSTot></total></infNFe>", "ignorado <IBSCBSTot>"},
  });
}

// A choice takes one branch; a branch that is a sequence may hold several
// elements, and a name two branches share leaves either open.
TEST(LeiauteNFe, AChoiceTakesOneBranch) {
  // A choice takes one branch, so two ICMS situations, CNPJ with CPF, or refNFe with refNF in one
  // NFref are refused, naming both in document order. Separate NFref groups may each take a
  // different branch. A branch that is a sequence may hold several elements. Because both the ICMS
  // branch and the ISSQN branch of imposto hold IPI, an IPI leaves either open until ICMS or ISSQN
  // decides.
  ConferirCasos({
      {v400,
       "<infNFe><det><imposto><ICMS><ICMS00><orig/><CST/></ICMS00><ICMSSN202><orig/><CSOSN/></ICMSSN202></ICMS>"
       "</imposto></det></infNFe>",
       "elementos <ICMS00> e <ICMSSN202> em <ICMS>: o leiaute admite só um deles"},
      {v400, "<infNFe><det><imposto><ICMS><ICMS00/><ICMS00/></ICMS></imposto></det></infNFe>",
       "elemento <ICMS00> repetido em <ICMS>"},
      {v400, "<infNFe><emit><CNPJ/><CPF/></emit></infNFe>",
       "elementos <CNPJ> e <CPF> em <emit>: o leiaute admite só um deles"},
      {v400, "<infNFe><emit><CPF/><CNPJ/></emit></infNFe>",
       "elementos <CPF> e <CNPJ> em <emit>: o leiaute admite só um deles"},
      {v400, "<infNFe><dest><CNPJ/><idEstrangeiro/></dest></infNFe>",
       "elementos <CNPJ> e <idEstrangeiro> em <dest>: o leiaute admite só um deles"},
      {v400, "<infNFe><ide><NFref><refNFe/><refNF/></NFref></ide></infNFe>",
       "elementos <refNFe> e <refNF> em <NFref>: o leiaute admite só um deles"},
      {v400, "<infNFe><ide><NFref><refNFe/></NFref><NFref><refNF/></NFref></ide></infNFe>", "ok"},
      // Branches that are sequences, and a choice inside a branch.
      {v400, "<infNFe><det><imposto><IPI><cEnq/><IPITrib><CST/><vBC/><pIPI/><vIPI/></IPITrib></IPI></imposto></det>"
             "</infNFe>",
       "ok"},
      {v400, "<infNFe><det><imposto><IPI><cEnq/><IPITrib><CST/><vBC/><qUnid/></IPITrib></IPI></imposto></det></infNFe>",
       "elementos <vBC> e <qUnid> em <IPITrib>: o leiaute admite só um deles"},
      {v400, "<infNFe><det><imposto><IPI><cEnq/><IPITrib/><IPINT/></IPI></imposto></det></infNFe>",
       "elementos <IPITrib> e <IPINT> em <IPI>: o leiaute admite só um deles"},
      {v400, "<infNFe><det><imposto><ICMS/><IPI/><II/><PIS/></imposto></det></infNFe>", "ok"},
      {v400, "<infNFe><det><imposto><IPI/><ISSQN/><PIS/></imposto></det></infNFe>", "ok"},
      {v400, "<infNFe><det><imposto><ICMS/><ISSQN/></imposto></det></infNFe>",
       "elementos <ICMS> e <ISSQN> em <imposto>: o leiaute admite só um deles"},
      {v400, "<infNFe><det><prod><arma/><arma/></prod></det></infNFe>", "ok"},
      {v400, "<infNFe><det><prod><veicProd/><med/></prod></det></infNFe>",
       "elementos <veicProd> e <med> em <prod>: o leiaute admite só um deles"},
      {v400, "<infNFe><transp><transporta><CNPJ/><CPF/></transporta></transp></infNFe>",
       "elementos <CNPJ> e <CPF> em <transporta>: o leiaute admite só um deles"},
      {v400, "<infNFe><transp><veicTransp/><reboque/><reboque/><vol/><vol/></transp></infNFe>", "ok"},
      {v400, "<infNFe><transp><veicTransp/><vagao/></transp></infNFe>",
       "elementos <veicTransp> e <vagao> em <transp>: o leiaute admite só um deles"},
      {v400, "<infNFe><pag><detPag><tPag/><vPag/><card><CNPJ/></card></detPag><detPag/></pag></infNFe>", "ok"},
      {v310, "<infNFe><det><imposto><ICMS><ICMS60/><ICMSSN500/></ICMS></imposto></det></infNFe>",
       "elementos <ICMS60> e <ICMSSN500> em <ICMS>: o leiaute admite só um deles"},
      {v200, "<infNFe><det><imposto><ICMS><ICMS40/><ICMSSN102/></ICMS></imposto></det></infNFe>",
       "elementos <ICMS40> e <ICMSSN102> em <ICMS>: o leiaute admite só um deles"},
      {v200, "<infNFe><ide><NFref><refNFe/><refECF/></NFref></ide></infNFe>",
       "elementos <refNFe> e <refECF> em <NFref>: o leiaute admite só um deles"},
  });
}

// Each group holds, when it closes, what its layout requires: its required
// children, those of the branch it took and those of an optional run it began.
TEST(LeiauteNFe, AGroupClosesWithWhatItsLayoutRequires) {
  const struct {
    TVersaoLeiauteNFe versao;
    std::vector<const char*> elementos;  // opened in turn; "" closes one
    const char* esperado;                // at the last close
  } casos[] = {
      {v400, {"infNFe", "total", "ICMSTot", "vBC", "", ""}, "elemento <vICMS> ausente em <ICMSTot>"},
      {v400, {"infNFe", "total", ""}, "elemento <ICMSTot> ausente em <total>"},
      {v400, {"infNFe", "emit", ""}, "elemento <CNPJ> ou <CPF> ausente em <emit>"},
      {v400, {"infNFe", "emit", "CPF", "", ""}, "elemento <xNome> ausente em <emit>"},
      {v400, {"infNFe", "det", "imposto", "ICMS", ""},
       "elemento <ICMS00>, <ICMS02>, <ICMS10>, <ICMS15>, <ICMS20>, <ICMS30>, <ICMS40>, <ICMS51>, <ICMS53>, <ICMS60>, "
       "<ICMS61>, <ICMS70>, <ICMS90>, <ICMSPart>, <ICMSST>, <ICMSSN101>, <ICMSSN102>, <ICMSSN201>, <ICMSSN202>, "
       "<ICMSSN500> ou <ICMSSN900> ausente em <ICMS>"},
      // An optional run begun is finished; one not begun is not asked for.
      {v400, {"infNFe", "det", "imposto", "ICMS", "ICMS10", "orig", "", "CST", "", "vBC", "", ""},
       "elemento <modBC> ausente em <ICMS10>"},
      {v400,
       {"infNFe", "det", "imposto", "ICMS", "ICMS40", "orig", "", "CST", "", "vICMSDeson", "", ""},
       "elemento <motDesICMS> ausente em <ICMS40>"},
      {v400, {"infNFe", "det", "imposto", "ICMS", "ICMS40", "orig", "", "CST", "", ""}, ""},
      {v400, {"infNFe", "det", "imposto", "IPI", "cEnq", "", "IPITrib", "CST", "", "vBC", "", ""},
       "elemento <pIPI> ausente em <IPITrib>"},
      {v400, {"infNFe", "det", "imposto", "IPI", "cEnq", "", "IPITrib", "CST", "", ""},
       "elemento <vBC> ou <qUnid> ausente em <IPITrib>"},
      // imposto's IPI stands in both branches; with ISSQN the second is taken.
      {v400,
       {"infNFe", "det", "imposto", "IPI", "cEnq", "", "IPINT", "CST", "", "", "", "ISSQN", "vBC", "", "vAliq", "",
        "vISSQN", "", "cMunFG", "", "cListServ", "", "indISS", "", "indIncentivo", "", "", ""},
       ""},
      {v400, {"infNFe", "det", "imposto", "IPI", "cEnq", "", "IPINT", "CST", "", "", "", ""},
       "elemento <ICMS> ausente em <imposto>"},
      {v400, {"infNFe", "det", "imposto", "vTotTrib", "", ""}, "elemento <ICMS> ou <ISSQN> ausente em <imposto>"},
      {v400, {"infNFe", "pag", ""}, "elemento <detPag> ausente em <pag>"},
      {v310, {"infNFe", "pag", ""}, "elemento <tPag> ausente em <pag>"},
      {v310, {"infNFe", "total", "ISSQNtot", ""}, "elemento <dCompet> ausente em <ISSQNtot>"},
      {v200, {"infNFe", "total", "ISSQNtot", ""}, ""},
      {v200, {"infNFe", "exporta", "UFEmbarq", "", ""}, "elemento <xLocEmbarq> ausente em <exporta>"},
      {v200, {"infNFe", "det", "imposto", "ISSQN", "vBC", "", "vAliq", "", "vISSQN", "", "cMunFG", "", "cListServ", "",
              ""},
       "elemento <cSitTrib> ausente em <ISSQN>"},
      {v200, {"infNFe", "ide", "cUF", "", "cNF", "", "natOp", "", "indPag", "", "mod", "", "serie", "", "nNF", "", ""},
       "elemento <dEmi> ausente em <ide>"},
      // A group passed over is not a required child.
      {v400, {"infNFe", "total", "ICMSTotX", "", ""}, "elemento <ICMSTot> ausente em <total>"},
  };
  // A fresh checker is used for each case, and trilha records each name opened and a "/" for each
  // close, so a failure shows the sequence that led to it.
  for (const auto& c : casos) {
    TConferenciaLeiauteNFe conferencia(c.versao);
    std::string ultimo, trilha;
    bool pulando = false;
    for (std::size_t i = 0; i < c.elementos.size(); ++i) {
      const char* e = c.elementos[i];
      trilha += std::string(*e ? e : "/") + " ";
      if (*e) {
        ASSERT_EQ(conferencia.Abrir(e), "") << trilha;
        // Ignorar is read right after each Abrir; a passed-over element was never entered, so its
        // own close must not reach Fechar.
        pulando = conferencia.Ignorar();
        continue;
      }
      // Exactly one close is swallowed, which is enough because these cases give passed-over
      // elements no children. In {"infNFe", "total", "ICMSTotX", "", ""}, the first close is
      // swallowed and the second closes total, which still lacks ICMSTot.
      if (pulando) {
        pulando = false;
        continue;
      }
      ultimo = conferencia.Fechar();
      // Only the final close may report something; any earlier message fails the case at once.
      if (i + 1 < c.elementos.size()) {
        ASSERT_EQ(ultimo, "") << trilha;
      }
    }
    EXPECT_EQ(ultimo, c.esperado) << trilha;
  }
}

// Every choice of every layout, from the generated table: an element of a
// second branch after one of the first is refused, naming both.
TEST(LeiauteNFe, EveryChoiceOfEveryLayoutRefusesASecondBranch) {
  using namespace leiaute_nfe;
  for (const TVersaoLeiauteNFe versao : {v200, v310, v400}) {
    const TabelaLeiaute t = Tabela(versao);
    // The names that lead from infNFe to each model.
    std::vector<std::vector<std::string_view>> caminho(t.modelos.size());
    std::vector<bool> visto(t.modelos.size());
    std::deque<std::size_t> fila{0};
    visto[0] = true;
    caminho[0] = {"infNFe"};
    while (!fila.empty()) {
      const std::size_t m = fila.front();
      fila.pop_front();
      const ModeloLeiaute& modelo = t.modelos[m];
      for (int i = 0; i < modelo.quantosLugares; ++i) {
        const LugarLeiaute& l = t.lugares[static_cast<std::size_t>(modelo.primeiroLugar + i)];
        // Places whose modelo is below 0 lead to no model and are not followed; visto keeps the
        // first path found for a model reached twice.
        if (l.modelo < 0 || visto[static_cast<std::size_t>(l.modelo)]) continue;
        visto[static_cast<std::size_t>(l.modelo)] = true;
        caminho[static_cast<std::size_t>(l.modelo)] = caminho[m];
        caminho[static_cast<std::size_t>(l.modelo)].push_back(l.filho);
        fila.push_back(static_cast<std::size_t>(l.modelo));
      }
    }
    // The first element of a branch that the other branch does not hold.
    const auto primeiro = [&](const ModeloLeiaute& m, const NoLeiaute& ramo, std::uint64_t fora) -> std::string_view {
      for (int b = 0; b < 64; ++b)
        if ((ramo.mascara >> b & 1u) && !(fora >> b & 1u))
          return t.lugares[static_cast<std::size_t>(m.primeiroLugar + b)].filho;
      return {};
    };
    int escolhas = 0;
    for (std::size_t m = 0; m < t.modelos.size(); ++m) {
      const ModeloLeiaute& modelo = t.modelos[m];
      // Every model must be reachable from infNFe, or no fragment could be built to test its
      // choices.
      ASSERT_FALSE(caminho[m].empty()) << modelo.pai;
      for (int e = 0; e < modelo.quantasEscolhas; ++e) {
        // t.escolhas holds node indices; each choice's branches are the quantos nodes starting at
        // primeiro.
        const NoLeiaute& escolha = t.nos[static_cast<std::size_t>(t.escolhas[static_cast<std::size_t>(modelo.primeiraEscolha + e)])];
        ++escolhas;
        // Every ordered pair of distinct branches is tried, so each branch appears both first and
        // second.
        for (int i = 0; i < escolha.quantos; ++i)
          for (int j = 0; j < escolha.quantos; ++j) {
            const NoLeiaute& a = t.nos[static_cast<std::size_t>(escolha.primeiro + i)];
            const NoLeiaute& b = t.nos[static_cast<std::size_t>(escolha.primeiro + j)];
            if (i == j) continue;
            const std::string_view x = primeiro(modelo, a, b.mascara), y = primeiro(modelo, b, a.mascara);
            // A pair is skipped when either branch has no name the other lacks, since a shared
            // name leaves both branches open.
            if (x.empty() || y.empty()) continue;
            std::string xml;
            // The fragment opens the model's path and then its two children, and the expected
            // message names the model's pai as their parent.
            for (const std::string_view n : caminho[m]) xml += "<" + std::string(n) + ">";
            xml += "<" + std::string(x) + "/><" + std::string(y) + "/>";
            EXPECT_EQ(ConferirLeiaute(versao, xml, Conferencia::Fragmento),
                      "elementos <" + std::string(x) + "> e <" + std::string(y) + "> em <" + std::string(modelo.pai) +
                          ">: o leiaute admite só um deles")
                << xml;
          }
      }
    }
    // Each layout must have at least one choice, so an empty table cannot pass.
    EXPECT_GT(escolhas, 0);
  }
}

// A field only a later layout has is a name the older layout does not know:
// passed over unread wherever it stands, except where the program's writer
// places it in that layout's notes.
TEST(LeiauteNFe, AFieldOfALaterLayoutIsPassedOverInAnOlderNote) {
  // In 3.10 and 2.00, vFCP and its related fields are passed over wherever they stand. The
  // exception is ICMSST in 3.10, where the writer puts the retained FCP; there they are read and
  // their order is checked.
  ConferirCasos({
      {v310, "<infNFe><total><ICMSTot><vICMSDeson/><vFCP/><vBCST/><vST/><vFCPST/><vFCPSTRet/><vProd/></ICMSTot>"
             "</total></infNFe>",
       "ignorado <vFCP> <vFCPST> <vFCPSTRet>"},
      {v310, "<infNFe><det><imposto><ICMS><ICMS00><orig/><CST/><vBCFCP/><vFCPSTRet/><pFCP/><vFCP/></ICMS00></ICMS>"
             "</imposto></det></infNFe>",
       "ignorado <vBCFCP> <vFCPSTRet> <pFCP> <vFCP>"},
      {v200, "<infNFe><total><ICMSTot><vFCPSTRet/><vFCP/></ICMSTot></total></infNFe>", "ignorado <vFCPSTRet> <vFCP>"},
      // Where the writer puts the retained FCP of a transfer it is read.
      {v310, "<infNFe><det><imposto><ICMS><ICMSST><orig/><CST/><vBCSTRet/><vICMSSTRet/><vBCFCPSTRet/><pFCPSTRet/>"
             "<vFCPSTRet/></ICMSST></ICMS></imposto></det></infNFe>",
       "ok"},
      {v310, "<infNFe><det><imposto><ICMS><ICMSST><orig/><CST/><vFCPSTRet/><vBCSTRet/></ICMSST></ICMS></imposto>"
             "</det></infNFe>",
       "elemento <vBCSTRet> fora de ordem em <ICMSST> (depois de <vFCPSTRet>)"},
      {v400, "<infNFe><total><ICMSTot><vFCP/><vFCPST/><vFCPSTRet/></ICMSTot></total></infNFe>", "ok"},
      {v400, "<infNFe><total><ICMSTot><vFCPSTRet/><vFCP/></ICMSTot></total></infNFe>",
       "elemento <vFCP> fora de ordem em <ICMSTot> (depois de <vFCPSTRet>)"},
  });
}

// An amount is what the layout's type writes: digits, and after one '.' at
// most its decimals; before the point at most its digits; never a sign.
TEST(LeiauteNFe, AnAmountIsDigitsWithAtMostTheLayoutsDecimals) {
  const std::vector<const char*> vNF = {"total", "ICMSTot", "vNF"}, qCom = {"det", "prod", "qCom"},
                                 vUnCom = {"det", "prod", "vUnCom"}, xProd = {"det", "prod", "xProd"},
                                 pICMS = {"det", "imposto", "ICMS", "ICMS00", "pICMS"};
  // vNF takes at most 13 digits before the point and 2 after it. "9999999999999.99" passes, while
  // "10000000000000" (14 digits) and "10.000" (three decimals) are refused.
  const std::string pedeVNF = ": o leiaute pede um valor de até 13 algarismos e até 2 casas decimais depois do ponto";
  // A text too long to quote, such as 41 digits, is reported as "um texto longo" instead of being
  // repeated in the message.
  const struct {
    TVersaoLeiauteNFe versao;
    // The names opened after infNFe; the last one is the field whose text is judged.
    std::vector<const char*> caminho;
    std::string texto, esperado;
  } casos[] = {
      {v400, vNF, "10.00", ""},
      {v400, vNF, "0", ""},
      {v400, vNF, "10.5", ""},
      {v400, vNF, "9999999999999.99", ""},
      {v400, vNF, "abc", "elemento <vNF> com \"abc\"" + pedeVNF},
      {v400, vNF, "", "elemento <vNF> vazio" + pedeVNF},
      {v400, vNF, "-5.00", "elemento <vNF> com \"-5.00\"" + pedeVNF},
      {v400, vNF, "10.000", "elemento <vNF> com \"10.000\"" + pedeVNF},
      {v400, vNF, "10000000000000", "elemento <vNF> com \"10000000000000\"" + pedeVNF},
      {v400, vNF, "5.", "elemento <vNF> com \"5.\"" + pedeVNF},
      {v400, vNF, ".5", "elemento <vNF> com \".5\"" + pedeVNF},
      {v400, vNF, std::string(41, '1'), "elemento <vNF> com um texto longo" + pedeVNF},
      {v400, qCom, "1.0000", ""},
      {v400, qCom, "1.00000",
       "elemento <qCom> com \"1.00000\": o leiaute pede um valor de até 11 algarismos e até 4 casas decimais depois "
       "do ponto"},
      {v400, vUnCom, "1.0000000001", ""},
      {v400, pICMS, "18.0000", ""},
      {v400, pICMS, "1000", "elemento <pICMS> com \"1000\": o leiaute pede um valor de até 3 algarismos e até 4 "
                            "casas decimais depois do ponto"},
      // Text is not an amount.
      {v400, xProd, "abc", ""},
      {v400, xProd, "", ""},
      // The older layouts: 2.00's own place, and one the writer adds to 3.10.
      {v310, vNF, "abc", "elemento <vNF> com \"abc\"" + pedeVNF},
      {v200, vNF, "5,00", "elemento <vNF> com \"5,00\"" + pedeVNF},
      {v200, {"det", "imposto", "ICMS", "ICMS40", "vICMS"}, "x",
       "elemento <vICMS> com \"x\": o leiaute pede um valor de até 13 algarismos e até 2 casas decimais depois do "
       "ponto"},
      {v310, {"det", "imposto", "ICMS", "ICMSST", "vBCFCPSTRet"}, "x",
       "elemento <vBCFCPSTRet> com \"x\": o leiaute pede um valor de até 13 algarismos e até 2 casas decimais "
       "depois do ponto"},
  };
  // Each case opens infNFe and then each name of its path; Valor then returns "" for an accepted
  // text or the message for the innermost open field.
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.caminho.back()) + " = \"" + c.texto + "\"");
    TConferenciaLeiauteNFe conferencia(c.versao);
    ASSERT_EQ(conferencia.Abrir("infNFe"), "");
    for (const char* nome : c.caminho) ASSERT_EQ(conferencia.Abrir(nome), "") << nome;
    EXPECT_EQ(conferencia.Valor(c.texto), c.esperado);
  }
}

TEST(LeiauteNFe, AFieldTypedWithDigitsOrAsADateMatchesTheSchemasFormWhole) {
  const std::vector<const char*> cep = {"dest", "enderDest", "CEP"}, cPaisEmit = {"emit", "enderEmit", "cPais"},
                                 qVol = {"transp", "vol", "qVol"}, nNF = {"ide", "nNF"}, dhEmi = {"ide", "dhEmi"},
                                 pICMSInter = {"det", "imposto", "ICMSUFDest", "pICMSInter"},
                                 cfop = {"det", "prod", "CFOP"}, fone = {"dest", "enderDest", "fone"};
  const std::string pedeCep = ": o leiaute pede um número de 8 algarismos";
  // A rate from a list must match one of the listed strings exactly, so "12.00" passes while "12"
  // and "1.2e1" are refused.
  const std::string pedeInter = ": o leiaute pede um destes valores: 4.00, 7.00 ou 12.00";
  // The date must exist as written, so 2024-02-29 passes while 2023-02-29 and the hour 24 are
  // refused.
  const std::string pedeDhEmi =
      ": o leiaute pede uma data e hora que existam, no formato AAAA-MM-DDThh:mm:ss seguido do fuso horário (como "
      "-03:00)";
  const std::string pedeData = ": o leiaute pede uma data que exista, no formato AAAA-MM-DD";
  // Fields the writer adds to an older layout are judged by their 4.00 form, and IE accepts
  // "ISENTO" only in 2.00's recipient.
  const struct {
    TVersaoLeiauteNFe versao;
    std::vector<const char*> caminho;
    std::string texto, esperado;
  } casos[] = {
      {v400, cep, "01310100", ""},
      {v400, cep, "abc", "elemento <CEP> com \"abc\"" + pedeCep},
      {v400, cep, "", "elemento <CEP> vazio" + pedeCep},
      {v400, cep, "1310100", "elemento <CEP> com \"1310100\"" + pedeCep},
      {v400, cep, "01310-100", "elemento <CEP> com \"01310-100\"" + pedeCep},
      {v400, cep, std::string(5000, '1'), "elemento <CEP> com um texto longo" + pedeCep},
      {v400, cPaisEmit, "1058", ""},
      {v400, cPaisEmit, "abc", "elemento <cPais> com \"abc\": o leiaute pede o valor 1058"},
      {v400, qVol, "3", ""},
      {v400, qVol, "abc", "elemento <qVol> com \"abc\": o leiaute pede um número de 1 a 15 algarismos"},
      {v400, qVol, "-3", "elemento <qVol> com \"-3\": o leiaute pede um número de 1 a 15 algarismos"},
      {v400, nNF, "0",
       "elemento <nNF> com \"0\": o leiaute pede um número de 1 a 9 algarismos, no padrão [1-9]{1}[0-9]{0,8}"},
      {v400, cfop, "5102", ""},
      {v400, cfop, "4102",
       "elemento <CFOP> com \"4102\": o leiaute pede um número de 4 algarismos, no padrão [1,2,3,5,6,7]{1}[0-9]{3}"},
      {v400, fone, "1133334444", ""},
      {v400, fone, "(11) 3333-4444",
       "elemento <fone> com \"(11) 3333-4444\": o leiaute pede um número de 6 a 14 algarismos"},
      // A list of rates takes its values as written, and nothing else.
      {v400, pICMSInter, "12.00", ""},
      {v400, pICMSInter, "12", "elemento <pICMSInter> com \"12\"" + pedeInter},
      {v400, pICMSInter, "abc", "elemento <pICMSInter> com \"abc\"" + pedeInter},
      {v400, pICMSInter, "", "elemento <pICMSInter> vazio" + pedeInter},
      {v400, pICMSInter, "-12.00", "elemento <pICMSInter> com \"-12.00\"" + pedeInter},
      {v400, pICMSInter, "1.2e1", "elemento <pICMSInter> com \"1.2e1\"" + pedeInter},
      {v400, dhEmi, "2024-05-10T10:30:00-03:00", ""},
      {v400, dhEmi, "2024-02-29T23:59:59+12:00", ""},
      {v400, dhEmi, "2024-05-10", "elemento <dhEmi> com \"2024-05-10\"" + pedeDhEmi},
      {v400, dhEmi, "2023-02-29T10:30:00-03:00", "elemento <dhEmi> com \"2023-02-29T10:30:00-03:00\"" + pedeDhEmi},
      {v310, dhEmi, "2024-05-10T24:00:00-03:00", "elemento <dhEmi> com \"2024-05-10T24:00:00-03:00\"" + pedeDhEmi},
      // 2.00's dates have no time zone; its service list no dot.
      {v200, {"ide", "dEmi"}, "2024-05-10", ""},
      {v200, {"ide", "dEmi"}, "2024-05-00", "elemento <dEmi> com \"2024-05-00\"" + pedeData},
      {v200, {"ide", "hSaiEnt"}, "10:30:00", ""},
      {v200, {"ide", "hSaiEnt"}, "10:30", "elemento <hSaiEnt> com \"10:30\": o leiaute pede uma hora no formato hh:mm:ss"},
      {v200, {"ide", "dhCont"}, "2024-05-10T10:30:00", ""},
      {v200, {"ide", "dhCont"}, "2024-05-10T10:30:00-03:00",
       "elemento <dhCont> com \"2024-05-10T10:30:00-03:00\": o leiaute pede uma data e hora que existam, no formato "
       "AAAA-MM-DDThh:mm:ss"},
      {v200, {"det", "imposto", "ISSQN", "cListServ"}, "1401", ""},
      {v310, {"det", "imposto", "ISSQN", "cListServ"}, "14.01", ""},
      {v310, {"det", "imposto", "ISSQN", "cListServ"}, "1401",
       "elemento <cListServ> com \"1401\": o leiaute pede um dos 193 códigos que o leiaute admite"},
      // What the writer adds to 3.10 and 2.00 is judged as its 4.00 place.
      {v310, {"det", "imposto", "ICMS", "ICMS60", "vBCSTDest"}, "abc",
       "elemento <vBCSTDest> com \"abc\": o leiaute pede um valor de até 13 algarismos e até 2 casas decimais "
       "depois do ponto"},
      {v200, {"det", "imposto", "ICMS", "ICMS60", "vICMSSTDest"}, "abc",
       "elemento <vICMSSTDest> com \"abc\": o leiaute pede um valor de até 13 algarismos e até 2 casas decimais "
       "depois do ponto"},
      {v310, {"retirada", "CEP"}, "abc", "elemento <CEP> com \"abc\"" + pedeCep},
      // Text typed otherwise is any text; only 2.00's recipient is "ISENTO".
      {v400, {"emit", "IE"}, "ISENTO", ""},
      {v200, {"dest", "IE"}, "ISENTO", ""},
      {v310, {"dest", "IE"}, "ISENTO",
       "elemento <IE> com \"ISENTO\": o leiaute pede um número de 2 a 14 algarismos"},
      {v400, {"dest", "IE"}, "ISENTO",
       "elemento <IE> com \"ISENTO\": o leiaute pede um número de 2 a 14 algarismos"},
      {v400, {"det", "prod", "cEAN"}, "SEM GTIN", ""},
  };
  for (const auto& c : casos) {
    // The trace shows at most 40 characters of the text, which keeps the 5000-digit CEP case
    // readable.
    SCOPED_TRACE(std::string(c.caminho.back()) + " = \"" + c.texto.substr(0, 40) + "\"");
    TConferenciaLeiauteNFe conferencia(c.versao);
    ASSERT_EQ(conferencia.Abrir("infNFe"), "");
    for (const char* nome : c.caminho) ASSERT_EQ(conferencia.Abrir(nome), "") << nome;
    EXPECT_EQ(conferencia.Valor(c.texto), c.esperado);
  }
}

// Every field of every layout that the schema types with digits or as a date,
// reached from infNFe through the table: a text is refused naming it, and so
// is nothing at all where the form asks for something.
TEST(LeiauteNFe, EveryFieldWithAFormRefusesText) {
  using namespace leiaute_nfe;
  for (const TVersaoLeiauteNFe versao : {v200, v310, v400}) {
    int conferidos = 0;
    // PercorrerModelos yields each model of the table together with the names leading to it from
    // infNFe. Each place with a form, meaning forma is not below 0, is opened along that path and
    // given a text that does not conform.
    PercorrerModelos(Tabela(versao), [&](const ModeloLeiaute& m, const std::vector<std::string_view>& doModelo) {
      for (int i = 0; i < m.quantosLugares; ++i) {
        const LugarLeiaute& l = Tabela(versao).lugares[static_cast<std::size_t>(m.primeiroLugar + i)];
        if (l.forma < 0) continue;
        std::vector<std::string_view> caminho = doModelo;
        caminho.push_back(l.filho);
        TConferenciaLeiauteNFe conferencia(versao);
        ASSERT_EQ(conferencia.Abrir("infNFe"), "");
        bool aberto = true;
        // Opening stops at the first refusal, and such a field is skipped rather than counted.
        for (const std::string_view nome : caminho) aberto = aberto && conferencia.Abrir(nome).empty();
        if (!aberto) continue;  // a name its parent must hold first
        ++conferidos;
        const std::string tag = "elemento <" + std::string(l.filho) + ">";
        // rfind(prefix, 0) == 0 means the message starts with the prefix, so "x1" must be refused,
        // naming the field, for every form.
        EXPECT_EQ(conferencia.Valor("x1").rfind(tag + " com \"x1\": o leiaute pede ", 0), 0u) << m.pai << "/" << l.filho;
        // Empty text is checked only when it is refused, since a form may accept nothing at all.
        const std::string vazio = conferencia.Valor("");
        if (!vazio.empty()) {
          EXPECT_EQ(vazio.rfind(tag + " vazio: o leiaute pede ", 0), 0u) << vazio;
        }
      }
    });
    // More than 100 typed fields per layout must be reached, so a walk that opens too few cannot
    // pass.
    EXPECT_GT(conferidos, 100);
  }
}

// The committed table is what the generator makes from the shipped schemas.
TEST(LeiauteNFe, TableIsWhatTheGeneratorMakesFromTheShippedSchemas) {
  // The source root comes from a build definition; the generator script reads the schemas and
  // writes a fresh table into a temporary folder.
  const std::string raiz = FISCORA_SOURCE_DIR;
  TempDir pasta("leiaute-nfe");
  const std::string gerada = pasta.File("tabela.inc");
  const std::string comando =
      "python3 '" + raiz + "/scripts/gerar-leiaute-nfe.py' '" + raiz + "/resources/schemas' '" + gerada + "'";
  // A nonzero exit status, including the shell's status when python3 is not found, fails the test
  // before any comparison.
  ASSERT_EQ(std::system(comando.c_str()), 0) << comando;
  const std::string tabela = ReadFile(raiz + "/document/pcnLeiauteNFeTabela.inc");
  // This stops an empty committed table from matching an empty generated one.
  ASSERT_FALSE(tabela.empty());
  // The comparison is byte for byte, and on a mismatch the message gives the command that
  // regenerates the table.
  EXPECT_TRUE(ReadFile(gerada) == tabela) << "run " << comando << " and commit the result";
}

}  // namespace

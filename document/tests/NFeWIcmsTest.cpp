/*
 * Checks the ICMS group that the NF-e writer emits for each tax code, across five layout versions,
 * both tax regimes and the settings that force zero-valued tags. A table of expected groups is
 * keyed by regime, code, full or zero amounts, a version bitmask and a forcing condition. The main
 * test walks every combination, requires exactly one table row to match, builds a one-item note
 * through Nota, writes its ICMS, and compares both the flattened XML and whether alerts were
 * raised. Further tests pin the forcing rule for each mode and environment, the group suffix for
 * each CST, number formats, and the field ids that alerts carry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImpostosTeste.h"
#include "XmlAchatado.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"

namespace {

// Layout versions as bits, so a case names the versions it holds for.
enum : unsigned { V110 = 1, V200 = 2, V300 = 4, V310 = 8, V400 = 16 };
// All five version bits, so a row with kTodas matches whichever single version bit the main test
// sets.
constexpr unsigned kTodas = V110 | V200 | V300 | V310 | V400;
// Versions 1.10, 2.00 and 3.00, the ones before 3.10.
constexpr unsigned kAntes310 = V110 | V200 | V300;
// The versions before 3.10 plus 3.10 itself, which is every version except 4.00.
constexpr unsigned kAntes400 = kAntes310 | V310;
// Indexed by bit position, from bit 0 (V110) as 1.10 to bit 4 (V400) as 4.00, so the main loop's
// 1u << bit and kVersoes[bit] always name the same version. It must keep the enum's order.
constexpr double kVersoes[] = {1.10, 2.00, 3.00, 3.10, 4.00};

// Sets which forcing state a row holds for: Qualquer matches both states, Sim matches only when
// zero-valued tags are forced, and Nao only when they are not.
enum class Forca { Qualquer, Sim, Nao };

// One expectation: the group and fields written for a code when all amounts
// are positive (cheio) or all zero, in the versions named, forced or not.
struct CasoIcms {
  TCodigoCRT crt;
  int codigo;  // CST or CSOSN
  // When true, every amount is Currency(2) and UFST is "SP". When false, all amounts are zero and
  // UFST is empty, as Preencher sets them.
  bool cheio;
  // A bitmask of the enum values; a row applies to a combination whose single version bit it
  // contains.
  unsigned versoes;
  Forca forca;
  // The expected content of the ICMS element after flattening: the group name, then its field
  // names in order, with values shown only for CST and CSOSN. An empty string means ICMS holds
  // nothing.
  const char* esperado;
  // When true, the write must leave at least one alert; when false, it must leave none.
  bool alerta = false;
};

// Short aliases keep each table row on one or two lines.
constexpr TCodigoCRT N = crtRegimeNormal;
constexpr TCodigoCRT S = crtSimplesNacional;
constexpr Forca Q = Forca::Qualquer;

// Field-name fragments spliced into the expected strings by literal concatenation. ST6 is the ST
// set written with positive amounts, and ST4 is the subset still written when all amounts are
// zero. The fragments from FCP3 onward start with a space so they join directly after a field
// name.
#define ST6 "modBCST pMVAST pRedBCST vBCST pICMSST vICMSST"
#define ST4 "modBCST vBCST pICMSST vICMSST"
#define FCP3 " vBCFCP pFCP vFCP"
#define FCPST3 " vBCFCPST pFCPST vFCPST"
#define DESON2 " vICMSDeson motDesICMS"
#define RETFCP3 " vBCFCPSTRet pFCPSTRet vFCPSTRet"
#define EFET4 " pRedBCEfet vBCEfet pICMSEfet vICMSEfet"

// Written from the rules of the layout versions, group by group.
const CasoIcms kCasos[] = {
    {N, csticms00, true, V400, Q, "ICMS00[orig CST=00 modBC vBC pICMS vICMS pFCP vFCP]"},
    {N, csticms00, true, kAntes400, Q, "ICMS00[orig CST=00 modBC vBC pICMS vICMS]"},
    {N, csticms00, false, kTodas, Q, "ICMS00[orig CST=00 modBC vBC pICMS vICMS]"},

    {N, csticms10, true, V400, Q, "ICMS10[orig CST=10 modBC vBC pICMS vICMS" FCP3 " " ST6 FCPST3 "]"},
    {N, csticms10, true, kAntes400, Q, "ICMS10[orig CST=10 modBC vBC pICMS vICMS " ST6 "]"},
    {N, csticms10, false, kTodas, Q, "ICMS10[orig CST=10 modBC vBC pICMS vICMS " ST4 "]"},

    {N, csticms20, true, V400, Q, "ICMS20[orig CST=20 modBC pRedBC vBC pICMS vICMS" FCP3 DESON2 "]"},
    {N, csticms20, true, V310, Q, "ICMS20[orig CST=20 modBC pRedBC vBC pICMS vICMS" DESON2 "]"},
    {N, csticms20, true, kAntes310, Q, "ICMS20[orig CST=20 modBC pRedBC vBC pICMS vICMS]"},
    {N, csticms20, false, kTodas, Q, "ICMS20[orig CST=20 modBC pRedBC vBC pICMS vICMS]"},

    {N, csticms30, true, V400, Q, "ICMS30[orig CST=30 " ST6 FCPST3 DESON2 "]"},
    {N, csticms30, true, V310, Q, "ICMS30[orig CST=30 " ST6 DESON2 "]"},
    {N, csticms30, true, kAntes310, Q, "ICMS30[orig CST=30 " ST6 "]"},
    {N, csticms30, false, kTodas, Q, "ICMS30[orig CST=30 " ST4 "]"},

    {N, csticms40, true, V310 | V400, Q, "ICMS40[orig CST=40 vICMSDeson motDesICMS]"},
    {N, csticms40, true, kAntes310, Q, "ICMS40[orig CST=40 vICMS motDesICMS]"},
    {N, csticms40, false, kTodas, Q, "ICMS40[orig CST=40]"},
    {N, csticms41, true, V310 | V400, Q, "ICMS40[orig CST=41 vICMSDeson motDesICMS]"},
    {N, csticms41, true, kAntes310, Q, "ICMS40[orig CST=41 vICMS motDesICMS]"},
    {N, csticms41, false, kTodas, Q, "ICMS40[orig CST=41]"},
    {N, csticms50, true, V310 | V400, Q, "ICMS40[orig CST=50 vICMSDeson motDesICMS]"},
    {N, csticms50, true, kAntes310, Q, "ICMS40[orig CST=50 vICMS motDesICMS]"},
    {N, csticms50, false, kTodas, Q, "ICMS40[orig CST=50]"},

    {N, csticms51, true, V400, Q, "ICMS51[orig CST=51 modBC pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS" FCP3 "]"},
    {N, csticms51, true, kAntes400, Q, "ICMS51[orig CST=51 modBC pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS]"},
    {N, csticms51, false, kTodas, Q, "ICMS51[orig CST=51 modBC pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS]"},

    {N, csticms60, true, V110, Q, "ICMS60[orig CST=60 vBCST vICMSST]"},
    {N, csticms60, true, V200 | V300 | V310, Q, "ICMS60[orig CST=60 vBCSTRet vICMSSTRet]"},
    {N, csticms60, true, V400, Q, "ICMS60[orig CST=60 vBCSTRet pST vICMSSubstituto vICMSSTRet" RETFCP3 EFET4 "]"},
    {N, csticms60, false, V110, Q, "ICMS60[orig CST=60 vBCST vICMSST]"},
    {N, csticms60, false, kAntes400 & ~V110, Forca::Nao, "ICMS60[orig CST=60]"},
    {N, csticms60, false, kAntes400 & ~V110, Forca::Sim, "ICMS60[orig CST=60 vBCSTRet vICMSSTRet]"},
    {N, csticms60, false, V400, Forca::Nao, "ICMS60[orig CST=60]"},
    {N, csticms60, false, V400, Forca::Sim, "ICMS60[orig CST=60 vBCSTRet pST vICMSSubstituto vICMSSTRet]"},

    {N, csticms70, true, V400, Q, "ICMS70[orig CST=70 modBC pRedBC vBC pICMS vICMS" FCP3 " " ST6 FCPST3 DESON2 "]"},
    {N, csticms70, true, V300 | V310, Q, "ICMS70[orig CST=70 modBC pRedBC vBC pICMS vICMS " ST6 DESON2 "]"},
    {N, csticms70, true, V110 | V200, Q, "ICMS70[orig CST=70 modBC pRedBC vBC pICMS vICMS " ST6 "]"},
    {N, csticms70, false, kTodas, Q, "ICMS70[orig CST=70 modBC pRedBC vBC pICMS vICMS " ST4 "]"},

    {N, csticms90, true, V400, Q, "ICMS90[orig CST=90 modBC vBC pRedBC pICMS vICMS" FCP3 " " ST6 FCPST3 DESON2 "]"},
    {N, csticms90, true, V310, Q, "ICMS90[orig CST=90 modBC vBC pRedBC pICMS vICMS " ST6 DESON2 "]"},
    {N, csticms90, true, kAntes310, Q, "ICMS90[orig CST=90 modBC vBC pRedBC pICMS vICMS " ST6 "]"},
    {N, csticms90, false, kTodas, Q, "ICMS90[orig CST=90]"},

    // The sharing group always carries its own and ST fields; an empty UFST is an alert.
    {N, csticmsPartilha10, true, V400, Q,
     "ICMSPart[orig CST=10 modBC vBC pRedBC pICMS vICMS " ST6 FCPST3 " pBCOp UFST]"},
    {N, csticmsPartilha10, true, kAntes400, Q, "ICMSPart[orig CST=10 modBC vBC pRedBC pICMS vICMS " ST6 " pBCOp UFST]"},
    {N, csticmsPartilha10, false, kTodas, Q, "ICMSPart[orig CST=10 modBC vBC pICMS vICMS " ST4 " pBCOp UFST]", true},
    {N, csticmsPartilha90, true, V400, Q,
     "ICMSPart[orig CST=90 modBC vBC pRedBC pICMS vICMS " ST6 FCPST3 " pBCOp UFST]"},
    {N, csticmsPartilha90, true, kAntes400, Q, "ICMSPart[orig CST=90 modBC vBC pRedBC pICMS vICMS " ST6 " pBCOp UFST]"},
    {N, csticmsPartilha90, false, kTodas, Q, "ICMSPart[orig CST=90 modBC vBC pICMS vICMS " ST4 " pBCOp UFST]", true},

    {N, csticmsRepasse41, true, V400, Q,
     "ICMSST[orig CST=41 vBCSTRet pST vICMSSubstituto vICMSSTRet" RETFCP3 " vBCSTDest vICMSSTDest" EFET4 "]"},
    {N, csticmsRepasse41, true, kAntes400, Q,
     "ICMSST[orig CST=41 vBCSTRet vICMSSTRet" RETFCP3 " vBCSTDest vICMSSTDest" EFET4 "]"},
    {N, csticmsRepasse41, false, V400, Forca::Nao, "ICMSST[orig CST=41 vBCSTRet vICMSSTRet vBCSTDest vICMSSTDest]"},
    {N, csticmsRepasse41, false, V400, Forca::Sim,
     "ICMSST[orig CST=41 vBCSTRet pST vICMSSubstituto vICMSSTRet vBCSTDest vICMSSTDest]"},
    {N, csticmsRepasse41, false, kAntes400, Q, "ICMSST[orig CST=41 vBCSTRet vICMSSTRet vBCSTDest vICMSSTDest]"},
    {N, csticmsRepasse60, true, V400, Q,
     "ICMSST[orig CST=60 vBCSTRet pST vICMSSubstituto vICMSSTRet" RETFCP3 " vBCSTDest vICMSSTDest" EFET4 "]"},
    {N, csticmsRepasse60, true, kAntes400, Q,
     "ICMS60[orig CST=60 vBCSTRet vICMSSTRet" RETFCP3 " vBCSTDest vICMSSTDest" EFET4 "]"},
    {N, csticmsRepasse60, false, V400, Forca::Nao, "ICMSST[orig CST=60 vBCSTRet vICMSSTRet vBCSTDest vICMSSTDest]"},
    {N, csticmsRepasse60, false, V400, Forca::Sim,
     "ICMSST[orig CST=60 vBCSTRet pST vICMSSubstituto vICMSSTRet vBCSTDest vICMSSTDest]"},
    {N, csticmsRepasse60, false, kAntes400, Q, "ICMS60[orig CST=60 vBCSTRet vICMSSTRet vBCSTDest vICMSSTDest]"},

    // No NF-e layout has a group for these: nothing inside ICMS, and an alert.
    {N, csticms80, true, kTodas, Q, "", true},
    {N, csticms80, false, kTodas, Q, "", true},
    {N, csticms81, true, kTodas, Q, "", true},
    {N, csticms81, false, kTodas, Q, "", true},
    {N, csticms45, true, kTodas, Q, "", true},
    {N, csticms45, false, kTodas, Q, "", true},
    {N, csticms91, true, kTodas, Q, "", true},
    {N, csticms91, false, kTodas, Q, "", true},
    {N, csticmsSN, true, kTodas, Q, "", true},
    {N, csticmsSN, false, kTodas, Q, "", true},
    {N, csticmsNenhum, true, kTodas, Q, "", true},
    {N, csticmsNenhum, false, kTodas, Q, "", true},

    {S, icmssnNenhum, true, kTodas, Q, "ICMSSN[orig CSOSN=0]", true},
    {S, icmssnNenhum, false, kTodas, Q, "ICMSSN[orig CSOSN=0]", true},
    {S, icmssn101, true, kTodas, Q, "ICMSSN101[orig CSOSN=101 pCredSN vCredICMSSN]"},
    {S, icmssn101, false, kTodas, Q, "ICMSSN101[orig CSOSN=101 pCredSN vCredICMSSN]"},
    {S, icmssn102, true, kTodas, Q, "ICMSSN102[orig CSOSN=102]"},
    {S, icmssn102, false, kTodas, Q, "ICMSSN102[orig CSOSN=102]"},
    {S, icmssn103, true, kTodas, Q, "ICMSSN102[orig CSOSN=103]"},
    {S, icmssn103, false, kTodas, Q, "ICMSSN102[orig CSOSN=103]"},
    {S, icmssn300, true, kTodas, Q, "ICMSSN102[orig CSOSN=300]"},
    {S, icmssn300, false, kTodas, Q, "ICMSSN102[orig CSOSN=300]"},
    {S, icmssn400, true, kTodas, Q, "ICMSSN102[orig CSOSN=400]"},
    {S, icmssn400, false, kTodas, Q, "ICMSSN102[orig CSOSN=400]"},
    {S, icmssn201, true, V400, Q, "ICMSSN201[orig CSOSN=201 " ST6 FCPST3 " pCredSN vCredICMSSN]"},
    {S, icmssn201, true, kAntes400, Q, "ICMSSN201[orig CSOSN=201 " ST6 " pCredSN vCredICMSSN]"},
    {S, icmssn201, false, kTodas, Q, "ICMSSN201[orig CSOSN=201 " ST4 " pCredSN vCredICMSSN]"},
    {S, icmssn202, true, V400, Q, "ICMSSN202[orig CSOSN=202 " ST6 FCPST3 "]"},
    {S, icmssn202, true, kAntes400, Q, "ICMSSN202[orig CSOSN=202 " ST6 "]"},
    {S, icmssn202, false, kTodas, Q, "ICMSSN202[orig CSOSN=202 " ST4 "]"},
    {S, icmssn203, true, V400, Q, "ICMSSN202[orig CSOSN=203 " ST6 FCPST3 "]"},
    {S, icmssn203, true, kAntes400, Q, "ICMSSN202[orig CSOSN=203 " ST6 "]"},
    {S, icmssn203, false, kTodas, Q, "ICMSSN202[orig CSOSN=203 " ST4 "]"},
    {S, icmssn500, true, V400, Q, "ICMSSN500[orig CSOSN=500 vBCSTRet pST vICMSSubstituto vICMSSTRet" RETFCP3 EFET4 "]"},
    {S, icmssn500, true, kAntes400, Q, "ICMSSN500[orig CSOSN=500 vBCSTRet vICMSSTRet]"},
    {S, icmssn500, false, kTodas, Forca::Nao, "ICMSSN500[orig CSOSN=500]"},
    {S, icmssn500, false, V400, Forca::Sim, "ICMSSN500[orig CSOSN=500 vBCSTRet pST vICMSSubstituto vICMSSTRet]"},
    {S, icmssn500, false, kAntes400, Forca::Sim, "ICMSSN500[orig CSOSN=500 vBCSTRet vICMSSTRet]"},
    {S, icmssn900, true, V400, Q,
     "ICMSSN900[orig CSOSN=900 modBC vBC pRedBC pICMS vICMS " ST6 FCPST3 " pCredSN vCredICMSSN]"},
    {S, icmssn900, true, kAntes400, Q,
     "ICMSSN900[orig CSOSN=900 modBC vBC pRedBC pICMS vICMS " ST6 " pCredSN vCredICMSSN]"},
    {S, icmssn900, false, kTodas, Q, "ICMSSN900[orig CSOSN=900]"},
};

#undef ST6
#undef ST4
#undef FCP3
#undef FCPST3
#undef DESON2
#undef RETFCP3
#undef EFET4

// Every amount positive and the state set, or all zero and no state.
void Preencher(TICMS& i, bool cheio) {
  // Currency() is the zero amount, and the same value goes to every amount field that
  // PreencherMontantesIcms fills.
  PreencherMontantesIcms(i, cheio ? Currency(2) : Currency());
  // The empty state is what makes the sharing-group rows with zero amounts expect an alert.
  i.UFST = cheio ? "SP" : "";
}

// Holds one note with a single model-55 item whose ICMS the writer serializes. Members are
// initialized in declaration order, so nfe exists before w is built from it and before icms binds
// to the new item.
struct Nota {
  TNFe nfe;
  // Built from nfe, so it must stay declared after nfe.
  TNFeW w{nfe};
  // Refers into nfe's first item and stays valid only while this Nota lives.
  TICMS& icms;
  Nota() : icms(nfe.Det.NovoItem().Imposto.ICMS) { nfe.Ide.mod = 55; }
  // Empties the XML buffer and the alert list first, so the returned text and any alerts come only
  // from this one write of item 0.
  std::string Icms() {
    w.Gerador().SetArquivoFormatoXML("");
    w.Gerador().ListaDeAlertas().clear();
    w.WriteIcms(0);
    return w.Gerador().ArquivoFormatoXML();
  }
};

// Every CST the main test runs. Each one needs table rows covering all versions, both fill states
// and both forcing states, or the exactly-one check fails.
constexpr TCodigoCSTICMS kCSTs[] = {
    csticms00,         csticms10,         csticms20,        csticms30,     csticms40, csticms41, csticms45,
    csticms50,         csticms51,         csticms60,        csticms70,     csticms80, csticms81, csticms90,
    csticmsPartilha10, csticmsPartilha90, csticmsRepasse41, csticmsNenhum, csticms91, csticmsSN, csticmsRepasse60};
// The CSOSN codes run under Simples Nacional, with the same coverage needed.
constexpr TCodigoCSOSN kCSOSNs[] = {icmssnNenhum, icmssn101, icmssn102, icmssn103, icmssn201, icmssn202,
                                    icmssn203,    icmssn300, icmssn400, icmssn500, icmssn900};

// One point of the test space: versao is a single version bit, and forcado says whether
// zero-valued tags are forced for its mode and environment.
struct Combinacao {
  TCodigoCRT crt;
  int codigo;
  bool cheio;
  unsigned versao;
  bool forcado;
};

// Scans kCasos and collects the rows whose regime, code and fill state equal the combination's,
// whose version mask holds its bit, and whose forcing condition holds. For example, CST 60 with
// zero amounts in 2.00 (V200) under forcing matches only the Forca::Sim row with kAntes400 &
// ~V110.
std::vector<const CasoIcms*> CasosDe(const Combinacao& c) {
  std::vector<const CasoIcms*> r;
  for (const CasoIcms& k : kCasos) {
    // A Qualquer row fits either state; otherwise the row's Sim or Nao must agree with the
    // combination's forced flag.
    const bool forcaBate = k.forca == Forca::Qualquer || (k.forca == Forca::Sim) == c.forcado;
    if (k.crt == c.crt && k.codigo == c.codigo && k.cheio == c.cheio && (k.versoes & c.versao) && forcaBate)
      r.push_back(&k);
  }
  return r;
}

void VerificarCombinacao(const Combinacao& c, double versao, TForcarGeracaoTag modo, TpcnTipoAmbiente amb) {
  const std::vector<const CasoIcms*> casos = CasosDe(c);
  // Zero matches means a gap in kCasos and two means an overlap, so new rows must not overlap
  // existing ones for the same code. ASSERT returns early, so casos[0] is never read from an empty
  // vector.
  ASSERT_EQ(casos.size(), 1u) << "code " << c.codigo << " cheio " << c.cheio << " version " << versao;
  Nota n;
  n.nfe.Emit.CRT = c.crt;
  n.nfe.infNFe.Versao = versao;
  n.nfe.Ide.tpAmb = amb;
  // Only the mode is set here; whether forcing applies depends on it and tpAmb, matching the
  // c.forcado the caller derived.
  n.w.Opcoes().ForcarGerarTagRejeicao938 = modo;
  Preencher(n.icms, c.cheio);
  // Set so that modBC appears in the groups that write it; the "51 without modBC" case shows it
  // dropped when it is modbcNenhum.
  n.icms.modBC = modbcValorOperacao;
  // The regime picks which code field is filled, and the other keeps its default.
  if (c.crt == crtSimplesNacional)
    n.icms.CSOSN = static_cast<TCodigoCSOSN>(c.codigo);
  else
    n.icms.CST = static_cast<TCodigoCSTICMS>(c.codigo);
  const std::string xml = n.Icms();
  // Only CST and CSOSN keep their values in the flattened text, so the rows compare which fields
  // appear and in what order, not their numbers.
  EXPECT_EQ(AchatarXml(xml, {"CST", "CSOSN"}), "ICMS[" + std::string(casos[0]->esperado) + "]")
      << "version " << versao << " mode " << modo << " env " << amb << "\n"
      << xml;
  // Alert presence must equal the row's flag, so an unexpected alert fails as much as a missing
  // one.
  EXPECT_EQ(!n.w.Gerador().ListaDeAlertas().empty(), casos[0]->alerta) << xml;
}

}  // namespace

// Every CST and CSOSN, full and empty, in every layout version, under every
// forcing mode and both environments.
TEST(NFeWIcms, EveryCodeVersionAndForcingMode) {
  // The four forcing modes; combined with the two environments they reach both forcing states for
  // every code.
  constexpr TForcarGeracaoTag kModos[] = {fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre};
  std::vector<Combinacao> combinacoes;
  // Base entries with placeholder fill, version and forcing, which the inner loops overwrite. Each
  // of the 32 codes runs with 2 fills, 5 versions, 4 modes and 2 environments, 2560 checks in all.
  for (TCodigoCSTICMS cst : kCSTs) combinacoes.push_back({crtRegimeNormal, cst, false, 0, false});
  for (TCodigoCSOSN csosn : kCSOSNs) combinacoes.push_back({crtSimplesNacional, csosn, false, 0, false});
  for (Combinacao base : combinacoes)
    for (bool cheio : {true, false})
      for (unsigned bit = 0; bit < std::size(kVersoes); ++bit)
        for (TForcarGeracaoTag modo : kModos)
          for (TpcnTipoAmbiente amb : {taProducao, taHomologacao}) {
            Combinacao c = base;
            c.cheio = cheio;
            c.versao = 1u << bit;
            // Uses the rule ForcingRuleByModeAndEnvironment expects of ForceRejection938Tags. For
            // example, fgtSomenteProducao in taHomologacao gives false, so the Forca::Nao rows
            // apply.
            c.forcado = modo == fgtSempre || (modo == fgtSomenteProducao && amb == taProducao) ||
                        (modo == fgtSomenteHomologacao && amb == taHomologacao);
            VerificarCombinacao(c, kVersoes[bit], modo, amb);
          }
}

// Pins ForceRejection938Tags to 1 for fgtSempre and for each single-environment mode in its own
// environment, and to 0 in every other case.
TEST(NFeWIcms, ForcingRuleByModeAndEnvironment) {
  struct {
    TForcarGeracaoTag modo;
    TpcnTipoAmbiente amb;
    int esperado;
  } const casos[] = {
      {fgtNunca, taProducao, 0},
      {fgtNunca, taHomologacao, 0},
      {fgtSomenteProducao, taProducao, 1},
      {fgtSomenteProducao, taHomologacao, 0},
      {fgtSomenteHomologacao, taProducao, 0},
      {fgtSomenteHomologacao, taHomologacao, 1},
      {fgtSempre, taProducao, 1},
      {fgtSempre, taHomologacao, 1},
  };
  // A fresh Nota per case, so no setting carries over between rows.
  for (const auto& c : casos) {
    Nota n;
    n.nfe.Ide.tpAmb = c.amb;
    n.w.Opcoes().ForcarGerarTagRejeicao938 = c.modo;
    EXPECT_EQ(n.w.ForceRejection938Tags(), c.esperado) << c.modo << " " << c.amb;
  }
}

// CSTs 41 and 50 share the suffix "40", both sharing codes give "Part", and both pass-on codes
// give "ST". CSTs 45, 91, Nenhum and SN give none, while 80 and 81 have a suffix even though the
// main table expects no group for them.
TEST(NFeWIcms, GroupSuffixOfEveryCST) {
  const std::pair<TCodigoCSTICMS, const char*> casos[] = {{csticms00, "00"},
                                                          {csticms10, "10"},
                                                          {csticms20, "20"},
                                                          {csticms30, "30"},
                                                          {csticms40, "40"},
                                                          {csticms41, "40"},
                                                          {csticms50, "40"},
                                                          {csticms51, "51"},
                                                          {csticms60, "60"},
                                                          {csticms70, "70"},
                                                          {csticms80, "80"},
                                                          {csticms81, "81"},
                                                          {csticms90, "90"},
                                                          {csticmsPartilha10, "Part"},
                                                          {csticmsPartilha90, "Part"},
                                                          {csticmsRepasse41, "ST"},
                                                          {csticmsRepasse60, "ST"},
                                                          {csticms45, ""},
                                                          {csticmsNenhum, ""},
                                                          {csticms91, ""},
                                                          {csticmsSN, ""}};
  for (const auto& [cst, sufixo] : casos) EXPECT_EQ(IcmsGroupSuffix(cst), sufixo) << cst;
}

// Values and their formats, with the ids that alerts name.
TEST(NFeWIcms, ValuesAndFormats) {
  // Each case names a layout version, a function that prepares a fresh note, and the fully
  // flattened XML expected with every value.
  struct Caso {
    const char* nome;
    double versao;
    void (*montar)(Nota&);
    const char* esperado;
  };
  const Caso casos[] = {
      {"00 with FCP", 4.0,
       [](Nota& n) {
         n.icms.CST = csticms00;
         n.icms.modBC = modbcValorOperacao;
         n.icms.vBC = Currency(100);
         n.icms.pICMS = Currency(18);
         n.icms.vICMS = Currency(18);
         // In 4.00, percentages take four decimals (2.0000) and amounts two (1.50).
         n.icms.pFCP = Currency(2);
         n.icms.vFCP = Currency::FromText("1.5");
       },
       "ICMS[ICMS00[orig=0 CST=00 modBC=3 vBC=100.00 pICMS=18.0000 vICMS=18.00 pFCP=2.0000 vFCP=1.50]]"},
      {"00 under 2.00", 2.0,
       [](Nota& n) {
         // CST, orig and modBC are left at their defaults and come out as 00, 0 and 0. Under 2.00
         // the percentage gets two decimals, so 12.3456 becomes 12.35, and pFCP is not written at
         // all.
         n.icms.pICMS = Currency::FromText("12.3456");
         n.icms.pFCP = Currency(2);
       },
       "ICMS[ICMS00[orig=0 CST=00 modBC=0 vBC=0.00 pICMS=12.35 vICMS=0.00]]"},
      {"percentage from 3.10", 3.10, [](Nota& n) { n.icms.pICMS = Currency::FromText("12.3456"); },
       "ICMS[ICMS00[orig=0 CST=00 modBC=0 vBC=0.00 pICMS=12.3456 vICMS=0.00]]"},
      {"negative FCP counts as absent", 4.0, [](Nota& n) { n.icms.vFCP = Currency(-1); },
       "ICMS[ICMS00[orig=0 CST=00 modBC=0 vBC=0.00 pICMS=0.0000 vICMS=0.00]]"},
      {"60 forced zeros", 4.0,
       [](Nota& n) {
         // With fgtSempre, the 4.00 CST 60 group writes its retained-ST fields even though they
         // are all zero.
         n.icms.CST = csticms60;
         n.w.Opcoes().ForcarGerarTagRejeicao938 = fgtSempre;
       },
       "ICMS[ICMS60[orig=0 CST=60 vBCSTRet=0.00 pST=0.0000 vICMSSubstituto=0.00 vICMSSTRet=0.00]]"},
      {"sharing 10: pRedBC with two decimals", 4.0,
       [](Nota& n) {
         n.icms.CST = csticmsPartilha10;
         // In the sharing group, pRedBC is written with two decimals (12.35) while pBCOp keeps
         // four (50.0000).
         n.icms.pRedBC = Currency::FromText("12.3456");
         n.icms.pBCOp = Currency(50);
         n.icms.UFST = "MG";
       },
       "ICMS[ICMSPart[orig=0 CST=10 modBC=0 vBC=0.00 pRedBC=12.35 pICMS=0.0000 vICMS=0.00 modBCST=0 vBCST=0.00 "
       "pICMSST=0.0000 vICMSST=0.00 pBCOp=50.0000 UFST=MG]]"},
      {"plain 10 ignores the sharing fields", 4.0,
       [](Nota& n) {
         // pRedBC, pBCOp and UFST are set, but the plain CST 10 group leaves them all out.
         n.icms.CST = csticms10;
         n.icms.pRedBC = Currency(10);
         n.icms.pBCOp = Currency(50);
         n.icms.UFST = "MG";
       },
       "ICMS[ICMS10[orig=0 CST=10 modBC=0 vBC=0.00 pICMS=0.0000 vICMS=0.00 modBCST=0 vBCST=0.00 pICMSST=0.0000 "
       "vICMSST=0.00]]"},
      {"90: pMVAST with two decimals, no FCP-ST without ST", 4.0,
       [](Nota& n) {
         n.icms.CST = csticms90;
         // The positive vBCST brings in the ST fields, and pMVAST is cut to two decimals (40.12).
         // Setting vFCP alone writes no FCP field, and vFCPST stays zero, so no FCP-ST fields
         // appear.
         n.icms.vBCST = Currency(10);
         n.icms.pMVAST = Currency::FromText("40.1234");
         n.icms.vFCP = Currency(1);
         n.icms.UFST = "MG";
       },
       "ICMS[ICMS90[orig=0 CST=90 modBCST=0 pMVAST=40.12 vBCST=10.00 pICMSST=0.0000 vICMSST=0.00]]"},
      {"90: FCP-ST only with ST", 4.0,
       [](Nota& n) {
         n.icms.CST = csticms90;
         // No ST amount is set, so neither vFCPST nor vFCP produces a field, and the group keeps
         // only orig and CST.
         n.icms.vFCPST = Currency(1);
         n.icms.vFCP = Currency(1);
       },
       "ICMS[ICMS90[orig=0 CST=90]]"},
      {"SN900: FCP-ST only with ST", 4.0,
       [](Nota& n) {
         n.nfe.Emit.CRT = crtSimplesNacional;
         // The same rule holds for CSOSN 900: vFCPST alone is not written.
         n.icms.CSOSN = icmssn900;
         n.icms.vFCPST = Currency(1);
       },
       "ICMS[ICMSSN900[orig=0 CSOSN=900]]"},
      {"51 without modBC", 4.0,
       [](Nota& n) {
         n.icms.CST = csticms51;
         // With modbcNenhum, the modBC field is dropped while the rest of group 51 stays.
         n.icms.modBC = modbcNenhum;
       },
       "ICMS[ICMS51[orig=0 CST=51 pRedBC=0.0000 vBC=0.00 pICMS=0.0000 vICMSOp=0.00 pDif=0.0000 vICMSDif=0.00 "
       "vICMS=0.00]]"},
      {"excess sublimit uses the CST family", 4.0,
       [](Nota& n) {
         // Under this regime the CST family is written, and the CSOSN set alongside it is ignored.
         n.nfe.Emit.CRT = crtSimplesExcessoSublimite;
         n.icms.CST = csticms41;
         n.icms.CSOSN = icmssn101;
       },
       "ICMS[ICMS40[orig=0 CST=41]]"},
      {"40 before 3.10", 2.0,
       [](Nota& n) {
         n.icms.CST = csticms40;
         // Before 3.10, the 40 group writes vICMS in place of vICMSDeson, and motDesICMS as its
         // numeric code.
         n.icms.vICMS = Currency(5);
         n.icms.motDesICMS = motdesSuframa;
       },
       "ICMS[ICMS40[orig=0 CST=40 vICMS=5.00 motDesICMS=7]]"},
  };
  for (const Caso& c : casos) {
    Nota n;
    n.nfe.infNFe.Versao = c.versao;
    c.montar(n);
    // With no tag list, every value is kept in the flattened text, and each case must also finish
    // with no alert.
    EXPECT_EQ(AchatarXml(n.Icms()), c.esperado) << c.nome;
    EXPECT_TRUE(n.w.Gerador().ListaDeAlertas().empty()) << c.nome;
  }
}

// Where the tag alone cannot tell, the id in the alert shows which field it was.
TEST(NFeWIcms, AlertsNameTheFieldIds) {
  Nota n;
  n.nfe.infNFe.Versao = 4.0;
  n.icms.CST = csticms40;
  // This value has one digit more than the 15 a value may hold, so the single alert must name the
  // field's id and tag.
  n.icms.vICMSDeson = Currency::FromText("100000000000000");  // past the 15 digits a value may have
  n.Icms();
  ASSERT_EQ(n.w.Gerador().ListaDeAlertas().size(), 1u);
  EXPECT_NE(n.w.Gerador().ListaDeAlertas()[0].find("ID:N13a/vICMSDeson"), std::string::npos)
      << n.w.Gerador().ListaDeAlertas()[0];

  Nota p;
  p.nfe.infNFe.Versao = 4.0;
  // A sharing-90 group with UFST left empty: the single alert names N24/UFST and reports that no
  // value was given.
  p.icms.CST = csticmsPartilha90;
  p.Icms();
  ASSERT_EQ(p.w.Gerador().ListaDeAlertas().size(), 1u);
  EXPECT_NE(p.w.Gerador().ListaDeAlertas()[0].find("ID:N24/UFST"), std::string::npos);
  EXPECT_NE(p.w.Gerador().ListaDeAlertas()[0].find("Nenhum valor informado"), std::string::npos);

  Nota s;
  // CST 45 has no group, so the alert names N12/CST and quotes the code as [45]. No version is
  // set, so the note's default version applies.
  s.icms.CST = csticms45;
  s.Icms();
  ASSERT_EQ(s.w.Gerador().ListaDeAlertas().size(), 1u);
  EXPECT_NE(s.w.Gerador().ListaDeAlertas()[0].find("ID:N12/CST"), std::string::npos);
  EXPECT_NE(s.w.Gerador().ListaDeAlertas()[0].find("[45]"), std::string::npos);
}

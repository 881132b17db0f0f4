// The taxes of an item for the NF-e reader: the imposto group with ICMS, the
// destination state's share, IPI, import tax, PIS, COFINS and ISSQN, and the
// returned-goods group. Each outer tax element is read whatever inner group
// it holds; the code in it tells the kind.

#include <string>

#include "pcnConversaoImpostos.h"
#include "pcnNFe.h"
#include "pcnNFeR.h"
#include "pcnNFeR_p.h"

using namespace nfer;

namespace {

// Base and own-operation fields. A tag missing from the cut group reads as 0, so the same reads
// serve every CST and CSOSN. Four-decimal percentages go through fcDecimal4.
void LerICMSValores(const TLeitor& l, TICMS& icms) {
  icms.modBC = Codigo(l, "modBC", TextoParaModBC);
  icms.pRedBC = Valor(l, "pRedBC");
  icms.vBC = Valor(l, "vBC");
  icms.pICMS = Valor(l, "pICMS");
  icms.vICMSOp = Valor(l, "vICMSOp");
  icms.pDif = Valor(l, "pDif", fcDecimal4);
  icms.vICMSDif = Valor(l, "vICMSDif");
  icms.vICMS = Valor(l, "vICMS");
  icms.vBCFCP = Valor(l, "vBCFCP");
  icms.pFCP = Valor(l, "pFCP", fcDecimal4);
  icms.vFCP = Valor(l, "vFCP");
}

// Substitution-tax fields, read whatever the CST; absent ones read as 0, and modBCST as its table
// default.
void LerICMSST(const TLeitor& l, TICMS& icms) {
  icms.modBCST = Codigo(l, "modBCST", TextoParaModBCST);
  icms.pMVAST = Valor(l, "pMVAST");
  icms.pRedBCST = Valor(l, "pRedBCST");
  icms.vBCST = Valor(l, "vBCST");
  icms.pICMSST = Valor(l, "pICMSST");
  icms.vICMSST = Valor(l, "vICMSST");
  icms.vBCFCPST = Valor(l, "vBCFCPST");
  icms.pFCPST = Valor(l, "pFCPST", fcDecimal4);
  icms.vFCPST = Valor(l, "vFCPST");
  icms.UFST = Texto(l, "UFST");
  icms.pBCOp = Valor(l, "pBCOp");
}

// Retained, relieved, simple-regime credit and effective-rate fields, all read unconditionally;
// absent ones read as 0, and motDesICMS as its table default.
void LerICMSRetido(const TLeitor& l, TICMS& icms) {
  icms.vBCSTRet = Valor(l, "vBCSTRet");
  icms.vICMSSTRet = Valor(l, "vICMSSTRet");
  icms.vICMSDeson = Valor(l, "vICMSDeson");
  icms.vBCFCPSTRet = Valor(l, "vBCFCPSTRet");
  icms.pFCPSTRet = Valor(l, "pFCPSTRet", fcDecimal4);
  icms.vFCPSTRet = Valor(l, "vFCPSTRet");
  icms.pST = Valor(l, "pST", fcDecimal4);
  icms.motDesICMS = Codigo(l, "motDesICMS", TextoParaMotDesICMS);
  icms.pCredSN = Valor(l, "pCredSN");
  icms.vCredICMSSN = Valor(l, "vCredICMSSN");
  icms.vBCSTDest = Valor(l, "vBCSTDest");
  icms.vICMSSTDest = Valor(l, "vICMSSTDest");
  icms.pRedBCEfet = Valor(l, "pRedBCEfet", fcDecimal4);
  icms.vBCEfet = Valor(l, "vBCEfet");
  icms.pICMSEfet = Valor(l, "pICMSEfet", fcDecimal4);
  icms.vICMSEfet = Valor(l, "vICMSEfet");
  icms.vICMSSubstituto = Valor(l, "vICMSSubstituto");
}

// The sharing and transfer groups carry the plain CST; the group says which.
TCodigoCSTICMS CSTPelaPartilhaOuRepasse(TLeitor& l, TCodigoCSTICMS cst) {
  // ICMSPart and ICMSST are sought at level 4, inside the ICMS element. The codes looked up are
  // fixed, so ok is not checked. For example, CST 10 inside ICMSPart becomes the 10part code,
  // while CST 00 inside ICMSPart stays 00.
  bool ok = false;
  if (!l.RecortarGrupo(4, "ICMSPart").empty()) {
    if (cst == csticms10) return TextoParaCSTICMS(ok, "10part");
    if (cst == csticms90) return TextoParaCSTICMS(ok, "90part");
  } else if (!l.RecortarGrupo(4, "ICMSST").empty()) {
    if (cst == csticms41) return TextoParaCSTICMS(ok, "41rep");
    if (cst == csticms60) return TextoParaCSTICMS(ok, "60rep");
  }
  return cst;
}

// The quantity base and the rate per unit, both with four decimals, shared by PIS, PISST, COFINS
// and COFINSST.
void LerAliquotaEQuantidade(const TLeitor& l, Currency& qBCProd, Currency& vAliqProd) {
  qBCProd = Valor(l, "qBCProd", fcDecimal4);
  vAliqProd = Valor(l, "vAliqProd", fcDecimal4);
}

}  // namespace

void TNFeR::LerImposto(TDetCollectionItem& det) {
  // imposto is cut at level 2 under det, and each tax at level 3 under it. Only groups present
  // overwrite their object, so the object of an absent tax keeps its previous values.
  leitor_.RecortarGrupo(2, "imposto");
  TImposto& imposto = det.Imposto;
  imposto.vTotTrib = Valor(leitor_, "vTotTrib");
  if (!leitor_.RecortarGrupo(3, "ICMS").empty()) LerICMS(imposto.ICMS);
  if (!leitor_.RecortarGrupo(3, "ICMSUFDest").empty()) LerICMSUFDest(imposto.ICMSUFDest);
  if (!leitor_.RecortarGrupo(3, "IPI").empty()) LerIPI(imposto.IPI);
  if (!leitor_.RecortarGrupo(3, "II").empty()) LerII(imposto.II);
  // PIS and COFINS cut their own groups because each also checks its ST companion group.
  LerPIS(imposto);
  LerCOFINS(imposto);
  if (!leitor_.RecortarGrupo(3, "ISSQN").empty()) LerISSQN(imposto.ISSQN);
}

void TNFeR::LerICMS(TICMS& icms) {
  icms.orig = Codigo(leitor_, "orig", TextoParaOrig);
  icms.CST = Codigo(leitor_, "CST", TextoParaCSTICMS);
  bool ok = false;
  // CSOSN goes through its integer and back to text before the table lookup; an absent tag becomes
  // "0", which the table maps like any other code.
  icms.CSOSN = TextoParaCSOSN(ok, std::to_string(Inteiro(leitor_, "CSOSN")));
  LerICMSValores(leitor_, icms);
  LerICMSST(leitor_, icms);
  LerICMSRetido(leitor_, icms);
  // Runs after every field read, because cutting the level-4 groups changes the current group that
  // the reads above depend on.
  icms.CST = CSTPelaPartilhaOuRepasse(leitor_, icms.CST);
}

void TNFeR::LerICMSUFDest(TICMSUFDest& u) {
  u.vBCUFDest = Valor(leitor_, "vBCUFDest");
  u.vBCFCPUFDest = Valor(leitor_, "vBCFCPUFDest");
  u.pFCPUFDest = Valor(leitor_, "pFCPUFDest");
  u.pICMSUFDest = Valor(leitor_, "pICMSUFDest");
  u.pICMSInter = Valor(leitor_, "pICMSInter");
  u.pICMSInterPart = Valor(leitor_, "pICMSInterPart");
  u.vFCPUFDest = Valor(leitor_, "vFCPUFDest");
  u.vICMSUFDest = Valor(leitor_, "vICMSUFDest");
  u.vICMSUFRemet = Valor(leitor_, "vICMSUFRemet");
}

// IPITrib and IPINT are cut from imposto, as the layout nests them in IPI.
void TNFeR::LerIPI(TIPI& ipi) {
  ipi.clEnq = Texto(leitor_, "clEnq");
  ipi.CNPJProd = Texto(leitor_, "CNPJProd");
  ipi.cSelo = Texto(leitor_, "cSelo");
  ipi.qSelo = Inteiro(leitor_, "qSelo");
  ipi.cEnq = Texto(leitor_, "cEnq");
  bool ok = false;
  // A default CST is set before the inner groups: "03" for an entry note and "53" otherwise. An
  // IPI holding neither IPITrib nor IPINT still gets a CST that matches the note's direction.
  ipi.CST = TextoParaCSTIPI(ok, nfe_.Ide.tpNF == tpnfEntrada ? "03" : "53");
  if (!leitor_.RecortarGrupo(3, "IPITrib").empty()) {
    ipi.CST = Codigo(leitor_, "CST", TextoParaCSTIPI);
    ipi.vBC = Valor(leitor_, "vBC");
    ipi.qUnid = Valor(leitor_, "qUnid", fcDecimal4);
    ipi.vUnid = Valor(leitor_, "vUnid", fcDecimal4);
    ipi.pIPI = Valor(leitor_, "pIPI");
    ipi.vIPI = Valor(leitor_, "vIPI");
  }
  // Checked after IPITrib, so if both groups were present, IPINT's CST would be the one kept.
  if (!leitor_.RecortarGrupo(3, "IPINT").empty()) ipi.CST = Codigo(leitor_, "CST", TextoParaCSTIPI);
}

void TNFeR::LerII(TII& ii) {
  ii.vBC = Valor(leitor_, "vBC");
  ii.vDespAdu = Valor(leitor_, "vDespAdu");
  ii.vII = Valor(leitor_, "vII");
  ii.vIOF = Valor(leitor_, "vIOF");
}

void TNFeR::LerPIS(TImposto& imposto) {
  if (!leitor_.RecortarGrupo(3, "PIS").empty()) {
    TPIS& pis = imposto.PIS;
    pis.CST = Codigo(leitor_, "CST", TextoParaCSTPIS);
    pis.vBC = Valor(leitor_, "vBC");
    pis.pPIS = Valor(leitor_, "pPIS");
    pis.vPIS = Valor(leitor_, "vPIS");
    LerAliquotaEQuantidade(leitor_, pis.qBCProd, pis.vAliqProd);
  }
  // PISST is a sibling of PIS under imposto, so it is cut at level 3 on its own and read even
  // without PIS.
  if (!leitor_.RecortarGrupo(3, "PISST").empty()) {
    TPISST& st = imposto.PISST;
    st.vBC = Valor(leitor_, "vBC");
    st.pPIS = Valor(leitor_, "pPIS");
    LerAliquotaEQuantidade(leitor_, st.qBCProd, st.vAliqProd);
    st.vPIS = Valor(leitor_, "vPIS");
  }
}

void TNFeR::LerCOFINS(TImposto& imposto) {
  if (!leitor_.RecortarGrupo(3, "COFINS").empty()) {
    TCOFINS& cofins = imposto.COFINS;
    cofins.CST = Codigo(leitor_, "CST", TextoParaCSTCOFINS);
    cofins.vBC = Valor(leitor_, "vBC");
    cofins.pCOFINS = Valor(leitor_, "pCOFINS");
    LerAliquotaEQuantidade(leitor_, cofins.qBCProd, cofins.vAliqProd);
    cofins.vCOFINS = Valor(leitor_, "vCOFINS");
  }
  if (!leitor_.RecortarGrupo(3, "COFINSST").empty()) {
    TCOFINSST& st = imposto.COFINSST;
    st.vBC = Valor(leitor_, "vBC");
    st.pCOFINS = Valor(leitor_, "pCOFINS");
    LerAliquotaEQuantidade(leitor_, st.qBCProd, st.vAliqProd);
    st.vCOFINS = Valor(leitor_, "vCOFINS");
  }
}

void TNFeR::LerISSQN(TISSQN& iss) {
  iss.vBC = Valor(leitor_, "vBC");
  iss.vAliq = Valor(leitor_, "vAliq");
  iss.vISSQN = Valor(leitor_, "vISSQN");
  iss.cMunFG = Inteiro(leitor_, "cMunFG");
  iss.cListServ = Texto(leitor_, "cListServ");
  iss.cSitTrib = Codigo(leitor_, "cSitTrib", TextoParaCSitTrib);
  iss.vDeducao = Valor(leitor_, "vDeducao");
  iss.vOutro = Valor(leitor_, "vOutro");
  iss.vDescIncond = Valor(leitor_, "vDescIncond");
  iss.vDescCond = Valor(leitor_, "vDescCond");
  iss.vISSRet = Valor(leitor_, "vISSRet");
  iss.indISS = Codigo(leitor_, "indISS", TextoParaIndISS);
  iss.cServico = Texto(leitor_, "cServico");
  iss.cMun = Inteiro(leitor_, "cMun");
  iss.cPais = Inteiro(leitor_, "cPais");
  iss.nProcesso = Texto(leitor_, "nProcesso");
  iss.indIncentivo = Codigo(leitor_, "indIncentivo", TextoParaIndIncentivo);
}

void TNFeR::LerImpostoDevol(TDetCollectionItem& det) {
  // impostoDevol is a sibling of imposto under det; without it, pDevol and vIPIDevol keep their
  // previous values.
  if (leitor_.RecortarGrupo(2, "impostoDevol").empty()) return;
  det.pDevol = Valor(leitor_, "pDevol");
  // This IPI is impostoDevol's own, cut at level 3 inside it.
  if (!leitor_.RecortarGrupo(3, "IPI").empty()) det.vIPIDevol = Valor(leitor_, "vIPIDevol");
}

// The groups after the items for the NF-e reader: totals, transport, billing,
// payments, additional information, export, purchase, sugar cane, the
// technical responsible, then the signature, the consumer-note supplement and
// the authorisation protocol of a processed note.

#include <string>
#include <string_view>

#include "pcnConversaoImpostos.h"
#include "pcnConversaoNFe.h"
#include "pcnConversaoNota.h"
#include "pcnConversaoPagamento.h"
#include "pcnMensagem_p.h"
#include "pcnNFe.h"
#include "pcnNFeR.h"
#include "pcnNFeR_p.h"

using namespace nfer;

namespace {

// Copies the ICMSTot fields from the group cut by LerTotal. Each goes through Valor, so it is read
// with two decimals and kept as a Currency; a tag that is not there gives whatever LerCampo
// returns for it.
void LerICMSTot(const TLeitor& l, TICMSTot& t) {
  t.vBC = Valor(l, "vBC");
  t.vICMS = Valor(l, "vICMS");
  t.vICMSDeson = Valor(l, "vICMSDeson");
  t.vFCPUFDest = Valor(l, "vFCPUFDest");
  t.vICMSUFDest = Valor(l, "vICMSUFDest");
  t.vICMSUFRemet = Valor(l, "vICMSUFRemet");
  t.vFCP = Valor(l, "vFCP");
  t.vBCST = Valor(l, "vBCST");
  t.vST = Valor(l, "vST");
  t.vFCPST = Valor(l, "vFCPST");
  t.vFCPSTRet = Valor(l, "vFCPSTRet");
  t.vProd = Valor(l, "vProd");
  t.vFrete = Valor(l, "vFrete");
  t.vSeg = Valor(l, "vSeg");
  t.vDesc = Valor(l, "vDesc");
  t.vII = Valor(l, "vII");
  t.vIPI = Valor(l, "vIPI");
  t.vIPIDevol = Valor(l, "vIPIDevol");
  t.vPIS = Valor(l, "vPIS");
  t.vCOFINS = Valor(l, "vCOFINS");
  t.vOutro = Valor(l, "vOutro");
  t.vNF = Valor(l, "vNF");
  t.vTotTrib = Valor(l, "vTotTrib");
}

// Called with desde300 set from Desde(3.0). It reads the five older fields, then the ones added
// from layout 3.0 onwards, but only when that flag is set.
void LerISSQNtot(const TLeitor& l, TISSQNtot& t, bool desde300) {
  t.vServ = Valor(l, "vServ");
  t.vBC = Valor(l, "vBC");
  t.vISS = Valor(l, "vISS");
  t.vPIS = Valor(l, "vPIS");
  t.vCOFINS = Valor(l, "vCOFINS");
  // On a layout before 3.0 the fields from dCompet on are not touched, so they keep the values
  // they already hold.
  if (!desde300) return;
  t.dCompet = Data(l, "dCompet");
  t.vDeducao = Valor(l, "vDeducao");
  t.vOutro = Valor(l, "vOutro");
  t.vDescIncond = Valor(l, "vDescIncond");
  t.vDescCond = Valor(l, "vDescCond");
  t.vISSRet = Valor(l, "vISSRet");
  t.cRegTrib = Codigo(l, "cRegTrib", TextoParaCRegTrib);
}

void LerRetTrib(const TLeitor& l, TretTrib& t) {
  t.vRetPIS = Valor(l, "vRetPIS");
  t.vRetCOFINS = Valor(l, "vRetCOFINS");
  t.vRetCSLL = Valor(l, "vRetCSLL");
  t.vBCIRRF = Valor(l, "vBCIRRF");
  t.vIRRF = Valor(l, "vIRRF");
  t.vBCRetPrev = Valor(l, "vBCRetPrev");
  t.vRetPrev = Valor(l, "vRetPrev");
}

// Fills both veicTransp and each reboque item, since the trailer item derives from TveicTransp and
// has the same three fields.
void LerVeiculo(const TLeitor& l, TveicTransp& v) {
  v.placa = Texto(l, "placa");
  v.UF = Texto(l, "UF");
  v.RNTC = Texto(l, "RNTC");
}

void LerRetTransp(const TLeitor& l, TretTransp& r) {
  r.vServ = Valor(l, "vServ");
  r.vBCRet = Valor(l, "vBCRet");
  r.pICMSRet = Valor(l, "pICMSRet");
  r.vICMSRet = Valor(l, "vICMSRet");
  // Read as Numerico, so the CFOP stays a trimmed digit string and is not converted to a number.
  r.CFOP = Numerico(l, "CFOP");
  // The layout requires it: an empty or non-numeric code raises EConvertError.
  r.cMunFG = TValorLido(Texto(l, "cMunFG")).Inteiro();
}

// Serves both obsCont and obsFisco, whose items share TObservacaoItem. The list is cleared first
// so that a second read does not append to the first. The loop cuts the i-th group at level 2 and
// stops at the first empty one.
template <typename Lista>
void LerObservacoes(TLeitor& l, std::string_view tag, Lista& lista) {
  lista.Clear();
  for (int i = 1; !l.RecortarGrupo(2, tag, "", i).empty(); ++i) {
    auto& o = lista.NovoItem();
    // xCampo is the element's attribute, not a child tag, so it goes through LerAtributo.
    o.xCampo = l.LerAtributo("xCampo");
    o.xTexto = Texto(l, "xTexto");
  }
}

// Runs only when a card group was found under the current payment. Each code goes through Codigo,
// so an unknown code gives the table's default.
void LerCartao(const TLeitor& l, TpagCollectionItem& p) {
  p.tpIntegra = Codigo(l, "tpIntegra", TextoParaTpIntegra);
  p.CNPJ = Texto(l, "CNPJ");
  p.tBand = Codigo(l, "tBand", TextoParaTBand);
  p.cAut = Texto(l, "cAut");
}

}  // namespace

// With no total group, nfe_.Total is left as it was. Each of the three subgroups is read only when
// its level-2 cut is not empty.
void TNFeR::LerTotal() {
  if (leitor_.RecortarGrupo(1, "total").empty()) return;
  TTotal& t = nfe_.Total;
  if (!leitor_.RecortarGrupo(2, "ICMSTot").empty()) LerICMSTot(leitor_, t.ICMSTot);
  if (!leitor_.RecortarGrupo(2, "ISSQNtot").empty()) LerISSQNtot(leitor_, t.ISSQNtot, Desde(3.0));
  if (!leitor_.RecortarGrupo(2, "retTrib").empty()) LerRetTrib(leitor_, t.retTrib);
}

void TNFeR::LerTransp() {
  if (leitor_.RecortarGrupo(1, "transp").empty()) return;
  TTransp& t = nfe_.Transp;
  // These transp-level fields are read before any level-2 subgroup is cut, since field readers
  // look in the reader's current group.
  t.modFrete = Codigo(leitor_, "modFrete", TextoParaModFrete);
  t.vagao = Texto(leitor_, "vagao");
  t.balsa = Texto(leitor_, "balsa");
  if (!leitor_.RecortarGrupo(2, "transporta").empty()) {
    TTransporta& c = t.Transporta;
    c.CNPJCPF = leitor_.LerCNPJCPF();
    c.xNome = Texto(leitor_, "xNome");
    c.IE = Texto(leitor_, "IE");
    c.xEnder = Texto(leitor_, "xEnder");
    c.xMun = Texto(leitor_, "xMun");
    c.UF = Texto(leitor_, "UF");
  }
  if (!leitor_.RecortarGrupo(2, "retTransp").empty()) LerRetTransp(leitor_, t.retTransp);
  if (!leitor_.RecortarGrupo(2, "veicTransp").empty()) LerVeiculo(leitor_, t.veicTransp);
  // Cleared before the loop, like vol in LerVol, so a second read of the note does not add
  // trailers to those already there.
  t.reboque.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(2, "reboque", "", i).empty(); ++i) LerVeiculo(leitor_, t.reboque.NovoItem());
  LerVol();
}

void TNFeR::LerVol() {
  TVolCollection& lista = nfe_.Transp.vol;
  lista.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(2, "vol", "", i).empty(); ++i) {
    TVolCollectionItem& v = lista.NovoItem();
    v.qVol = Inteiro(leitor_, "qVol");
    v.esp = Texto(leitor_, "esp");
    v.marca = Texto(leitor_, "marca");
    v.nVol = Texto(leitor_, "nVol");
    v.pesoL = Valor(leitor_, "pesoL", fcDecimal3);
    v.pesoB = Valor(leitor_, "pesoB", fcDecimal3);
    // The seals are level-3 groups within the current vol, so each volume collects only its own
    // lacres.
    for (int j = 1; !leitor_.RecortarGrupo(3, "lacres", "", j).empty(); ++j)
      v.lacres.NovoItem().nLacre = Texto(leitor_, "nLacre");
  }
}

void TNFeR::LerCobr() {
  if (leitor_.RecortarGrupo(1, "cobr").empty()) return;
  TCobr& c = nfe_.Cobr;
  // When fat is absent, Fat keeps its earlier values; the duplicates, however, are always cleared
  // and read again.
  if (!leitor_.RecortarGrupo(1, "fat").empty()) {
    c.Fat.nFat = Texto(leitor_, "nFat");
    c.Fat.vOrig = Valor(leitor_, "vOrig");
    c.Fat.vDesc = Valor(leitor_, "vDesc");
    c.Fat.vLiq = Valor(leitor_, "vLiq");
  }
  c.dup.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(1, "dup", "", i).empty(); ++i) {
    TDupCollectionItem& d = c.dup.NovoItem();
    d.nDup = Texto(leitor_, "nDup");
    d.dVenc = Data(leitor_, "dVenc");
    d.vDup = Valor(leitor_, "vDup");
  }
}

// Layout 3.10 has one pag element per payment; 4.00 nests detPag in pag.
void TNFeR::LerPag() {
  // Before layout 3.0 no payment is read and the list is not cleared.
  if (!Desde(3.0)) return;
  TpagCollection& lista = nfe_.pag;
  lista.Clear();
  std::string_view entrada = "pag";
  // On 4.00 the single pag group gives vTroco, and each payment then comes from a detPag. For
  // example, on 3.10 two pag elements give two items and vTroco stays as it was.
  if (Desde(4.0)) {
    if (!leitor_.RecortarGrupo(1, "pag").empty()) lista.vTroco = Valor(leitor_, "vTroco");
    entrada = "detPag";
  }
  for (int i = 1; !leitor_.RecortarGrupo(1, entrada, "", i).empty(); ++i) {
    TpagCollectionItem& p = lista.NovoItem();
    p.indPag = Codigo(leitor_, "indPag", TextoParaIndPag);
    p.tPag = Codigo(leitor_, "tPag", TextoParaTPag);
    p.vPag = Valor(leitor_, "vPag");
    // The card group is cut at level 2, below the payment group cut at level 1 in this loop.
    if (!leitor_.RecortarGrupo(2, "card").empty()) LerCartao(leitor_, p);
  }
}

void TNFeR::LerInfAdic() {
  if (leitor_.RecortarGrupo(1, "infAdic").empty()) return;
  TInfAdic& a = nfe_.InfAdic;
  a.infAdFisco = Texto(leitor_, "infAdFisco");
  a.infCpl = Texto(leitor_, "infCpl");
  LerObservacoes(leitor_, "obsCont", a.obsCont);
  LerObservacoes(leitor_, "obsFisco", a.obsFisco);
  a.procRef.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(2, "procRef", "", i).empty(); ++i) {
    TprocRefCollectionItem& p = a.procRef.NovoItem();
    p.nProc = Texto(leitor_, "nProc");
    p.indProc = Codigo(leitor_, "indProc", TextoParaIndProc);
  }
}

void TNFeR::LerExporta() {
  if (leitor_.RecortarGrupo(1, "exporta").empty()) return;
  TExporta& e = nfe_.exporta;
  e.UFEmbarq = Texto(leitor_, "UFEmbarq");
  e.xLocEmbarq = Texto(leitor_, "xLocEmbarq");
  e.UFSaidaPais = Texto(leitor_, "UFSaidaPais");
  e.xLocExporta = Texto(leitor_, "xLocExporta");
  e.xLocDespacho = Texto(leitor_, "xLocDespacho");
}

void TNFeR::LerCompra() {
  if (leitor_.RecortarGrupo(1, "compra").empty()) return;
  nfe_.compra.xNEmp = Texto(leitor_, "xNEmp");
  nfe_.compra.xPed = Texto(leitor_, "xPed");
  nfe_.compra.xCont = Texto(leitor_, "xCont");
}

void TNFeR::LerCana() {
  if (leitor_.RecortarGrupo(1, "cana").empty()) return;
  TCana& c = nfe_.cana;
  c.safra = Texto(leitor_, "safra");
  c.ref = Texto(leitor_, "ref");
  // The three monthly quantities are stored as double with ten decimals, not as Currency like the
  // amounts below.
  c.qTotMes = Decimal(leitor_, "qTotMes", fcDecimal10);
  c.qTotAnt = Decimal(leitor_, "qTotAnt", fcDecimal10);
  c.qTotGer = Decimal(leitor_, "qTotGer", fcDecimal10);
  c.vFor = Valor(leitor_, "vFor");
  c.vTotDed = Valor(leitor_, "vTotDed");
  c.vLiqFor = Valor(leitor_, "vLiqFor");
  c.forDia.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(2, "forDia", "", i).empty(); ++i) {
    TForDiaCollectionItem& d = c.forDia.NovoItem();
    // Required by the layout: a missing or non-numeric day raises EConvertError.
    d.dia = TValorLido(leitor_.LerAtributo("dia")).Inteiro();
    d.qtde = Valor(leitor_, "qtde", fcDecimal10);
  }
  c.deduc.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(2, "deduc", "", i).empty(); ++i) {
    TDeducCollectionItem& d = c.deduc.NovoItem();
    d.xDed = Texto(leitor_, "xDed");
    d.vDed = Valor(leitor_, "vDed");
  }
}

void TNFeR::LerInfRespTec() {
  if (leitor_.RecortarGrupo(1, "infRespTec").empty()) return;
  TinfRespTec& r = nfe_.infRespTec;
  r.CNPJ = Texto(leitor_, "CNPJ");
  r.xContato = Texto(leitor_, "xContato");
  r.email = Texto(leitor_, "email");
  r.fone = Texto(leitor_, "fone");
  r.idCSRT = Inteiro(leitor_, "idCSRT");
  r.hashCSRT = Texto(leitor_, "hashCSRT");
}

// The first Signature of the text is the note's; an unsigned note gives empty values.
void TNFeR::LerSignature() {
  // Read from the signature itself: searching the whole note would scan it
  // to the end for each field.
  leitor_.RecortarGrupo(1, "Signature");
  // The URI is read as an attribute of the Reference element inside the signature group. The other
  // three values are read as the text of their tags.
  TSignature& s = nfe_.signature;
  s.SetURI(leitor_.LerAtributo("URI=", "Reference"));
  s.SetDigestValue(Texto(leitor_, "DigestValue"));
  s.SetSignatureValue(Texto(leitor_, "SignatureValue"));
  s.SetX509Certificate(Texto(leitor_, "X509Certificate"));
}

void TNFeR::LerInfNFeSupl() {
  if (leitor_.RecortarGrupo(1, "infNFeSupl").empty()) return;
  std::string qrCode = Texto(leitor_, "qrCode");
  // Only the first occurrence of each marker is erased. For example, "<![CDATA[abc]]>" becomes
  // "abc]]>" after the first pass and "abc" after the second.
  for (const std::string_view marca : {std::string_view("<![CDATA["), std::string_view("]]>")}) {
    const std::size_t pos = qrCode.find(marca);
    if (pos != std::string::npos) qrCode.erase(pos, marca.size());
  }
  nfe_.infNFeSupl.qrCode = std::move(qrCode);
  nfe_.infNFeSupl.urlChave = Texto(leitor_, "urlChave");
}

// With no protNFe group, procNFe is left as it was. Otherwise the protocol fields are filled by
// the shared message reader mensagem::LerInfProt.
void TNFeR::LerProtNFe() {
  if (leitor_.RecortarGrupo(1, "protNFe").empty()) return;
  mensagem::LerInfProt(leitor_, nfe_.procNFe);
}

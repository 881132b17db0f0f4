// The frame of the NF-e reader, the identification with its referenced
// documents, and the parties and places.

#include "pcnNFeR.h"

#include "Exception.h"
#include "Utf8.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "pcnAuxiliar.h"
#include "pcnConversaoNota.h"
#include "pcnConversaoPagamento.h"
#include "pcnNFe.h"
#include "pcnNFeR_p.h"

using namespace nfer;

namespace {

// The value LerEnderecoParte sets on a party address whose cPais reads as 0, paired with the name
// "BRASIL".
constexpr std::int32_t kCodigoBrasil = 1058;

// Reads the address fields from the group cut last, so it serves the parties' address groups and
// also retirada and entrega, whose fields sit directly in their own group. Absent fields read as
// empty or 0, and nothing is defaulted here.
void LerEndereco(const TLeitor& l, TEnderecoParte& e) {
  e.xLgr = Texto(l, "xLgr");
  e.nro = Texto(l, "nro");
  e.xCpl = Texto(l, "xCpl");
  e.xBairro = Texto(l, "xBairro");
  e.cMun = Inteiro(l, "cMun");
  e.xMun = Texto(l, "xMun");
  e.UF = Texto(l, "UF");
  e.CEP = Inteiro(l, "CEP");
  e.cPais = Inteiro(l, "cPais");
  e.xPais = Texto(l, "xPais");
  e.fone = Texto(l, "fone");
}

// The parties' own addresses are in Brazil unless they say otherwise.
void LerEnderecoParte(const TLeitor& l, TEnderecoParte& e) {
  LerEndereco(l, e);
  // A cPais of 0 means the tag was absent or empty; only then is the default set, so a foreign
  // code that was written is kept.
  if (e.cPais == 0) e.cPais = kCodigoBrasil;
  if (e.xPais.empty()) e.xPais = "BRASIL";
}

}  // namespace

// Reads into the note's own item list; the private constructor aims a reader at another list.
TNFeR::TNFeR(TNFe& nfe) : TNFeR(nfe, nfe.Det) {}

TNFeR::TNFeR(TNFe& nfe, TDetCollection& itens) : nfe_(nfe), itens_(itens) {}

// The small tolerance keeps a version parsed just under a layout counting as that layout; for
// example, Desde(3.0) is true for 3.10 and 4.00 and false for 2.00.
bool TNFeR::Desde(double versao) const { return nfe_.infNFe.VersaoOuPadrao() >= versao - 1e-9; }

bool TNFeR::ReadXml() {
  // Resets the reader's current group before anything is read from this text.
  leitor_.SetGrupo({});
  // aspas_ becomes the double quote when a double-quoted versao appears anywhere in the text, and
  // the apostrophe otherwise.
  aspas_ = leitor_.Arquivo().find("versao=\"") != std::string::npos ? '"' : '\'';
  // LerInfNFe runs first because Desde depends on the version it stores. The frame check follows,
  // so a truncated text raises with only Id and version set in the note.
  LerInfNFe();
  ConferirEstrutura();
  LerIde();
  LerEmit();
  LerAvulsa();
  LerDest();
  LerLocal(nfe_.Retirada, "retirada");
  LerLocal(nfe_.Entrega, "entrega");
  LerAutXML();
  LerItens();
  LerTotal();
  LerTransp();
  LerCobr();
  LerPag();
  LerInfAdic();
  LerExporta();
  LerCompra();
  LerCana();
  LerInfRespTec();
  LerSignature();
  LerInfNFeSupl();
  LerProtNFe();
  return true;
}

void TNFeR::LerInfNFe() {
  nfe_.infNFe.Id = leitor_.LerAtributoDoArquivo("Id=", "infNFe");
  // An Id without any digits counts as missing.
  if (KeepDigits(nfe_.infNFe.Id).empty()) throw Exception("Não encontrei o atributo: Id");
  const std::string versao = leitor_.LerAtributoDoArquivo("versao=", "infNFe");
  // TextToFloatOr returns -1 when the text cannot be parsed, and that is taken as a missing
  // version.
  if (TextToFloatOr(versao, -1) == -1) throw Exception("Não encontrei o atributo: versao");
  nfe_.infNFe.Versao = TextoParaDecimal(versao);
}

// A text cut short would otherwise read as a smaller note: the groups and
// items past the cut would be silently missing. What follows the note (a
// comment, the rest of a batch or of a processed note) is not its concern.
void TNFeR::ConferirEstrutura() const {
  const std::string& texto = leitor_.Arquivo();
  const std::size_t fimInfNFe = texto.find("</infNFe>");
  // The closing NFe is searched from the end of infNFe when that end exists, so an earlier </NFe>
  // does not count. Because NFe is checked first, a text lacking both closings reports NFe.
  if (texto.find("</NFe>", fimInfNFe == std::string::npos ? 0 : fimInfNFe) == std::string::npos)
    throw Exception("XML da NF-e incompleto: o elemento NFe não foi fechado");
  if (fimInfNFe == std::string::npos) throw Exception("XML da NF-e incompleto: o elemento infNFe não foi fechado");
}

void TNFeR::LerIde() {
  // Without ide, the identification keeps its previous values and NFref is not read.
  if (leitor_.RecortarGrupo(1, "ide").empty()) return;
  TIde& ide = nfe_.Ide;
  ide.cUF = Inteiro(leitor_, "cUF");
  // A code of 0 would make the writer draw a new one and change the key;
  // -2 tells the key builder to write the zeros back.
  ide.cNF = Inteiro(leitor_, "cNF");
  if (ide.cNF == 0) ide.cNF = kCodigoNumericoZeros;
  ide.natOp = Texto(leitor_, "natOp");
  ide.indPag = Codigo(leitor_, "indPag", TextoParaIndPag);
  ide.mod = Inteiro(leitor_, "mod");
  ide.serie = Inteiro(leitor_, "serie");
  ide.nNF = Inteiro(leitor_, "nNF");
  LerIdeDatas();
  ide.tpNF = Codigo(leitor_, "tpNF", TextoParaTpNF);
  // idDest, indFinal and indPres are read only from layout 3.00, so older notes leave them as they
  // were.
  if (Desde(3.0)) ide.idDest = Codigo(leitor_, "idDest", TextoParaIdDest);
  ide.cMunFG = Inteiro(leitor_, "cMunFG");
  ide.tpImp = Codigo(leitor_, "tpImp", TextoParaTpImp);
  ide.tpEmis = Codigo(leitor_, "tpEmis", TextoParaTpEmis);
  ide.cDV = Inteiro(leitor_, "cDV");
  ide.tpAmb = Codigo(leitor_, "tpAmb", TextoParaTpAmb);
  ide.finNFe = Codigo(leitor_, "finNFe", TextoParaFinNFe);
  if (Desde(3.0)) {
    ide.indFinal = Codigo(leitor_, "indFinal", TextoParaIndFinal);
    ide.indPres = Codigo(leitor_, "indPres", TextoParaIndPres);
  }
  ide.procEmi = Codigo(leitor_, "procEmi", TextoParaProcEmi);
  ide.verProc = Texto(leitor_, "verProc");
  ide.dhCont = DataHora(leitor_, "dhCont");
  ide.xJust = Texto(leitor_, "xJust");
  LerNFref();
}

void TNFeR::LerIdeDatas() {
  TIde& ide = nfe_.Ide;
  // From 3.00, date and time come together in dhEmi and dhSaiEnt; before that, the exit time is
  // the separate hSaiEnt field.
  if (Desde(3.0)) {
    ide.dEmi = DataHora(leitor_, "dhEmi");
    ide.dSaiEnt = DataHora(leitor_, "dhSaiEnt");
  } else {
    ide.dEmi = Data(leitor_, "dEmi");
    ide.dSaiEnt = Data(leitor_, "dSaiEnt");
    ide.hSaiEnt = leitor_.LerCampo(fcHora, "hSaiEnt").DataHora();
  }
}

void TNFeR::LerNFref() {
  // Cuts ide again so that the level-2 NFref searches run inside it.
  leitor_.RecortarGrupo(1, "ide");
  TNFrefCollection& lista = nfe_.Ide.NFref;
  // The list is cleared even when no NFref follows, so a reread note ends with exactly the
  // references in its text.
  lista.Clear();
  // i is the 1-based occurrence of NFref, and the loop stops at the first empty cut.
  for (int i = 1; !leitor_.RecortarGrupo(2, "NFref", "", i).empty(); ++i) {
    TNFrefCollectionItem& ref = lista.NovoItem();
    ref.refNFe = Numerico(leitor_, "refNFe");
    // refNF and refNFP use the same tag names (cUF, AAMM, mod, serie, nNF), so each is filled only
    // when its own key tag has digits.
    if (!utf8::Trim(Numerico(leitor_, "refNF")).empty()) LerRefNF(ref);
    if (!utf8::Trim(Numerico(leitor_, "refNFP")).empty()) LerRefNFP(ref);
    ref.refCTe = Numerico(leitor_, "refCTe");
    ref.RefECF.mod = Codigo(leitor_, "mod", TextoParaModECF);
    ref.RefECF.nECF = Texto(leitor_, "nECF");
    ref.RefECF.nCOO = Texto(leitor_, "nCOO");
  }
}

void TNFeR::LerRefNF(TNFrefCollectionItem& ref) {
  TRefNF& r = ref.RefNF;
  r.cUF = Inteiro(leitor_, "cUF");
  r.AAMM = Numerico(leitor_, "AAMM");
  r.CNPJ = Numerico(leitor_, "CNPJ");
  r.mod = Inteiro(leitor_, "mod");
  r.serie = Inteiro(leitor_, "serie");
  r.nNF = Inteiro(leitor_, "nNF");
}

void TNFeR::LerRefNFP(TNFrefCollectionItem& ref) {
  TRefNFP& r = ref.RefNFP;
  r.cUF = Inteiro(leitor_, "cUF");
  r.AAMM = Numerico(leitor_, "AAMM");
  r.CNPJCPF = leitor_.LerCNPJCPF();
  r.IE = Numerico(leitor_, "IE");
  // mod is kept as text of the integer read; for example, "04" reads as 4 and is stored as "4".
  r.mod = std::to_string(Inteiro(leitor_, "mod"));
  r.serie = Inteiro(leitor_, "serie");
  r.nNF = Inteiro(leitor_, "nNF");
}

void TNFeR::LerEmit() {
  if (leitor_.RecortarGrupo(1, "emit").empty()) return;
  TEmit& e = nfe_.Emit;
  e.CNPJCPF = leitor_.LerCNPJCPF();
  e.xNome = Texto(leitor_, "xNome");
  e.xFant = Texto(leitor_, "xFant");
  e.IE = Texto(leitor_, "IE");
  e.IEST = Texto(leitor_, "IEST");
  e.IM = Texto(leitor_, "IM");
  e.CNAE = Texto(leitor_, "CNAE");
  e.CRT = Codigo(leitor_, "CRT", TextoParaCRT);
  // enderEmit is looked for at level 2 inside a fresh cut of emit. Without it, the address keeps
  // its previous values and no Brazil default is applied.
  if (leitor_.RecortarGrupo(1, "emit").empty() || leitor_.RecortarGrupo(2, "enderEmit").empty()) return;
  LerEnderecoParte(leitor_, e.EnderEmit);
}

void TNFeR::LerAvulsa() {
  if (leitor_.RecortarGrupo(1, "avulsa").empty()) return;
  TAvulsa& a = nfe_.Avulsa;
  a.CNPJ = Texto(leitor_, "CNPJ");
  a.xOrgao = Texto(leitor_, "xOrgao");
  a.matr = Texto(leitor_, "matr");
  a.xAgente = Texto(leitor_, "xAgente");
  a.fone = Texto(leitor_, "fone");
  a.UF = Texto(leitor_, "UF");
  a.nDAR = Texto(leitor_, "nDAR");
  a.dEmi = Data(leitor_, "dEmi");
  a.vDAR = Valor(leitor_, "vDAR");
  a.repEmi = Texto(leitor_, "repEmi");
  a.dPag = Data(leitor_, "dPag");
}

void TNFeR::LerDest() {
  TDest& d = nfe_.Dest;
  if (leitor_.RecortarGrupo(1, "dest").empty()) {
    // With no dest, indIEDest is set to non-contributor; this is the only field the absence
    // changes.
    d.indIEDest = indiedestNaoContribuinte;
    return;
  }
  d.CNPJCPF = leitor_.LerCNPJCPF();
  // Fields that exist only from 3.00 are read only for those layouts.
  if (Desde(3.0)) d.idEstrangeiro = Texto(leitor_, "idEstrangeiro");
  d.xNome = Texto(leitor_, "xNome");
  if (Desde(3.0)) d.indIEDest = Codigo(leitor_, "indIEDest", TextoParaIndIEDest);
  d.IE = Texto(leitor_, "IE");
  d.ISUF = Texto(leitor_, "ISUF");
  if (Desde(3.0)) d.IM = Texto(leitor_, "IM");
  d.email = Texto(leitor_, "email");
  if (leitor_.RecortarGrupo(1, "dest").empty() || leitor_.RecortarGrupo(2, "enderDest").empty()) return;
  LerEnderecoParte(leitor_, d.EnderDest);
}

// Shared by retirada and entrega. Unlike the parties' addresses, no Brazil default is applied to
// cPais or xPais.
void TNFeR::LerLocal(TLocalParte& local, const char* tag) {
  if (leitor_.RecortarGrupo(1, tag).empty()) return;
  local.CNPJCPF = leitor_.LerCNPJCPF();
  local.xNome = Texto(leitor_, "xNome");
  LerEndereco(leitor_, local);
  local.email = Texto(leitor_, "email");
  local.IE = Texto(leitor_, "IE");
}

void TNFeR::LerAutXML() {
  // The list is rebuilt from each level-1 autXML occurrence, in order.
  nfe_.autXML.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(1, "autXML", "", i).empty(); ++i)
    nfe_.autXML.NovoItem().CNPJCPF = leitor_.LerCNPJCPF();
}

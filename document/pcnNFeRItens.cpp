// The items of the NF-e reader: each det element, with its product, the
// product's lists and special-product groups; the taxes are in
// pcnNFeRImpostos.cpp. The program's own text is read in place, a big one in
// parts side by side; any other text an item at a time, cut out as a text of
// its own.

#include <algorithm>
#include <exception>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "AoLado.h"
#include "Exception.h"
#include "ZetaUtilTexto.h"
#include "pcnConversaoNFe.h"
#include "pcnConversaoNota.h"
#include "pcnConversaoPagamento.h"
#include "pcnNFe.h"
#include "pcnNFeR.h"
#include "pcnNFeR_p.h"

using namespace nfer;

namespace {

constexpr std::string_view kAberturaItem = "<det nItem=";
constexpr std::string_view kFechamentoItem = "</det>";
// A stretch of items is read in parts of at least this many bytes, at most
// this many parts; by size alone, so every machine reads them the same way.
constexpr std::size_t kMinimoPorParte = 1 << 20;
constexpr std::size_t kMaximoDePartes = 8;

// The stretch of the note that holds the items, up to the total group,
// without its CR LF pairs (a text written over several lines reads as one).
std::string TextoDosItens(std::string_view nota, std::size_t inicio, std::size_t total) {
  std::string texto;
  texto.reserve(total - inicio);
  for (std::size_t i = inicio; i < total;) {
    std::size_t cr = nota.find("\r\n", i);
    if (cr == std::string::npos || cr + 1 >= total) cr = total;
    texto.append(nota, i, cr - i);
    i = cr + 2;
  }
  return texto;
}

// The item number as written between the quotes after nItem=; EConvertError
// when it is not an integer (written with the other quote it reads empty).
std::int32_t NumeroDoItem(std::string_view bloco, char aspas) {
  std::size_t inicio = bloco.find("nItem=") + 6;
  if (inicio < bloco.size() && (bloco[inicio] == '"' || bloco[inicio] == '\'')) ++inicio;
  std::size_t fim = bloco.find(aspas, inicio);
  if (fim == std::string_view::npos) fim = inicio;
  return TValorLido(std::string(bloco.substr(inicio, fim - inicio))).Inteiro();
}

// det elements of the note, with or without their nItem.
int ContarItens(const TLeitor& leitor) {
  int n = 0;
  for (const char fecho : {'>', ' '})
    for (std::size_t p = leitor.Localizar(false, "det", fecho, 0); p != std::string_view::npos;
         p = leitor.Localizar(false, "det", fecho, p + 4))
      ++n;
  return n;
}

}  // namespace

// An item the loop cannot see (no nItem) would be dropped from the note
// without a word; that is a malformed note, not a shorter one.
void TNFeR::LerItens() {
  LerBlocosDosItens();
  if (itens_.Count() != ContarItens(leitor_)) throw Exception("XML da NF-e inválido: item (det) sem o atributo nItem");
}

void TNFeR::LerBlocosDosItens() {
  itens_.Clear();
  const std::string_view arquivo = leitor_.Arquivo();
  const std::size_t primeiro = BuscarTexto(arquivo, kAberturaItem);
  if (primeiro == std::string::npos) return;
  const std::size_t total = BuscarTexto(arquivo, "<total", primeiro);
  if (total == std::string::npos)
    throw Exception("XML da NF-e inválido: o grupo total não foi encontrado depois dos itens");
  const std::string_view itens = arquivo.substr(primeiro, total - primeiro);
  const bool quebrado = itens.find('\r') != std::string::npos && BuscarTexto(itens, "\r\n") != std::string::npos;
  // The program's own text (mapped, on one line) is read in place.
  if (!quebrado && leitor_.Mapeado()) {
    if (itens.size() >= 2 * kMinimoPorParte)
      LerItensEmPartes(primeiro, total);
    else
      LerItensMapeados(primeiro, total);
    return;
  }
  // Otherwise each item is read as a text of its own; the note's is handed back after.
  std::string nota = leitor_.TrocarArquivo({});
  std::string semQuebras;
  std::string_view texto = std::string_view(nota).substr(primeiro, total - primeiro);
  if (quebrado) {
    semQuebras = TextoDosItens(nota, primeiro, total);
    texto = semQuebras;
  }
  PercorrerItens(texto, [&](std::string_view bloco) {
    leitor_.SetArquivo("Item " + std::string(bloco));
    leitor_.RecortarGrupo(1, "det", "det");
    LerDet(NumeroDoItem(bloco, aspas_));
  });
  leitor_.SetArquivo(std::move(nota));
}

// Each item is a range of the text, found through the map, with no copy.
void TNFeR::LerItensMapeados(std::size_t primeiro, std::size_t total) {
  const std::string_view arquivo = leitor_.Arquivo();
  for (std::size_t desde = primeiro, pos; (pos = leitor_.Localizar(false, "det", ' ', desde)) < total;) {
    desde = pos + 1;
    if (!arquivo.substr(pos).starts_with(kAberturaItem)) continue;
    const std::size_t fim = leitor_.Localizar(true, "det", '>', pos);
    if (fim == std::string::npos || fim >= total)
      throw Exception("XML da NF-e incompleto: um item (det) não foi fechado");
    desde = fim + kFechamentoItem.size();
    const std::string_view bloco = arquivo.substr(pos, desde - pos);
    leitor_.FixarFaixa(1, pos, bloco.size());
    LerDet(NumeroDoItem(bloco, aspas_));
  }
}

// Items read nothing of each other: parts of the stretch, split where an item
// starts, are read each from a copy by a reader of its own. What the note
// gets is what one reader would have given: the items in order, up to the
// first that fails, and that failure.
void TNFeR::LerItensEmPartes(std::size_t primeiro, std::size_t total) {
  const std::string_view arquivo = std::string_view(leitor_.Arquivo()).substr(0, total);
  const std::size_t tamanho = total - primeiro;
  const std::size_t partes = std::min(kMaximoDePartes, tamanho / kMinimoPorParte);
  std::vector<std::size_t> cortes{primeiro};
  for (std::size_t k = 1; k < partes; ++k) {
    const std::size_t p =
        BuscarTexto(arquivo, kAberturaItem, std::max(primeiro + tamanho * k / partes, cortes.back() + 1));
    if (p == std::string::npos) break;
    cortes.push_back(p);
  }
  cortes.push_back(total);
  struct Parte {
    TDetCollection itens;
    std::exception_ptr falha;
  };
  std::vector<Parte> lidas(cortes.size() - 1);
  {
    std::vector<std::future<void>> tarefas;
    for (std::size_t i = 0; i < lidas.size(); ++i)
      tarefas.push_back(std::async(kAoLado, [&, i] {
        try {
          TNFeR parte(nfe_, lidas[i].itens);
          parte.aspas_ = aspas_;
          parte.leitor_.SetCaixaExata(true);
          parte.leitor_.SetArquivo(std::string(arquivo.substr(cortes[i], cortes[i + 1] - cortes[i])));
          parte.LerItensMapeados(0, cortes[i + 1] - cortes[i]);
        } catch (...) {
          lidas[i].falha = std::current_exception();
        }
      }));
    for (std::future<void>& t : tarefas) t.get();
  }
  for (Parte& parte : lidas) {
    itens_.Anexar(parte.itens);
    if (parte.falha) std::rethrow_exception(parte.falha);
  }
}

template <class Ler>
void TNFeR::PercorrerItens(std::string_view itens, const Ler& ler) {
  for (std::size_t pos = 0; (pos = BuscarTexto(itens, kAberturaItem, pos)) != std::string::npos;) {
    const std::size_t fim = BuscarTexto(itens, kFechamentoItem, pos);
    if (fim == std::string::npos) throw Exception("XML da NF-e incompleto: um item (det) não foi fechado");
    const std::size_t depois = fim + kFechamentoItem.size();
    ler(itens.substr(pos, depois - pos));
    pos = depois;
  }
}

// The item is the reader's group at level 1.
void TNFeR::LerDet(std::int32_t numero) {
  TDetCollectionItem& det = itens_.NovoItem();
  // The number written is kept: renumbering would change the note sent again.
  det.Prod.nItem = numero;
  det.infAdProd = Texto(leitor_, "infAdProd");
  LerProd(det);
  LerImposto(det);
  LerImpostoDevol(det);
}

void TNFeR::LerProd(TDetCollectionItem& det) {
  leitor_.RecortarGrupo(2, "prod");
  TProd& p = det.Prod;
  p.cProd = Texto(leitor_, "cProd");
  p.cEAN = Texto(leitor_, "cEAN");
  p.xProd = Texto(leitor_, "xProd");
  p.NCM = Texto(leitor_, "NCM");
  p.CEST = Texto(leitor_, "CEST");
  if (Desde(4.0)) {
    p.indEscala = Codigo(leitor_, "indEscala", TextoParaIndEscala);
    p.CNPJFab = Texto(leitor_, "CNPJFab");
    p.cBenef = Texto(leitor_, "cBenef");
  }
  p.EXTIPI = Texto(leitor_, "EXTIPI");
  p.AtribuirCFOP(Numerico(leitor_, "CFOP"));
  p.uCom = Texto(leitor_, "uCom");
  p.qCom = Valor(leitor_, "qCom", fcDecimal4);
  p.vUnCom = Decimal(leitor_, "vUnCom", fcDecimal10);
  p.vProd = Valor(leitor_, "vProd");
  p.cEANTrib = Texto(leitor_, "cEANTrib");
  p.uTrib = Texto(leitor_, "uTrib");
  p.qTrib = Valor(leitor_, "qTrib", fcDecimal4);
  p.vUnTrib = Decimal(leitor_, "vUnTrib", fcDecimal10);
  p.vFrete = Valor(leitor_, "vFrete");
  p.vSeg = Valor(leitor_, "vSeg");
  p.vDesc = Valor(leitor_, "vDesc");
  p.vOutro = Valor(leitor_, "vOutro");
  bool ok = false;
  // The number as text: an absent indTot reads 0, "not in the total".
  p.indTot = TextoParaIndTot(ok, leitor_.LerCampo(fcDecimal2, "indTot").Texto());
  p.xPed = Texto(leitor_, "xPed");
  p.nItemPed = Texto(leitor_, "nItemPed");
  p.nRECOPI = Texto(leitor_, "nRECOPI");
  p.nFCI = Texto(leitor_, "nFCI");
  LerNVE(p);
  LerDI(p);
  LerDetExport(p);
  LerRastro(p);
  LerVeicProd(p);
  LerMed(p);
  LerArma(p);
  LerComb(p);
}

void TNFeR::LerNVE(TProd& prod) {
  prod.NVE.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(3, "NVE", "", i).empty(); ++i) prod.NVE.NovoItem().NVE = Texto(leitor_, "NVE");
}

void TNFeR::LerDI(TProd& prod) {
  prod.DI.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(3, "DI", "", i).empty(); ++i) {
    TDICollectionItem& di = prod.DI.NovoItem();
    di.nDI = Texto(leitor_, "nDI");
    di.dDI = Data(leitor_, "dDI");
    di.xLocDesemb = Texto(leitor_, "xLocDesemb");
    di.UFDesemb = Texto(leitor_, "UFDesemb");
    di.dDesemb = Data(leitor_, "dDesemb");
    bool ok = false;
    di.tpViaTransp = TextoParaTpViaTransp(ok, std::to_string(Inteiro(leitor_, "tpViaTransp")));
    di.vAFRMM = Valor(leitor_, "vAFRMM");
    di.tpIntermedio = TextoParaTpIntermedio(ok, std::to_string(Inteiro(leitor_, "tpIntermedio")));
    di.CNPJ = leitor_.LerCNPJCPF();
    di.UFTerceiro = Texto(leitor_, "UFTerceiro");
    di.cExportador = Texto(leitor_, "cExportador");
    LerAdi(di);
  }
}

void TNFeR::LerAdi(TDICollectionItem& di) {
  di.adi.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(4, "adi", "", i).empty(); ++i) {
    TAdiCollectionItem& adi = di.adi.NovoItem();
    adi.nAdicao = Inteiro(leitor_, "nAdicao");
    adi.nSeqAdic = Inteiro(leitor_, "nSeqAdic");
    adi.cFabricante = Texto(leitor_, "cFabricante");
    adi.vDescDI = Valor(leitor_, "vDescDI");
    adi.nDraw = Texto(leitor_, "nDraw");
  }
}

void TNFeR::LerDetExport(TProd& prod) {
  prod.detExport.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(3, "detExport", "", i).empty(); ++i) {
    TdetExportCollectionItem& e = prod.detExport.NovoItem();
    e.nDraw = Texto(leitor_, "nDraw");
    leitor_.RecortarGrupo(4, "exportInd");
    e.nRE = Texto(leitor_, "nRE");
    e.chNFe = Texto(leitor_, "chNFe");
    e.qExport = Valor(leitor_, "qExport", fcDecimal4);
  }
}

void TNFeR::LerRastro(TProd& prod) {
  prod.rastro.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(3, "rastro", "", i).empty(); ++i) {
    TRastroCollectionItem& r = prod.rastro.NovoItem();
    r.nLote = Texto(leitor_, "nLote");
    r.qLote = Valor(leitor_, "qLote", fcDecimal3);
    r.dFab = Data(leitor_, "dFab");
    r.dVal = Data(leitor_, "dVal");
    r.cAgreg = Texto(leitor_, "cAgreg");
  }
}

void TNFeR::LerVeicProd(TProd& prod) {
  if (leitor_.RecortarGrupo(3, "veicProd").empty()) return;
  TveicProd& v = prod.veicProd;
  v.tpOp = Codigo(leitor_, "tpOp", TextoParaTpOp);
  v.chassi = Texto(leitor_, "chassi");
  v.cCor = Texto(leitor_, "cCor");
  v.xCor = Texto(leitor_, "xCor");
  v.pot = Texto(leitor_, "pot");
  v.cilin = Texto(leitor_, "cilin");
  v.pesoL = Texto(leitor_, "pesoL");
  v.pesoB = Texto(leitor_, "pesoB");
  v.nSerie = Texto(leitor_, "nSerie");
  v.tpComb = Texto(leitor_, "tpComb");
  v.nMotor = Texto(leitor_, "nMotor");
  v.CMT = Texto(leitor_, "CMT");
  v.dist = Texto(leitor_, "dist");
  v.anoMod = Inteiro(leitor_, "anoMod");
  v.anoFab = Inteiro(leitor_, "anoFab");
  v.tpPint = Texto(leitor_, "tpPint");
  v.tpVeic = Inteiro(leitor_, "tpVeic");
  v.espVeic = Inteiro(leitor_, "espVeic");
  v.VIN = Texto(leitor_, "VIN");
  v.condVeic = Codigo(leitor_, "condVeic", TextoParaCondVeic);
  v.cMod = Texto(leitor_, "cMod");
  v.cCorDENATRAN = Texto(leitor_, "cCorDENATRAN");
  v.lota = Inteiro(leitor_, "lota");
  v.tpRest = Inteiro(leitor_, "tpRest");
}

void TNFeR::LerMed(TProd& prod) {
  prod.med.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(3, "med", "", i).empty(); ++i) {
    TmedCollectionItem& m = prod.med.NovoItem();
    m.cProdANVISA = Texto(leitor_, "cProdANVISA");
    m.xMotivoIsencao = Texto(leitor_, "xMotivoIsencao");
    m.nLote = Texto(leitor_, "nLote");
    m.qLote = Valor(leitor_, "qLote", fcDecimal3);
    m.dFab = Data(leitor_, "dFab");
    m.dVal = Data(leitor_, "dVal");
    m.vPMC = Valor(leitor_, "vPMC");
  }
}

void TNFeR::LerArma(TProd& prod) {
  prod.arma.Clear();
  for (int i = 1; !leitor_.RecortarGrupo(3, "arma", "", i).empty(); ++i) {
    TarmaCollectionItem& a = prod.arma.NovoItem();
    a.tpArma = Codigo(leitor_, "tpArma", TextoParaTpArma);
    a.nSerie = Texto(leitor_, "nSerie");
    a.nCano = Texto(leitor_, "nCano");
    a.descr = Texto(leitor_, "descr");
  }
}

void TNFeR::LerComb(TProd& prod) {
  if (leitor_.RecortarGrupo(3, "comb").empty()) return;
  TComb& c = prod.comb;
  c.cProdANP = Inteiro(leitor_, "cProdANP");
  c.pMixGN = Valor(leitor_, "pMixGN", fcDecimal4);
  c.descANP = Texto(leitor_, "descANP");
  c.pGLP = Valor(leitor_, "pGLP", fcDecimal4);
  c.pGNn = Valor(leitor_, "pGNn", fcDecimal4);
  c.pGNi = Valor(leitor_, "pGNi", fcDecimal4);
  c.vPart = Valor(leitor_, "vPart");
  c.CODIF = Numerico(leitor_, "CODIF");
  c.qTemp = Valor(leitor_, "qTemp", fcDecimal4);
  c.UFCons = Texto(leitor_, "UFCons");
  c.ICMSCons.UFCons = c.UFCons;
  LerCombGrupos(c);
}

void TNFeR::LerCombGrupos(TComb& c) {
  if (!leitor_.RecortarGrupo(4, "CIDE").empty()) {
    c.CIDE.qBCProd = Valor(leitor_, "qBCProd", fcDecimal4);
    c.CIDE.vAliqProd = Valor(leitor_, "vAliqProd", fcDecimal4);
    c.CIDE.vCIDE = Valor(leitor_, "vCIDE");
  }
  if (!leitor_.RecortarGrupo(4, "encerrante").empty()) {
    c.encerrante.nBico = Inteiro(leitor_, "nBico");
    c.encerrante.nBomba = Inteiro(leitor_, "nBomba");
    c.encerrante.nTanque = Inteiro(leitor_, "nTanque");
    c.encerrante.vEncIni = Valor(leitor_, "vEncIni", fcDecimal3);
    c.encerrante.vEncFin = Valor(leitor_, "vEncFin", fcDecimal3);
  }
  if (!leitor_.RecortarGrupo(4, "ICMSComb").empty()) {
    c.ICMSComb.vBCICMS = Valor(leitor_, "vBCICMS");
    c.ICMSComb.vICMS = Valor(leitor_, "vICMS");
    c.ICMSComb.vBCICMSST = Valor(leitor_, "vBCICMSST");
    c.ICMSComb.vICMSST = Valor(leitor_, "vICMSST");
  }
  if (!leitor_.RecortarGrupo(4, "ICMSInter").empty()) {
    c.ICMSInter.vBCICMSSTDest = Valor(leitor_, "vBCICMSSTDest");
    c.ICMSInter.vICMSSTDest = Valor(leitor_, "vICMSSTDest");
  }
  if (!leitor_.RecortarGrupo(4, "ICMSCons").empty()) {
    c.ICMSCons.vBCICMSSTCons = Valor(leitor_, "vBCICMSSTCons");
    c.ICMSCons.vICMSSTCons = Valor(leitor_, "vICMSSTCons");
    c.ICMSCons.UFCons = Texto(leitor_, "UFCons");
  }
}

#pragma once
// The groups that follow the items of a note in memory: totals, transport,
// billing, payments, additional information, export, purchase and sugar-cane
// supply. The same conventions as the items hold: tag names, Currency amounts,
// TDateTime dates, everything owned by value or by an owning list.

#include <cstdint>
#include <string>

#include "Currency.h"
#include "DateTime.h"
#include "ZetaBase.h"
#include "pcnConversaoImpostos.h"
#include "pcnConversaoNFe.h"
#include "pcnConversaoNota.h"
#include "pcnConversaoPagamento.h"

// ICMSTot; the application fills the totals, the model computes nothing.
struct TICMSTot {
  Currency vBC;
  Currency vICMS;
  Currency vICMSDeson;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
  Currency vFCP;
  Currency vBCST;
  Currency vST;
  Currency vFCPST;
  Currency vFCPSTRet;
  Currency vProd;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vII;
  Currency vIPI;
  Currency vIPIDevol;
  Currency vPIS;
  Currency vCOFINS;
  Currency vOutro;
  Currency vNF;
  Currency vTotTrib;
};

struct TISSQNtot {
  Currency vServ;
  Currency vBC;
  Currency vISS;
  Currency vPIS;
  Currency vCOFINS;
  TDateTime dCompet = 0;
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  TCodigoCRegTrib cRegTrib = cregtribMicroempresaMunicipal;
};

struct TretTrib {
  Currency vRetPIS;
  Currency vRetCOFINS;
  Currency vRetCSLL;
  Currency vBCIRRF;
  Currency vIRRF;
  Currency vBCRetPrev;
  Currency vRetPrev;
};

struct TTotal {
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;
};

struct TTransporta {
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;
};

struct TretTransp {
  Currency vServ;
  Currency vBCRet;
  Currency pICMSRet;
  Currency vICMSRet;
  std::string CFOP;
  std::int32_t cMunFG = 0;
};

// veicTransp; a trailer (reboque) carries the same three fields.
struct TveicTransp {
  std::string placa;
  std::string UF;
  std::string RNTC;
};

struct TreboqueCollectionItem : TveicTransp {};
class TreboqueCollection : public TZetaObjectList<TreboqueCollectionItem> {};

struct TLacresCollectionItem {
  std::string nLacre;
};
class TLacresCollection : public TZetaObjectList<TLacresCollectionItem> {};

// vol; the seals belong to the volume.
struct TVolCollectionItem {
  std::int32_t qVol = 0;
  std::string esp;
  std::string marca;
  std::string nVol;
  Currency pesoL;
  Currency pesoB;
  TLacresCollection lacres;
};
class TVolCollection : public TZetaObjectList<TVolCollectionItem> {};

struct TTransp {
  TCodigoModFrete modFrete = modfreteRemetente;
  TTransporta Transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  TVolCollection vol;
  TreboqueCollection reboque;
  std::string vagao;
  std::string balsa;
};

struct TFat {
  std::string nFat;
  Currency vOrig;
  Currency vDesc;
  Currency vLiq;
};

struct TDupCollectionItem {
  std::string nDup;
  TDateTime dVenc = 0;
  Currency vDup;
};
class TDupCollection : public TZetaObjectList<TDupCollectionItem> {};

struct TCobr {
  TFat Fat;
  TDupCollection dup;
};

// detPag, one payment.
struct TpagCollectionItem {
  TCodigoTPag tPag = tpagDinheiro;
  Currency vPag;
  TCodigoTpIntegra tpIntegra = tpintegraNenhum;
  std::string CNPJ;
  TCodigoTBand tBand = tbandVisa;
  std::string cAut;
  TCodigoIndPag indPag = indpagNenhum;  // its code is empty, so nothing is written
};

// pag: the payments and the change given.
class TpagCollection : public TZetaObjectList<TpagCollectionItem> {
 public:
  Currency vTroco;
};

// obsCont and obsFisco: xCampo is written as the element's attribute.
struct TObservacaoItem {
  std::string xCampo;
  std::string xTexto;
};
struct TobsContCollectionItem : TObservacaoItem {};
class TobsContCollection : public TZetaObjectList<TobsContCollectionItem> {};
struct TobsFiscoCollectionItem : TObservacaoItem {};
class TobsFiscoCollection : public TZetaObjectList<TobsFiscoCollectionItem> {};

struct TprocRefCollectionItem {
  std::string nProc;
  TCodigoIndProc indProc = indprocSefaz;
};
class TprocRefCollection : public TZetaObjectList<TprocRefCollectionItem> {};

struct TInfAdic {
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;
};

struct TExporta {
  std::string UFEmbarq;    // layouts before 3.10
  std::string xLocEmbarq;  // layouts before 3.10
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;
};

struct TCompra {
  std::string xNEmp;
  std::string xPed;
  std::string xCont;
};

// forDia; dia is written as the element's attribute.
struct TForDiaCollectionItem {
  std::int32_t dia = 0;
  Currency qtde;
};
class TForDiaCollection : public TZetaObjectList<TForDiaCollectionItem> {};

struct TDeducCollectionItem {
  std::string xDed;
  Currency vDed;
};
class TDeducCollection : public TZetaObjectList<TDeducCollectionItem> {};

struct TCana {
  std::string safra;
  std::string ref;
  TForDiaCollection forDia;
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  Currency vFor;
  Currency vTotDed;
  Currency vLiqFor;
};

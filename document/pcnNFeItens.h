#pragma once
// The items of a note in memory (the det groups): each item's product with its
// optional sub-groups (import declarations, export data, batches, vehicle,
// medicines, weapons, fuel) and the item's taxes. Fields carry the layout's tag
// names; amounts are Currency, unit values double, dates TDateTime (0 unset).
//
// Every object owns what it holds by value or through an owning list, so
// destroying an item destroys its product, every list under it and its nine
// tax objects. Nothing is shared; the classes are not copyable.

#include <cstdint>
#include <string>
#include <utility>

#include "Currency.h"
#include "DateTime.h"
#include "ZetaBase.h"
#include "pcnConversaoImpostos.h"
#include "pcnConversaoNFe.h"
#include "pcnConversaoNota.h"
#include "pcnConversaoPagamento.h"

struct TNVECollectionItem {
  std::string NVE;
};
class TNVECollection : public TZetaObjectList<TNVECollectionItem> {};

// adi, one addition of an import declaration.
struct TAdiCollectionItem {
  std::int32_t nAdicao = 0;
  std::int32_t nSeqAdic = 0;
  std::string cFabricante;
  Currency vDescDI;
  std::string nDraw;
};
class TAdiCollection : public TZetaObjectList<TAdiCollectionItem> {};

// DI, one import declaration with its additions.
struct TDICollectionItem {
  std::string nDI;
  TDateTime dDI = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb = 0;
  TCodigoTpViaTransp tpViaTransp = tpviaMaritima;
  Currency vAFRMM;
  TCodigoTpIntermedio tpIntermedio = tpintermedioContaPropria;
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  TAdiCollection adi;
};
class TDICollection : public TZetaObjectList<TDICollectionItem> {};

// detExport; nRE, chNFe and qExport are written inside exportInd.
struct TdetExportCollectionItem {
  std::string nDraw;
  std::string nRE;
  std::string chNFe;
  Currency qExport;
};
class TdetExportCollection : public TZetaObjectList<TdetExportCollectionItem> {};

// A batch of the product: rastro, and the batch fields of med.
struct TLoteProduto {
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
};

struct TRastroCollectionItem : TLoteProduto {
  std::string cAgreg;
};
class TRastroCollection : public TZetaObjectList<TRastroCollectionItem> {};

struct TmedCollectionItem : TLoteProduto {
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  Currency vPMC;
};
class TmedCollection : public TZetaObjectList<TmedCollectionItem> {};

struct TarmaCollectionItem {
  TCodigoTpArma tpArma = tparmaUsoPermitido;
  std::string nSerie;
  std::string nCano;
  std::string descr;
};
class TarmaCollection : public TZetaObjectList<TarmaCollectionItem> {};

// veicProd, a new vehicle sold as the product.
struct TveicProd {
  TCodigoTpOp tpOp = tpopVendaConcessionaria;
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string cilin;  // CM3 in the older layouts
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  std::string tpComb;
  std::string nMotor;
  std::string CMT;  // CMKG in the older layouts
  std::string dist;
  std::int32_t anoMod = 0;
  std::int32_t anoFab = 0;
  std::string tpPint;
  std::int32_t tpVeic = 0;
  std::int32_t espVeic = 0;
  std::string VIN;
  TCodigoCondVeic condVeic = condveicAcabado;
  std::string cMod;
  std::string cCorDENATRAN;
  std::int32_t lota = 0;
  std::int32_t tpRest = 0;
};

struct TCIDE {
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCIDE;
};

struct TICMSComb {
  Currency vBCICMS;
  Currency vICMS;
  Currency vBCICMSST;
  Currency vICMSST;
};

struct TICMSInter {
  Currency vBCICMSSTDest;
  Currency vICMSSTDest;
};

struct TICMSCons {
  Currency vBCICMSSTCons;
  Currency vICMSSTCons;
  std::string UFCons;
};

struct Tencerrante {
  std::int32_t nBico = 0;
  std::int32_t nBomba = 0;
  std::int32_t nTanque = 0;
  Currency vEncIni;
  Currency vEncFin;
};

// comb, fuel data of the product.
struct TComb {
  std::int32_t cProdANP = 0;
  std::string descANP;
  Currency pGLP;
  Currency pGNn;
  Currency pGNi;
  Currency vPart;
  Currency pMixGN;
  std::string CODIF;
  Currency qTemp;
  std::string UFCons;
  TCIDE CIDE;
  TICMSComb ICMSComb;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
};

// prod, in layout order.
struct TProd {
  std::int32_t nItem = 0;  // the det element's nItem; the application numbers the items
  std::string cProd;
  std::string cEAN;
  std::string xProd;
  std::string NCM;
  TNVECollection NVE;
  std::string CEST;
  TCodigoIndEscala indEscala = indescalaNenhum;  // its code is empty, so nothing is written
  std::string CNPJFab;
  std::string cBenef;
  std::string EXTIPI;
  std::string CFOP;
  std::string uCom;
  Currency qCom;
  double vUnCom = 0;
  Currency vProd;
  std::string cEANTrib;
  std::string uTrib;
  Currency qTrib;
  double vUnTrib = 0;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vOutro;
  TCodigoIndTot indTot = indtotCompoeTotal;
  TDICollection DI;
  TdetExportCollection detExport;
  std::string xPed;
  std::string nItemPed;
  std::string nFCI;
  TRastroCollection rastro;
  TveicProd veicProd;
  TmedCollection med;
  TarmaCollection arma;
  TComb comb;
  std::string nRECOPI;

  // Stores the text as given.
  void AtribuirCFOP(std::string value) { CFOP = std::move(value); }
};

// One object serves every ICMS situation; the CST or CSOSN selects the fields written.
struct TICMS {
  TCodigoOrig orig = origNacional;
  TCodigoCSTICMS CST = csticms00;
  TCodigoCSOSN CSOSN = icmssnNenhum;
  TCodigoModBC modBC = modbcMargemValorAgregado;
  Currency pRedBC;
  Currency vBC;
  Currency pICMS;
  Currency vICMS;
  Currency vBCFCP;
  Currency pFCP;
  Currency vFCP;
  TCodigoModBCST modBCST = modbcstPrecoTabelado;
  Currency pMVAST;
  Currency pRedBCST;
  Currency vBCST;
  Currency pICMSST;
  Currency vICMSST;
  Currency vBCFCPST;
  Currency pFCPST;
  Currency vFCPST;
  std::string UFST;
  Currency pBCOp;
  Currency vBCSTRet;
  Currency pST;
  Currency vICMSSubstituto;
  Currency vICMSSTRet;
  Currency vBCFCPSTRet;
  Currency pFCPSTRet;
  Currency vFCPSTRet;
  Currency vBCSTDest;
  Currency vICMSSTDest;
  TCodigoMotDesICMS motDesICMS = motdesTaxi;
  Currency vICMSDeson;
  Currency vICMSOp;
  Currency pDif;
  Currency vICMSDif;
  Currency pCredSN;
  Currency vCredICMSSN;
  Currency pRedBCEfet;
  Currency vBCEfet;
  Currency pICMSEfet;
  Currency vICMSEfet;
};

struct TIPI {
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  std::int32_t qSelo = 0;
  std::string cEnq;
  TCodigoCSTIPI CST = cstipi00;
  Currency vBC;
  Currency qUnid;
  Currency vUnid;
  Currency pIPI;
  Currency vIPI;
};

struct TII {
  Currency vBC;
  Currency vDespAdu;
  Currency vII;
  Currency vIOF;
};

struct TPIS {
  TCodigoCSTPIS CST = cstpis01;
  Currency vBC;
  Currency pPIS;
  Currency vPIS;
  Currency qBCProd;
  Currency vAliqProd;
};

struct TPISST {
  Currency vBC;
  Currency pPIS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vPIS;
};

struct TCOFINS {
  TCodigoCSTCOFINS CST = cstcofins01;
  Currency vBC;
  Currency pCOFINS;
  Currency vCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
};

struct TCOFINSST {
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;
};

struct TISSQN {
  Currency vBC;
  Currency vAliq;
  Currency vISSQN;
  std::int32_t cMunFG = 0;
  std::string cListServ;
  TCodigoCSitTrib cSitTrib = csittribNenhum;
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  TCodigoIndISS indISS = indissExigivel;
  std::string cServico;
  std::int32_t cMun = 0;
  std::int32_t cPais = 0;
  std::string nProcesso;
  TCodigoIndIncentivo indIncentivo = indincentivoSim;
};

struct TICMSUFDest {
  Currency vBCUFDest;
  Currency vBCFCPUFDest;
  Currency pFCPUFDest;
  Currency pICMSUFDest;
  Currency pICMSInter;
  Currency pICMSInterPart;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
};

// imposto: the approximate total and the nine tax groups, always present.
struct TImposto {
  Currency vTotTrib;
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;
};

// det, one item.
struct TDetCollectionItem {
  TProd Prod;
  TImposto Imposto;
  Currency pDevol;     // returned-goods percentage
  Currency vIPIDevol;  // returned IPI
  std::string infAdProd;
};
class TDetCollection : public TZetaObjectList<TDetCollectionItem> {};

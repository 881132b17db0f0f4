#pragma once
// One NF-e (model 55, or the consumer note, model 65) held in memory as plain
// objects whose fields carry the tags of the layout. The application fills it,
// the XML writer turns it into the document, the XML reader fills it back and
// the printer draws it. The model checks nothing: validity is the writer's.
//
// Conventions of the whole model (this unit, pcnNFeItens.h, pcnNFeTotais.h):
// a field is named after its tag, a sub-group after the group's tag, and a
// field that carries either CNPJ or CPF is CNPJCPF (the writer chooses by the
// number of digits). Texts are UTF-8; amounts, quantities and rates are
// Currency; unit values double; dates TDateTime (0 unset); coded fields the
// enumerations of the code tables. Every field starts at zero, empty or the
// first enumerator unless a default is noted. Each object owns what it holds;
// nothing is shared, so destroying a TNFe frees every item, list and group.

#include <cstdint>
#include <string>

#include "Currency.h"
#include "DateTime.h"
#include "ZetaBase.h"
#include "pcnConversaoNota.h"
#include "pcnConversaoPagamento.h"
#include "pcnNFeItens.h"
#include "pcnNFeTotais.h"
#include "pcnProcNFe.h"
#include "pcnSignature.h"

// infNFe's Id and layout version.
struct TInfNFe {
  std::string Id;     // "NFe" and the 44-digit access key, set by the writer
  double Versao = 0;  // 4.0 for layout 4.00; 0 means not set

  // The version every version rule of the writer and reader compares with:
  // Versao when above 0, else 2.0.
  double VersaoOuPadrao() const;
  // versao="4.00" style text of Versao; versao="2.00" when Versao is not above 0.
  std::string AtributoVersao() const;
};

// refNF, a paper note of model 1 or 1A.
struct TRefNF {
  std::int32_t cUF = 0;
  std::string AAMM;
  std::string CNPJ;
  std::int32_t mod = 0;
  std::int32_t serie = 0;
  std::int32_t nNF = 0;
};

// refNFP, a rural producer's note.
struct TRefNFP {
  std::int32_t cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string mod;  // two digits
  std::int32_t serie = 0;
  std::int32_t nNF = 0;
};

// refECF, a fiscal coupon.
struct TRefECF {
  TCodigoModECF mod = modecfNenhum;
  std::string nECF;
  std::string nCOO;
};

// NFref, one referenced document.
struct TNFrefCollectionItem {
  std::string refNFe;  // a 44-digit key
  std::string refCTe;  // a 44-digit key
  TRefNF RefNF;
  TRefECF RefECF;
  TRefNFP RefNFP;
};
class TNFrefCollection : public TZetaObjectList<TNFrefCollectionItem> {};

// ide, in layout order.
struct TIde {
  std::int32_t cUF = 0;
  std::int32_t cNF = 0;  // set by the writer from the key it builds
  std::string natOp;
  TCodigoIndPag indPag = indpagAVista;  // written only before layout 4.00
  std::int32_t mod = 0;
  std::int32_t serie = 0;
  std::int32_t nNF = 0;
  TDateTime dEmi = 0;     // dEmi before layout 3.10, dhEmi from 3.10 on
  TDateTime dSaiEnt = 0;  // dSaiEnt or dhSaiEnt likewise
  TDateTime hSaiEnt = 0;  // time part only, layouts before 3.10
  TCodigoTpNF tpNF = tpnfEntrada;
  TCodigoIdDest idDest = iddestInterna;
  std::int32_t cMunFG = 0;
  TNFrefCollection NFref;
  TpcnTipoImpressao tpImp = tiSemGeracao;
  TpcnTipoEmissao tpEmis = teNormal;
  std::int32_t cDV = 0;  // set by the writer from the key it builds
  TpcnTipoAmbiente tpAmb = taProducao;
  TCodigoFinNFe finNFe = finnfeNormal;
  TCodigoIndFinal indFinal = indfinalNormal;
  TCodigoIndPres indPres = indpresNaoSeAplica;
  TCodigoProcEmi procEmi = procemiAplicativoContribuinte;
  std::string verProc;
  TDateTime dhCont = 0;
  std::string xJust;
};

// enderEmit and enderDest carry the same fields; TNFe gives both the country
// 1058 "BRASIL".
struct TEnderecoParte {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  std::int32_t cMun = 0;
  std::string xMun;
  std::string UF;
  std::int32_t CEP = 0;
  std::int32_t cPais = 0;
  std::string xPais;
  std::string fone;
};
struct TenderEmit : TEnderecoParte {};
struct TenderDest : TEnderecoParte {};

struct TEmit {
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;  // digits or "ISENTO"
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TCodigoCRT CRT = crtRegimeNormal;
};

// avulsa, the tax office that issued the note.
struct TAvulsa {
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  TDateTime dEmi = 0;
  Currency vDAR;
  std::string repEmi;
  TDateTime dPag = 0;
};

struct TDest {
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  TenderDest EnderDest;
  TCodigoIndIEDest indIEDest = indiedestContribuinte;  // reset by the writer before layout 3.10
  std::string IE;                                      // digits or "ISENTO"
  std::string ISUF;
  std::string IM;
  std::string email;
};

// retirada and entrega: a party and its address; their country has no default.
struct TLocalParte : TEnderecoParte {
  std::string CNPJCPF;
  std::string xNome;
  std::string email;
  std::string IE;
};
struct TRetirada : TLocalParte {};
struct TEntrega : TLocalParte {};

// autXML, a party allowed to download the document.
struct TautXMLCollectionItem {
  std::string CNPJCPF;
};
class TautXMLCollection : public TZetaObjectList<TautXMLCollectionItem> {};

// infNFeSupl, the consumer note's QR code.
struct TinfNFeSupl {
  std::string qrCode;
  std::string urlChave;
};

// infRespTec; the writer takes the CSRT id and code from its own settings,
// unless the note carries a hashCSRT (read from its file), which it keeps.
struct TinfRespTec {
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  std::int32_t idCSRT = 0;
  std::string hashCSRT;
};

class TNFe {
 public:
  // Empty note, version unset, both party addresses in Brazil (1058 "BRASIL").
  TNFe();
  TNFe(const TNFe&) = delete;
  TNFe& operator=(const TNFe&) = delete;

  TInfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  TpagCollection pag;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  TCana cana;
  TSignature signature;
  TProcNFe procNFe;  // the authorisation protocol, once there is one
  TautXMLCollection autXML;
  TinfNFeSupl infNFeSupl;
  TinfRespTec infRespTec;
};

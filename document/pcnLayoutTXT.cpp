// The record layouts as data. Runs of records that several versions share are
// written once and the layouts are put together from them. Where the TXT format
// leaves a record's field order open, the fields follow the order in which the
// writer writes them.

#include "pcnLayoutTXT.h"

#include <span>

#include "Utf8.h"

namespace {

// One record: the group id that opens it, its name and its fields as placeholders.
struct TRegistroTXT {
  // The id inside the angle brackets. It differs from the record name where a record is written
  // inside a group opened under another id, as "E01" for the E02 and E03 records.
  std::string_view grupo;
  // Written after the padding. Its byte length, together with the group's, decides how many blanks
  // come before it.
  std::string_view nome;
  // Each field is written as "|", its XML tag and "¨". This is empty for a record that only opens
  // a group. The header records carry literal values instead, as "|1" and the version.
  std::string_view campos;
};

using Trecho = std::span<const TRegistroTXT>;

// The record names start so that the first "|" falls in the twelfth column.
constexpr std::size_t kColunaDoNome = 11;

// Address fields shared by the issuer's C05 and the recipient's E05 records in every version.
constexpr std::string_view kEndereco = "|xLgr¨|nro¨|xCpl¨|xBairro¨|cMun¨|xMun¨|UF¨|CEP¨|cPais¨|xPais¨|fone¨";
// Pick-up and delivery address for 2.00 and 3.10, with no CEP, country or phone, unlike kEndereco.
constexpr std::string_view kLocal310 = "|xLgr¨|nro¨|xCpl¨|xBairro¨|cMun¨|xMun¨|UF¨";
// The 4.00 pick-up and delivery address: kEndereco's fields plus email and IE.
constexpr std::string_view kLocal400 = "|xLgr¨|nro¨|xCpl¨|xBairro¨|cMun¨|xMun¨|UF¨|CEP¨|cPais¨|xPais¨|fone¨|email¨|IE¨";
// A referenced producer's note, used by B20a in 2.00 and by BA10 in 3.10 and 4.00.
constexpr std::string_view kRefNFP = "|cUF¨|AAMM¨|IE¨|mod¨|serie¨|nNF¨";
// A referenced fiscal coupon, used by B20j in 2.00 and by BA20 later.
constexpr std::string_view kRefECF = "|mod¨|nECF¨|nCOO¨";
// The 2.00 product line. 3.10 repeats these fields plus nFCI in kProduto310, and 4.00 adds
// indEscala, CNPJFab and cBenef after that.
constexpr std::string_view kProdutos200 =
    "|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|"
    "VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨";
// Batch and validity fields of the older medicine record. 4.00 moves the batch fields to the I80
// record and keeps only vPMC in K.
constexpr std::string_view kMedicamento = "|nLote¨|qLote¨|dFab¨|dVal¨|vPMC¨";
// Weapon fields, the same in every version. They sit under the L00 group before 3.10 and under L01
// from 3.10 on.
constexpr std::string_view kCamposArma = "|tpArma¨|nSerie¨|nCano¨|descr¨";
// CIDE fields, written in record L105 before 3.10 and in LA07 from 3.10 on.
constexpr std::string_view kCIDE = "|qBCProd¨|vAliqProd¨|vCIDE¨";
// Used only by record N10d.
constexpr std::string_view kCSOSN = "|orig¨|CSOSN¨";

// The A record carries the version as a literal.
constexpr TRegistroTXT A(std::string_view campos) { return {"B01", "A", campos}; }

// The issuer record from 2.00 on; 1.10's kEmitente110 lacks CRT.
constexpr TRegistroTXT kEmitente[] = {{"C01", "C", "|xNome¨|xFant¨|IE¨|IEST¨|IM¨|CNAE¨|CRT¨"}};

// Identical in every version.
constexpr TRegistroTXT kEmitenteDocumento[] = {
    {"C01", "C02", "|CNPJ¨"},
    {"C01", "C02a", "|CPF¨"},
    {"C05", "C05", kEndereco},
    {"D01", "D", "|CNPJ¨|xOrgao¨|matr¨|xAgente¨|fone¨|UF¨|nDAR¨|dEmi¨|vDAR¨|repEmi¨|dPag¨"},
};
// The recipient's CNPJ and CPF as records of their own under the E01 group.
constexpr TRegistroTXT kDestinatarioDocumento[] = {{"E01", "E02", "|CNPJ¨"}, {"E01", "E03", "|CPF¨"}};
// The recipient address, with the same fields as the issuer's C05.
constexpr TRegistroTXT kEnderecoDestinatario[] = {{"E05", "E05", kEndereco}};
// Opens each item. The product, tax and other item records are listed after it.
constexpr TRegistroTXT kItem[] = {{"H01", "H", "|nItem¨|infAdProd¨"}};
// Import declaration and addition records for 1.10 and 2.00. From 3.10, kExportacaoItem lists both
// with more fields and adds I50 and I52.
constexpr TRegistroTXT kImportacao[] = {
    {"I18", "I18", "|nDI¨|dDI¨|xLocDesemb¨|UFDesemb¨|dDesemb¨|cExportador¨"},
    {"I25", "I25", "|nAdicao¨|nSeqAdic¨|cFabricante¨|vDescDI¨"},
};
// The records from O to T, listed unchanged in all four layouts. Q and S have no fields and only
// open their groups.
constexpr TRegistroTXT kIpiACofins[] = {
    {"O01", "O", "|clEnq¨|CNPJProd¨|cSelo¨|qSelo¨|cEnq¨"},
    {"O07", "O07", "|CST¨|vIPI¨"},
    {"O07", "O10", "|vBC¨|pIPI¨"},
    {"O07", "O11", "|qUnid¨|vUnid¨"},
    {"O08", "O08", "|CST¨"},
    {"P01", "P", "|vBC¨|vDespAdu¨|vII¨|vIOF¨"},
    {"Q01", "Q", ""},
    {"Q02", "Q02", "|CST¨|vBC¨|pPIS¨|vPIS¨"},
    {"Q03", "Q03", "|CST¨|qBCProd¨|vAliqProd¨|vPIS¨"},
    {"Q04", "Q04", "|CST¨"},
    {"Q05", "Q05", "|CST¨|vPIS¨"},
    {"Q05", "Q07", "|vBC¨|pPIS¨"},
    {"Q05", "Q10", "|qBCProd¨|vAliqProd¨"},
    {"R01", "R", "|vPIS¨"},
    {"R01", "R02", "|vBC¨|pPIS¨"},
    {"R01", "R04", "|qBCProd¨|vAliqProd¨"},
    {"S01", "S", ""},
    {"S02", "S02", "|CST¨|vBC¨|pCOFINS¨|vCOFINS¨"},
    {"S03", "S03", "|CST¨|qBCProd¨|vAliqProd¨|vCOFINS¨"},
    {"S04", "S04", "|CST¨"},
    {"S05", "S05", "|CST¨|vCOFINS¨"},
    {"S05", "S07", "|vBC¨|pCOFINS¨"},
    {"S05", "S09", "|qBCProd¨|vAliqProd¨"},
    {"T01", "T", "|vCOFINS¨"},
    {"T01", "T02", "|vBC¨|pCOFINS¨"},
    {"T01", "T04", "|qBCProd¨|vAliqProd¨"},
};
// The W23 record and the X records up to X22, in every layout. X18 and X22 carry the same fields
// under different groups.
constexpr TRegistroTXT kRetencoes[] = {
    {"W23", "W23", "|vRetPIS¨|vRetCOFINS¨|vRetCSLL¨|vBCIRRF¨|vIRRF¨|vBCRetPrev¨|vRetPrev¨"},
    {"X01", "X", "|modFrete¨"},
    {"X03", "X03", "|xNome¨|IE¨|xEnder¨|xMun¨|UF¨"},
    {"X03", "X04", "|CNPJ¨"},
    {"X03", "X05", "|CPF¨"},
    {"X11", "X11", "|vServ¨|vBCRet¨|pICMSRet¨|vICMSRet¨|CFOP¨|cMunFG¨"},
    {"X18", "X18", "|placa¨|UF¨|RNTC¨"},
    {"X22", "X22", "|placa¨|UF¨|RNTC¨"},
};
// The volume record. From 3.10, kVolumeLacre puts the seal record under this same group.
constexpr TRegistroTXT kVolume[] = {{"X26", "X26", "|qVol¨|esp¨|marca¨|nVol¨|pesoL¨|pesoB¨"}};
// Billing: Y has no fields and only opens its group, and Y02 and Y07 follow.
constexpr TRegistroTXT kCobranca[] = {
    {"Y01", "Y", ""},
    {"Y02", "Y02", "|nFat¨|vOrig¨|vDesc¨|vLiq¨"},
    {"Y07", "Y07", "|nDup¨|dVenc¨|vDup¨"},
};
// In every layout. kProcesso is also in all four, while kObservacaoFisco appears only from 2.00.
constexpr TRegistroTXT kObservacao[] = {
    {"Z01", "Z", "|infAdFisco¨|infCpl¨"},
    {"Z04", "Z04", "|xCampo¨|xTexto¨"},
};
constexpr TRegistroTXT kObservacaoFisco[] = {{"Z07", "Z07", "|xCampo¨|xTexto¨"}};
constexpr TRegistroTXT kProcesso[] = {{"Z10", "Z10", "|nProc¨|indProc¨"}};

// Shared by two or three of the versions before 4.00.
constexpr TRegistroTXT kMedicamentoAntigo[] = {{"K01", "K", kMedicamento}};
// Used by 1.10 and 2.00; 3.10 and 4.00 use kArma under the L01 group.
constexpr TRegistroTXT kArmaAntiga[] = {{"L00", "L", kCamposArma}};
// The fuel records of 1.10 and 2.00. They end with the M record that later layouts carry in
// kRecopi, so each layout lists M once.
constexpr TRegistroTXT kCombustivelAntigo[] = {
    {"L01", "L01", "|cProdANP¨|CODIF¨|qTemp¨"},
    {"L105", "L105", kCIDE},
    {"L109", "L109", "|vBCICMS¨|vICMS¨|vBCICMSST¨|vICMSST¨"},
    {"L114", "L114", "|vBCICMSSTDest¨|vICMSSTDest¨"},
    {"L117", "L117", "|vBCICMSSTCons¨|vICMSSTCons¨|UFCons¨"},
    {"M01", "M", "|vTotTrib¨"},
};
// An N record with no fields opens the ICMS group in 1.10 to 3.10. 4.00 has its own N record in
// kIcms400.
constexpr TRegistroTXT kIcmsSemCampos[] = {{"N01", "N", ""}};
// N02 and N03 with the same fields in 1.10, 2.00 and 3.10.
constexpr TRegistroTXT kIcmsAntigo[] = {
    {"N02", "N02", "|orig¨|CST¨|modBC¨|vBC¨|pICMS¨|vICMS¨"},
    {"N03", "N03", "|orig¨|CST¨|modBC¨|vBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨"},
};
// N04 and N05 without vICMSDeson and motDesICMS, which 3.10 adds in kIcms20e30_310.
constexpr TRegistroTXT kIcmsAntigoSemDesoneracao[] = {
    {"N04", "N04", "|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMS¨"},
    {"N05", "N05", "|orig¨|CST¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨"},
};
// Used by 1.10 and 2.00; 3.10 adds vICMSOp, pDif and vICMSDif in kIcms51_310.
constexpr TRegistroTXT kIcms51Antigo[] = {{"N07", "N07", "|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMS¨"}};
// N08 with the retained ST base and value, in 2.00 and 3.10. 1.10's N08 has vBCST and vICMSST
// instead.
constexpr TRegistroTXT kIcms60Retido[] = {{"N08", "N08", "|orig¨|CST¨|vBCSTRet¨|vICMSSTRet¨"}};
// N09 and N10 differ only in where pRedBC falls among the first fields.
constexpr TRegistroTXT kIcms70e90Antigos[] = {
    {"N09", "N09", "|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨"},
    {"N10", "N10", "|orig¨|CST¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨"},
};
// N10a and N10b for 2.00 and 3.10; 4.00 lists them with more fields in kIcms51a90_400.
constexpr TRegistroTXT kIcmsPartilhaAntiga[] = {
    {"N10a", "N10a",
     "|orig¨|CST¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pBCOp¨|UFST¨"},
    {"N10b", "N10b", "|orig¨|CST¨|vBCSTRet¨|vICMSSTRet¨|vBCSTDest¨|vICMSSTDest¨"},
};
// The Simples Nacional groups without ST, the same from 2.00 on.
constexpr TRegistroTXT kSimplesSemST[] = {
    {"N10c", "N10c", "|orig¨|CSOSN¨|pCredSN¨|vCredICMSSN¨"},
    {"N10d", "N10d", kCSOSN},
};
// N10e to N10h for 2.00 and 3.10; kSimples400 gives each of them more fields.
constexpr TRegistroTXT kSimplesAntigo[] = {
    {"N10e", "N10e", "|orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pCredSN¨|vCredICMSSN¨"},
    {"N10f", "N10f", "|orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨"},
    {"N10g", "N10g", "|orig¨|CSOSN¨|vBCSTRet¨|vICMSSTRet¨"},
    {"N10h", "N10h",
     "|orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|pCredSN¨|"
     "vCredICMSSN¨"},
};
// Pick-up (F) and delivery (G) places for 2.00 and 3.10, each with its CNPJ and CPF as separate
// records.
constexpr TRegistroTXT kRetiradaEntrega[] = {
    {"F01", "F", kLocal310}, {"F01", "F02", "|CNPJ¨"}, {"F01", "F02a", "|CPF¨"},
    {"G01", "G", kLocal310}, {"G01", "G02", "|CNPJ¨"}, {"G01", "G02a", "|CPF¨"},
};
// Used by 1.10 and 2.00. U has six fields, W only opens the totals group, and W02 has neither
// vICMSDeson nor vTotTrib.
constexpr TRegistroTXT kTotaisAntigos[] = {
    {"U01", "U", "|vBC¨|vAliq¨|vISSQN¨|cMunFG¨|cListServ¨|cSitTrib¨"},
    {"W01", "W", ""},
    {"W02", "W02", "|vBC¨|vICMS¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨"},
    {"W17", "W17", "|vServ¨|vBC¨|vISS¨|vPIS¨|vCOFINS¨"},
};
// The seal under its own X33 group, used only before 3.10.
constexpr TRegistroTXT kLacreAntigo[] = {{"X33", "X33", "|nLacre¨"}};
// ZA and ZB under the ZA01 and ZB01 groups before 3.10. kFechamento gives 3.10 and 4.00 different
// ZA fields under the ZA group.
constexpr TRegistroTXT kExportaECompraAntigos[] = {
    {"ZA01", "ZA", "|UFEmbarq¨|xLocEmbarq¨"},
    {"ZB01", "ZB", "|xNEmp¨|xPed¨|xCont¨"},
};

// Shared by 3.10 and 4.00.
constexpr TRegistroTXT kReferenciados[] = {
    {"BA", "BA02", "|refNFe¨"}, {"BA03", "BA03", "|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨"},
    {"BA10", "BA10", kRefNFP},  {"BA13", "BA13", "|CNPJ¨"},
    {"BA14", "BA14", "|CPF¨"},  {"BA20", "BA20", kRefECF},
};
// From 3.10 the recipient record gains indIEDest and IM over 2.00's fields.
constexpr TRegistroTXT kDestinatario[] = {{"E01", "E", "|xNome¨|indIEDest¨|IE¨|ISUF¨|IM¨|email¨"}};
// A foreign recipient's id, listed after the CNPJ and CPF records.
constexpr TRegistroTXT kEstrangeiro[] = {{"E01", "E03a", "|idEstrangeiro¨"}};
// The authorised readers' CNPJ and CPF go with the writer's autXML group, so
// they are filled by the readers and not by the delivery place.
constexpr TRegistroTXT kAutorizados[] = {
    {"G50", "GA02", "|CNPJ¨"},
    {"G50", "GA03", "|CPF¨"},
};
// The I05a record is opened by group id "I05A", which differs only in letter case. After
// upper-casing, both read "I05A".
constexpr TRegistroTXT kNomenclaturas[] = {
    {"I05A", "I05a", "|NVE¨"},
    {"I05c", "I05c", "|CEST¨"},
};
// Import records for 3.10 and 4.00, with transport fields added to I18, nDraw added to I25, and
// the new I50 and I52.
constexpr TRegistroTXT kExportacaoItem[] = {
    {"I18", "I18",
     "|nDI¨|dDI¨|xLocDesemb¨|UFDesemb¨|dDesemb¨|tpViaTransp¨|vAFRMM¨|tpIntermedio¨|CNPJ¨|UFTerceiro¨|cExportador¨"},
    {"I25", "I25", "|nAdicao¨|nSeqAdic¨|cFabricante¨|vDescDI¨|nDraw¨"},
    {"I50", "I50", "|nDraw¨"},
    {"I52", "I52", "|nRE¨|chNFe¨|qExport¨"},
};
// The vehicle record under J01, named JA from 3.10, with exactly 2.00's J fields.
constexpr TRegistroTXT kVeiculo[] = {
    {"J01", "JA",
     "|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|cilin¨|pesoL¨|pesoB¨|nSerie¨|tpComb¨|nMotor¨|CMT¨|dist¨|anoMod¨|anoFab¨|"
     "tpPint¨|tpVeic¨|espVeic¨|VIN¨|condVeic¨|cMod¨|cCorDENATRAN¨|lota¨|tpRest¨"},
};
// The weapon record under the L01 group from 3.10, replacing kArmaAntiga's L00.
constexpr TRegistroTXT kArma[] = {{"L01", "L", kCamposArma}};
constexpr TRegistroTXT kCide[] = {{"LA07", "LA07", kCIDE}};
// Carries the M record after LB in 3.10 and 4.00, in place of kCombustivelAntigo's M.
constexpr TRegistroTXT kRecopi[] = {
    {"LB", "LB", "|nRECOPI¨"},
    {"M01", "M", "|vTotTrib¨"},
};
// N06 with vICMSDeson and motDesICMS, in 3.10 and 4.00.
constexpr TRegistroTXT kIcmsIsento[] = {{"N06", "N06", "|orig¨|CST¨|vICMSDeson¨|motDesICMS¨"}};
// The U record grown to sixteen fields from 3.10.
constexpr TRegistroTXT kIssqn[] = {
    {"U01", "U",
     "|vBC¨|vAliq¨|vISSQN¨|cMunFG¨|cListServ¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨|vISSRet¨|indISS¨|cServico¨|"
     "cMun¨|cPais¨|nProcesso¨|indIncentivo¨"},
};
// W04c, W04e and W04g, then W17 with the fields 3.10 adds. In both layouts that use it, this
// follows the devolution trecho's W02.
constexpr TRegistroTXT kTotalUFDestino[] = {
    {"W04c", "W04c", "|vFCPUFDest¨"},
    {"W04e", "W04e", "|vICMSUFDest¨"},
    {"W04g", "W04g", "|vICMSUFRemet¨"},
    {"W17", "W17",
     "|vServ¨|vBC¨|vISS¨|vPIS¨|vCOFINS¨|dCompet¨|vDeducao¨|vOutro¨|vDescIncond¨|vDescCond¨|vISSRet¨|cRegTrib¨"},
};
// The seal record opened by the volume's X26 group, unlike the X33 group used before 3.10.
constexpr TRegistroTXT kVolumeLacre[] = {{"X26", "X33", "|nLacre¨"}};
// The ZA to ZC10 records that close 3.10 and 4.00; 4.00 then adds kResponsavelTecnico.
constexpr TRegistroTXT kFechamento[] = {
    {"ZA", "ZA", "|UFSaidaPais¨|xLocExporta¨|xLocDespacho¨"},
    {"ZB", "ZB", "|xNEmp¨|xPed¨|xCont¨"},
    {"ZC", "ZC", "|Safra¨|Ref¨|QTotMes¨|QTotAnt¨|QTotGer¨|VFor¨|VTotDed¨|VLiqFor¨"},
    {"ZC04", "ZC04", "|dia¨|qtde¨"},
    {"ZC10", "ZC10", "|xDed¨|vDed¨"},
};

// The records of one version alone.
constexpr TRegistroTXT kCabecalho110[] = {
    {"B01", "NOTA FISCAL", "|1"},
    A("|1.10|^id^"),
    {"B01", "B",
     "|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|"
     "ProcEmi¨|VerProc¨"},
};
// Adds hSaiEnt, dhCont and xJust to 1.10's B record.
constexpr TRegistroTXT kCabecalho200[] = {
    {"B01", "NOTA FISCAL", "|1"},
    A("|2.00|^id^"),
    {"B01", "B",
     "|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|hSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|"
     "FinNFe¨|ProcEmi¨|VerProc¨|dhCont¨|xJust¨"},
};
// 1.10's referenced notes, which 2.00 also lists and extends with kReferenciados200. B13 is opened
// by group B12a.
constexpr TRegistroTXT kReferenciados110[] = {
    {"B12a", "B13", "|refNFe¨"},
    {"B14", "B14", "|cUF¨|AAMM¨|CNPJ¨|mod¨|serie¨|nNF¨"},
};
// Used only by 2.00; 3.10 and 4.00 rename these as the BA records.
constexpr TRegistroTXT kReferenciados200[] = {
    {"B20a", "B20a", kRefNFP},    {"B20d", "B20d", "|CNPJ¨"}, {"B20e", "B20e", "|CPF¨"},
    {"B20i", "B20i", "|refCTe¨"}, {"B20j", "B20j", kRefECF},
};
// 1.10's issuer record, without CRT.
constexpr TRegistroTXT kEmitente110[] = {{"C01", "C", "|xNome¨|xFant¨|IE¨|IEST¨|IM¨|CNAE¨"}};
constexpr TRegistroTXT kDestinatario110[] = {{"E01", "E", "|xNome¨|IE¨|ISUF¨"}};
// Adds email to 1.10's recipient record.
constexpr TRegistroTXT kDestinatario200[] = {{"E01", "E", "|xNome¨|IE¨|ISUF¨|email¨"}};
// 1.10 puts the CNPJ inside the F and G records rather than in records of its own.
constexpr TRegistroTXT kLocais110[] = {
    {"F01", "F", "|CNPJ¨|xLgr¨|nro¨|xCpl¨|xBairro¨|cMun¨|xMun¨|UF¨"},
    {"G01", "G", "|CNPJ¨|xLgr¨|nro¨|xCpl¨|xBairro¨|cMun¨|xMun¨|UF¨"},
};
// 1.10's product line ends at VDesc.
constexpr TRegistroTXT kProduto110[] = {
    {"I01", "I",
     "|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|"
     "VSeg¨|VDesc¨"},
};
// 2.00 replaces CM3 by cilin and CMKG by CMT, drops RENAVAM, and adds cCorDENATRAN, lota and
// tpRest.
constexpr TRegistroTXT kVeiculo110[] = {
    {"J01", "J",
     "|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|CM3¨|pesoL¨|pesoB¨|nSerie¨|tpComb¨|nMotor¨|CMKG¨|dist¨|RENAVAM¨|anoMod¨|"
     "anoFab¨|tpPint¨|tpVeic¨|espVeic¨|VIN¨|condVeic¨|cMod¨"},
};
constexpr TRegistroTXT kProduto200[] = {
    {"I01", "I", kProdutos200},
};
constexpr TRegistroTXT kVeiculo200[] = {
    {"J01", "J",
     "|tpOp¨|chassi¨|cCor¨|xCor¨|pot¨|cilin¨|pesoL¨|pesoB¨|nSerie¨|tpComb¨|nMotor¨|CMT¨|dist¨|anoMod¨|anoFab¨|"
     "tpPint¨|tpVeic¨|espVeic¨|VIN¨|condVeic¨|cMod¨|cCorDENATRAN¨|lota¨|tpRest¨"},
};
// The N06 forms: orig and CST alone in 1.10, vICMS and motDesICMS added in 2.00, and kIcmsIsento's
// vICMSDeson from 3.10.
constexpr TRegistroTXT kIcms40_110[] = {{"N06", "N06", "|orig¨|CST¨"}};
// 1.10's N08 has vBCST and vICMSST where later layouts have the retained values.
constexpr TRegistroTXT kIcms60_110[] = {{"N08", "N08", "|orig¨|CST¨|vBCST¨|vICMSST¨"}};
constexpr TRegistroTXT kIcms40_200[] = {{"N06", "N06", "|orig¨|CST¨|vICMS¨|motDesICMS¨"}};

// From 3.10 the "NOTA FISCAL" line is opened by group "B" rather than "B01". The B record switches
// to dhEmi and dhSaiEnt and adds idDest, indFinal and indPres.
constexpr TRegistroTXT kCabecalho310[] = {
    {"B", "NOTA FISCAL", "|1"},
    A("|3.10|^id^"),
    {"B01", "B",
     "|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|"
     "finNFe¨|indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨"},
};
// kProdutos200's fields plus nFCI.
constexpr TRegistroTXT kProduto310[] = {{"I01", "I",
                                         "|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|"
                                         "VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|VSeg¨|VDesc¨|"
                                         "VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨"}};
// The 3.10 fuel record, under its own LA group instead of L01.
constexpr TRegistroTXT kCombustivel310[] = {{"LA", "LA", "|cProdANP¨|pMixGN¨|CODIF¨|qTemp¨|UFCons¨"}};
// N04 and N05 with vICMSDeson and motDesICMS added.
constexpr TRegistroTXT kIcms20e30_310[] = {
    {"N04", "N04", "|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMS¨|vICMSDeson¨|motDesICMS¨"},
    {"N05", "N05", "|orig¨|CST¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vICMSDeson¨|motDesICMS¨"},
};
// N07 with vICMSOp, pDif and vICMSDif before vICMS.
constexpr TRegistroTXT kIcms51_310[] = {
    {"N07", "N07", "|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMSOp¨|pDif¨|vICMSDif¨|vICMS¨"},
};
constexpr TRegistroTXT kIcms70e90_310[] = {
    {"N09", "N09",
     "|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vICMSDeson¨|"
     "motDesICMS¨"},
    {"N10", "N10",
     "|orig¨|CST¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vICMSDeson¨|"
     "motDesICMS¨"},
};
// The NA record of 3.10; kSimples400 lists it with vBCFCPUFDest added.
constexpr TRegistroTXT kPartilhaUF310[] = {
    {"NA", "NA",
     "|vBCUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|vICMSUFRemet¨"},
};
// UA, W and W02 for 3.10, where W02 now carries vICMSDeson and vTotTrib.
constexpr TRegistroTXT kDevolucao310[] = {
    {"UA", "UA", "|pDevol¨|vIPIDevol¨"},
    {"W01", "W", ""},
    {"W02", "W02",
     "|vBC¨|vICMS¨|vICMSDeson¨|vBCST¨|vST¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|"
     "vTotTrib¨"},
};
// A single payment record in 3.10; kPagamento400 splits it.
constexpr TRegistroTXT kPagamento310[] = {{"YA", "YA", "|tPag¨|vPag¨|CNPJ¨|tBand¨|cAut¨"}};

// indPag leaves the B record in 4.00 and appears in YA01 instead.
constexpr TRegistroTXT kCabecalho400[] = {
    {"B", "NOTA FISCAL", "|1"},
    A("|4.00|^id^"),
    {"B01", "B",
     "|cUF¨|cNF¨|NatOp¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|"
     "indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨"},
};
// kLocal400 addresses, with an xNome record after the CPF for each place.
constexpr TRegistroTXT kLocais400[] = {
    {"F01", "F", kLocal400}, {"F01", "F02", "|CNPJ¨"}, {"F01", "F02a", "|CPF¨"}, {"F01", "F02b", "|xNome¨"},
    {"G01", "G", kLocal400}, {"G01", "G02", "|CNPJ¨"}, {"G01", "G02a", "|CPF¨"}, {"G01", "G02b", "|xNome¨"},
};
// kProduto310's fields plus indEscala, CNPJFab and cBenef.
constexpr TRegistroTXT kProduto400[] = {
    {"I01", "I",
     "|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|"
     "VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨|indEscala¨|CNPJFab¨|cBenef¨"},
};
// Takes the batch fields that the older K record held.
constexpr TRegistroTXT kRastro[] = {{"I80", "I80", "|nLote¨|qLote¨|dFab¨|dVal¨|cAgreg¨"}};
constexpr TRegistroTXT kMedicamento400[] = {{"K01", "K", "|cProdANVISA¨|xMotivoIsencao¨|vPMC¨"}};
// The 4.00 fuel record with descANP and the gas and value fields.
constexpr TRegistroTXT kCombustivel400[] = {
    {"LA", "LA", "|cProdANP¨|descANP¨|pGLP¨|pGNn¨|pGNi¨|vPart¨|CODIF¨|qTemp¨|UFCons¨"},
};
constexpr TRegistroTXT kEncerrante[] = {{"LA11", "LA11", "|nBico¨|nBomba¨|nTanque¨|vEncIni¨|vEncFin¨"}};
// 4.00's own N to N05, each of N02 to N05 with FCP fields added.
constexpr TRegistroTXT kIcms400[] = {
    {"N01", "N", "|"},
    {"N02", "N02", "|orig¨|CST¨|modBC¨|vBC¨|pICMS¨|vICMS¨|pFCP¨|vFCP¨"},
    {"N03", "N03",
     "|orig¨|CST¨|modBC¨|vBC¨|pICMS¨|vICMS¨|vBCFCP¨|pFCP¨|vFCP¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|"
     "vBCFCPST¨|pFCPST¨|vFCPST¨"},
    {"N04", "N04", "|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMS¨|vBCFCP¨|pFCP¨|vFCP¨|vICMSDeson¨|motDesICMS¨"},
    {"N05", "N05",
     "|orig¨|CST¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|vICMSDeson¨|"
     "motDesICMS¨"},
};
// N07 to N10b for 4.00. N08, N10b and N09 gain ST, effective-value or FCP fields over earlier
// versions.
constexpr TRegistroTXT kIcms51a90_400[] = {
    {"N07", "N07", "|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMSOp¨|pDif¨|vICMSDif¨|vICMS¨|vBCFCP¨|pFCP¨|vFCP¨"},
    {"N08", "N08",
     "|orig¨|CST¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|"
     "vBCEfet¨|pICMSEfet¨|vICMSEfet¨"},
    {"N09", "N09",
     "|orig¨|CST¨|modBC¨|pRedBC¨|vBC¨|pICMS¨|vICMS¨|vBCFCP¨|pFCP¨|vFCP¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|"
     "vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|vICMSDeson¨|motDesICMS¨"},
    {"N10", "N10",
     "|orig¨|CST¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|vBCFCP¨|pFCP¨|vFCP¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|"
     "vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|vICMSDeson¨|motDesICMS¨"},
    {"N10a", "N10a",
     "|orig¨|CST¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|"
     "pFCPST¨|vFCPST¨|pBCOp¨|UFST¨"},
    {"N10b", "N10b",
     "|orig¨|CST¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|vBCSTDest¨|"
     "vICMSSTDest¨|pRedBCEfet¨|vBCEfet¨|pICMSEfet¨|vICMSEfet¨"},
};
// N10e to N10h and NA for 4.00, each with FCP fields added.
constexpr TRegistroTXT kSimples400[] = {
    {"N10e", "N10e",
     "|orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|"
     "vCredICMSSN¨"},
    {"N10f", "N10f", "|orig¨|CSOSN¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|pFCPST¨|vFCPST¨"},
    {"N10g", "N10g",
     "|orig¨|CSOSN¨|vBCSTRet¨|pST¨|vICMSSubstituto¨|vICMSSTRet¨|vBCFCPSTRet¨|pFCPSTRet¨|vFCPSTRet¨|pRedBCEfet¨|"
     "vBCEfet¨|pICMSEfet¨|vICMSEfet¨"},
    {"N10h", "N10h",
     "|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|vBCFCPST¨|"
     "pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨"},
    {"NA", "NA",
     "|vBCUFDest¨|vBCFCPUFDest¨|pFCPUFDest¨|pICMSUFDest¨|pICMSInter¨|pICMSInterPart¨|vFCPUFDest¨|vICMSUFDest¨|"
     "vICMSUFRemet¨"},
};
// 4.00 opens UA under U50 and moves vIPIDevol to its own UA3 record under U60. W02 gains FCP
// totals and vIPIDevol.
constexpr TRegistroTXT kDevolucao400[] = {
    {"U50", "UA", "|pDevol¨"},
    {"U60", "UA3", "|vIPIDevol¨"},
    {"W01", "W", ""},
    {"W02", "W02",
     "|vBC¨|vICMS¨|vICMSDeson¨|vFCP¨|vBCST¨|vST¨|vFCPST¨|vFCPSTRet¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|vIPIDevol¨|"
     "vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨"},
};
// Used only by 4.00, listed just before kVolume.
constexpr TRegistroTXT kVagaoBalsa[] = {{"X25a", "X25a", "|vagao¨"}, {"X25b", "X25b", "|balsa¨"}};
// YA carries vTroco and each payment is a YA01 with indPag. YA04 holds tpIntegra, CNPJ, tBand and
// cAut, and vTroco appears again in YA09.
constexpr TRegistroTXT kPagamento400[] = {
    {"YA01", "YA", "|vTroco¨"},
    {"YA01a", "YA01", "|indPag¨|tPag¨|vPag¨"},
    {"YA04", "YA04", "|tpIntegra¨|CNPJ¨|tBand¨|cAut¨"},
    {"YA09", "YA09", "|vTroco¨"},
};
// Used only by 4.00, as its last trecho.
constexpr TRegistroTXT kResponsavelTecnico[] = {
    {"ZD01", "ZD01", "|CNPJ¨|xContato¨|email¨|fone¨"},
    {"ZD07", "ZD07", "|idCSRT¨|hashCSRT¨"},
};

// Lines come out in this order, so moving a trecho moves its lines in the text.
constexpr Trecho kLayout110[] = {
    kCabecalho110,
    kReferenciados110,
    kEmitente110,
    kEmitenteDocumento,
    kDestinatario110,
    kDestinatarioDocumento,
    kEnderecoDestinatario,
    kLocais110,
    kItem,
    kProduto110,
    kImportacao,
    kVeiculo110,
    kMedicamentoAntigo,
    kArmaAntiga,
    kCombustivelAntigo,
    kIcmsSemCampos,
    kIcmsAntigo,
    kIcmsAntigoSemDesoneracao,
    kIcms40_110,
    kIcms51Antigo,
    kIcms60_110,
    kIcms70e90Antigos,
    kIpiACofins,
    kTotaisAntigos,
    kRetencoes,
    kVolume,
    kLacreAntigo,
    kCobranca,
    kObservacao,
    kProcesso,
    kExportaECompraAntigos,
};
// Lists kReferenciados110 and then kReferenciados200, so 2.00's referenced-note records are 1.10's
// followed by the new ones.
constexpr Trecho kLayout200[] = {
    kCabecalho200,
    kReferenciados110,
    kReferenciados200,
    kEmitente,
    kEmitenteDocumento,
    kDestinatario200,
    kDestinatarioDocumento,
    kEnderecoDestinatario,
    kRetiradaEntrega,
    kItem,
    kProduto200,
    kImportacao,
    kVeiculo200,
    kMedicamentoAntigo,
    kArmaAntiga,
    kCombustivelAntigo,
    kIcmsSemCampos,
    kIcmsAntigo,
    kIcmsAntigoSemDesoneracao,
    kIcms40_200,
    kIcms51Antigo,
    kIcms60Retido,
    kIcms70e90Antigos,
    kIcmsPartilhaAntiga,
    kSimplesSemST,
    kSimplesAntigo,
    kIpiACofins,
    kTotaisAntigos,
    kRetencoes,
    kVolume,
    kLacreAntigo,
    kCobranca,
    kObservacao,
    kObservacaoFisco,
    kProcesso,
    kExportaECompraAntigos,
};
// kEstrangeiro, kAutorizados, kNomenclaturas, kRecopi, kIssqn, kTotalUFDestino, kVolumeLacre,
// kPagamento310 and kFechamento first appear here.
constexpr Trecho kLayout310[] = {
    kCabecalho310,
    kReferenciados,
    kEmitente,
    kEmitenteDocumento,
    kDestinatario,
    kDestinatarioDocumento,
    kEstrangeiro,
    kEnderecoDestinatario,
    kRetiradaEntrega,
    kAutorizados,
    kItem,
    kProduto310,
    kNomenclaturas,
    kExportacaoItem,
    kVeiculo,
    kMedicamentoAntigo,
    kArma,
    kCombustivel310,
    kCide,
    kRecopi,
    kIcmsSemCampos,
    kIcmsAntigo,
    kIcms20e30_310,
    kIcmsIsento,
    kIcms51_310,
    kIcms60Retido,
    kIcms70e90_310,
    kIcmsPartilhaAntiga,
    kSimplesSemST,
    kSimplesAntigo,
    kPartilhaUF310,
    kIpiACofins,
    kIssqn,
    kDevolucao310,
    kTotalUFDestino,
    kRetencoes,
    kVolume,
    kVolumeLacre,
    kCobranca,
    kPagamento310,
    kObservacao,
    kObservacaoFisco,
    kProcesso,
    kFechamento,
};
// Adds kRastro after the import records, kEncerrante after kCide, kVagaoBalsa before kVolume, and
// kResponsavelTecnico last. It lists no kIcmsSemCampos, since kIcms400 has its own N record.
constexpr Trecho kLayout400[] = {
    kCabecalho400,
    kReferenciados,
    kEmitente,
    kEmitenteDocumento,
    kDestinatario,
    kDestinatarioDocumento,
    kEstrangeiro,
    kEnderecoDestinatario,
    kLocais400,
    kAutorizados,
    kItem,
    kProduto400,
    kNomenclaturas,
    kExportacaoItem,
    kRastro,
    kVeiculo,
    kMedicamento400,
    kArma,
    kCombustivel400,
    kCide,
    kEncerrante,
    kRecopi,
    kIcms400,
    kIcmsIsento,
    kIcms51a90_400,
    kSimplesSemST,
    kSimples400,
    kIpiACofins,
    kIssqn,
    kDevolucao400,
    kTotalUFDestino,
    kRetencoes,
    kVagaoBalsa,
    kVolume,
    kVolumeLacre,
    kCobranca,
    kPagamento400,
    kObservacao,
    kObservacaoFisco,
    kProcesso,
    kFechamento,
    kResponsavelTecnico,
};

// Concatenates one line per record, trecho by trecho, so a record's line sits where its trecho is
// listed.
std::string Montar(std::span<const Trecho> trechos) {
  std::string texto;
  for (const Trecho trecho : trechos) {
    for (const TRegistroTXT& r : trecho) {
      // Bytes before the first "|": "<", the group, ">" and the name. "B01" and "B" give 3+2+1=6,
      // so five blanks put "B" at column 11 and "|" at column 12.
      const std::size_t ocupado = r.grupo.size() + 2 + r.nome.size();
      // A pair that does not fit, as "NOTA FISCAL" after "<B01>" (3+2+11=16), gets no blanks
      // rather than an unsigned wrap-around.
      const std::size_t brancos = ocupado < kColunaDoNome ? kColunaDoNome - ocupado : 0;
      AppendLayoutLine(
          "<" + std::string(r.grupo) + ">" + std::string(brancos, ' ') + std::string(r.nome) + std::string(r.campos),
          texto);
    }
  }
  return texto;
}

}  // namespace

// The whole line is upper-cased, the ^id^ placeholder and the field tags included, so a tag such
// as xNome is written as XNOME.
void AppendLayoutLine(std::string_view linha, std::string& texto) {
  texto += utf8::Upper(linha);
  texto += '\n';
}

// An exact, case-sensitive match on the version text. Anything else, such as "4.0", returns an
// empty string without assembling any line.
std::string LayoutTextForVersion(std::string_view versao) {
  if (versao == "1.10") return Montar(kLayout110);
  if (versao == "2.00") return Montar(kLayout200);
  if (versao == "3.10") return Montar(kLayout310);
  if (versao == "4.00") return Montar(kLayout400);
  return {};
}

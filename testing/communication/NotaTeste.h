/*
 * Builds each message by string concatenation, with no XML library; all three share kNamespaceNFe
 * as their default namespace and kChaveTeste as the note's key, so the event names the same note
 * that NotaTeste writes. NotaTeste repeats ItemNotaTeste once per item and works out its totals
 * from the item count alone, so the two must change together.
 */
#pragma once
// Documents shaped as the layout's messages, for signing and validation tests:
// a note (NFe) with as many items as asked, valid against the published schema
// once signed, an event and a voiding request.

#include <string>

// The default xmlns of the note, the event and the voiding request alike.
inline constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
// Used as the note's infNFe Id after "NFe", and as the event's chNFe and part of its Id, so the
// event refers to this note.
inline constexpr const char* kChaveTeste = "35240511222333000181550010000001231123456785";

// One item of the note (values kept simple: 1 unit of 10.00, ICMS 18%).
inline std::string ItemNotaTeste(int n) {
  const std::string i = std::to_string(n);
  // Every item has the same fixed values, 10.00 of product and 1.80 of ICMS, which the totals in
  // NotaTeste multiply; changing a value here means changing those sums too.
  return "<det nItem=\"" + i + "\"><prod><cProd>P" + i + "</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO DE TESTE " + i +
         "</xProd><NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
         "<vUnCom>10.0000000000</vUnCom><vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
         "<qTrib>1.0000</qTrib><vUnTrib>10.0000000000</vUnTrib><indTot>1</indTot></prod>"
         "<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</pICMS>"
         "<vICMS>1.80</vICMS></ICMS00></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS>"
         "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det>";
}

// A note of the given number of items, not signed; `infCpl` goes into the
// additional information when not empty.
inline std::string NotaTeste(int itens, const std::string& infCpl = "") {
  std::string det;
  // Items are numbered from 1; a count of zero or less adds no det at all.
  for (int n = 1; n <= itens; ++n) det += ItemNotaTeste(n);
  // The product, base, note and payment totals all use this, e.g. 198 items give "1980.00".
  const std::string total = std::to_string(itens * 10) + ".00";
  // The ICMS total in tenths is itens*18/10, split into units and one decimal with a trailing
  // zero, e.g. 3 items give 54, so "5" + "." + "4" + "0" = "5.40", the sum of three 1.80 items.
  const std::string icms = std::to_string(itens * 18 / 10) + "." + std::to_string(itens * 18 % 10) + "0";
  std::string xml = std::string("<NFe xmlns=\"") + kNamespaceNFe + "\"><infNFe versao=\"4.00\" Id=\"NFe" + kChaveTeste +
                    "\"><ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie>"
                    "<nNF>123</nNF><dhEmi>2024-05-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
                    "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>5</cDV><tpAmb>2</tpAmb>"
                    "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
                    "<verProc>Fiscora 0.1</verProc></ide>"
                    "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><enderEmit>"
                    "<xLgr>RUA A</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
                    "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
                    "</enderEmit><IE>111111111111</IE><CRT>3</CRT></emit>"
                    "<dest><CPF>12345678909</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"
                    "</xNome><indIEDest>9</indIEDest></dest>" +
                    det + "<total><ICMSTot><vBC>" + total + "</vBC><vICMS>" + icms +
                    "</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST>"
                    "<vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>" +
                    total +
                    "</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
                    "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
                    "<vOutro>0.00</vOutro><vNF>" +
                    total +
                    "</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
                    "<pag><detPag><tPag>01</tPag><vPag>" +
                    total + "</vPag></detPag></pag>";
  // infAdic is added only for a non-empty infCpl, after pag, where the note's group order places
  // it.
  if (!infCpl.empty()) xml += "<infAdic><infCpl>" + infCpl + "</infCpl></infAdic>";
  // No Signature is appended; the caller signs the closed document.
  return xml + "</infNFe></NFe>";
}

// A cancellation event of the test note, not signed.
inline std::string EventoTeste() {
  // The Id is "ID", the event type 110111, the shared key and "01", in step with tpEvento and
  // nSeqEvento 1 below.
  return std::string("<evento xmlns=\"") + kNamespaceNFe + "\" versao=\"1.00\"><infEvento Id=\"ID110111" + kChaveTeste +
         "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + kChaveTeste +
         "</chNFe><dhEvento>2024-05-10T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
         "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
         "<nProt>135240000000001</nProt><xJust>Cancelamento de teste do sistema</xJust></detEvento></infEvento>"
         "</evento>";
}

// A request voiding numbers 10 to 20 of series 1, not signed.
inline std::string InutilizacaoTeste() {
  // Unlike the event's, this Id is a fixed literal, not built from kChaveTeste.
  return std::string("<inutNFe xmlns=\"") + kNamespaceNFe +
         "\" versao=\"4.00\"><infInut Id=\"ID35241122233300018155001000000010000000020\"><tpAmb>2</tpAmb>"
         "<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>24</ano><CNPJ>11222333000181</CNPJ><mod>55</mod>"
         "<serie>1</serie><nNFIni>10</nNFIni><nNFFin>20</nNFFin><xJust>Numeracao pulada por falha do sistema"
         "</xJust></infInut></inutNFe>";
}

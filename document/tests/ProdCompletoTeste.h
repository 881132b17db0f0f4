/*
 * Builds a product with every optional group filled, plus separate fillers for the vehicle and
 * fuel special-product groups. Each helper writes into the object it is given. Each collection it
 * touches gains one new item through NovoItem. CompletarProd gives the one import addition and the
 * one export detail the same drawback number, so the two groups agree.
 */
#pragma once
// A product with every optional part the item writer writes, and the
// special-product groups filled, for the tests that judge whole items.

#include "DateTime.h"
#include "NFeWTeste.h"
#include "pcnNFeItens.h"

// Every optional part of prod but the special-product group.
inline void CompletarProd(TProd& p) {
  // The chained assignment gives the commercial and taxable barcodes the same value.
  p.cEAN = p.cEANTrib = "7891000315507";
  p.NVE.NovoItem().NVE = "AB1234";
  p.CEST = "28.038.00";
  p.indEscala = indescalaRelevante;
  p.CNPJFab = "11222333000181";
  p.cBenef = "SP000001";
  p.EXTIPI = "01";
  // Freight, insurance, discount and other costs are all set to one unit by a single chained
  // assignment.
  p.vFrete = p.vSeg = p.vDesc = p.vOutro = Currency(1);
  TDICollectionItem& di = p.DI.NovoItem();
  di.nDI = "260000000123";
  di.dDI = EncodeDate(2026, 5, 2);
  di.xLocDesemb = "SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = EncodeDate(2026, 5, 3);
  di.tpIntermedio = tpintermedioEncomenda;
  di.CNPJ = "11222333000181";
  di.UFTerceiro = "RJ";
  di.cExportador = "EXP";
  // The addition is created inside the import declaration just added, so it belongs to that
  // declaration.
  TAdiCollectionItem& adi = di.adi.NovoItem();
  adi.nAdicao = 1;
  adi.nSeqAdic = 1;
  adi.cFabricante = "FAB";
  adi.vDescDI = Currency(1);
  // The drawback number is built by nfewteste::ComDigito from the eight given digits, and its
  // result is stored here.
  adi.nDraw = nfewteste::ComDigito("26000001");
  TdetExportCollectionItem& ex = p.detExport.NovoItem();
  // The export detail copies the addition's drawback number, so the import and export groups carry
  // the same value.
  ex.nDraw = adi.nDraw;
  ex.nRE = "260000000001";
  // The export detail refers to the key of the base note that nfewteste supplies.
  ex.chNFe = nfewteste::ChaveDaNotaBase();
  ex.qExport = Currency(1);
  p.xPed = "P1";
  p.nItemPed = "1";
  p.nFCI = "12345678-1234-1234-1234-123456789012";
  TRastroCollectionItem& r = p.rastro.NovoItem();
  r.nLote = "L1";
  r.qLote = Currency(1);
  r.dFab = EncodeDate(2026, 1, 1);
  r.dVal = EncodeDate(2027, 1, 1);
  r.cAgreg = "AG1";
}

// Fills the vehicle special-product group in place; each field is given a fixed text or number.
inline void Veiculo(TveicProd& v) {
  v.chassi = "9BWZZZ377VT004251";
  v.cCor = "0001";
  v.xCor = "PRATA";
  v.pot = "100";
  v.cilin = "1600";
  v.pesoL = "1000";
  v.pesoB = "1100";
  v.nSerie = "1";
  v.tpComb = "01";
  v.nMotor = "M1";
  v.CMT = "000001500";
  v.dist = "2500";
  v.anoMod = v.anoFab = 2026;
  v.tpPint = "S";
  v.tpVeic = 6;
  v.espVeic = 1;
  v.VIN = "N";
  v.cMod = "123456";
  v.cCorDENATRAN = "01";
  v.lota = 5;
}

// Fills the fuel special-product group in place; pGNi goes through Currency::FromText so its
// decimal value is parsed from text.
inline void GLP(TComb& c) {
  c.cProdANP = 210203001;
  c.descANP = "GLP";
  c.pGLP = Currency(100);
  c.pGNi = Currency::FromText("2.5");
  c.vPart = Currency(3);
  c.CODIF = "1";
  c.qTemp = Currency(1);
  c.UFCons = "SP";
  c.CIDE.vCIDE = Currency(1);
  c.encerrante = {1, 2, 3, Currency(1), Currency(2)};
}

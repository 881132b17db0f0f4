#pragma once
// Reference notes of layout 4.00 filled as an issuer would: a plain sale from
// São Paulo, and the variations on it that the tests and the benchmark write.
// Amounts add up as the tax authority checks them, so a note is valid beyond
// its schema too.

#include <string>

#include "Currency.h"
#include "DateTime.h"
#include "pcnNFe.h"

namespace notas_referencia {

inline Currency Valor(const char* texto) { return Currency::FromText(texto); }

inline void Cabecalho(TNFe& nfe, int numero) {
  nfe.infNFe.Versao = 4.0;
  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  ide.cNF = 20261212;
  ide.natOp = "Venda de mercadoria";
  ide.mod = 55;
  ide.serie = 1;
  ide.nNF = numero;
  ide.dEmi = EncodeDateTime(2026, 12, 12, 10, 30, 0, 0);
  ide.tpNF = tpnfSaida;
  ide.idDest = iddestInterna;
  ide.cMunFG = 3550308;
  ide.tpImp = tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = taHomologacao;
  ide.finNFe = finnfeNormal;
  ide.indFinal = indfinalNormal;
  ide.indPres = indpresPresencial;
  ide.procEmi = procemiAplicativoContribuinte;
  ide.verProc = "Fiscora 1.0";
}

inline void Emitente(TNFe& nfe, TCodigoCRT crt) {
  TEmit& e = nfe.Emit;
  e.CNPJCPF = "11222333000181";
  e.xNome = "Comércio de Peças & Acessórios Ltda";
  e.xFant = "Peças Paulista";
  e.EnderEmit.xLgr = "Avenida Paulista";
  e.EnderEmit.nro = "1000";
  e.EnderEmit.xBairro = "Bela Vista";
  e.EnderEmit.cMun = 3550308;
  e.EnderEmit.xMun = "São Paulo";
  e.EnderEmit.UF = "SP";
  e.EnderEmit.CEP = 1310100;
  e.EnderEmit.fone = "1133334444";
  e.IE = "110042490114";
  e.CRT = crt;
}

// A company in Curitiba that does not pay ICMS.
inline void Destinatario(TNFe& nfe) {
  TDest& d = nfe.Dest;
  d.CNPJCPF = "11444777000161";
  d.xNome = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
  d.EnderDest.xLgr = "Rua XV de Novembro";
  d.EnderDest.nro = "250";
  d.EnderDest.xBairro = "Centro";
  d.EnderDest.cMun = 3550308;
  d.EnderDest.xMun = "São Paulo";
  d.EnderDest.UF = "SP";
  d.EnderDest.CEP = 1001000;
  d.indIEDest = indiedestNaoContribuinte;
  d.email = "compras@cliente.example";
}

// One item of quantity × unit price with ICMS 00 at 18%, PIS and COFINS by rate.
inline TDetCollectionItem& Item(TNFe& nfe, int quantidade, int preco) {
  TDetCollectionItem& det = nfe.Det.NovoItem();
  TProd& p = det.Prod;
  p.nItem = nfe.Det.Count();
  p.cProd = "P" + std::to_string(p.nItem);
  p.cEAN = "SEM GTIN";
  p.xProd = "Filtro de óleo " + std::to_string(p.nItem);
  p.NCM = "84212300";
  p.CFOP = "5102";
  p.uCom = "UN";
  p.qCom = Currency(quantidade);
  p.vUnCom = preco;
  p.vProd = Currency(quantidade * preco);
  p.cEANTrib = "SEM GTIN";
  p.uTrib = "UN";
  p.qTrib = Currency(quantidade);
  p.vUnTrib = preco;
  p.indTot = indtotCompoeTotal;
  TICMS& icms = det.Imposto.ICMS;
  icms.orig = origNacional;
  icms.CST = csticms00;
  icms.modBC = modbcValorOperacao;
  icms.vBC = p.vProd;
  icms.pICMS = Currency(18);
  icms.vICMS = p.vProd * Valor("0.18");
  det.Imposto.PIS.CST = cstpis01;
  det.Imposto.PIS.vBC = p.vProd;
  det.Imposto.PIS.pPIS = Valor("1.65");
  det.Imposto.PIS.vPIS = p.vProd * Valor("0.0165");
  det.Imposto.COFINS.CST = cstcofins01;
  det.Imposto.COFINS.vBC = p.vProd;
  det.Imposto.COFINS.pCOFINS = Valor("7.6");
  det.Imposto.COFINS.vCOFINS = p.vProd * Valor("0.076");
  return det;
}

// ICMSTot from the items, as the application adds them up.
inline void Totais(TNFe& nfe) {
  TICMSTot& t = nfe.Total.ICMSTot;
  t = TICMSTot{};
  for (const TDetCollectionItem& d : nfe.Det) {
    const TImposto& i = d.Imposto;
    t.vBC += i.ICMS.vBC;
    t.vICMS += i.ICMS.vICMS;
    t.vProd += d.Prod.vProd;
    t.vII += i.II.vII;
    t.vIPI += i.IPI.vIPI;
    t.vPIS += i.PIS.vPIS;
    t.vCOFINS += i.COFINS.vCOFINS;
    t.vFCPUFDest += i.ICMSUFDest.vFCPUFDest;
    t.vICMSUFDest += i.ICMSUFDest.vICMSUFDest;
    t.vICMSUFRemet += i.ICMSUFDest.vICMSUFRemet;
  }
  t.vNF = t.vProd + t.vII + t.vIPI;
}

inline void Pagamento(TNFe& nfe, TCodigoTPag meio) {
  TpagCollectionItem& p = nfe.pag.NovoItem();
  p.indPag = indpagAVista;
  p.tPag = meio;
  p.vPag = nfe.Total.ICMSTot.vNF;
}

inline void ResponsavelTecnico(TNFe& nfe) {
  nfe.infRespTec.CNPJ = "11444777000161";
  nfe.infRespTec.xContato = "Suporte Fiscora";
  nfe.infRespTec.email = "suporte@fiscora.example";
  nfe.infRespTec.fone = "4133334444";
}

// A sale of `itens` items inside São Paulo, paid in cash.
inline void VendaSimples(TNFe& nfe, int itens = 1) {
  Cabecalho(nfe, 1001);
  Emitente(nfe, crtRegimeNormal);
  Destinatario(nfe);
  for (int i = 1; i <= itens; ++i) Item(nfe, i % 5 + 1, 10 * i + 3);
  Totais(nfe);
  nfe.Transp.modFrete = modfreteSemFrete;
  Pagamento(nfe, tpagDinheiro);
}

}  // namespace notas_referencia

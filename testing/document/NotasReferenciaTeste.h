#pragma once
// Reference notes of layout 4.00 filled as an issuer would: a plain sale from
// São Paulo, and the variations on it that the tests and the benchmark write.
// Amounts add up as the tax authority checks them, so a note is valid beyond
// its schema too.

#include <cstdint>
#include <string>

#include "Currency.h"
#include "DateTime.h"
#include "ZetaDFeUtil.h"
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

// `lotes` batches on every item: the bulk of a big note.
inline void Lotes(TNFe& nfe, int lotes) {
  for (TDetCollectionItem& det : nfe.Det) {
    for (int lote = 1; lote <= lotes; ++lote) {
      TRastroCollectionItem& r = det.Prod.rastro.NovoItem();
      r.nLote = "LOTE" + std::to_string(100000 + lote);
      r.qLote = Currency(1);
      r.dFab = EncodeDateTime(2026, 1, 1, 0, 0, 0, 0);
      r.dVal = EncodeDateTime(2027, 1, 1, 0, 0, 0, 0);
      r.cAgreg = "AGREG" + std::to_string(1000000 + lote);
    }
  }
}

inline Currency Centavos(Currency v) {
  const std::int64_t centavo = Currency::Scale / 100;
  const std::int64_t r = v.Raw();
  return Currency::FromRaw((r + (r < 0 ? -centavo / 2 : centavo / 2)) / centavo * centavo);
}

// The items' taxes rounded to cents, as they are printed and added up.
inline void ArredondarImpostos(TNFe& nfe) {
  for (TDetCollectionItem& d : nfe.Det) {
    d.Imposto.ICMS.vICMS = Centavos(d.Imposto.ICMS.vICMS);
    d.Imposto.PIS.vPIS = Centavos(d.Imposto.PIS.vPIS);
    d.Imposto.COFINS.vCOFINS = Centavos(d.Imposto.COFINS.vCOFINS);
  }
}

// A sale of `itens` items with `lotes` batches each, its taxes in cents and
// its totals and payment in step, with the technical-responsible group: a big
// note ready to sign.
inline void VendaComLotes(TNFe& nfe, int itens, int lotes) {
  VendaSimples(nfe, itens);
  Lotes(nfe, lotes);
  ArredondarImpostos(nfe);
  Totais(nfe);
  nfe.pag[0].vPag = nfe.Total.ICMSTot.vNF;
  ResponsavelTecnico(nfe);
}

inline constexpr std::int32_t kIdCSRT = 7;
inline constexpr const char* kCSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";

// The imported item: its import declaration with one addition, and the import
// tax. The declaration carries the year 2026, so the tests fix "now" then.
inline void ItemImportado(TNFe& nfe) {
  TDetCollectionItem& det = Item(nfe, 10, 250);
  det.Prod.CFOP = "3102";
  TDICollectionItem& di = det.Prod.DI.NovoItem();
  di.nDI = "260123456789";
  di.dDI = EncodeDate(2026, 12, 1);
  di.xLocDesemb = "Porto de Santos";
  di.UFDesemb = "SP";
  di.dDesemb = EncodeDate(2026, 12, 5);
  di.tpViaTransp = tpviaMaritima;
  di.vAFRMM = Currency(65);
  di.tpIntermedio = tpintermedioContaPropria;
  di.cExportador = "SHANGHAI-EXP-01";
  TAdiCollectionItem& adi = di.adi.NovoItem();
  adi.nAdicao = 1;
  adi.nSeqAdic = 1;
  adi.cFabricante = "FAB-CN-7";
  det.Imposto.II.vBC = Currency(2500);
  det.Imposto.II.vDespAdu = Currency(120);
  det.Imposto.II.vII = Currency(350);
  det.Imposto.II.vIOF = Currency();
  ArredondarImpostos(nfe);
  Totais(nfe);
}

// Carrier with its truck and trailer, and two volumes with one seal each.
inline void TransporteImportacao(TNFe& nfe) {
  TTransp& t = nfe.Transp;
  t.modFrete = modfreteDestinatario;
  t.Transporta = {"11444777000161", "Transportes Rápidos Ltda", "110042490114", "Rua do Porto, 10", "Santos", "SP"};
  t.veicTransp = {"ABC1D23", "SP", "RNTC001"};
  auto& reboque = t.reboque.NovoItem();
  reboque.placa = "XYZ9K87";
  reboque.UF = "SP";
  for (int i = 1; i <= 2; ++i) {
    TVolCollectionItem& v = t.vol.NovoItem();
    v.qVol = 5;
    v.esp = "CAIXA";
    v.marca = "ACME";
    v.nVol = std::to_string(i);
    v.pesoL = Currency(120);
    v.pesoB = Valor("125.5");
    v.lacres.NovoItem().nLacre = "LACRE-" + std::to_string(i);
  }
}

// An import from abroad: the foreign supplier, the imported item, an invoice
// in two instalments, the carrier and the volumes.
inline void NotaImportacao(TNFe& nfe) {
  Cabecalho(nfe, 2001);
  nfe.Ide.natOp = "Importação de mercadoria";
  nfe.Ide.tpNF = tpnfEntrada;
  nfe.Ide.idDest = iddestExterior;
  Emitente(nfe, crtRegimeNormal);
  TDest& d = nfe.Dest;
  d.idEstrangeiro = "CN9988776655";
  d.xNome = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
  d.EnderDest.xLgr = "Nanjing Road";
  d.EnderDest.nro = "88";
  d.EnderDest.xBairro = "Huangpu";
  d.EnderDest.cPais = 1600;
  d.EnderDest.xPais = "CHINA";
  d.indIEDest = indiedestNaoContribuinte;
  ItemImportado(nfe);
  TransporteImportacao(nfe);
  const Currency total = nfe.Total.ICMSTot.vNF;
  nfe.Cobr.Fat = {"FAT-2001", total, Currency(), total};
  const Currency metade = Centavos(Currency::FromRaw(total.Raw() / 2));
  nfe.Cobr.dup.NovoItem() = {"001", EncodeDate(2027, 1, 12), metade};
  nfe.Cobr.dup.NovoItem() = {"002", EncodeDate(2027, 2, 12), total - metade};
  Pagamento(nfe, tpagBoletoBancario);
  nfe.pag[0].indPag = indpagAPrazo;
  nfe.InfAdic.infCpl = "Declaração de importação 260123456789";
  ResponsavelTecnico(nfe);
}

// A sale by a company of the Simples Nacional.
inline void NotaSimplesNacional(TNFe& nfe) {
  Cabecalho(nfe, 2002);
  Emitente(nfe, crtSimplesNacional);
  Destinatario(nfe);
  for (int i = 0; i < 2; ++i) {
    TDetCollectionItem& det = Item(nfe, 3, 40 + i);
    det.Imposto.ICMS = TICMS{};
    det.Imposto.ICMS.orig = origNacional;
    det.Imposto.ICMS.CSOSN = icmssn102;
    det.Imposto.PIS = TPIS{};
    det.Imposto.PIS.CST = cstpis99;
    det.Imposto.COFINS = TCOFINS{};
    det.Imposto.COFINS.CST = cstcofins99;
  }
  Totais(nfe);
  nfe.Transp.modFrete = modfreteSemFrete;
  Pagamento(nfe, tpagDinheiro);
  nfe.InfAdic.infCpl = "Documento emitido por ME ou EPP optante pelo Simples Nacional";
}

// The consumer note (model 65): no recipient, the QR code supplement with the
// note's own key and a card payment.
inline void NotaConsumidor(TNFe& nfe) {
  Cabecalho(nfe, 2003);
  nfe.Ide.mod = 65;
  nfe.Ide.tpImp = tiNFCe;
  nfe.Ide.indFinal = indfinalConsumidorFinal;
  Emitente(nfe, crtRegimeNormal);
  Item(nfe, 1, 30);
  ArredondarImpostos(nfe);
  Totais(nfe);
  nfe.Transp.modFrete = modfreteSemFrete;
  Pagamento(nfe, tpagCartaoCredito);
  TpagCollectionItem& cartao = nfe.pag[0];
  cartao.tpIntegra = tpintegraIntegrado;
  cartao.CNPJ = "11444777000161";
  cartao.tBand = tbandElo;
  cartao.cAut = "000123";
  nfe.pag.vTroco = Currency();

  const std::string chave =
      MontarChaveAcesso(35, nfe.Emit.CNPJCPF, 1, nfe.Ide.dEmi, nfe.Ide.nNF, 1, nfe.Ide.cNF, nfe.Ide.mod);
  nfe.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + chave + "|2|2|1|" +
                          "0123456789abcdef0123456789abcdef01234567";
  nfe.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";
}

// A product and a service on one note: the service item carries ISSQN in
// place of ICMS and the note the service totals.
inline void NotaComServico(TNFe& nfe) {
  Cabecalho(nfe, 2004);
  Emitente(nfe, crtRegimeNormal);
  nfe.Emit.IM = "12345678";
  nfe.Emit.CNAE = "4520001";
  Destinatario(nfe);
  Item(nfe, 1, 80);
  TDetCollectionItem& servico = Item(nfe, 1, 120);
  servico.Prod.cProd = "S1";
  servico.Prod.xProd = "Mão de obra de instalação";
  servico.Prod.NCM = "00";
  servico.Prod.CFOP = "5933";
  servico.Imposto.ICMS = TICMS{};
  TISSQN& iss = servico.Imposto.ISSQN;
  iss.vBC = Currency(120);
  iss.vAliq = Currency(5);
  iss.vISSQN = Currency(6);
  iss.cMunFG = 3550308;
  iss.cListServ = "14.01";
  iss.indISS = indissExigivel;
  iss.indIncentivo = indincentivoNao;
  ArredondarImpostos(nfe);
  Totais(nfe);
  // The service stays out of the ICMS totals and goes to the service totals.
  TICMSTot& t = nfe.Total.ICMSTot;
  t.vProd = Currency(80);
  t.vPIS = nfe.Det[0].Imposto.PIS.vPIS;
  t.vCOFINS = nfe.Det[0].Imposto.COFINS.vCOFINS;
  t.vNF = Currency(200);
  TISSQNtot& s = nfe.Total.ISSQNtot;
  s.vServ = Currency(120);
  s.vBC = Currency(120);
  s.vISS = Currency(6);
  s.vPIS = servico.Imposto.PIS.vPIS;
  s.vCOFINS = servico.Imposto.COFINS.vCOFINS;
  s.dCompet = EncodeDate(2026, 12, 12);
  s.cRegTrib = cregtribMEEPP;
  nfe.Transp.modFrete = modfreteSemFrete;
  Pagamento(nfe, tpagDinheiro);
}

// Sale to a consumer in another state who pays no ICMS: the destination
// state's share goes in ICMSUFDest and in the totals.
inline void NotaInterestadualConsumidorFinal(TNFe& nfe) {
  Cabecalho(nfe, 2005);
  nfe.Ide.idDest = iddestInterestadual;
  nfe.Ide.indFinal = indfinalConsumidorFinal;
  nfe.Ide.indPres = indpresInternet;
  Emitente(nfe, crtRegimeNormal);
  Destinatario(nfe);
  nfe.Dest.CNPJCPF = "12345678909";
  nfe.Dest.EnderDest.cMun = 4106902;
  nfe.Dest.EnderDest.xMun = "Curitiba";
  nfe.Dest.EnderDest.UF = "PR";
  nfe.Dest.EnderDest.CEP = 80020000;
  TDetCollectionItem& det = Item(nfe, 2, 500);
  det.Prod.CFOP = "6108";
  det.Imposto.ICMS.pICMS = Currency(12);
  det.Imposto.ICMS.vICMS = Currency(120);
  TICMSUFDest& u = det.Imposto.ICMSUFDest;
  u.vBCUFDest = Currency(1000);
  u.vBCFCPUFDest = Currency(1000);
  u.pFCPUFDest = Currency(2);
  u.pICMSUFDest = Valor("19.5");
  u.pICMSInter = Currency(12);
  u.pICMSInterPart = Currency(100);
  u.vFCPUFDest = Currency(20);
  u.vICMSUFDest = Currency(75);
  u.vICMSUFRemet = Currency();
  ArredondarImpostos(nfe);
  Totais(nfe);
  nfe.Transp.modFrete = modfreteRemetente;
  nfe.Transp.Transporta.xNome = "Correios";
  nfe.Transp.vol.NovoItem().qVol = 1;
  Pagamento(nfe, tpagCartaoCredito);
  nfe.pag[0].tpIntegra = tpintegraNaoIntegrado;
}

// A plain sale of three items with the technical responsible; the writer adds
// the CSRT hash when given kIdCSRT and kCSRT.
inline void NotaResponsavelTecnico(TNFe& nfe) {
  VendaSimples(nfe, 3);
  ArredondarImpostos(nfe);
  Totais(nfe);
  nfe.pag[0].vPag = nfe.Total.ICMSTot.vNF;
  ResponsavelTecnico(nfe);
}

// Every reference note, by name.
struct TNotaReferencia {
  const char* nome;
  void (*preencher)(TNFe&);
};
inline constexpr TNotaReferencia kNotasReferencia[] = {
    {"importacao", NotaImportacao},
    {"simples_nacional", NotaSimplesNacional},
    {"consumidor", NotaConsumidor},
    {"servico", NotaComServico},
    {"interestadual_consumidor_final", NotaInterestadualConsumidorFinal},
    {"responsavel_tecnico", NotaResponsavelTecnico},
};

}  // namespace notas_referencia

// The note's items from TBNFEDETS and their products: the product group with
// its bar code and fuel data, and every tax decision taken per item (ICMS by
// regime, IPI of returns, PIS and COFINS).

#include <cstdio>

#include "StrCon.h"
#include "pcnConversaoImpostos.h"
#include "pcnNFe.h"
#include "untFuncoes.h"
#include "untGerenciarNFeMontar_p.h"

namespace montagem {

namespace {

// Fuel items (CFOP 56xx) are bottled gas sold by the kilogram: the taxable
// quantity is the commercial one times this factor, and the fuel group carries
// the ANP product of liquefied petroleum gas.
constexpr int kFatorQuilos = 13;
constexpr std::int32_t kProdutoANP = 210203001;
constexpr const char* kDescricaoANP = "001/GLP/CE0001487";
constexpr const char* kUFConsumo = "CE";

// The origin digit of the ST column; anything but 0, 1 and 2 reads as 0.
TCodigoOrig Origem(const std::string& st) {
  const std::string primeiro = StringCollection.Copiar(st, 1, 1);
  if (primeiro == "1") return origEstrangeiraImportacaoDireta;
  if (primeiro == "2") return origEstrangeiraMercadoInterno;
  return origNacional;
}

// The two-digit code of an integer column, e.g. 1 gives "01".
std::string DoisDigitos(int codigo) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d", codigo);
  return texto;
}

}  // namespace

void TMontadorNFe::Itens() {
  AbrirSobNota(qrDetalhes_);
  int numero = 0;
  for (qrDetalhes_.First(); !qrDetalhes_.Eof(); qrDetalhes_.Next()) {
    TDetCollectionItem& det = nfe_.Det.IncluirItem();
    Produto(det, ++numero);
    if (opcoes_.RegimeNormal)
      IcmsRegimeNormal(det);
    else
      IcmsSimples(det);
    det.Imposto.ICMS.pCredSN = Currency();
    det.Imposto.ICMS.vCredICMSSN = Currency();
    IpiDevolucao(det);
    PisCofins(det);
  }
}

void TMontadorNFe::Produto(TDetCollectionItem& det, int numero) {
  const db::TQuery& i = qrDetalhes_;
  TProd& prod = det.Prod;
  prod.nItem = numero;
  (void)Guardado([&] { prod.cProd = Texto(i, "COD_PROD_NFE"); });
  CodigoBarras(det);
  (void)Guardado([&] { prod.xProd = Texto(i, "DESCRICAO"); });
  (void)Guardado([&] { prod.NCM = Texto(qrProdutos_, "NCM"); });
  prod.EXTIPI.clear();
  (void)Guardado([&] { prod.AtribuirCFOP(Texto(i, "CFOP")); });
  (void)Guardado([&] {
    prod.uCom = Texto(i, "UND");
    prod.uTrib = prod.uCom;
  });
  (void)Guardado([&] {
    prod.qCom = Valor(i, "QNT");
    prod.qTrib = prod.qCom;
  });
  (void)Guardado([&] {
    prod.vUnCom = Real(i, "VL_UNT");
    prod.vUnTrib = prod.vUnCom;
  });
  (void)Guardado([&] { prod.vProd = Valor(i, "VL_TOTAL_BRUTO"); });
  prod.vOutro = ValorOuZero(i, "VL_OUTRO");
  prod.vFrete = Currency();
  prod.vSeg = Currency();
  prod.vDesc = ValorOuZero(i, "VL_DESCONTO");
  if (!Guardado([&] { det.infAdProd = Texto(i, "INFADPROD"); })) det.infAdProd.clear();
  if (StringCollection.Copiar(prod.CFOP, 1, 2) == "56") Combustivel(det);
}

void TMontadorNFe::CodigoBarras(TDetCollectionItem& det) {
  qrProdutos_.Close();
  qrProdutos_.ParamByName("produto").SetValue(qrDetalhes_.FieldByName("PRODUTO").Value());
  qrProdutos_.Open();
  std::string barras;
  bool valido = false;
  // No product, no code or a code with other characters than digits: no GTIN.
  (void)Guardado([&] {
    barras = Texto(qrProdutos_, "BARRAS");
    valido = ValidarEAN13(barras);
  });
  det.Prod.cEAN = valido ? barras : "SEM GTIN";
  det.Prod.cEANTrib = det.Prod.cEAN;
}

void TMontadorNFe::Combustivel(TDetCollectionItem& det) {
  TProd& prod = det.Prod;
  prod.uTrib = "KG";
  prod.qTrib = prod.qCom * Currency(kFatorQuilos);
  prod.vUnTrib = prod.vUnCom / kFatorQuilos;
  TComb& comb = prod.comb;
  comb.cProdANP = kProdutoANP;
  comb.descANP = kDescricaoANP;
  comb.pGNn = Currency(50);
  comb.pGNi = Currency(40);
  comb.vPart = Currency::FromRaw(53100);
  comb.qTemp = Currency(30);
  comb.UFCons = kUFConsumo;
  comb.CIDE = TCIDE{};
}

void TMontadorNFe::IcmsRegimeNormal(TDetCollectionItem& det) {
  const db::TQuery& i = qrDetalhes_;
  std::string st;
  if (!Guardado([&] { st = Texto(i, "ST"); })) return;
  TICMS& icms = det.Imposto.ICMS;
  bool ok = false;
  icms.CST = TextoParaCSTICMS(ok, StringCollection.Copiar(st, 2, 2));
  if (!ok) throw ERecusaMontagem("CST do ICMS inválida");
  if (icms.CST != csticms00 && icms.CST != csticms10 && icms.CST != csticms60) return;
  icms.orig = Origem(st);
  if (icms.CST == csticms60) {
    icms.vBCSTRet = Currency();
    icms.pST = Currency();
    icms.vICMSSubstituto = Currency();
    icms.vICMSSTRet = Currency();
    return;
  }
  // The item's own ICMS (CST 00 and 10), so the note's totals can be its items' sums.
  icms.modBC = modbcValorOperacao;
  icms.vBC = ValorOuZero(i, "VL_ICMS") > Currency() ? ValorOuZero(i, "VL_TOTAL") : Currency();
  (void)Guardado([&] { icms.pICMS = Valor(i, "AL_ICMS"); });
  (void)Guardado([&] { icms.vICMS = Valor(i, "VL_ICMS"); });
  if (icms.CST != csticms10) return;
  icms.modBCST = modbcstPrecoTabelado;
  icms.pMVAST = Currency();
  icms.pRedBCST = Currency(100);
  icms.vBCST = ValorOuZero(i, "VL_TOTAL");
  (void)Guardado([&] { icms.pICMSST = Valor(i, "AL_ICMS"); });
  icms.vICMSST = Currency();
}

void TMontadorNFe::IcmsSimples(TDetCollectionItem& det) {
  const db::TQuery& i = qrDetalhes_;
  TICMS& icms = det.Imposto.ICMS;
  if (Devolucao() || natureza_.find("REMESSA") != std::string::npos) {
    icms.CSOSN = icmssn900;
    icms.vBC = ValorOuZero(i, "VL_ICMS") > Currency() ? ValorOuZero(i, "BC_ICMS") : Currency();
    (void)Guardado([&] { icms.pICMS = Valor(i, "AL_ICMS"); });
    (void)Guardado([&] { icms.vICMS = Valor(i, "VL_ICMS"); });
    // Without "Destacar ST" the entry window leaves the item's ST unset: no ST.
    if (ValorOuZeroSeNulo(i, "VL_ICMS_ST") > Currency()) {
      icms.vBCST = ValorOuZero(i, "BC_ICMS_ST");
      (void)Guardado([&] { icms.pICMSST = Valor(i, "AL_ICMS_ST"); });
      (void)Guardado([&] { icms.vICMSST = Valor(i, "VL_ICMS_ST"); });
    }
    icms.modBCST = modbcstMargemValorAgregado;
    return;
  }
  std::string st;
  icms.CSOSN = Guardado([&] { st = Texto(i, "ST"); }) && st == "102" ? icmssn102 : icmssn500;
}

void TMontadorNFe::IpiDevolucao(TDetCollectionItem& det) {
  const db::TQuery& i = qrDetalhes_;
  if (!Devolucao() || ValorOuZeroSeNulo(i, "VL_IPI") <= Currency()) return;
  TIPI& ipi = det.Imposto.IPI;
  ipi.CST = cstipi50;
  ipi.clEnq = "999";
  (void)Guardado([&] { ipi.vBC = Valor(i, "VL_TOTAL"); });
  ipi.qUnid = Currency();
  ipi.vUnid = Currency();
  (void)Guardado([&] { ipi.pIPI = Valor(i, "AL_IPI"); });
  (void)Guardado([&] { ipi.vIPI = Valor(i, "VL_IPI"); });
}

void TMontadorNFe::PisCofins(TDetCollectionItem& det) {
  const db::TQuery& i = qrDetalhes_;
  bool ok = false;
  std::string pis = "49";
  (void)Guardado([&] { pis = DoisDigitos(Inteiro(i, "CST_PIS")); });
  det.Imposto.PIS.CST = TextoParaCSTPIS(ok, pis);
  std::string cofins = "49";
  (void)Guardado([&] { cofins = DoisDigitos(Inteiro(i, "CST_COFINS")); });
  det.Imposto.COFINS.CST = TextoParaCSTCOFINS(ok, cofins);
}

}  // namespace montagem

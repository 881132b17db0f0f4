// The note's items from TBNFEDETS and their products: the product group with
// its bar code and its share of freight and insurance, and every tax decision
// taken per item (ICMS by regime, IPI, PIS and COFINS). The money comes from
// ComporNota, the same figures the entry window shows.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ConferenciaNFe.h"
#include "StrCon.h"
#include "pcnConversaoImpostos.h"
#include "pcnNFe.h"
#include "untFuncoes.h"
#include "untGerenciarNFeMontar_p.h"

namespace montagem {

namespace {

// The item's own ICMS as worked for the note (base, rate, value).
void IcmsProprio(TICMS& icms, const TFiscalItem& f) {
  icms.modBC = modbcValorOperacao;
  icms.vBC = f.vBC;
  icms.pICMS = f.pICMS;
  icms.vICMS = f.vICMS;
  icms.pRedBC = f.pRedBC;
}

// The ST run as the entry window computed it: base raised by the margin.
void IcmsST(TICMS& icms, const TFiscalItem& f) {
  icms.modBCST = modbcstMargemValorAgregado;
  icms.vBCST = f.vBCST;
  icms.pICMSST = f.pICMSST;
  icms.vICMSST = f.vICMSST;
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
  std::vector<TItemComposicao> fiscais;
  for (qrDetalhes_.First(); !qrDetalhes_.Eof(); qrDetalhes_.Next()) fiscais.push_back(LerItemComposicao(qrDetalhes_));
  composicao_ =
      ComporNota(fiscais, ValorOuZeroSeNulo(qrNFe_, "VL_FRETE"), ValorOuZeroSeNulo(qrNFe_, "VL_SEGURO"), Regra());
  int numero = 0;
  for (qrDetalhes_.First(); !qrDetalhes_.Eof(); qrDetalhes_.Next()) {
    TDetCollectionItem& det = nfe_.Det.IncluirItem();
    const TFiscalItem& fiscal = composicao_.Itens[static_cast<std::size_t>(numero)];
    Produto(det, ++numero, fiscal);
    if (opcoes_.RegimeNormal)
      IcmsRegimeNormal(det, fiscal);
    else
      IcmsSimples(det, fiscal);
    det.Imposto.ICMS.pCredSN = Currency();
    det.Imposto.ICMS.vCredICMSSN = Currency();
    Ipi(det, fiscal);
    PisCofins(det);
  }
}

TRegraNota TMontadorNFe::Regra() const {
  TRegraNota regra;
  regra.RegimeNormal = opcoes_.RegimeNormal;
  regra.Natureza = natureza_;
  return regra;
}

void TMontadorNFe::Produto(TDetCollectionItem& det, int numero, const TFiscalItem& fiscal) {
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
  // The amounts the totals are the sums of, freight and insurance spread.
  prod.vProd = fiscal.vProd;
  prod.vOutro = fiscal.vOutro;
  prod.vFrete = fiscal.vFrete;
  prod.vSeg = fiscal.vSeg;
  prod.vDesc = fiscal.vDesc;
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
  // The fuel group (ANP product and its description) is the product's own;
  // the product register keeps none, so such an item cannot be issued.
  std::string produto;
  (void)Guardado([&] { produto = Texto(qrDetalhes_, "PRODUTO"); });
  throw ERecusaMontagem("Item " + std::to_string(det.Prod.nItem) + " (produto " + produto + ", CFOP " + det.Prod.CFOP +
                        ") é de combustível e o cadastro do produto não traz os dados de combustível (código ANP)");
}

TCodigoIcmsItem TMontadorNFe::CodigoIcms(const TDetCollectionItem& det) {
  std::string st;
  (void)Guardado([&] { st = Texto(qrDetalhes_, "ST"); });
  if (const std::optional<TCodigoIcmsItem> codigo = LerCodigoIcmsItem(st, opcoes_.RegimeNormal)) return *codigo;
  // No code is made up for the item: the operator names the one it has.
  std::string produto;
  (void)Guardado([&] { produto = Texto(qrDetalhes_, "PRODUTO"); });
  const std::string item = "Item " + std::to_string(det.Prod.nItem) + " (produto " + produto + "): ";
  if (opcoes_.RegimeNormal)
    throw ERecusaMontagem("CST do ICMS inválida",
                          item + (st.empty() ? "sem situação tributária (CST)"
                                             : "situação tributária \"" + st + "\" não é um CST do regime normal"),
                          kCorrigirCodigoItem);
  throw ERecusaMontagem(
      "CSOSN do ICMS inválida",
      item + (st.empty() ? "sem CSOSN" : "\"" + st + "\" não é uma CSOSN do Simples Nacional"),
      kCorrigirCodigoItem);
}

void TMontadorNFe::IcmsRegimeNormal(TDetCollectionItem& det, const TFiscalItem& fiscal) {
  TICMS& icms = det.Imposto.ICMS;
  const TCodigoIcmsItem codigo = CodigoIcms(det);
  icms.CST = codigo.Cst;
  icms.orig = codigo.Origem;
  // CST 60: the ST was retained before; amounts the note does not know.
  if (fiscal.IcmsProprio) IcmsProprio(icms, fiscal);
  if (icms.CST == csticms51) icms.vICMSOp = icms.vICMS;
  if (fiscal.ComST) IcmsST(icms, fiscal);
}

void TMontadorNFe::IcmsSimples(TDetCollectionItem& det, const TFiscalItem& fiscal) {
  TICMS& icms = det.Imposto.ICMS;
  icms.CSOSN = Regra().SimplesComDestaque() ? icmssn900 : CodigoIcms(det).Csosn;
  if (fiscal.IcmsProprio) IcmsProprio(icms, fiscal);
  if (fiscal.ComST) IcmsST(icms, fiscal);
}

void TMontadorNFe::Ipi(TDetCollectionItem& det, const TFiscalItem& fiscal) {
  const db::TQuery& i = qrDetalhes_;
  // Any item with IPI carries its group: the note's IPI total is their sum.
  if (fiscal.vIPI <= Currency()) return;
  TIPI& ipi = det.Imposto.IPI;
  ipi.CST = cstipi50;
  ipi.clEnq = "999";
  (void)Guardado([&] { ipi.vBC = Valor(i, "VL_TOTAL"); });
  ipi.qUnid = Currency();
  ipi.vUnid = Currency();
  (void)Guardado([&] { ipi.pIPI = Valor(i, "AL_IPI"); });
  ipi.vIPI = fiscal.vIPI;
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

/*
 * Builds the NF-e texts of the DANFE from a TNFe and the class's print options: an item's extended
 * description and the additional-information box. TextoDadosAdicionais joins the section texts in
 * a fixed order and then turns every ";" into a line break, so sections that end in ";" start a
 * new line. The helpers in the anonymous namespace build the referenced-document list; entries of
 * one kind share a single label even across different references. The two tax-percentage setters
 * are coupled, so a custom percentage survives only while the base is ptPersonalizado.
 */
#include "ZetaNFeDANFEClass.h"

#include "StrUtilsEx.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilData.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "ZetaValidador.h"
#include "pcnConversao.h"
#include "pcnNFe.h"

namespace {

// The text ready for one more entry under the label: the label alone for an
// empty text, ", " after a text that already holds the label, else ", " and
// the label. Two entries of one kind print as "label a, b".
std::string ComRotulo(const std::string& texto, const std::string& rotulo) {
  if (texto.empty()) return rotulo;
  // The label is found by a substring search over the whole text built so far, not only its last
  // entry.
  if (texto.find(rotulo) != std::string::npos) return texto + ", ";
  return texto + ", " + rotulo;
}

std::string AcrescentarReferencia(bool acrescentar, const std::string& texto, const std::string& rotulo,
                                  const std::string& valor) {
  if (!acrescentar) return texto;
  // Example: an empty text with label "CTe Ref.:" and value X gives "CTe Ref.:(X)". A second CTe
  // with value Y then gives "CTe Ref.:(X), (Y)".
  return ComRotulo(texto, rotulo) + "(" + valor + ")";
}

// Characters 21 and 22 of the key read as a number; 0 when they are not digits.
int ModeloDaChaveReferenciada(const std::string& chave) {
  // substr(20, 2) holds 0-based positions 20 and 21, that is characters 21 and 22. The size and
  // digit checks keep substr and stoi from throwing on a short or non-numeric key.
  if (chave.size() < 22 || !IsAllDigits(chave.substr(20, 2))) return 0;
  return std::stoi(chave.substr(20, 2));
}

std::string ReferenciasDe(const TNFrefCollectionItem& ref, std::string texto) {
  if (!ref.refNFe.empty()) {
    const int modelo = ModeloDaChaveReferenciada(ref.refNFe);
    // Model 59 is labelled CFe-SAT and 65 NFCe. Any other value, including the 0 returned for a
    // bad key, falls back to NFe.
    const char* rotulo = modelo == 59 ? "CFe-SAT Ref.:" : modelo == 65 ? "NFCe Ref.:" : "NFe Ref.:";
    texto = AcrescentarReferencia(true, texto, rotulo, AgruparChaveAcesso(ref.refNFe));
  }
  // The grouped key is computed even when refCTe is empty; AcrescentarReferencia then discards it.
  texto = AcrescentarReferencia(!ref.refCTe.empty(), texto, "CTe Ref.:", AgruparChaveAcesso(ref.refCTe));
  const TRefECF& ecf = ref.RefECF;
  // An ECF reference is printed whenever its model is anything other than modecfNenhum.
  texto = AcrescentarReferencia(ecf.mod != modecfNenhum, texto, "ECF Ref.:",
                                "modelo: " + ModECFParaTexto(ecf.mod) + " ECF: " + ecf.nECF + " COO: " + ecf.nCOO);
  const TRefNF& nf = ref.RefNF;
  // A paper NF counts as present only when it has a CNPJ, and a producer's NFP only when its
  // number is above zero.
  if (!nf.CNPJ.empty())
    texto = AcrescentarReferencia(true, texto, "NF Ref.:",
                                  "série: " + std::to_string(nf.serie) + " número: " + std::to_string(nf.nNF) +
                                      " emit: " + MascararCNPJ(nf.CNPJ) + " modelo: " + std::to_string(nf.mod));
  const TRefNFP& nfp = ref.RefNFP;
  if (nfp.nNF > 0)
    texto = AcrescentarReferencia(true, texto, "NFP Ref.:",
                                  "série: " + std::to_string(nfp.serie) + " número: " + std::to_string(nfp.nNF) +
                                      " modelo: " + nfp.mod + " emit: " + MascararCNPJouCPF(nfp.CNPJCPF) +
                                      " IE: " + nfp.IE + " UF: " + StateAbbrevFromCode(nfp.cUF));
  return texto;
}

}  // namespace

void TZetaNFeDANFEClass::SetTributosPercentual(TpcnPercentualTributos value) {
  tributosPercentual_ = value;
  // The base is stored first, so a later call to SetTributosPercentualPersonalizado sees the new
  // base.
  if (value != ptPersonalizado) tributosPercentualPersonalizado_ = 0;
}

void TZetaNFeDANFEClass::SetTributosPercentualPersonalizado(double value) {
  // This depends on the current base. SetTributosPercentual(ptPersonalizado) must come first; in
  // the reverse order the value is stored as 0.
  tributosPercentualPersonalizado_ = tributosPercentual_ == ptPersonalizado ? value : 0;
}

std::string TZetaNFeDANFEClass::TextoInfAdProduto(const TNFe& nfe, int item) const {
  std::string texto = TZetaDFeDANFeReport::TextoInfAdProduto(nfe, item) + TextoTributosItem(nfe, item);
  // Each Detalhe call returns empty for an item without its group, so only the groups the item
  // actually carries add text.
  if (ImprimeDetalhamentoEspecifico)
    texto += DetalheVeiculo(nfe, item) + DetalheMedicamentos(nfe, item) + DetalheRastro(nfe, item) +
             DetalheArmamentos(nfe, item) + DetalheCombustivel(nfe, item);
  return texto;
}

double TZetaNFeDANFEClass::ValorDescontoItem(double vDesc, double vUnCom, double qCom) const {
  if (!ImprimeDescPorPercentual) return vDesc;
  // The result is a percentage, not a value. Example: vDesc 5, vUnCom 10, qCom 5 gives 5 × 100 /
  // 50 = 10.
  if (vDesc > 0 && vUnCom > 0 && qCom > 0) return vDesc * 100 / (vUnCom * qCom);
  return 0;
}

double TZetaNFeDANFEClass::PercentualTributos(double tributos, double valorProdutos, double valorNF) const {
  switch (tributosPercentual_) {
    case ptValorProdutos:
      // Example: 30 of taxes on 200 of products gives 15. A zero or negative base gives 0 instead
      // of dividing.
      return valorProdutos > 0 ? tributos * 100 / valorProdutos : 0;
    case ptValorNF:
      return valorNF > 0 ? tributos * 100 / valorNF : 0;
    case ptPersonalizado:
      return tributosPercentualPersonalizado_;
  }
  // Reached only for a base value outside the three cases handled above.
  return 0;
}

bool TZetaNFeDANFEClass::ExibeColunaDesconto(double descontoNota) const {
  switch (ImprimeDescAcrescItem) {
    case idaiSempre:
      return true;
    case idaiNunca:
      return false;
    case idaiComValor:
      return descontoNota > 0;
  }
  // A value outside the three known options shows the column.
  return true;
}

std::string TZetaNFeDANFEClass::TextoDocsReferenciados(const TNFe& nfe) const {
  if (!ExibeDadosDocReferenciados || nfe.Ide.NFref.Empty()) return {};
  std::string texto;
  // The same text is threaded through every reference, so labels merge across references and not
  // only within one.
  for (const TNFrefCollectionItem& ref : nfe.Ide.NFref) texto = ReferenciasDe(ref, texto);
  // The separator is added only when at least one reference produced text.
  return texto.empty() ? texto : texto + SeparadorDetalhe();
}

std::string TZetaNFeDANFEClass::TextoContingencia(const TNFe& nfe) const {
  switch (nfe.Ide.tpEmis) {
    case teContingencia:
    case teSCAN:
    case teFSDA:
    case teSVCAN:
    case teSVCRS:
    case teSVCSP:
    case teOffLine:
      return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
    case teDPEC:
      // An unset start time (0) or an empty justification prints a single space. The ";" marks
      // inside become line breaks in TextoDadosAdicionais.
      return std::string(
                 "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;") +
             "DATA/HORA INÍCIO: " + (nfe.Ide.dhCont == 0 ? " " : FormatDateTimeSlashed(nfe.Ide.dhCont)) + ";" +
             "MOTIVO CONTINGÊNCIA: " + (nfe.Ide.xJust.empty() ? " " : nfe.Ide.xJust) + ";";
    case teNormal:
      break;
  }
  return {};
}

std::string TZetaNFeDANFEClass::TextoProtocoloContingencia(const TNFe& nfe) const {
  // Printed only for teContingencia or teFSDA emissions that already hold an authorisation with
  // cStat 100.
  if ((nfe.Ide.tpEmis != teContingencia && nfe.Ide.tpEmis != teFSDA) || nfe.procNFe.cStat != 100) return {};
  return "PROTOCOLO DE AUTORIZAÇÃO DE USO: " + nfe.procNFe.nProt + " " + FormatDateTimeSlashed(nfe.procNFe.dhRecbto);
}

std::string TZetaNFeDANFEClass::TextoSUFRAMA(const TNFe& nfe) const {
  return nfe.Dest.ISUF.empty() ? std::string() : "INSCRIÇÃO SUFRAMA: " + nfe.Dest.ISUF;
}

std::string TZetaNFeDANFEClass::TextoPagamentos(const TNFe& nfe) const {
  // Payments go in this box only with eipAdicionais; eipNunca and eipQuadro leave it out.
  if (ExibeCampoDePagamento != eipAdicionais || nfe.pag.Empty()) return {};
  std::string texto;
  for (const TpagCollectionItem& pag : nfe.pag)
    texto = ComRotulo(texto, "Pagamento(s): (") + DescricaoTPag(pag.tPag) + " R$" +
            FormatDecimalComma(pag.vPag.ToDouble(), ",0.00");
  return texto + ")" + SeparadorDetalhe();
}

std::string TZetaNFeDANFEClass::TextoDadosAdicionais(const TNFe& nfe) const {
  // The order of the terms is the printed order; sections with nothing to show contribute empty
  // strings.
  const std::string texto = TextoProtocoloContingencia(nfe) + TextoSUFRAMA(nfe) + TextoPagamentos(nfe) +
                            TextoDocsReferenciados(nfe) + TextoInfAdFisco(nfe) + TextoObsFisco(nfe) +
                            TextoProcRef(nfe) + TextoObsCont(nfe) + TextoInfCpl(nfe) + TextoContingencia(nfe);
  // Every ";" is replaced, including any inside free texts such as infCpl or the fiscal
  // observations.
  return ReplaceTextFlags(texto, ";", "\r\n", rfReplaceAll);
}

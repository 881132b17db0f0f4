// The item section of the note: one det per item with its prod group (codes,
// quantities and values, import declarations, export details, batches and the
// special-product groups), then the item's taxes and additional information.
// Bad data never stops the writing: every finding is an alert.

#include <set>
#include <string>

#include "Utf8.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilTexto.h"
#include "ZetaValidador.h"
#include "pcnAuxiliar.h"
#include "pcnConversaoNFe.h"
#include "pcnConversaoNota.h"
#include "pcnConversaoPagamento.h"
#include "pcnNFe.h"
#include "pcnNFeW.h"
#include "pcnNFeWItens_p.h"
#include "pcnNFeWLimites_p.h"

namespace {

// This one limit serves both as the upper bound of each nItem and as the maximum count of det
// groups checked after the loop.
constexpr int kMaximoItens = 990;
// This text replaces the description of item number 1 in a homologation NFC-e (model 65).
constexpr std::string_view kDescricaoTesteNFCe = "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
constexpr std::string_view kDescricaoNVE = "Nomenclatura de Valor Aduaneiro e Estatística";
constexpr std::string_view kDescricaoDrawback = "Número do Drawback";

// The det's nItem: the layout takes 1 to 990, each once in a note.
void ConferirNumeroItem(TGerador& g, std::int32_t nItem, std::set<std::int32_t>& vistos) {
  // The " [n]" suffix is appended to both alerts so the message names the offending number.
  const std::string numero = " [" + std::to_string(nItem) + "]";
  // Out-of-range numbers are never added to the set, so repeated zeros each get the range alert.
  // In-range numbers go through the set: items numbered 1 and 1 give "Número do item repetido [1]"
  // on the second one.
  if (nItem < 1 || nItem > kMaximoItens)
    g.RegistrarAlerta("H01", "nItem", nfew_itens::kDescricaoNumeroItem,
                      std::string(kAlertaInvalido) + numero + " - de 1 a 990");
  else if (!vistos.insert(nItem).second)
    g.RegistrarAlerta("H01", "nItem", nfew_itens::kDescricaoNumeroItem, "Número do item repetido" + numero);
}

// A bar code is written as given; "SEM GTIN" and the empty code go unchecked.
void ConferirCodigoBarras(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
                          const std::string& codigo) {
  // Any other code is checked, and the text ConferirGTIN returns is passed straight on as the
  // alert message.
  if (codigo.empty() || codigo == "SEM GTIN") return;
  g.RegistrarAlerta(id, tag, descricao, ConferirGTIN(codigo));
}

void EscreverDrawback(TGerador& g, std::string_view id, const std::string& nDraw) {
  g.EscreverCampo(fcTexto, id, "nDraw", 9, 11, 0, nDraw, kDescricaoDrawback);
  // The untrimmed value is written, but the check uses the trimmed one. A blank or whitespace-only
  // number is never checked.
  const std::string_view numero = utf8::Trim(nDraw);
  if (!numero.empty() && !ConferirNumeroDrawback(numero))
    g.RegistrarAlerta(id, "nDraw", kDescricaoDrawback, kAlertaInvalido);
}

void EscreverCodigos(TGerador& g, const TNFe& nfe, const TProd& p) {
  const double versao = nfe.infNFe.VersaoOuPadrao();
  // The test uses the item's nItem equal to 1, not its position in the list, together with
  // homologation and model 65.
  const bool descricaoDeTeste = p.nItem == 1 && nfe.Ide.tpAmb == taHomologacao && nfe.Ide.mod == 65;
  g.EscreverCampo(fcTexto, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto ou serviço");
  g.EscreverCampo(fcTexto, "I03", "cEAN", 0, 14, 1, p.cEAN, "Código de Barra do Item");
  ConferirCodigoBarras(g, "I03", "cEAN", "Código de Barra do Item", p.cEAN);
  g.EscreverCampo(fcTexto, "I04", "xProd", 1, 120, 1, descricaoDeTeste ? std::string(kDescricaoTesteNFCe) : p.xProd,
                  "Descrição do Produto ou Serviço");
  // NCM becomes required from version 2.0.
  g.EscreverCampo(fcTexto, "I05", "NCM", 2, 8, versao >= 2.0 ? 1 : 0, p.NCM, "Código NCM");
}

// CEST with its scale indicator and manufacturer, the fiscal benefit, EXTIPI and CFOP.
void EscreverClassificacao(TGerador& g, const TProd& p, double versao) {
  constexpr std::string_view kDescricaoCEST = "Código Identificador da Substitução Tributária";
  // Only digits are kept, so a value such as "2803800" keeps its digits and drops any separators.
  // An empty result suppresses the 4.0 CEST block.
  const std::string cest = KeepDigits(p.CEST);
  // From 4.0, CEST, indEscala and CNPJFab are written only when CEST has digits, and cBenef is
  // always offered. Before 4.0, CEST goes under id I05w as an optional field.
  if (versao >= 4.0) {
    if (!cest.empty()) {
      g.EscreverCampo(fcTexto, "I05c", "CEST", 7, 7, 1, cest, kDescricaoCEST);
      g.EscreverCampo(fcTexto, "I05d", "indEscala", 1, 1, 0, IndEscalaParaTexto(p.indEscala),
                      "Indicador de Escala de Produção");
      g.EscreverCampo(fcTexto, "I05e", "CNPJFab", 14, 14, 0, p.CNPJFab, "CNPJ do Fabricante da Mercadoria");
    }
    g.EscreverCampo(fcTexto, "I05f", "cBenef", 8, 10, 0, p.cBenef, "Código de Benefício Fiscal na UF aplicado ao item");
  } else {
    g.EscreverCampo(fcTexto, "I05w", "CEST", 7, 7, 0, cest, kDescricaoCEST);
  }
  g.EscreverCampo(fcTexto, "I06", "EXTIPI", 2, 3, 0, p.EXTIPI, "EX_TIPI");
  // CFOP is reduced to its digits and must then have exactly four.
  g.EscreverCampo(fcTextoNumerico, "I08", "CFOP", 4, 4, 1, KeepDigits(p.CFOP), "CFOP");
}

void EscreverValores(TGerador& g, const TProd& p, double versao) {
  // Unit values take 10 decimals from version 2.0 and 4 before it.
  const TFormatoCampo formatoUnitario = versao >= 2.0 ? fcDecimal10 : fcDecimal4;
  g.EscreverCampo(fcTexto, "I09", "uCom", 1, 6, 1, p.uCom, "Unidade Comercial");
  g.EscreverCampo(fcDecimal4, "I10", "qCom", 0, 15, 1, p.qCom, "Quantidade Comercial");
  g.EscreverCampo(formatoUnitario, "I10a", "vUnCom", 0, 21, 1, p.vUnCom, "Valor Unitário de Comercialização");
  g.EscreverCampo(fcDecimal2, "I11", "vProd", 0, 15, 1, p.vProd, "Valor Total Bruto dos Produtos ou Serviços");
  g.EscreverCampo(fcTexto, "I12", "cEANTrib", 0, 14, 1, p.cEANTrib, "Código de Barra do Item Tributação");
  ConferirCodigoBarras(g, "I12", "cEANTrib", "Código de Barra do Item Tributação", p.cEANTrib);
  g.EscreverCampo(fcTexto, "I13", "uTrib", 1, 6, 1, p.uTrib, "Unidade Tributável");
  g.EscreverCampo(fcDecimal4, "I14", "qTrib", 0, 15, 1, p.qTrib, "Quantidade Tributável");
  g.EscreverCampo(formatoUnitario, "I14a", "vUnTrib", 0, 21, 1, p.vUnTrib, "Valor unitário de Tributação");
  g.EscreverCampo(fcDecimal2, "I15", "vFrete", 0, 15, 0, p.vFrete, "Valor Total do Frete");
  g.EscreverCampo(fcDecimal2, "I16", "vSeg", 0, 15, 0, p.vSeg, "Valor Total do Seguro");
  g.EscreverCampo(fcDecimal2, "I17", "vDesc", 0, 15, 0, p.vDesc, "Valor do desconto");
  g.EscreverCampo(fcDecimal2, "I17a", "vOutro", 0, 15, 0, p.vOutro, "Outras Despesas Acessórias");
  // indTot exists only from version 2.0.
  if (versao >= 2.0)
    g.EscreverCampo(fcTexto, "I17b", "indTot", 1, 1, 1, IndTotParaTexto(p.indTot), "Indicador de soma no total da NFe");
}

void EscreverPedido(TGerador& g, const TProd& p) {
  g.EscreverCampo(fcTexto, "I30", "xPed", 1, 15, 0, p.xPed, "Pedido");
  // The purchase-order item number keeps only its digits.
  g.EscreverCampo(fcTexto, "I31", "nItemPed", 1, 6, 0, KeepDigits(p.nItemPed),
                  "Item do Pedido de Compra da DI – adição");
  g.EscreverCampo(fcTexto, "I70", "nFCI", 36, 36, 0, p.nFCI, "Número de Controle da FCI");
}

void EscreverRECOPI(TGerador& g, const std::string& nRECOPI) {
  g.EscreverCampo(fcTexto, "L109", "nRECOPI", 20, 20, 0, nRECOPI, "Número do RECOPI");
  const std::string_view numero = utf8::Trim(nRECOPI);
  // As with the drawback number, the raw value is written and only a non-blank trimmed value is
  // checked.
  if (!numero.empty() && !ConferirNumeroRECOPI(numero))
    g.RegistrarAlerta("L109", "nRECOPI", "Número do RECOPI", kAlertaInvalido);
}

// The layout takes at most one of veicProd, med, arma, comb and nRECOPI in a
// product; each counts when the rule that writes it holds.
void ConferirGruposVeicMedArmaComb(TGerador& g, const TProd& p) {
  // Each group counts by the test that decides it is present: a non-blank chassis, a non-empty med
  // or arma, a cProdANP above zero, or a non-blank RECOPI. For example, med plus comb gives 2,
  // which raises the alert, but both were already written.
  const int grupos = int{!utf8::Trim(p.veicProd.chassi).empty()} + int{!p.med.Empty()} + int{!p.arma.Empty()} +
                     int{p.comb.cProdANP > 0} + int{!utf8::Trim(p.nRECOPI).empty()};
  if (grupos > 1)
    g.RegistrarAlerta("I01", "prod", "Detalhamento Específico de produto",
                      "Informar somente um dos grupos veicProd, med, arma, comb ou nRECOPI");
}

}  // namespace

// Items are written in collection order. The set of numbers lives across the whole loop, so
// duplicates are found in any position.
void TNFeW::WriteDet() {
  TGerador& g = Gerador();
  std::set<std::int32_t> numeros;
  for (int i = 0; i < NFe().Det.Count(); ++i) {
    const TDetCollectionItem& det = NFe().Det[i];
    ConferirNumeroItem(g, det.Prod.nItem, numeros);
    const std::string nItem = std::to_string(det.Prod.nItem);
    // nItem goes out as an attribute of the det tag, and it is also handed to the TXT side through
    // PreencherCampoTXT.
    g.EscreverGrupo("det nItem=\"" + nItem + "\"", "H01");
    g.PreencherCampoTXT("nItem", nItem);
    WriteProd(i);
    WriteImposto(i);
    // The devolution group is written only when pDevol is above a default-constructed Currency.
    if (det.pDevol > Currency()) WriteImpostoDevol(i);
    g.EscreverCampo(fcTexto, "V01", "infAdProd", 1, 500, 0, det.infAdProd, "Informações adicionais do Produto");
    g.EscreverGrupo("/det");
  }
  // The count limit is checked after the loop, so a note with more than 990 items is still written
  // in full, with one alert.
  AlertarMaximo(g, "H02", "nItem", nfew_itens::kDescricaoNumeroItem, NFe().Det.Count(), kMaximoItens);
}

// The call order is the order of the prod fields in the output, so moving a call moves its fields
// in the XML.
void TNFeW::WriteProd(int i) {
  TGerador& g = Gerador();
  const TProd& p = NFe().Det[i].Prod;
  const double versao = NFe().infNFe.VersaoOuPadrao();
  g.EscreverGrupo("prod", "I01");
  EscreverCodigos(g, NFe(), p);
  WriteNVE(i);
  EscreverClassificacao(g, p, versao);
  EscreverValores(g, p, versao);
  WriteDI(i);
  WriteDetExport(i);
  EscreverPedido(g, p);
  // Batch tracking (rastro) exists only from version 4.0.
  if (versao >= 4.0) WriteRastro(i);
  WriteVeicProd(i);
  WriteMed(i);
  WriteArma(i);
  WriteComb(i);
  EscreverRECOPI(g, p.nRECOPI);
  // This check runs after every group has been written, so conflicting groups all appear in the
  // output alongside the alert.
  ConferirGruposVeicMedArmaComb(g, p);
  g.EscreverGrupo("/prod");
}

void TNFeW::WriteNVE(int i) {
  TGerador& g = Gerador();
  const TNVECollection& lista = NFe().Det[i].Prod.NVE;
  for (const TNVECollectionItem& nve : lista) {
    g.EscreverCampo(fcTexto, "I05a", "NVE", 6, 6, 0, nve.NVE, kDescricaoNVE);
    // Each NVE is checked on its own. The count limit of 8 below only raises an alert and drops
    // none.
    if (!ConferirCodigoNVE(nve.NVE)) g.RegistrarAlerta("I05a", "NVE", kDescricaoNVE, kAlertaInvalido);
  }
  AlertarMaximo(g, "I05a", "NVE", nfew_itens::kDescricaoNumeroItem, lista.Count(), 8);
}

void TNFeW::WriteDI(int i) {
  TGerador& g = Gerador();
  const TDICollection& lista = NFe().Det[i].Prod.DI;
  // The fields I23a to I23e are written only from version 3.0.
  const bool desde300 = NFe().infNFe.VersaoOuPadrao() >= 3.0;
  for (int d = 0; d < lista.Count(); ++d) {
    const TDICollectionItem& di = lista[d];
    g.EscreverGrupo("DI", "I18");
    g.EscreverCampo(fcTexto, "I19", "nDI", 1, 12, 1, di.nDI, "Numero do Documento de Importação DI/DSI/DA");
    // nDI is accepted if either format check passes. Only when both fail is it flagged.
    if (!ConferirNumeroDIAno(di.nDI) && !ConferirNumeroDI(di.nDI))
      g.RegistrarAlerta("I19", "nDI", "Numero do Documento de Importação DI/DSI/DA", kAlertaInvalido);
    g.EscreverCampo(fcData, "I20", "dDI", 10, 10, 1, di.dDI, "Data de registro da DI/DSI/DA");
    g.EscreverCampo(fcTexto, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
    constexpr std::string_view kDescricaoUF = "Sigla da UF onde ocorreu o Desembaraço Aduaneiro";
    g.EscreverCampo(fcTexto, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb, kDescricaoUF);
    if (!SiglaUFValida(di.UFDesemb)) g.RegistrarAlerta("I22", "UFDesemb", kDescricaoUF, kAlertaInvalido);
    g.EscreverCampo(fcData, "I23", "dDesemb", 10, 10, 1, di.dDesemb, "Data do Desembaraço Aduaneiro");
    if (desde300) {
      g.EscreverCampo(fcTexto, "I23a", "tpViaTransp", 1, 2, 1, TpViaTranspParaTexto(di.tpViaTransp),
                      "Via de Transporte Internacional");
      // vAFRMM is required only when the transport route is maritime, and optional otherwise.
      g.EscreverCampo(fcDecimal2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == tpviaMaritima ? 1 : 0, di.vAFRMM,
                      "Valor da AFRMM");
      g.EscreverCampo(fcTexto, "I23c", "tpIntermedio", 1, 1, 1, TpIntermedioParaTexto(di.tpIntermedio),
                      "Forma de Importação");
      g.EscreverCampo(fcTexto, "I23d", "CNPJ", 14, 14, 0, di.CNPJ, "CNPJ(MF)");
      g.EscreverCampo(fcTexto, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
      // The third-party state is checked only when one is given.
      if (!di.UFTerceiro.empty() && !SiglaUFValida(di.UFTerceiro))
        g.RegistrarAlerta("I23e", "UFTerceiro", "Sigla da UF", kAlertaInvalido);
    }
    g.EscreverCampo(fcTexto, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
    // WriteAdi needs both indices to reach Det[i].Prod.DI[d].adi.
    WriteAdi(i, d);
    g.EscreverGrupo("/DI");
  }
  AlertarMaximo(g, "I18", "DI", nfew_itens::kDescricaoNumeroItem, lista.Count(), 100);
}

void TNFeW::WriteAdi(int i, int d) {
  TGerador& g = Gerador();
  const TAdiCollection& lista = NFe().Det[i].Prod.DI[d].adi;
  for (const TAdiCollectionItem& adi : lista) {
    g.EscreverGrupo("adi", "I25");
    g.EscreverCampo(fcInteiro, "I26", "nAdicao", 1, 3, 1, adi.nAdicao, "Numero da Adição");
    g.EscreverCampo(fcInteiro, "I27", "nSeqAdic", 1, 3, 1, adi.nSeqAdic, "Numero seqüencial do item dentro da adição");
    g.EscreverCampo(fcTexto, "I28", "cFabricante", 1, 60, 1, adi.cFabricante, "Fabricante");
    g.EscreverCampo(fcDecimal2, "I29", "vDescDI", 0, 15, 0, adi.vDescDI, "Valor do desconto do item da DI – adição");
    EscreverDrawback(g, "I29a", adi.nDraw);
    g.EscreverGrupo("/adi");
  }
  AlertarMaximo(g, "I25", "adi", nfew_itens::kDescricaoNumeroItem, lista.Count(), 100);
}

void TNFeW::WriteDetExport(int i) {
  TGerador& g = Gerador();
  const TdetExportCollection& lista = NFe().Det[i].Prod.detExport;
  for (const TdetExportCollectionItem& e : lista) {
    g.EscreverGrupo("detExport", "I50");
    EscreverDrawback(g, "I51", e.nDraw);
    // exportInd opens when either nRE or chNFe is given. Once open, both fields are written and
    // both are checked, even if only one was supplied.
    if (!e.nRE.empty() || !e.chNFe.empty()) {
      g.EscreverGrupo("exportInd", "I52");
      constexpr std::string_view kDescricaoRE = "Número do Registro de Exportação";
      g.EscreverCampo(fcTexto, "I53", "nRE", 0, 12, 1, e.nRE, kDescricaoRE);
      if (!ConferirRegistroExportacao(e.nRE)) g.RegistrarAlerta("I53", "nRE", kDescricaoRE, kAlertaInvalido);
      constexpr std::string_view kDescricaoChave = "Chave de acesso das NF-e referenciadas";
      // The key is written as digits only, but IsValidAccessKey receives the raw value.
      g.EscreverCampo(fcTextoNumerico, "I54", "chNFe", 44, 44, 1, KeepDigits(e.chNFe), kDescricaoChave);
      if (!IsValidAccessKey(e.chNFe)) g.RegistrarAlerta("I54", "chNFe", kDescricaoChave, kAlertaInvalido);
      g.EscreverCampo(fcDecimal4, "I55", "qExport", 0, 15, 1, e.qExport, "Qtde Exportada");
      g.EscreverGrupo("/exportInd");
    }
    g.EscreverGrupo("/detExport");
  }
  // Export details are limited to 500 per item, which only raises an alert.
  AlertarMaximo(g, "I50", "detExport", nfew_itens::kDescricaoNumeroItem, lista.Count(), 500);
}

void TNFeW::WriteRastro(int i) {
  TGerador& g = Gerador();
  const TRastroCollection& lista = NFe().Det[i].Prod.rastro;
  for (const TRastroCollectionItem& r : lista) {
    g.EscreverGrupo("rastro", "I80");
    g.EscreverCampo(fcTexto, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento");
    g.EscreverCampo(fcDecimal3, "I82", "qLote", 0, 11, 1, r.qLote, "Quantidade de produto no Lote do medicamento");
    g.EscreverCampo(fcData, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação");
    g.EscreverCampo(fcData, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade");
    g.EscreverCampo(fcTexto, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
    g.EscreverGrupo("/rastro");
  }
  // Batches are limited to 500 per item, which only raises an alert.
  AlertarMaximo(g, "I80", "rastro", nfew_itens::kDescricaoNumeroItem, lista.Count(), 500);
}

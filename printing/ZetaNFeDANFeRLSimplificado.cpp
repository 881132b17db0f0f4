/*
 * Builds and fills the simplified DANFE, one note on a 90 mm roll page. The constructor creates
 * every band and control once and keeps a pointer to each one that changes. AoPreparar then writes
 * the note's texts into those controls from fpNFe and fpDANFe, which must be set before it is
 * called. The item band pulls its rows through PreencherItem, one record index at a time, which
 * also resizes the band to fit each item. Band heights and control positions set in the Preencher
 * methods override the ones set at creation.
 */
#include "ZetaNFeDANFeRLSimplificado.h"

#include <algorithm>

#include "DFeReportFortes.h"
#include "ZetaDFeUtil.h"
#include "ZetaNFeDANFeRLConteudo.h"
#include "ZetaUtilData.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "ZetaValidador.h"
#include "pcnNFe.h"

using namespace relatorio;
using modelo::Rotulo;

namespace {

constexpr double kLargura = 296;  // a 90 mm roll within the usual margins
// Height of one item text line. Each item row has two of these lines plus 2 units of spacing.
constexpr double kLinhaItem = 11;
// Number of duplicate rows built ahead of time. It must match the first dimension of duplicatas_.
// Duplicates past this count are not written.
constexpr int kSlotsDuplicatas = 15;
constexpr const char* kCRLF = "\r\n";

// Grouped thousands with two decimals, so 12345.67 prints as "12.345,67".
std::string Valor(const Currency& v) { return FormatDecimalComma(v.ToDouble(), ",0.00"); }

// Street, number, complement, district, town and state on one line.
std::string EnderecoEmLinha(const TEnderecoParte& e) {
  using danfe::JuntarParte;
  std::string texto = e.xLgr;
  // A street number of "0" is left out of the line.
  if (e.nro != "0") texto = JuntarParte(texto, ", ", e.nro);
  texto = JuntarParte(JuntarParte(texto, ", ", e.xCpl), ", ", e.xBairro);
  // Town and state are joined with "/ " rather than the ", " used between the other parts.
  return JuntarParte(JuntarParte(texto, ", ", e.xMun), "/ ", e.UF);
}

// Compares the CRT's text form with "1".
bool SimplesNacional(const TNFe& nfe) { return CRTParaTexto(nfe.Emit.CRT) == "1"; }

}  // namespace

TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado() {
  // The roll page is set before any band is created.
  RLNFe.Pagina = TPagina::Bobina(90);
  CriarChave();
  CriarEmitente();
  CriarDadosGerais();
  CriarDestinatario();
  CriarItens();
  CriarTotais();
  CriarFatura();
  // A footer band 6 units high holding a single rule across the roll.
  rlb05c_Lin_Itens = &RLNFe.NovaBanda(TTipoBanda::RodapePagina, 6);
  rlb05c_Lin_Itens->Adicionar<TLinha>(0, 0, kLargura, 4);
}

void TfrlDANFeRLSimplificado::CriarChave() {
  // 116 units high, so the protocol line, which ends at y 112, fits inside it.
  TBanda& b = *(rlb01_Chave = &RLNFe.NovaBanda(TTipoBanda::Titulo, 116));
  Rotulo(b, 0, 2, kLargura, 16, "DANFE Simplificado da NF-e", 10, true, 0, TAlinhamento::Centro);
  // Inset 6 units on each side, which gives a width of 296 - 12 = 284.
  codigoBarras_ = &b.Adicionar<TCodigoBarras>(6, 20, kLargura - 12, 40);
  Rotulo(b, 0, 62, kLargura, 10, "CHAVE DE ACESSO", 6, true, 0, TAlinhamento::Centro);
  chave_ = &Rotulo(b, 0, 73, kLargura, 12, "", 7, false, 0, TAlinhamento::Centro);
  // PreencherChave replaces this caption only for some statuses. In every other case this default,
  // with its colon, is what prints.
  legendaProtocolo_ = &Rotulo(b, 0, 88, kLargura, 11, "Protocolo de Autorização:", 6.5, true, 0, TAlinhamento::Centro);
  protocolo_ = &Rotulo(b, 0, 100, kLargura, 12, "", 7, false, 0, TAlinhamento::Centro);
}

void TfrlDANFeRLSimplificado::CriarEmitente() {
  TBanda& b = *(rlb02_Emitente = &RLNFe.NovaBanda(TTipoBanda::Titulo, 130));
  // PreencherEmitente resizes this box when the logo is expanded and collapses the band when no
  // logo loads.
  logo_ = &b.Adicionar<TImagem>(2, 4, kLargura - 4, 64);
  emitente_ = &modelo::MemoCrescente(b, 2, 72, kLargura - 4, 54, 7);
  emitente_->Alinhamento = TAlinhamento::Centro;
}

void TfrlDANFeRLSimplificado::CriarDadosGerais() {
  TBanda& b = *(rlb03_DadosGerais = &RLNFe.NovaBanda(TTipoBanda::CabecalhoColunas, 64));
  b.Adicionar<TLinha>(0, 0, kLargura, 2);
  tipoEmissao_ = &Rotulo(b, 0, 4, kLargura, 12, "EMISSÃO NORMAL", 7.5, true, 0, TAlinhamento::Centro);
  // A small box at x 80. The entry/exit digit is centred inside it, and its legend starts to the
  // right at x 100.
  modelo::Quadro(b, 80, 18, 16, 14);
  entradaSaida_ = &Rotulo(b, 80, 19, 16, 12, "", 7.5, true, 0, TAlinhamento::Centro);
  Rotulo(b, 100, 20, 150, 12, "0 - ENTRADA / 1 - SAÍDA", 7);
  numero_ = &Rotulo(b, 0, 35, kLargura, 12, "", 7.5, true, 0, TAlinhamento::Centro);
  emissao_ = &Rotulo(b, 0, 48, kLargura, 12, "", 7, false, 0, TAlinhamento::Centro);
}

void TfrlDANFeRLSimplificado::CriarDestinatario() {
  TBanda& b = *(rlb04_Destinatario = &RLNFe.NovaBanda(TTipoBanda::CabecalhoColunas, 66));
  b.Adicionar<TLinha>(0, 0, kLargura, 2);
  Rotulo(b, 0, 3, kLargura, 12, "DESTINATÁRIO", 7.5, true, 0, TAlinhamento::Centro);
  // A message longer than the line wraps, and the recipient moves below it.
  mensagem_ = &modelo::MemoCrescente(b, 2, 16, kLargura - 4, 12, 7.5, 0);
  mensagem_->Fonte.Negrito = true;
  mensagem_->Alinhamento = TAlinhamento::Centro;
  // 29 is the message's top (16) plus its height (12) plus 1. PreencherDestinatario moves it lower
  // when the message wraps.
  destinatario_ = &modelo::MemoCrescente(b, 2, 29, kLargura - 4, 33, 7);
  destinatario_->Alinhamento = TAlinhamento::Centro;
}

void TfrlDANFeRLSimplificado::CriarItens() {
  // Two rows of titles, at y 3 and y 14, line up with the two lines of each item row.
  TBanda& c = *(rlb05a_Cab_Itens = &RLNFe.NovaBanda(TTipoBanda::CabecalhoColunas, 28));
  c.Adicionar<TLinha>(0, 0, kLargura, 2);
  Rotulo(c, 0, 3, 22, 10, "Item", 6, true);
  Rotulo(c, 24, 3, 60, 10, "Código", 6, true);
  Rotulo(c, 86, 3, kLargura - 86, 10, "Descrição do Produto", 6, true);
  Rotulo(c, 0, 14, 30, 10, "Cfop", 6, true);
  // A pointer is kept so AoPreparar can switch this title to "Csosn".
  tituloCST_ = &Rotulo(c, 32, 14, 28, 10, "Cst", 6, true);
  Rotulo(c, 62, 14, 50, 10, "Qtd", 6, true, 0, TAlinhamento::Direita);
  Rotulo(c, 116, 14, 28, 10, "Und", 6, true);
  Rotulo(c, 146, 14, 70, 10, "V.Unit. (R$)", 6, true, 0, TAlinhamento::Direita);
  Rotulo(c, 218, 14, kLargura - 218, 10, "V.Item (R$)", 6, true, 0, TAlinhamento::Direita);
  c.Adicionar<TLinha>(0, 24, kLargura, 4);

  // Starts at 2 * 11 + 2 = 24. PreencherItem resets the height for every record.
  TBanda& b = *(rlb05b_Desc_Itens = &RLNFe.NovaBanda(TTipoBanda::SubDetalhe, 2 * kLinhaItem + 2));
  item_ = &Rotulo(b, 0, 0, 22, kLinhaItem, "", 6.5);
  codigo_ = &Rotulo(b, 24, 0, 60, kLinhaItem, "", 6.5);
  descricao_ = &modelo::MemoCrescente(b, 86, 0, kLargura - 86, kLinhaItem, 6.5, 0);
  // The second-line labels start at kLinhaItem, and PreencherItem moves them below the
  // description.
  cfop_ = &Rotulo(b, 0, kLinhaItem, 30, kLinhaItem, "", 6.5);
  cst_ = &Rotulo(b, 32, kLinhaItem, 28, kLinhaItem, "", 6.5);
  quantidade_ = &Rotulo(b, 62, kLinhaItem, 50, kLinhaItem, "", 6.5, false, 0, TAlinhamento::Direita);
  unidade_ = &Rotulo(b, 116, kLinhaItem, 28, kLinhaItem, "", 6.5);
  unitario_ = &Rotulo(b, 146, kLinhaItem, 70, kLinhaItem, "", 6.5, false, 0, TAlinhamento::Direita);
  total_ = &Rotulo(b, 218, kLinhaItem, kLargura - 218, kLinhaItem, "", 6.5, false, 0, TAlinhamento::Direita);
  // The band calls this with a record index and stops at the first false. The lambda captures
  // this, so the band must not outlive the report object.
  b.Registros = [this](int registro) { return PreencherItem(registro); };
}

void TfrlDANFeRLSimplificado::CriarTotais() {
  TBanda& b = *(rlb06a_Totais = &RLNFe.NovaBanda(TTipoBanda::Sumario, 30));
  b.Adicionar<TLinha>(0, 0, kLargura, 2);
  Rotulo(b, 0, 4, 150, 12, "Qtde Total de Itens", 7.5);
  quantidadeItens_ = &Rotulo(b, 150, 4, kLargura - 150, 12, "", 7.5, false, 0, TAlinhamento::Direita);
  Rotulo(b, 0, 16, 150, 12, "Valor Total", 7.5, true);
  valorTotal_ = &Rotulo(b, 150, 16, kLargura - 150, 12, "", 7.5, true, 0, TAlinhamento::Direita);
}

void TfrlDANFeRLSimplificado::CriarFatura() {
  TBanda& f = *(rlbFaturaReal = &RLNFe.NovaBanda(TTipoBanda::Sumario, 42));
  f.Adicionar<TLinha>(0, 0, kLargura, 2);
  Rotulo(f, 0, 3, kLargura, 12, "FATURA", 7.5, true, 0, TAlinhamento::Centro);
  // Five equal columns of 296 / 5 = 59.2 units. Each label is 2 units narrower than its column,
  // which leaves a gap between them.
  const double coluna = kLargura / 5;
  // The first column has no title. Its value cell holds the payment text set by PreencherFatura.
  const char* titulos[5] = {"", "NÚMERO", "Valor", "Desconto", "Valor Líquido"};
  for (int i = 0; i < 5; ++i) {
    faturaTitulos_[i] = &Rotulo(f, i * coluna, 16, coluna - 2, 10, titulos[i], 5.5, true);
    faturaValores_[i] = &Rotulo(f, i * coluna, 27, coluna - 2, 11, "", 6.5);
  }

  // This height only applies until PreencherDuplicatas sets one from the number of duplicates.
  TBanda& d = *(rlbFatura = &RLNFe.NovaBanda(TTipoBanda::Sumario, 30));
  d.Adicionar<TLinha>(0, 0, kLargura, 2);
  Rotulo(d, 0, 3, kLargura, 12, "DUPLICATAS", 7.5, true, 0, TAlinhamento::Centro);
  Rotulo(d, 0, 15, 110, 10, "Nº DUPLICATA", 6, true);
  Rotulo(d, 110, 15, 90, 10, "VENC.", 6, true);
  Rotulo(d, 200, 15, kLargura - 200, 10, "VALOR", 6, true, 0, TAlinhamento::Direita);
  for (int i = 0; i < kSlotsDuplicatas; ++i) {
    // Rows are 13 units apart starting at 26, so the fifteenth row is at 26 + 13 × 14 = 208.
    const double y = 26 + 13.0 * i;
    duplicatas_[i][0] = &Rotulo(d, 0, y, 110, 12, "", 6.5);
    duplicatas_[i][1] = &Rotulo(d, 110, y, 90, 12, "", 6.5);
    duplicatas_[i][2] = &Rotulo(d, 200, y, kLargura - 200, 12, "", 6.5, false, 0, TAlinhamento::Direita);
  }

  TBanda& t = *(rlb06b_Tributos = &RLNFe.NovaBanda(TTipoBanda::Sumario, 18));
  t.Adicionar<TLinha>(0, 0, kLargura, 2);
  tributos_ = &Rotulo(t, 0, 4, kLargura, 12, "", 6.5, false, 0, TAlinhamento::Centro);
}

std::string TfrlDANFeRLSimplificado::DescricaoComInfAd(const std::string& xProd, const std::string& infAdProd) {
  // For example, "Parafuso" with "Lote 1" becomes "Parafuso", a blank line, then "InfAd: Lote 1".
  if (infAdProd.empty()) return xProd;
  return xProd + kCRLF + kCRLF + "InfAd: " + infAdProd;
}

void TfrlDANFeRLSimplificado::AoPreparar() {
  // The number is padded and grouped, so 123 prints as "000.000.123".
  RLNFe.Titulo = "NF-e: " + FormatDecimalComma(fpNFe->Ide.nNF, "000,000,000");
  TDFeReportFortes::AjustarMargens(RLNFe.Pagina, *fpDANFe);
  PreencherFatura();
  PreencherDuplicatas();
  PreencherChave();
  PreencherEmitente();
  PreencherDadosGerais();
  PreencherDestinatario();
  PreencherTotais();
  // Set before the column titles print, so the one page of the roll shows it.
  tituloCST_->Texto = SimplesNacional(*fpNFe) ? "Csosn" : "Cst";
}

void TfrlDANFeRLSimplificado::PreencherChave() {
  // Keeps only the digits of the Id, so "NFe" followed by the 44-digit key becomes the bare key.
  // The barcode and the grouped text both use that key.
  const std::string chave = KeepDigits(fpNFe->infNFe.Id);
  codigoBarras_->Texto = chave;
  chave_->Texto = AgruparChaveAcesso(chave);
  const TProcNFe& prot = fpNFe->procNFe;
  // The caption is replaced only for normal and SCAN emission. For statuses other than 100, 101,
  // 151, 155 and 110 it is left as it was.
  if (fpNFe->Ide.tpEmis == teNormal || fpNFe->Ide.tpEmis == teSCAN) {
    if (prot.cStat == 100) legendaProtocolo_->Texto = "Protocolo de Autorização";
    if (prot.cStat == 101 || prot.cStat == 151 || prot.cStat == 155)
      legendaProtocolo_->Texto = "Protocolo de Homologação de Cancelamento";
    if (prot.cStat == 110) legendaProtocolo_->Texto = "Protocolo de Denegação de Uso";
  }
  // The protocol number is followed by the receipt date. When dhRecbto is zero, only the number
  // and a trailing blank print.
  protocolo_->Texto = prot.nProt + " " + (prot.dhRecbto != 0 ? FormatDateTimeSlashed(prot.dhRecbto) : "");
}

void TfrlDANFeRLSimplificado::PreencherEmitente() {
  const bool comLogo = TDFeReportFortes::CarregarLogo(*logo_, fpDANFe->Logo);
  // The expanded logo is 284 wide and 108 high. The band grows to 188 and the text starts at 13 +
  // 108 + 3 = 124.
  if (fpDANFe->ExpandeLogoMarca) {
    logo_->Esquerda = 2;
    logo_->Topo = 13;
    logo_->Largura = 284;
    logo_->Altura = 108;
    TDFeReportFortes::AjustarLogoExpandida(*logo_, fpDANFe->ExpandeLogoMarcaConfig());
    rlb02_Emitente->Altura = 188;
    emitente_->Topo = logo_->Topo + logo_->Altura + 3;
  }
  // This runs after the expanded branch and overrides it. With no logo, the band is 80 high and
  // the text takes the logo's top, either 4 or 13.
  if (!comLogo) {
    rlb02_Emitente->Altura = 80;
    emitente_->Topo = logo_->Topo;
  }
  const TEmit& e = fpNFe->Emit;
  emitente_->Texto = fpDANFe->TextoNomeEmitente(e.xNome, e.xFant) + kCRLF + EnderecoEmLinha(e.EnderEmit) + kCRLF +
                     "CNPJ: " + MascararCNPJouCPF(e.CNPJCPF) + " IE: " + e.IE;
}

void TfrlDANFeRLSimplificado::PreencherDadosGerais() {
  const TIde& ide = fpNFe->Ide;
  // Any other emission type keeps the "EMISSÃO NORMAL" set at creation.
  if (ide.tpEmis == teContingencia || ide.tpEmis == teFSDA) tipoEmissao_->Texto = "CONTINGÊNCIA FS-DA";
  entradaSaida_->Texto = TpNFParaTexto(ide.tpNF);
  numero_->Texto =
      "Número: " + FormatDecimalComma(ide.nNF, "000,000,000") + " - Série: " + FormatDecimalComma(ide.serie, "000");
  emissao_->Texto = "Emissão: " + FormatDateTimeSlashed(ide.dEmi);
}

std::string TfrlDANFeRLSimplificado::MensagemDestinatario() const {
  std::string mensagem;
  const int cStat = fpNFe->procNFe.cStat;
  // Later assignments win. Contingency overrides the status text, and the status text overrides
  // homologation.
  if (fpNFe->Ide.tpAmb == taHomologacao) mensagem = "HOMOLOGAÇÃO - SEM VALOR FISCAL";
  if (cStat > 0) {
    if (fpDANFe->ImprimindoCancelada() || cStat == 101 || cStat == 151 || cStat == 155) mensagem = "NF-e CANCELADA";
    if (cStat == 110) mensagem = "NF-e DENEGADA";
    // Any status outside the known ones shows its xMotivo. For example, 539 prints the rejection
    // reason, while 100 adds nothing.
    if (cStat != 100 && cStat != 101 && cStat != 110 && cStat != 151 && cStat != 155) mensagem = fpNFe->procNFe.xMotivo;
  }
  if (fpNFe->Ide.tpEmis == teContingencia || fpNFe->Ide.tpEmis == teFSDA)
    mensagem = "DANFE em Contingência - impresso em decorrência de problemas técnicos";
  return mensagem;
}

void TfrlDANFeRLSimplificado::PreencherDestinatario() {
  const TDest& d = fpNFe->Dest;
  destinatario_->Texto = d.xNome + kCRLF + EnderecoEmLinha(d.EnderDest) + kCRLF +
                         "CPF/CNPJ: " + MascararCNPJouCPF(d.CNPJCPF) + " IE: " + d.IE;
  mensagem_->Texto = MensagemDestinatario();
  // An empty message hides the line, and the recipient block keeps its top of 29.
  mensagem_->Visivel = !mensagem_->Texto.empty();
  if (mensagem_->Visivel)
    destinatario_->Topo = std::max(destinatario_->Topo, mensagem_->Topo + mensagem_->AlturaNecessaria() + 1);
}

bool TfrlDANFeRLSimplificado::PreencherItem(int registro) {
  // False past the last item ends the band's records.
  if (registro >= fpNFe->Det.Count()) return false;
  fNumItem = registro;
  const TDetCollectionItem& det = fpNFe->Det[fNumItem];
  const TProd& p = det.Prod;
  // The item number is one-based with three digits, so record 0 prints "001".
  item_->Texto = FormatDecimalComma(fNumItem + 1, "000");
  codigo_->Texto = fpDANFe->TextoCodigoProduto(p.cEAN, p.cProd);
  descricao_->Texto = DescricaoComInfAd(p.xProd, det.infAdProd);
  // The second line goes under the whole description.
  const double topo = descricao_->AlturaNecessaria();
  for (TRotulo* r : {cfop_, cst_, quantidade_, unidade_, unitario_, total_}) r->Topo = topo;
  // For example, a description needing 22 units gives a row of 22 + 11 + 2 = 35.
  rlb05b_Desc_Itens->Altura = topo + kLinhaItem + 2;
  cfop_->Texto = p.CFOP;
  cst_->Texto = danfe::LinhaItem(*fpNFe, fNumItem, *fpDANFe).CST;
  quantidade_->Texto = fpDANFe->QuantidadeFormatada(p.qCom.ToDouble(), true);
  unidade_->Texto = p.uCom;
  unitario_->Texto = fpDANFe->ValorUnitarioFormatado(p.vUnCom);
  total_->Texto = Valor(p.vProd);
  return true;
}

void TfrlDANFeRLSimplificado::PreencherTotais() {
  // Counts item lines, not the sum of their quantities.
  quantidadeItens_->Texto = std::to_string(fpNFe->Det.Count());
  valorTotal_->Texto = Valor(fpNFe->Total.ICMSTot.vNF);
  const double vNF = fpNFe->Total.ICMSTot.vNF.ToDouble();
  const double vTotTrib = fpNFe->Total.ICMSTot.vTotTrib.ToDouble();
  // A zero vNF gives 0% rather than a division by zero. For example, 15 of 100 prints "15,00".
  const double percentual = vNF > 0 ? vTotTrib / vNF * 100 : 0;
  tributos_->Texto = "Valor aprox. dos tributos: " + Valor(fpNFe->Total.ICMSTot.vTotTrib) + "(" +
                     FormatDecimalComma(percentual, ",0.00") + "%)(Fonte: IBPT)";
}

void TfrlDANFeRLSimplificado::PreencherFatura() {
  const TFat& fat = fpNFe->Cobr.Fat;
  const bool comFatura = !fat.nFat.empty();
  bool mostrar = fpDANFe->ExibeCampoFatura;
  // From version 4.0, the invoice band shows only when ExibeCampoFatura is set and nFat is
  // present. Before 4.0, cash and term payments show whenever ExibeCampoFatura is set.
  if (fpNFe->infNFe.VersaoOuPadrao() >= 4.0) {
    faturaValores_[0]->Texto = "Fatura";
    mostrar = mostrar && comFatura;
  } else {
    switch (fpNFe->Ide.indPag) {
      case indpagAVista:
        faturaValores_[0]->Texto = "PAGAMENTO A VISTA";
        break;
      case indpagAPrazo:
        faturaValores_[0]->Texto = "PAGAMENTO A PRAZO";
        break;
      default:
        faturaValores_[0]->Texto = "OUTROS";
        mostrar = mostrar && comFatura;
        break;
    }
  }
  rlbFaturaReal->Visivel = mostrar;
  const char* titulos[4] = {"NÚMERO", "Valor", "Desconto", "Valor Líquido"};
  const std::string valores[4] = {fat.nFat, Valor(fat.vOrig), Valor(fat.vDesc), Valor(fat.vLiq)};
  for (int i = 0; i < 4; ++i) {
    // Without an invoice number, columns 1 to 4 are blanked and only the first column's text
    // prints.
    faturaTitulos_[i + 1]->Texto = comFatura ? titulos[i] : "";
    faturaValores_[i + 1]->Texto = comFatura ? valores[i] : "";
  }
}

void TfrlDANFeRLSimplificado::PreencherDuplicatas() {
  const TDupCollection& dups = fpNFe->Cobr.dup;
  rlbFatura->Visivel = dups.Count() > 0;
  // Every slot is cleared first, so no text from an earlier fill stays in a row past the current
  // count.
  for (auto& slot : duplicatas_)
    for (TRotulo* r : slot) r->Texto.clear();
  const int n = std::min(dups.Count(), kSlotsDuplicatas);
  for (int i = 0; i < n; ++i) {
    duplicatas_[i][0]->Texto = dups[i].nDup;
    duplicatas_[i][1]->Texto = FormatDateSlashed(dups[i].dVenc);
    duplicatas_[i][2]->Texto = Valor(dups[i].vDup);
  }
  // Every filled line shows: lines start 26 units down, 13 apart.
  rlbFatura->Altura = 26 + 13.0 * n + 4;
}

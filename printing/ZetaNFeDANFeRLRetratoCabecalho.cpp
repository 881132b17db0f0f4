// The receipt stub, the cutting line and the emitter's header of the portrait.

#include "DFeReportFortes.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeDANFeRLRetrato.h"
#include "ZetaNFeDANFeRLRetrato_p.h"

using namespace relatorio;
using namespace retrato;

namespace {

constexpr double kAlturaCaixas = 117;  // emitter, DANFE and key boxes
// The emitter box starts at 0 and the DANFE box starts at this width. The key box takes the rest,
// from 390 to the margin.
constexpr double kLarguraEmitente = 272;
constexpr double kLarguraDANFE = 118;
// Width of the receipt's number column at the right edge, and also of the date box at the left.
constexpr double kLarguraNumeroRecibo = 110;

// Every header part checks this. On a continuous form the frames and fixed captions are left out
// or hidden, and only the note's own data is drawn.
bool Continuo(const TZetaNFeDANFeRL& c) { return c.FormularioContinuo; }

}  // namespace

// Stub and cutting line print on the first page only.
static void SoNaPrimeira(TBanda& banda, const TRelatorio& relatorio) {
  // From page 2 onward the band is skipped. The lambda keeps a reference to the report, which must
  // outlive the band.
  banda.AntesImprimir = [&relatorio](TBanda&, bool& imprimir) { imprimir = relatorio.PaginaAtual() == 1; };
}

// The stub goes in the page header, or in the page footer when PosCanhoto is prRodape. Its first
// line is 15 high, or 25 when a summary prints under the phrase, and the band adds 27 to that: 25
// + 27 = 52 with a summary.
void TfrlDANFeRLRetrato::MontarRecibo() {
  const bool rodape = fpDANFe->PosCanhoto == prRodape;
  const double linha = emitente_.ResumoCanhoto ? 25 : 15;
  TBanda& b = Banda(rodape ? TTipoBanda::RodapePagina : TTipoBanda::CabecalhoPagina, linha + 27);
  SoNaPrimeira(b, RLNFe);
  const double esquerda = largura_ - kLarguraNumeroRecibo;
  const bool continuo = Continuo(*fpDANFe);
  TRotulo& frase = Rotulo(b, 3, 2, esquerda - 6, 10, emitente_.FraseRecibo, kTagRecibo, 6);
  // On a continuous form the phrase is still added, but hidden.
  frase.Visivel = !continuo;
  if (emitente_.ResumoCanhoto)
    Rotulo(b, 3, 13, esquerda - 6, 10, *emitente_.ResumoCanhoto, kTagRecibo, 6).Visivel = !continuo;
  if (!continuo) {
    // Draws the outer frame, the date and signature boxes on the lower line, and the full-height
    // number column at the right.
    Quadro(b, 0, 0, largura_, linha + 25);
    Quadro(b, 0, linha, kLarguraNumeroRecibo, 25);
    Quadro(b, kLarguraNumeroRecibo, linha, esquerda - kLarguraNumeroRecibo, 25);
    Quadro(b, esquerda, 0, kLarguraNumeroRecibo, linha + 25);
    Rotulo(b, 2, linha + 1, kLarguraNumeroRecibo - 4, 9, "DATA DE RECEBIMENTO", kTagLegenda, kTamanhoLegenda);
    Rotulo(b, kLarguraNumeroRecibo + 2, linha + 1, 300, 9, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", kTagLegenda,
           kTamanhoLegenda);
    Rotulo(b, esquerda, 3, kLarguraNumeroRecibo, 16, "NF-e", kTagTitulo, 12, true, TAlinhamento::Centro);
  }
  // Number and series print in every mode, straddling the line between the two rows of the number
  // column.
  Rotulo(b, esquerda, linha - 3, kLarguraNumeroRecibo, 13, id_.Numero, kTagTitulo, 8, true, TAlinhamento::Centro);
  Rotulo(b, esquerda, linha + 10, kLarguraNumeroRecibo, 13, id_.Serie, kTagTitulo, 8, true, TAlinhamento::Centro);
}

// The stub variant with the key's barcode in a 300-wide column at the right. The band is 65 high,
// or 85 with a summary.
void TfrlDANFeRLRetrato::MontarReciboBarra() {
  const bool rodape = fpDANFe->PosCanhoto == prRodape;
  const bool resumo = emitente_.ResumoCanhoto.has_value();
  TBanda& b = Banda(rodape ? TTipoBanda::RodapePagina : TTipoBanda::CabecalhoPagina, resumo ? 85 : 65);
  SoNaPrimeira(b, RLNFe);
  const double barra = 300;
  const double esquerda = largura_ - barra;
  Memo(b, 3, 2, esquerda - 6, 20, emitente_.FraseRecibo, kTagMemo, 6).Fonte.Nome = "Times New Roman";
  double y = 24;
  if (resumo) {
    Memo(b, 3, y, esquerda - 6, 18, *emitente_.ResumoCanhoto, kTagMemo, 6).Fonte.Nome = "Times New Roman";
    y += 20;
  }
  // The date and signature boxes take what is left under the texts: 65 - 24 - 2 = 39 without a
  // summary, and 85 - 44 - 2 = 39 with one.
  const double alturaCampo = b.Altura - y - 2;
  Campo(b, 0, y, 110, alturaCampo, "DATA DE RECEBIMENTO", "");
  Campo(b, 110, y, esquerda - 110, alturaCampo, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "");
  Quadro(b, 0, 0, largura_, b.Altura - 2);
  // Leaves 10 units of margin on each side and 26 at the foot, where the number and series label
  // sits 20 above the bottom.
  TCodigoBarras& codigo = b.Adicionar<TCodigoBarras>(esquerda + 10, 4, barra - 20, b.Altura - 26);
  codigo.Texto = id_.ChaveDigitos;
  Rotulo(b, esquerda, b.Altura - 20, barra, 14, "NF-e  " + id_.Numero + "  " + id_.Serie, kTagTitulo, 9, true,
         TAlinhamento::Centro);
}

// A 12-high band with a dotted cutting line, on the same side as the stub and also only on page 1.
// It is built even on a continuous form, but hidden there.
void TfrlDANFeRLRetrato::MontarDivisao() {
  TBanda& b = Banda(fpDANFe->PosCanhoto == prRodape ? TTipoBanda::RodapePagina : TTipoBanda::CabecalhoPagina, 12);
  SoNaPrimeira(b, RLNFe);
  TLinha& corte = b.Adicionar<TLinha>(0, 0, largura_, 12);
  corte.Pontilhada = true;
  corte.Visivel = !Continuo(*fpDANFe);
}

void TfrlDANFeRLRetrato::MontarEmitente() {
  const double alt = fpDANFe->AltLinhaComun;
  // The emitter header repeats on every page. MontarContinuacao reads its height, the boxes plus
  // two field rows plus 4, through emitenteBanda_ to size the room for items.
  TBanda& b = Banda(TTipoBanda::CabecalhoPagina, kAlturaCaixas + 2 * alt + 4);
  emitenteBanda_ = &b;

  // The watermark first, so that it lies behind everything.
  marcaDagua_ = &b.Adicionar<TImagem>((largura_ - 400) / 2, 0, 400, 400);
  marcaDagua_->Fundo = true;
  // The && keeps an empty path from being loaded. A file that fails to load also leaves the
  // watermark hidden.
  marcaDagua_->Visivel = !fpDANFe->MarcadAgua.empty() && marcaDagua_->CarregarArquivo(fpDANFe->MarcadAgua);

  // Builds the emitter, DANFE and key boxes left to right, then the two rows of fields under the
  // 117-high boxes.
  MontarIdentificacaoEmitente(b);
  MontarCaixaDANFE(b);
  const double xChave = kLarguraEmitente + kLarguraDANFE;
  MontarChave(b, xChave, largura_ - xChave);
  MontarLinhasEmitente(b, kAlturaCaixas);
}

// Logo, name and address; the logo's arrangements by the options.
void TfrlDANFeRLRetrato::MontarIdentificacaoEmitente(TBanda& b) {
  const bool continuo = Continuo(*fpDANFe);
  if (!continuo) {
    Quadro(b, 0, 0, kLarguraEmitente, kAlturaCaixas);
    Rotulo(b, 2, 2, kLarguraEmitente - 4, 9, "IDENTIFICAÇÃO DO EMITENTE", kTagLegenda, kTamanhoLegenda, false,
           TAlinhamento::Centro);
  }
  TImagem& logo = b.Adicionar<TImagem>(4, 14, 90, 98);
  // The logo is loaded even on a continuous form, but counts as absent there, so the text moves to
  // x = 4.
  const bool comLogo = TDFeReportFortes::CarregarLogo(logo, fpDANFe->Logo) && !continuo;
  logo.Visivel = comLogo;
  const double xTexto = comLogo ? 96 : 4;
  const double wTexto = kLarguraEmitente - xTexto - 4;
  TMemo& nome = Memo(b, xTexto, 14, wTexto, 30, emitente_.Nome, kTagNome, 8, TAlinhamento::Centro);
  nome.Fonte.Negrito = true;
  std::string endereco;
  // Joins the address lines with CRLF, with no break before the first line.
  for (const std::string& l : emitente_.Endereco) endereco += (endereco.empty() ? "" : "\r\n") + l;
  TMemo& end = Memo(b, xTexto, 46, wTexto, 68, endereco, kTagEndereco, 7, TAlinhamento::Centro);
  nome_ = &nome;
  endereco_ = &end;
  // Puts the logo across the top with name and address under it, but only when a logo actually
  // shows.
  if (fpDANFe->LogoemCima && comLogo) {
    logo.Esquerda = 8, logo.Topo = 16, logo.Largura = 258, logo.Altura = 42;
    nome.Esquerda = end.Esquerda = 8;
    nome.Topo = 58, nome.Largura = 255, nome.Altura = 28;
    end.Topo = 80, end.Largura = 255, end.Altura = 25 + 10;
  }
  // Checked after the logo-on-top layout so that it wins. The logo fills the box, and name and
  // address are hidden.
  if (fpDANFe->ExpandeLogoMarca) {
    nome.Visivel = end.Visivel = false;
    logo.Esquerda = 2, logo.Topo = 14, logo.Largura = 268, logo.Altura = 101;
    TDFeReportFortes::AjustarLogoExpandida(logo, fpDANFe->ExpandeLogoMarcaConfig());
  }
  // Continuous forms hide the text too, while keeping any hide already set by the expanded logo.
  nome.Visivel = nome.Visivel && !continuo;
  end.Visivel = end.Visivel && !continuo;
}

// "DANFE", entry or exit, number, series and sheet.
void TfrlDANFeRLRetrato::MontarCaixaDANFE(TBanda& b) {
  const bool continuo = Continuo(*fpDANFe);
  const double xd = kLarguraEmitente;
  if (!continuo) {
    Quadro(b, xd, 0, kLarguraDANFE, kAlturaCaixas);
    Rotulo(b, xd, 3, kLarguraDANFE, 20, "DANFE", kTagTitulo, 14, true, TAlinhamento::Centro);
    Rotulo(b, xd, 23, kLarguraDANFE, 10, "DOCUMENTO AUXILIAR DA", kTagLegenda, 6, false, TAlinhamento::Centro);
    Rotulo(b, xd, 32, kLarguraDANFE, 10, "NOTA FISCAL ELETRÔNICA", kTagLegenda, 6, false, TAlinhamento::Centro);
    Rotulo(b, xd + 8, 46, 70, 10, "0 - ENTRADA", kTagLegenda, 6.5);
    Rotulo(b, xd + 8, 56, 70, 10, "1 - SAÍDA", kTagLegenda, 6.5);
    Quadro(b, xd + kLarguraDANFE - 30, 46, 20, 20);
  }
  // The entry/exit digit sits in the small 20 × 20 box drawn above, and it prints in every mode.
  Rotulo(b, xd + kLarguraDANFE - 30, 47, 20, 18, id_.TipoNF, kTagTitulo, 12, true, TAlinhamento::Centro);
  numeroGrande_ = &Rotulo(b, xd, 72, kLarguraDANFE, 14, id_.Numero, kTagTitulo, 9, true, TAlinhamento::Centro);
  Rotulo(b, xd, 86, kLarguraDANFE, 13, id_.Serie, kTagTitulo, 9, true, TAlinhamento::Centro);
  // After the "FL. " prefix the report fills in the sheet as page of total.
  TCampoSistema& folha = b.Adicionar<TCampoSistema>(xd, 100, kLarguraDANFE, 13);
  folha.Info = TInfoSistema::PaginaDeTotal;
  folha.Texto = "FL. ";
  folha.Tag = kTagTitulo;
  folha.Fonte.Tamanho = 8;
  folha.Fonte.Negrito = true;
  folha.Alinhamento = TAlinhamento::Centro;
}

// Three stacked boxes in the key column: the barcode from 0 to 48, the key from 48 to 78, and the
// lower box from 78 down to the foot at 117.
void TfrlDANFeRLRetrato::MontarChave(TBanda& b, double x, double w) {
  const bool continuo = Continuo(*fpDANFe);
  if (!continuo) Quadro(b, x, 0, w, 48);
  // A status shares the barcode's box on a line of its own under the bars:
  // text drawn across the bars would stop a scanner reading the key.
  const bool comSituacao = !situacao_.Texto.empty();
  // The bars shrink from 39 to 27 high to leave room for the status line at 31.
  TCodigoBarras& codigo = b.Adicionar<TCodigoBarras>(x + 12, 4, w - 24, comSituacao ? 27 : 39);
  codigo.Texto = id_.ChaveDigitos;
  if (comSituacao) {
    TRotulo& s = Rotulo(b, x + 2, 31, w - 4, 16, situacao_.Texto, kTagTitulo, 10, true, TAlinhamento::Centro);
    s.AlinhamentoVertical = TAlinhamentoVertical::Centro;
    s.Fonte.Cor = 0x555555;
    // The font is reduced until the status fits the box width minus 8 units.
    s.Fonte.Tamanho = danfe::TamanhoQueCabe(s.Fonte, s.Texto, w - 8);
  }

  if (!continuo) {
    Quadro(b, x, 48, w, 30);
    Rotulo(b, x + 2, 49, w - 4, 9, "CHAVE DE ACESSO", kTagLegenda, kTamanhoLegenda);
  }
  chave_ = &Rotulo(b, x, 60, w, 14, id_.Chave, kTagValor, 9, true, TAlinhamento::Centro);
  if (!continuo) Quadro(b, x, 78, w, kAlturaCaixas - 78);
  if (!situacao_.CodigoContingencia.empty()) {
    // A contingency code gets its own barcode in the lower box, 117 - 86 = 31 high, in place of
    // the portal lines.
    TCodigoBarras& segundo = b.Adicionar<TCodigoBarras>(x + 12, 82, w - 24, kAlturaCaixas - 86);
    segundo.Texto = situacao_.CodigoContingencia;
  }
  const char* portal[] = {danfe::kPortalLinha1, danfe::kPortalEndereco, danfe::kPortalLinha3};
  // The empty check in the loop condition ends the loop at once when a contingency code is
  // present. LinhasPortal must not exceed the three entries of portal, and the middle line prints
  // bold.
  for (int i = 0; i < situacao_.LinhasPortal && situacao_.CodigoContingencia.empty(); ++i)
    Rotulo(b, x, 82 + 11 * i, w, 11, portal[i], kTagPortal, 7.5, i == 1, TAlinhamento::Centro);
}

// The nature of operation sits under the emitter and DANFE boxes, 390 wide, and the protocol box
// fills the rest. The protocol box is always framed but gets text only when ProtocoloVisivel is
// set. The next row splits the width into thirds.
void TfrlDANFeRLRetrato::MontarLinhasEmitente(TBanda& b, double y) {
  const double alt = fpDANFe->AltLinhaComun;
  const double xp = kLarguraEmitente + kLarguraDANFE;
  Campo(b, 0, y, xp, alt, "NATUREZA DA OPERAÇÃO", id_.NaturezaOperacao);
  Quadro(b, xp, y, largura_ - xp, alt);
  if (situacao_.ProtocoloVisivel) {
    Rotulo(b, xp + 2, y + 1, largura_ - xp - 4, 9, situacao_.TituloProtocolo, kTagLegenda, kTamanhoLegenda);
    TRotulo& v = Rotulo(b, xp + 2, y + alt - 15, largura_ - xp - 4, 14, situacao_.ValorProtocolo, kTagValor,
                        kTamanhoValor, true, TAlinhamento::Centro);
    v.AlinhamentoVertical = TAlinhamentoVertical::Base;
  }
  Linha(b, y + alt, alt, largura_,
        {{"INSCRIÇÃO ESTADUAL", emitente_.IE, 1.0 / 3},
         {"INSCRIÇÃO ESTADUAL DO SUBST. TRIB.", emitente_.IEST, 1.0 / 3},
         {"CNPJ / CPF", emitente_.CNPJ, 1.0 / 3}});
}

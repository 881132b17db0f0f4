// The portrait's banners, item titles and lines, the continuation of the
// additional information, and the ISSQN and additional-information footers.

#include <algorithm>

#include "ControlesModelo.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeDANFeRLRetrato.h"
#include "ZetaNFeDANFeRLRetrato_p.h"
#include "pcnNFe.h"

using namespace relatorio;
using namespace retrato;

namespace {

constexpr double kTamanhoItem = 7;
constexpr double kAlturaTitulosColunas = 30;
// Minimum height of the additional-information box. Automatic expansion can only make it taller.
constexpr double kAlturaDadosAdicionais = 92;

// Left-to-right column order. It indexes the layout from Colunas, the title array and the item
// texts, and kColunas gives their count, 15.
enum Coluna {
  cCodigo,
  cDescricao,
  cNCM,
  cCST,
  cCFOP,
  cUnidade,
  cQuantidade,
  cUnitario,
  cTotal,
  cDesconto,
  cBase,
  cICMS,
  cIPI,
  cAliqICMS,
  cAliqIPI,
  kColunas
};

struct TPosicao {
  // X is the left edge and L the width. A width of 0 leaves the column out.
  double X = 0, L = 0;
};

// Columns right of the description, in order from NCM to the IPI rate.
constexpr double kFixas[] = {40, 28, 24, 22, 45, 50, 52, 42, 46, 42, 36, 27, 27};

// The code column gets the width asked for. The description gets what is left after a 2-unit gap
// and the 481 fixed units, and the fixed columns follow it. For example, a width of 570 and a code
// width of 40 give the description X = 42 and L = 570 - 42 - 481 = 47.
std::vector<TPosicao> Colunas(double largura, double larguraCodigo, bool comDesconto) {
  std::vector<TPosicao> c(kColunas);
  double fixas = 0;
  for (double f : kFixas) fixas += f;
  c[cCodigo] = {0, larguraCodigo};
  c[cDescricao] = {larguraCodigo + 2, largura - larguraCodigo - 2 - fixas};
  double x = c[cDescricao].X + c[cDescricao].L;
  for (int i = cNCM; i < kColunas; ++i) {
    c[static_cast<std::size_t>(i)] = {x, kFixas[i - cNCM]};
    x += kFixas[i - cNCM];
  }
  // The four columns from quantity to discount span 45 + 50 + 52 + 42 = 189 units. Without a
  // discount, cada = int((189 - 12) / 3) = 59, so quantity and unit value get 59 each with 2-unit
  // gaps between, and total gets the rest, 189 - 122 = 67.
  if (!comDesconto) {
    // Quantity, unit value and total share the discount's room.
    const double esquerda = c[cQuantidade].X;
    const double direita = c[cDesconto].X + c[cDesconto].L;
    const double cada = static_cast<double>(static_cast<int>((direita - esquerda - 12) / 3));
    c[cQuantidade] = {esquerda, cada};
    c[cUnitario] = {esquerda + cada + 2, cada};
    c[cTotal] = {esquerda + 2 * cada + 4, direita - (esquerda + 2 * cada + 4)};
    // Zero width: the titles skip this column and its item cell is hidden.
    c[cDesconto] = {direita, 0};
  }
  return c;
}

}  // namespace

// Up to two optional bands above the item titles. The first is a grey banner with the status, the
// second a contingency notice whose frame and band grow with the wrapped detail.
void TfrlDANFeRLRetrato::MontarFaixas() {
  if (!situacao_.Faixa.empty()) {
    TBanda& b = Banda(TTipoBanda::CabecalhoColunas, 32);
    Quadro(b, 0, 2, largura_, 28).Preenchimento = kCinza;
    TRotulo& r = Rotulo(b, 0, 2, largura_, 28, situacao_.Faixa, kTagTitulo, 18, true, kCentro);
    r.AlinhamentoVertical = TAlinhamentoVertical::Centro;
  }
  if (!situacao_.AvisoContingencia.empty()) {
    TBanda& b = Banda(TTipoBanda::CabecalhoColunas, 30);
    TQuadro& moldura = Quadro(b, 0, 2, largura_, 26);
    Rotulo(b, 0, 3, largura_, 12, situacao_.AvisoContingencia, kTagTitulo, 8, true, kCentro);
    // A long reason wraps under the first line and the frame grows with it,
    // measured in the family the font pass gives it.
    TMemo& detalhe = Memo(b, 2, 15, largura_ - 4, 12, situacao_.AvisoContingenciaDetalhe, kTagLegenda, 7, kCentro);
    detalhe.Fonte.Nome = modelo::FamiliaFonte(fpDANFe->Fonte.Nome);
    detalhe.Crescer = true;
    // For example, a detail memo at top 15 needing 24 units makes the frame 15 + 24 + 1 - 2 = 38
    // high and the band 2 + 38 + 2 = 42.
    moldura.Altura = detalhe.Topo + detalhe.AlturaNecessaria() + 1 - moldura.Topo;
    b.Altura = moldura.Topo + moldura.Altura + 2;
  }
}

void TfrlDANFeRLRetrato::MontarTitulosItens() {
  TBanda& b = Banda(TTipoBanda::CabecalhoColunas, kAlturaTitulo + kAlturaTitulosColunas);
  titulosItens_ = &b;
  tituloItens_ = &TituloBloco(b, 0, danfe::kTituloItens);
  // Uses the same arguments as MontarItens, so each title box sits over its column.
  const std::vector<TPosicao> c = Colunas(largura_, fpDANFe->LarguraCodProd, titulos_.ColunaDesconto);
  std::string codigo = danfe::TituloCodigo(c[cCodigo].L);
  // Below 91 units the code title is forced onto two lines, whatever TituloCodigo returned.
  if (c[cCodigo].L < 91) codigo = "CÓDIGO DO PROD. /\r\nSERV.";
  std::string descricao = danfe::TituloDescricao(c[cDescricao].L);
  const std::string titulos[kColunas] = {codigo,
                                         descricao,
                                         "NCM/SH",
                                         titulos_.TituloCST,
                                         "CFOP",
                                         "UNID.",
                                         danfe::TituloQuantidade(c[cQuantidade].L),
                                         danfe::TituloValorUnitario(c[cUnitario].L),
                                         danfe::TituloValorTotal(c[cTotal].L, titulos_.TituloTotalFinal),
                                         titulos_.TituloDesconto + "\r\n" + titulos_.TituloDescontoFinal,
                                         "BASE\r\nCÁLC. ICMS",
                                         "VALOR\r\nI.C.M.S.",
                                         "VALOR\r\nI.P.I.",
                                         "ICMS",
                                         "IPI"};
  const double y = kAlturaTitulo;
  for (int i = 0; i < kColunas; ++i) {
    const TPosicao& p = c[static_cast<std::size_t>(i)];
    if (p.L <= 0) continue;
    const bool aliquota = i == cAliqICMS || i == cAliqIPI;
    // The two rate columns take the lower half, 15 units. Above them, one shared ALÍQUOTAS box
    // runs from cAliqICMS to the margin.
    const double topo = aliquota ? y + kAlturaTitulosColunas / 2 : y;
    Quadro(b, p.X, topo, p.L, y + kAlturaTitulosColunas - topo);
    TMemo& m = Memo(b, p.X + 1, topo + 2, p.L - 2, y + kAlturaTitulosColunas - topo - 2, titulos[i], kTagLegenda,
                    kTamanhoLegenda, kCentro);
    m.Recortar = true;
  }
  const double xa = c[cAliqICMS].X;
  Quadro(b, xa, y, largura_ - xa, kAlturaTitulosColunas / 2);
  Rotulo(b, xa, y + 2, largura_ - xa, 9, "ALÍQUOTAS", kTagLegenda, kTamanhoLegenda, false, kCentro);
}

// One sub-detail band whose controls are built once and refilled for every item by the Registros
// callback. The callback returns false once j reaches the item count.
void TfrlDANFeRLRetrato::MontarItens() {
  TBanda& b = Banda(TTipoBanda::SubDetalhe, 12);
  const std::vector<TPosicao> c = Colunas(largura_, fpDANFe->LarguraCodProd, titulos_.ColunaDesconto);
  TQuadro& fundo = Quadro(b, 0, 0, largura_, 12);
  fundo.Bordas = {false, false, false, false};
  // The background has no borders and shows only on rows the item marks as alternated.
  fundo.Preenchimento = fCorDestaqueProdutos;
  std::vector<TQuadro*> molduras;
  std::vector<TMemo*> valores;
  for (int i = 0; i < kColunas; ++i) {
    const TPosicao& p = c[static_cast<std::size_t>(i)];
    TQuadro& q = Quadro(b, p.X, 0, p.L, 12);
    q.Bordas = {false, false, true, true};
    q.Visivel = p.L > 0;
    molduras.push_back(&q);
    const TAlinhamento a = i == cCodigo || i == cDescricao ? TAlinhamento::Esquerda
                           : i <= cUnidade                 ? kCentro
                                                           : kDireita;
    // At least 1 wide, so a zero-width cell still gets a valid memo; that memo stays hidden.
    TMemo& m = Memo(b, p.X + 1, 1, std::max(1.0, p.L - 2), 10, "", kTagItem, kTamanhoItem, a);
    m.Visivel = p.L > 0;
    // Every line of a cell is printed and the row grows to hold the tallest.
    m.Crescer = true;
    valores.push_back(&m);
  }
  TLinha& base = b.Adicionar<TLinha>(0, 11, largura_, 1);
  base.Cor = 0xBBBBBB;
  // The item's additional information, placed under the cells from the description's left edge to
  // the margin.
  TMemo& inf = Memo(b, c[cDescricao].X + 2, 12, largura_ - c[cDescricao].X - 4, 10, "", kTagItem, kTamanhoItem);
  inf.Crescer = true;
  // Rows are at least 12 high, or EspacoEntreProdutos when that is 13 or more.
  const double alturaLinha = fpDANFe->EspacoEntreProdutos < 13 ? 12 : fpDANFe->EspacoEntreProdutos;
  // The captured references point into the band's own controls, so they stay valid for as long as
  // the band does.
  b.Registros = [this, &b, valores, molduras, &fundo, &base, &inf, alturaLinha](int j) {
    if (j >= fpNFe->Det.Count()) return false;
    const danfe::TLinhaItem it = danfe::LinhaItem(*fpNFe, j, *fpDANFe);
    const std::string textos[kColunas] = {it.Codigo,   it.Descricao,    it.NCM,        it.CST,
                                          it.CFOP,     it.Unidade,      it.Quantidade, it.ValorUnitario,
                                          it.Total,    it.Desconto,     it.BaseICMS,   it.ValorICMS,
                                          it.ValorIPI, it.AliquotaICMS, it.AliquotaIPI};
    double altura = alturaLinha;
    for (std::size_t i = 0; i < valores.size(); ++i) {
      valores[i]->Texto = textos[i];
      // Row height is the lowest bottom of any visible cell, but never less than alturaLinha. A
      // cell at top 1 that needs 20 units makes the row 22.
      if (valores[i]->Visivel) altura = std::max(altura, valores[i]->Topo + valores[i]->AlturaNecessaria() + 1);
    }
    inf.Texto = it.InfAdicional;
    inf.Visivel = !it.InfAdicional.empty();
    inf.Topo = altura;
    // The additional text goes under the tallest cell and adds its own height plus 2.
    if (inf.Visivel) altura += inf.AlturaNecessaria() + 2;
    b.Altura = altura;
    // Frames, background and the grey base line follow the final height, with the line on its last
    // unit.
    for (TQuadro* q : molduras) q->Altura = altura;
    fundo.Altura = altura;
    fundo.Visivel = it.Alternado;
    base.Topo = altura - 1;
    return true;
  };
}

// Prints what MontarDadosAdicionais left in continuacao_, so it must run after that method. It
// must also run after the emitter and item-title bands are built, because it reads their heights.
void TfrlDANFeRLRetrato::MontarContinuacao() {
  if (continuacao_.empty()) return;
  // Pieces no taller than a page's room for items, each on its own band.
  TMemo medida;
  medida.Fonte.Nome = "Times New Roman";
  medida.Fonte.Tamanho = 7;
  const double largura = largura_ - 8;
  const double pagina = RLNFe.Pagina.Altura - MmParaUnidades(RLNFe.Pagina.MargemSuperior + RLNFe.Pagina.MargemInferior);
  // Room for one piece: the page height less its margins, the emitter header, the item titles and
  // 60 more, but never under 100.
  const double sala = std::max(100.0, pagina - emitenteBanda_->Altura - titulosItens_->Altura - 60);
  std::string resto = continuacao_;
  bool primeira = true;
  while (!resto.empty()) {
    auto [parte, seguinte] = danfe::DividirDadosAdicionais(resto, medida.Fonte, largura, sala);
    if (parte.empty()) {  // a word longer than the room: cut by characters
      parte = resto.substr(0, std::min<std::size_t>(resto.size(), 2000));
      seguinte = resto.substr(parte.size());
    }
    // Summary bands print after the last item.
    TBanda& b = Banda(TTipoBanda::Sumario, kAlturaTitulo + 10);
    b.AutoAltura = true;
    if (primeira) {
      TituloBloco(b, 0, danfe::kTituloContinuacaoDadosAdicionais);
      const bool naPrimeira = fpDANFe->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
      // The first piece starts a new page if the items ended on page 1, unless the option allows
      // the continuation to print there.
      b.AntesImprimir = [this, naPrimeira](TBanda&, bool&) {
        if (RLNFe.PaginaAtual() == 1 && !naPrimeira) RLNFe.NovaPagina();
      };
    }
    const double topo = primeira ? kAlturaTitulo : 0;
    TMemo& m = Memo(b, 4, topo + 2, largura, 10, parte, kTagMemo, 7);
    m.Fonte.Nome = "Times New Roman";
    m.Crescer = true;
    Quadro(b, 0, topo, largura_, m.AlturaNecessaria() + 4);
    // Frame and band are sized from the measured text, 4 and 5 units beyond it.
    b.Altura = topo + m.AlturaNecessaria() + 5;
    resto = seguinte;
    primeira = false;
  }
}

// A page-footer band, made only when the ISSQN block is visible. It holds four fields, the first
// three a quarter of the width each.
void TfrlDANFeRLRetrato::MontarISSQN() {
  const danfe::TBlocoISSQN i = danfe::BlocoISSQN(*fpNFe, *fpDANFe);
  if (!i.Visivel) return;
  const double alt = fpDANFe->AltLinhaComun;
  TBanda& b = Banda(TTipoBanda::RodapePagina, kAlturaTitulo + alt + 2);
  issqn_ = &b;
  TituloBloco(b, 0, "CÁLCULO DO ISSQN");
  Linha(b, kAlturaTitulo, alt, largura_,
        {{"INSCRIÇÃO MUNICIPAL", i.InscricaoMunicipal, 0.25},
         {"VALOR TOTAL DOS SERVIÇOS", i.ValorServicos, 0.25, kDireita},
         {"BASE DE CÁLCULO DO ISSQN", i.Base, 0.25, kDireita},
         {"VALOR DO ISSQN", i.Valor, 0, kDireita}});
}

// The information box takes 68% of the width and the fisco box the rest. With automatic expansion,
// the box grows to the wrapped text plus 14 and the warning strip. Otherwise the text is cut to
// fit, and the remainder goes to continuacao_ for MontarContinuacao.
void TfrlDANFeRLRetrato::MontarDadosAdicionais() {
  const danfe::TDadosAdicionais d = danfe::DadosAdicionais(*fpNFe, *fpDANFe);
  const double wInf = largura_ * 0.68;
  TMemo medida;
  medida.Fonte.Nome = "Times New Roman";
  medida.Fonte.Tamanho = 7;
  // The homologation warning keeps a strip at the box's foot, under the text.
  const double faixa = id_.Homologacao.empty() ? 0 : 20;
  double caixa = kAlturaDadosAdicionais;
  std::string texto = d.Texto;
  if (fpDANFe->ExpandirDadosAdicionaisAuto) {
    caixa = std::max(caixa, AlturaTextoQuebrado(medida.Fonte, texto, wInf - 8) + 14 + faixa);
  } else {
    // For example, the 92-high box with a warning strip leaves 92 - 12 - 20 = 60 units for text.
    auto [parte, resto] = danfe::DividirDadosAdicionais(texto, medida.Fonte, wInf - 8, caixa - 12 - faixa);
    texto = parte;
    continuacao_ = resto;
  }
  TBanda& b = Banda(TTipoBanda::RodapePagina, kAlturaTitulo + caixa + 14);
  dadosAdicionais_ = &b;
  TituloBloco(b, 0, "DADOS ADICIONAIS");
  const double y = kAlturaTitulo;
  Quadro(b, 0, y, wInf, caixa);
  Rotulo(b, 2, y + 1, wInf - 4, 9, "INFORMAÇÕES COMPLEMENTARES", kTagLegenda, kTamanhoLegenda);
  TMemo& inf = Memo(b, 4, y + 11, wInf - 8, caixa - 12 - faixa, texto, kTagMemo, 7);
  // Uses the same font the text was measured in, so the cut falls where the memo ends.
  inf.Fonte = medida.Fonte;
  Quadro(b, wInf, y, largura_ - wInf, caixa);
  Rotulo(b, wInf + 2, y + 1, largura_ - wInf - 4, 9, "RESERVADO AO FISCO", kTagLegenda, kTamanhoLegenda);
  TMemo& fisco = Memo(b, wInf + 4, y + 11, largura_ - wInf - 8, caixa - 12, d.Fisco, kTagMemo, 7);
  fisco.Fonte.Nome = "Times New Roman";
  if (faixa > 0) {
    TRotulo& h = Rotulo(b, 2, y + caixa - faixa, wInf - 4, faixa - 1, id_.Homologacao, kTagTitulo, 12, true, kCentro);
    h.AlinhamentoVertical = TAlinhamentoVertical::Centro;
    h.Fonte.Cor = 0x666666;
    // The font size is reduced until the warning fits the label's width.
    h.Fonte.Tamanho = danfe::TamanhoQueCabe(h.Fonte, h.Texto, h.Largura);
  }
  // Printing and system lines go under the box, in the band's 14 extra units.
  Rotulo(b, 2, y + caixa + 1, largura_ / 2, 11, d.Impressao, kTagLegenda, 6);
  Rotulo(b, largura_ / 2, y + caixa + 1, largura_ / 2 - 2, 11, d.Sistema, kTagLegenda, 6, false, kDireita);
}

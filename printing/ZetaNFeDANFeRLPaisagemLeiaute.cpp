/*
 * Places the landscape DANFE's option-dependent geometry in design units, converted to report
 * units by U. It also applies fonts and spreads the bands for continuation pages. PosicionarBlocos
 * stacks each block's rows at AltLinhaComun. PosicionarColunas lays the tax columns leftwards from
 * the right edge, then code and EAN from the content's left edge, and gives the description the
 * gap between them. PosicionarCanhoto fits the stub to the printable height and, for prRodape,
 * moves it to the right edge and shifts the content left through Transformar. PaginaSeguinte uses
 * Transformar again at print time to stretch the content over the stub's width.
 */
#include "DFeReportFortes.h"
#include "ZetaNFeDANFeRLConteudo.h"
#include "ZetaNFeDANFeRLPaisagem.h"
#include "pcnNFe.h"

using namespace relatorio;

namespace {

// Content starts after the stub and strip: 44 + 10 = 54 design units.
constexpr double kEsquerda = TfrlDANFeRLPaisagem::kLarguraCanhoto + TfrlDANFeRLPaisagem::kLarguraDivisao;
constexpr double kDireita = TfrlDANFeRLPaisagem::kLarguraTotal;
constexpr double kNumeroCanhoto = 100;  // the stub's number and series at its top
constexpr double kDataCanhoto = 150;    // the receipt date at its foot

}  // namespace

void TfrlDANFeRLPaisagem::PosicionarBlocos() {
  const double h = fpDANFe->AltLinhaComun;
  for (TBloco& bloco : blocos_) {
    const double linhas = static_cast<double>(bloco.Linhas.size());
    for (std::size_t r = 0; r < bloco.Linhas.size(); ++r)
      for (modelo::TCampo& c : bloco.Linhas[r]) {
        // Example: with h = 12, a block at Topo 5 puts row 2 at 5 + 24 = 29 before scaling.
        c.Quadro->Topo = U(bloco.Topo + static_cast<double>(r) * h);
        c.Quadro->Altura = U(h);
        c.Legenda->Topo = c.Quadro->Topo + U(1);
        // The value's bottom sits one unit above the row's bottom edge.
        c.Valor->Topo = c.Quadro->Topo + U(h - 1) - c.Valor->Altura;
      }
    for (TRotuloGirado* titulo : bloco.Titulos) {
      titulo->Topo = U(bloco.Topo);
      titulo->Altura = U(linhas * h);
    }
    // The band ends 2 units below the block's last row.
    bloco.Banda->Altura = U(bloco.Topo + linhas * h + 2);
  }
}

void TfrlDANFeRLPaisagem::PosicionarColunas() {
  const TNFe& nfe = *fpNFe;
  const danfe::TTitulosItens titulos = danfe::TitulosItens(nfe, *fpDANFe);
  double x[kColunas] = {}, w[kColunas] = {};
  const auto colocar = [&](int c, double esquerda, double largura) {
    x[c] = esquerda;
    w[c] = largura;
  };
  // From the right edge: rates, IPI, ICMS-ST, ICMS, discount.
  const double direitas[] = {24, 24, 44, 44, 48, 44, 48, 43};
  const int ordem[] = {colAliqIPI, colAliqICMS, colIPI, colST, colBaseST, colICMS, colBaseICMS, colDesconto};
  // Worked from 1080: AliqIPI 1056, AliqICMS 1032, IPI 988, ST 944, BaseST 896, ICMS 852, BaseICMS
  // 804 and discount 761 (43 wide). This gives fimDesconto 804 and quantidade 761 - 156 = 605.
  double direita = kDireita;
  for (std::size_t i = 0; i < std::size(ordem); ++i) {
    direita -= direitas[i];
    colocar(ordem[i], direita, direitas[i]);
  }
  const double fimDesconto = x[colDesconto] + w[colDesconto];
  const double quantidade = x[colDesconto] - 43 - 62 - 51;
  if (titulos.ColunaDesconto) {
    // With a discount column, quantity is at 605 (51 wide), unit value at 656 (62 wide) and total
    // at 718 (43 wide), ending where the discount starts.
    colocar(colQuantidade, quantidade, 51);
    colocar(colUnitario, quantidade + 51, 62);
    colocar(colTotal, quantidade + 113, 43);
  } else {
    // Without it, the three columns share the span up to fimDesconto in truncated thirds: (804 -
    // 605 - 12) / 3 = 62.33, which becomes 62. That puts them at 605, 669 and 733, and the total
    // takes the remaining 71.
    const double terco = static_cast<double>(static_cast<int>((fimDesconto - quantidade - 12) / 3));
    colocar(colQuantidade, quantidade, terco);
    colocar(colUnitario, quantidade + terco + 2, terco);
    colocar(colTotal, quantidade + 2 * (terco + 2), fimDesconto - (quantidade + 2 * (terco + 2)));
  }
  // Further leftwards from the quantity: unit at 579, CFOP at 555, CST at 533 and NCM at 491 in
  // the worked example.
  colocar(colUnidade, quantidade - 26, 26);
  colocar(colCFOP, x[colUnidade] - 24, 24);
  colocar(colCST, x[colCFOP] - 22, 22);
  colocar(colNCM, x[colCST] - 42, 42);
  // Code starts at the content edge with the configured width. The optional EAN is 62 wide with a
  // 2-unit gap. The description runs to 2 units before NCM.
  colocar(colCodigo, kEsquerda, fpDANFe->LarguraCodProd);
  double descricao = kEsquerda + w[colCodigo] + 2;
  if (fpDANFe->ExibeEAN()) {
    colocar(colEAN, descricao, 62);
    descricao += 64;
  }
  colocar(colDescricao, descricao, x[colNCM] - 2 - descricao);

  for (int c = 0; c < kColunas; ++c) {
    TColuna& col = colunas_[static_cast<std::size_t>(c)];
    // EAN and discount are still positioned when hidden, so the other columns do not depend on
    // them.
    const bool visivel = (c != colEAN || fpDANFe->ExibeEAN()) && (c != colDesconto || titulos.ColunaDesconto);
    col.Titulo->Esquerda = U(x[c]);
    col.Titulo->Largura = U(w[c]);
    col.Titulo->Visivel = visivel;
    if (col.Valor != nullptr) {
      // Values are inset one unit on each side of their column.
      col.Valor->Esquerda = U(x[c] + 1);
      col.Valor->Largura = U(w[c] - 2);
      col.Valor->Visivel = visivel;
    }
  }
  descricao_->Esquerda = U(x[colDescricao]);
  descricao_->Largura = U(w[colDescricao]);
  infAdItem_->Esquerda = U(x[colDescricao]);
  infAdItem_->Largura = U(kDireita - x[colDescricao]);

  colunas_[colCodigo].Titulo->Texto = danfe::TituloCodigo(w[colCodigo]);
  colunas_[colDescricao].Titulo->Texto = danfe::TituloDescricao(w[colDescricao]);
  colunas_[colQuantidade].Titulo->Texto = danfe::TituloQuantidade(w[colQuantidade]);
  colunas_[colUnitario].Titulo->Texto = danfe::TituloValorUnitario(w[colUnitario]);
  colunas_[colTotal].Titulo->Texto = danfe::TituloValorTotal(w[colTotal], titulos.TituloTotalFinal);
  colunas_[colDesconto].Titulo->Texto = titulos.TituloDesconto + "\r\n" + titulos.TituloDescontoFinal;
  TMemo& cst = *colunas_[colCST].Titulo;
  cst.Texto = titulos.TituloCST;
  // The title uses size 4 for CSOSN and size 5 for any other text.
  cst.Fonte.Tamanho = titulos.TituloCST == "CSOSN" ? 4 : 5;
}

void TfrlDANFeRLPaisagem::PosicionarCanhoto() {
  const TPagina& p = RLNFe.Pagina;
  // The stub spans the page height minus the top and bottom margins. This height is already in
  // report units, so it is not passed through U.
  const double h = p.Altura - MmParaUnidades(p.MargemSuperior) - MmParaUnidades(p.MargemInferior);
  const double w = U(kLarguraCanhoto);
  // The vertical divider sits further right when the summary column is shown.
  const double divisao = U(fpDANFe->ExibeResumoCanhoto ? 25 : 15);
  const double topo = U(kNumeroCanhoto);
  const double data = h - U(kDataCanhoto);
  const auto caixa = [](TControle& c, double x, double y, double largura, double altura) {
    c.Esquerda = x;
    c.Topo = y;
    c.Largura = largura;
    c.Altura = altura;
  };
  caixa(*quadroCanhoto_, 0, 0, w, h);
  caixa(*linhaNumero_, 0, topo - U(2), w, U(4));
  caixa(*frase_, U(1), topo + U(4), U(fpDANFe->ExibeResumoCanhoto ? 11 : 13), h - topo - U(8));
  caixa(*resumo_, U(13), topo + U(4), U(11), h - topo - U(8));
  caixa(*divisaoCanhoto_, divisao - U(2), topo, U(4), h - topo);
  caixa(*assinatura_, divisao + U(1), topo + U(4), w - divisao - U(2), data - topo - U(8));
  caixa(*linhaData_, divisao, data - U(2), w - divisao, U(4));
  caixa(*dataRecebimento_, divisao + U(1), data + U(4), w - divisao - U(2), h - data - U(8));
  caixa(*tracejado_, w, 0, U(kLarguraDivisao), h);

  origem_ = U(kEsquerda);
  // Otherwise the stub stays at the left and the content keeps its place at origem_.
  if (fpDANFe->PosCanhoto != prRodape) return;
  // Strip then stub at the right edge; the content takes the left.
  for (TControle* c : canhoto_)
    c->Esquerda += c == tracejado_ ? U(kDireita - kEsquerda) - w : U(kDireita - kLarguraCanhoto);
  Transformar(origem_, 1);
  origem_ = 0;
}

void TfrlDANFeRLPaisagem::Transformar(double origem, double fator) {
  for (TBanda* banda : bandas_)
    for (const auto& controle : banda->Controles()) {
      // The stub keeps its place, and the ruler must keep its width for escala_ to be measured.
      if (canhoto_.count(controle.get()) > 0 || controle.get() == regua_) continue;
      // Example for a continuation page: with origem 54 and fator 1080/1026 ≈ 1.0526, a control at
      // 594 moves to (594 - 54) × 1.0526 ≈ 568.4.
      controle->Esquerda = (controle->Esquerda - origem) * fator;
      controle->Largura *= fator;
    }
}

void TfrlDANFeRLPaisagem::OcultarFormulario() {
  // A continuous form already carries the pre-printed parts, so those parts are hidden.
  if (fpDANFe->FormularioContinuo)
    for (TControle* c : preImpresso_) c->Visivel = false;
  if (fpDANFe->ExpandeLogoMarca) {
    nome_->Visivel = endereco_->Visivel = false;
    // An expanded logo takes 450 design units, and the name and address are hidden to make room.
    logo_->Largura = U(450);
    TDFeReportFortes::AjustarLogoExpandida(*logo_, fpDANFe->ExpandeLogoMarcaConfig());
  }
}

void TfrlDANFeRLPaisagem::AplicarFontes() {
  const ::TFonte& f = fpDANFe->Fonte;
  // Value type is one point above the configured size for other fields.
  const double demais = f.TamanhoFonteDemaisCampos + 1;
  nome_->Fonte.Tamanho = f.TamanhoFonteRazaoSocial;
  const std::string familia = modelo::FamiliaFonte(f.Nome);
  for (TBanda* banda : bandas_)
    for (const auto& controle : banda->Controles()) {
      auto* texto = dynamic_cast<TControleTexto*>(controle.get());
      // Controls tagged 705 keep their font untouched.
      if (texto == nullptr || texto->Tag == 705) continue;
      const int tag = texto->Tag;
      const bool valor = tag == 3 || tag == 70;
      // Tags 3 and 70 always get the value size and boldness. Other texts in the duplicates band
      // are capped at that size.
      if (valor || (banda == rlbFatura && texto->Fonte.Tamanho > demais)) {
        texto->Fonte.Negrito = f.Negrito;
        texto->Fonte.Tamanho = demais;
      }
      // Tag 20 keeps its design family unless the chosen font is Courier New.
      if (f.Nome == nfCourierNew || tag != 20) texto->Fonte.Nome = familia;
      if (tag == 3 || (f.Nome == nfCourierNew && tag == 0)) texto->Fonte.Tamanho -= 1;
      // Left-aligned values lose the PDF difference from their width, scaled by U.
      if (valor && texto->Alinhamento == TAlinhamento::Esquerda) texto->Largura -= U(fpAuxDiferencaPDF);
    }
  if (f.Nome == nfCourierNew) {
    numero_->Fonte.Tamanho -= 2;
    numero_->Topo += U(1);
  }
  endereco_->Fonte.Tamanho = f.TamanhoFonteEndereco < 1 ? 7 : f.TamanhoFonteEndereco;
  // Pickup and delivery values copy the font of the first destination value.
  for (auto* campos : {&retirada_, &entrega_})
    for (modelo::TCampo* c : *campos) c->Valor->Fonte = destinatario_.front()->Valor->Fonte;
}

void TfrlDANFeRLPaisagem::PaginaSeguinte() {
  // Spreads the bands across the stub's width. Each control outside the stub moves left by
  // origem_, and its position and width are multiplied by 1080/1026. After a right-hand stub
  // origem_ is already 0, so only the stretch applies.
  paginaSeguinte_ = true;
  for (TControle* c : canhoto_) c->Visivel = false;
  Transformar(origem_, kLarguraTotal / (kLarguraTotal - kEsquerda));
  // These two blocks print on the first page only.
  rlbISSQN->Visivel = rlbDadosAdicionais->Visivel = false;
  rlbCabecalhoItens->Altura = U(35);
  // The item header is 35 units high and shows only when the note has items.
  rlbCabecalhoItens->Visivel = fTotalItens > 0;
  tituloItens_->Texto = danfe::kTituloContinuacaoItens;
  marcaDagua_->Topo = U(300);
}

void TfrlDANFeRLPaisagem::AjustarTitulos() {
  // Must run after every height change, since each title is sized to its own height less 2 units.
  for (TBanda* banda : bandas_)
    for (const auto& controle : banda->Controles())
      if (auto* titulo = dynamic_cast<TRotuloGirado*>(controle.get());
          titulo != nullptr && titulo->Tag == modelo::kTagTitulo)
        titulo->Fonte.Tamanho = danfe::TamanhoQueCabe(titulo->Fonte, titulo->Texto, titulo->Altura - U(2));
}

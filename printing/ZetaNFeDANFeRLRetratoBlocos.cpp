// The portrait's title blocks: recipient, pickup and delivery, invoice,
// duplicates, payments, taxes, carrier and volumes.

#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeDANFeRLRetrato.h"
#include "ZetaNFeDANFeRLRetrato_p.h"
#include "pcnNFe.h"

using namespace relatorio;
using namespace retrato;

namespace {

constexpr TAlinhamento kDireita = TAlinhamento::Direita;
constexpr TAlinhamento kCentro = TAlinhamento::Centro;

// The slot count handed to danfe::Duplicatas. At kPorLinha slots a row, 60 slots come to 15 rows.
constexpr int kVagasDuplicatas = 60;
// The slot count handed to danfe::Pagamentos. At four slots a row, 16 slots come to 4 rows.
constexpr int kVagasPagamentos = 16;
// Slots per row in both grids. Vagas splits the width into this many equal slots and places value
// i in slot i % 4 of row i / 4.
constexpr int kPorLinha = 4;

// Slots of `colunas` captions each, `porLinha` to a row: the captions on the
// first line, one line of values per row.
struct TGradeVagas {
  std::vector<const char*> Legendas;
  // Fracoes[c] sizes both caption c and value c. The fractions of a grid add up to 1 (0.36 + 0.30
  // + 0.34), so the last field ends at the slot's edge. No value row may have more entries than
  // Fracoes.
  std::vector<double> Fracoes;  // of a slot's width
};

// Draws one frame for the whole grid and a divider between slots. The captions are repeated in all
// four slots on the first line, filled or not, then each value goes into its slot and row. The row
// count comes from danfe::LinhasOcupadas, so the caller's band height must use the same formula.
void Vagas(TBanda& b, double y, double largura, const TGradeVagas& grade,
           const std::vector<std::vector<std::string>>& valores) {
  const int linhas = danfe::LinhasOcupadas(static_cast<int>(valores.size()), kPorLinha);
  // 27 holds the captions and the first row of values, and each further row adds 13: two rows give
  // 40, fifteen rows give 209.
  const double caixa = 27 + 13.0 * (linhas - 1);
  Quadro(b, 0, y, largura, caixa);
  const double vaga = largura / kPorLinha;
  for (int v = 0; v < kPorLinha; ++v) {
    const double x0 = vaga * v;
    if (v > 0) b.Adicionar<TLinha>(x0, y, 1, caixa).Vertical = true;
    double x = x0;
    for (std::size_t c = 0; c < grade.Legendas.size(); ++c) {
      const double w = vaga * grade.Fracoes[c];
      // The first field of a slot reads from the left and the others are right-aligned. The values
      // below follow the same rule.
      Rotulo(b, x + 2, y + 1, w - 4, 9, grade.Legendas[c], kTagLegenda, kTamanhoLegenda, false,
             c == 0 ? TAlinhamento::Esquerda : kDireita);
      x += w;
    }
  }
  for (std::size_t i = 0; i < valores.size(); ++i) {
    // For example, value 5 goes to slot 5 % 4 = 1, with x starting one slot width in, and to row 5
    // / 4 = 1. That puts it at yl = y + 25, one 13-unit step under the first values at y + 12.
    const double x0 = vaga * static_cast<double>(i % kPorLinha);
    const double yl = y + 12 + 13.0 * static_cast<double>(i / kPorLinha);
    double x = x0;
    for (std::size_t c = 0; c < valores[i].size(); ++c) {
      const double w = vaga * grade.Fracoes[c];
      Rotulo(b, x + 2, yl, w - 4, 13, valores[i][c], kTagValor, kTamanhoValor, true,
             c == 0 ? TAlinhamento::Esquerda : kDireita);
      x += w;
    }
  }
}

}  // namespace

// Three fixed rows of recipient fields. In each row the last column takes the rest, so on the
// first row the emission date gets 1 - 0.62 - 0.22 = 0.16 of the width.
void TfrlDANFeRLRetrato::MontarDestinatario() {
  const double alt = fpDANFe->AltLinhaComun;
  const danfe::TDestinatario d = danfe::Destinatario(*fpNFe);
  TBanda& b = Banda(TTipoBanda::Titulo, kAlturaTitulo + 3 * alt + 2);
  TituloBloco(b, 0, "DESTINATÁRIO / REMETENTE");
  double y = kAlturaTitulo;
  Linha(b, y, alt, largura_,
        {{"NOME / RAZÃO SOCIAL", d.Nome, 0.62},
         {"CNPJ / CPF", d.CNPJCPF, 0.22, kCentro},
         {"DATA DA EMISSÃO", d.DataEmissao, 0, kCentro}});
  y += alt;
  Linha(b, y, alt, largura_,
        {{"ENDEREÇO", d.Endereco, 0.48},
         {"BAIRRO / DISTRITO", d.Bairro, 0.24},
         {"CEP", d.CEP, 0.12, kCentro},
         {"DATA SAÍDA / ENTRADA", d.DataSaida, 0, kCentro}});
  y += alt;
  Linha(b, y, alt, largura_,
        {{"MUNICÍPIO", d.Municipio, 0.38},
         {"FONE / FAX", d.Fone, 0.18, kCentro},
         {"UF", d.UF, 0.06, kCentro},
         {"INSCRIÇÃO ESTADUAL", d.IE, 0.22, kCentro},
         {"HORA DA SAÍDA", d.HoraSaida, 0, kCentro}});
}

// Serves any place block, each under its own heading. When the place is not visible, no band is
// made at all.
void TfrlDANFeRLRetrato::MontarLocal(const danfe::TLocal& l, const char* titulo) {
  if (!l.Visivel) return;
  const double alt = fpDANFe->AltLinhaComun;
  TBanda& b = Banda(TTipoBanda::Titulo, kAlturaTitulo + 3 * alt + 2);
  TituloBloco(b, 0, titulo);
  double y = kAlturaTitulo;
  Linha(b, y, alt, largura_,
        {{"NOME / RAZÃO SOCIAL", l.Nome, 0.56},
         {"CNPJ / CPF", l.CNPJCPF, 0.22, kCentro},
         {"INSCRIÇÃO ESTADUAL", l.IE, 0, kCentro}});
  y += alt;
  Linha(b, y, alt, largura_,
        {{"ENDEREÇO", l.Endereco, 0.56}, {"BAIRRO / DISTRITO", l.Bairro, 0.28}, {"CEP", l.CEP, 0, kCentro}});
  y += alt;
  Linha(b, y, alt, largura_,
        {{"MUNICÍPIO", l.Municipio, 0.56}, {"UF", l.UF, 0.08, kCentro}, {"TELEFONE / FAX", l.Fone, 0, kCentro}});
}

// The invoice row keeps its five boxes even without a number, because ComNumero only blanks the
// captions of the last four. The first box is drawn empty, and its caption and value are then laid
// over it by hand.
void TfrlDANFeRLRetrato::MontarFatura() {
  const danfe::TFatura f = danfe::Fatura(*fpNFe, *fpDANFe);
  if (!f.Visivel) return;
  const double alt = fpDANFe->AltLinhaComun;
  TBanda& b = Banda(TTipoBanda::Titulo, kAlturaTitulo + alt + 2);
  TituloBloco(b, 0, "FATURA");
  const bool n = f.ComNumero;
  Linha(b, kAlturaTitulo, alt, largura_,
        {{"", "", 0.28},
         {n ? "NÚMERO" : "", f.Numero, 0.18},
         {n ? "VALOR ORIGINAL" : "", f.ValorOriginal, 0.18, kDireita},
         {n ? "VALOR DESCONTO" : "", f.ValorDesconto, 0.18, kDireita},
         {n ? "VALOR LÍQUIDO" : "", f.ValorLiquido, 0, kDireita}});
  // The first column: its caption (cleared from layout 4.00) and its value.
  Rotulo(b, 2, kAlturaTitulo + 1, 200, 9, f.TituloPagamento, kTagLegenda, kTamanhoLegenda);
  // Placed the way Campo places a value, 15 units above the box's foot and bottom-aligned, inside
  // the first box's 0.28 of the width.
  TRotulo& v =
      Rotulo(b, 2, kAlturaTitulo + alt - 15, largura_ * 0.28 - 4, 14, f.Pagamento, kTagValor, kTamanhoValor, true);
  v.AlinhamentoVertical = TAlinhamentoVertical::Base;
}

// No duplicates means no band. The height repeats Vagas's frame formula, 27 plus 13 per extra row,
// plus 17 for the heading and the gap above the grid, so the two must change together.
void TfrlDANFeRLRetrato::MontarDuplicatas() {
  const std::vector<danfe::TDuplicata> dups = danfe::Duplicatas(*fpNFe, kVagasDuplicatas);
  if (dups.empty()) return;
  const int linhas = danfe::LinhasOcupadas(static_cast<int>(dups.size()), kPorLinha);
  TBanda& b = Banda(TTipoBanda::Titulo, 27 + 13.0 * (linhas - 1) + 17);
  TituloBloco(b, 0, "DUPLICATAS");
  std::vector<std::vector<std::string>> valores;
  for (const danfe::TDuplicata& d : dups) valores.push_back({d.Numero, d.Vencimento, d.Valor});
  Vagas(b, kAlturaTitulo + 3, largura_, {{"Nº DUPLICATA", "VENC.", "VALOR"}, {0.36, 0.30, 0.34}}, valores);
}

// Works like the duplicates but with two fields per slot. An empty list makes no band.
void TfrlDANFeRLRetrato::MontarPagamentos() {
  const std::vector<danfe::TPagamento> pags = danfe::Pagamentos(*fpNFe, *fpDANFe, kVagasPagamentos);
  if (pags.empty()) return;
  const int linhas = danfe::LinhasOcupadas(static_cast<int>(pags.size()), kPorLinha);
  TBanda& b = Banda(TTipoBanda::Titulo, 27 + 13.0 * (linhas - 1) + 17);
  TituloBloco(b, 0, "PAGAMENTO");
  std::vector<std::vector<std::string>> valores;
  for (const danfe::TPagamento& p : pags) valores.push_back({p.Descricao, p.Valor});
  Vagas(b, kAlturaTitulo + 3, largura_, {{"DESCRIÇÃO", "VALOR"}, {0.62, 0.38}}, valores);
}

// Two rows of totals. Both rows leave the last column 1/6 of the width whether or not the
// approximate taxes are shown.
void TfrlDANFeRLRetrato::MontarImposto() {
  const double alt = fpDANFe->AltLinhaComun;
  const danfe::TCalculoImposto i = danfe::CalculoImposto(*fpNFe);
  TBanda& b = Banda(TTipoBanda::Titulo, kAlturaTitulo + 2 * alt + 2);
  TituloBloco(b, 0, "CÁLCULO DO IMPOSTO");
  // Without approximate taxes the ICMS-ST cells take that cell's width.
  const double st = i.ExibeTributos ? 1.0 / 6 : 1.0 / 6 + 1.0 / 12;
  // With the taxes shown, the first five cells take 5 × 1/6 = 5/6 of the width. Without them, they
  // take 2 × 1/6 + 2 × 1/4 = 5/6, the missing 1/6 split as 1/12 more for each ICMS-ST cell.
  std::vector<TColuna> linha1{{"BASE DE CÁLCULO DO ICMS", i.BaseICMS, 1.0 / 6, kDireita},
                              {"VALOR DO ICMS", i.ValorICMS, 1.0 / 6, kDireita},
                              {"BASE CÁLC. ICMS SUBST.", i.BaseICMSST, st, kDireita},
                              {"VALOR DO ICMS SUBST.", i.ValorICMSST, st, kDireita}};
  if (i.ExibeTributos) linha1.push_back({"VALOR APROX. DOS TRIBUTOS", i.TotalTributos, 1.0 / 6, kDireita});
  // The products total is added last, so Linha gives it the remaining width and its 0 fraction is
  // never read.
  linha1.push_back({"VALOR TOTAL DOS PRODUTOS", i.TotalProdutos, 0, kDireita});
  Linha(b, kAlturaTitulo, alt, largura_, linha1);
  Linha(b, kAlturaTitulo + alt, alt, largura_,
        {{"VALOR DO FRETE", i.Frete, 1.0 / 6, kDireita},
         {"VALOR DO SEGURO", i.Seguro, 1.0 / 6, kDireita},
         {"DESCONTO", i.Desconto, 1.0 / 6, kDireita},
         {"OUTRAS DESP. ACESS.", i.Outras, 1.0 / 6, kDireita},
         {"VALOR DO IPI", i.ValorIPI, 1.0 / 6, kDireita},
         {"VALOR TOTAL DA NOTA", i.TotalNota, 0, kDireita}});
}

// The band grows 14 units for each volume past the first: three volumes give extras = 2, so 28
// more units. The volumes row is drawn as one tall set of boxes with empty values, and each
// volume's texts are laid over it as a row of labels.
void TfrlDANFeRLRetrato::MontarTransporte() {
  const double alt = fpDANFe->AltLinhaComun;
  const danfe::TTransporte t = danfe::Transporte(*fpNFe);
  const std::size_t extras = t.Volumes.size() > 1 ? t.Volumes.size() - 1 : 0;
  const double linhaVolume = 14;
  TBanda& b = Banda(TTipoBanda::Titulo, kAlturaTitulo + 3 * alt + linhaVolume * static_cast<double>(extras) + 2);
  TituloBloco(b, 0, "TRANSPORTADOR / VOLUMES TRANSPORTADOS");
  double y = kAlturaTitulo;
  Linha(b, y, alt, largura_,
        {{"RAZÃO SOCIAL", t.RazaoSocial, 0.34},
         {"FRETE POR CONTA", t.FretePorConta, 0.20},
         {"CÓDIGO ANTT", t.CodigoANTT, 0.11, kCentro},
         {"PLACA DO VEÍCULO", t.Placa, 0.11, kCentro},
         {"UF", t.UFVeiculo, 0.05, kCentro},
         {"CNPJ / CPF", t.CNPJCPF, 0, kCentro}});
  y += alt;
  Linha(b, y, alt, largura_,
        {{"ENDEREÇO", t.Endereco, 0.45},
         {"MUNICÍPIO", t.Municipio, 0.27},
         {"UF", t.UF, 0.05, kCentro},
         {"INSCRIÇÃO ESTADUAL", t.IE, 0, kCentro}});
  y += alt;
  const danfe::TVolume vazio;
  // With no volumes, an empty one stands in so the row still prints its blank fields.
  const danfe::TVolume& v = t.Volumes.empty() ? vazio : t.Volumes.front();
  const std::vector<double> fracoes{0.12, 0.20, 0.20, 0.16, 0.16};
  // Captions only. The boxes span alt plus the extra lines, so every volume row falls inside them.
  Linha(b, y, alt + linhaVolume * static_cast<double>(extras), largura_,
        {{"QUANTIDADE", "", fracoes[0], kDireita},
         {"ESPÉCIE", "", fracoes[1]},
         {"MARCA", "", fracoes[2]},
         {"NUMERAÇÃO", "", fracoes[3]},
         {"PESO BRUTO", "", fracoes[4], kDireita},
         {"PESO LÍQUIDO", "", 0, kDireita}});
  // One line of the six fields per volume, one field height lower each time.
  for (std::size_t n = 0; n < t.Volumes.size() || n == 0; ++n) {
    const danfe::TVolume& vol = t.Volumes.empty() ? v : t.Volumes[n];
    const std::vector<std::string> textos{vol.Quantidade, vol.Especie,   vol.Marca,
                                          vol.Numeracao,  vol.PesoBruto, vol.PesoLiquido};
    double x = 0;
    for (std::size_t c = 0; c < textos.size(); ++c) {
      // Widths follow Linha's rule, with the last column taking what is left (1 - 0.84 = 0.16), so
      // each text sits inside its box.
      const double w = c + 1 == textos.size() ? largura_ - x : largura_ * fracoes[c];
      // Quantity and the two weights are right-aligned, like their captions.
      const bool direita = c == 0 || c >= 4;
      Rotulo(b, x + 2, y + 12 + linhaVolume * static_cast<double>(n), w - 4, 14, textos[c], kTagValor, kTamanhoValor,
             true, direita ? kDireita : TAlinhamento::Esquerda);
      x += w;
    }
    if (t.Volumes.empty()) break;
  }
}

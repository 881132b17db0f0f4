/*
 * Builds the landscape A4 DANFE as report bands, each with its controls, and keeps pointers to
 * them in members so the filling code can set texts and visibility later. The constructor creates
 * the bands in a fixed order. bandas_ collects every band and preImpresso_ collects every control
 * whose content is fixed at creation. Rows of labelled fields come from NovoBloco, which fixes a
 * band, a top and optional rotated titles, and then NovaLinha, which appends fields to a
 * destination vector in call order. That order is what the field vectors' indexes mean. The item
 * band fills itself one record at a time through PreencherItem.
 */
#include "ZetaNFeDANFeRLPaisagem.h"

#include "ZetaNFeDANFeRLConteudo.h"

using namespace relatorio;
using modelo::Rotulo;

namespace {

// Content starts right of the receipt stub and the dotted divider, so every block below is offset
// by this amount.
constexpr double kEsquerda = TfrlDANFeRLPaisagem::kLarguraCanhoto + TfrlDANFeRLPaisagem::kLarguraDivisao;
constexpr double kDireita = TfrlDANFeRLPaisagem::kLarguraTotal;
// 20 units leave room for NovoBloco's rotated titles, which take 19, plus a unit of gap.
constexpr double kCampos = kEsquerda + 20;  // fields start right of the rotated titles
// Height of the emitter, DANFE and key boxes; the two field rows under them start here, at y 96
// and 126.
constexpr double kTopoLinhas = 96;          // header rows under the emitter, DANFE and key boxes
constexpr double kEmitente = 452, kDanfe = 140;
constexpr double kFaixaHomologacao = 20;

// Adds a rotated label centred both ways and returns it so callers can keep the pointer or change
// its alignment.
TRotuloGirado& Girado(TBanda& b, double x, double y, double largura, double altura, const std::string& texto,
                      double tamanho, bool negrito, int tag) {
  TRotuloGirado& r = b.Adicionar<TRotuloGirado>(x, y, largura, altura);
  r.Texto = texto;
  r.Fonte.Tamanho = tamanho;
  r.Fonte.Negrito = negrito;
  r.Tag = tag;
  r.Alinhamento = TAlinhamento::Centro;
  r.AlinhamentoVertical = TAlinhamentoVertical::Centro;
  return r;
}

// Adds a line; `vertical` picks its direction inside the given rectangle.
TLinha& Linha(TBanda& b, double x, double y, double largura, double altura, bool vertical) {
  TLinha& l = b.Adicionar<TLinha>(x, y, largura, altura);
  l.Vertical = vertical;
  return l;
}

}  // namespace

// Creation order sets the order of bandas_, blocos_ and preImpresso_. The pickup and delivery
// bands are known only through CriarLocal's returned pointer.
TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem() {
  RLNFe.Pagina = TPagina::A4Paisagem();
  RLNFe.Titulo = "Danfe Paisagem";
  CriarEmitente();
  CriarDestinatario();
  rlbQuandoRetirada = CriarLocal("DE RETIRADA", retirada_);
  rlbQuandoEntrega = CriarLocal("DE ENTREGA", entrega_);
  CriarFatura();
  CriarImposto();
  CriarTransporte();
  CriarFaixas();
  CriarCabecalhoItens();
  CriarItens();
  CriarRodapes();
}

void TfrlDANFeRLPaisagem::CriarEmitente() {
  // The page-header band holds the stub, the three top boxes and the two field rows, all inside
  // its 160 units.
  TBanda& b = *(rlbEmitente = &RLNFe.NovaBanda(TTipoBanda::CabecalhoPagina, 160));
  bandas_.push_back(&b);
  // Hidden 100x1 label with no text; it is never shown.
  regua_ = &Rotulo(b, 0, 0, 100, 1, "", 1);
  regua_->Visivel = false;
  // Centred between the content edges: the midpoint minus half of the 300-wide image. Fundo places
  // it behind the other controls.
  marcaDagua_ = &b.Adicionar<TImagem>((kEsquerda + kDireita) / 2 - 150, 300, 300, 300);
  marcaDagua_->Fundo = true;
  CriarCanhoto(b);

  auto& quadro = modelo::Quadro(b, kEsquerda, 0, kEmitente, kTopoLinhas);
  auto& titulo = Rotulo(b, kEsquerda + 2, 1, kEmitente - 4, 10, "IDENTIFICAÇÃO DO EMITENTE", 5.5, false,
                        modelo::kTagLegenda, TAlinhamento::Centro);
  logo_ = &b.Adicionar<TImagem>(kEsquerda + 4, 12, 120, 80);
  nome_ = &b.Adicionar<TMemo>(kEsquerda + 128, 12, kEmitente - 132, 30);
  nome_->Tag = 4;
  nome_->Fonte.Negrito = true;
  nome_->Alinhamento = TAlinhamento::Centro;
  endereco_ = &b.Adicionar<TMemo>(kEsquerda + 128, 44, kEmitente - 132, 50);
  endereco_->Tag = 3;
  endereco_->Fonte.Tamanho = 7;
  endereco_->Alinhamento = TAlinhamento::Centro;
  preImpresso_.insert(preImpresso_.end(), {&quadro, &titulo, logo_, nome_, endereco_});

  CriarIdentificacao(b);
  CriarChave(b);

  // An empty title list gives no rotated titles, so these rows start at kEsquerda instead of
  // kCampos.
  TBloco& linhas = NovoBloco(b, {}, kTopoLinhas);
  std::vector<modelo::TCampo*> campos;
  // 592 = kEmitente + kDanfe, so the nature of operation sits under the emitter and DANFE boxes
  // and the protocol takes the key box's width.
  NovaLinha(linhas, 0, {{"NATUREZA DA OPERAÇÃO", kEmitente + kDanfe}, {"PROTOCOLO DE AUTORIZAÇÃO DE USO", 0}}, campos);
  NovaLinha(linhas, 1, {{"INSCRIÇÃO ESTADUAL", 342}, {"INSCRIÇÃO ESTADUAL DO SUBST. TRIB.", 342}, {"CNPJ", 0}}, campos);
  // Indexes follow the order of NovaLinha's pushes: row 0 gives 0 and 1, row 1 gives 2 to 4.
  natureza_ = campos[0];
  protocolo_ = campos[1];
  ie_ = campos[2];
  iest_ = campos[3];
  cnpj_ = campos[4];
}

void TfrlDANFeRLPaisagem::CriarCanhoto(TBanda& b) {
  // Laid along the first page's height by PosicionarCanhoto; texts read upwards.
  const double w = kLarguraCanhoto;
  // Everything is built at y 0 upwards within 700 units.
  quadroCanhoto_ = &modelo::Quadro(b, 0, 0, w, 700);
  nfeCanhoto_ = &Girado(b, 2, 0, 12, 100, "NF-e", 9, true, 1);
  // Number and series start empty and stay out of preImpresso_ because they carry the note's
  // values. canhoto_ still lists them, so the whole stub is handled as one set.
  numeroCanhoto_ = &Girado(b, 15, 0, 14, 100, "", 7, true, 1);
  serieCanhoto_ = &Girado(b, 29, 0, 13, 100, "", 7, true, 1);
  linhaNumero_ = &Linha(b, 0, 98, w, 4, false);
  frase_ = &Girado(b, 1, 104, 12, 590, "", 5, false, 1);
  resumo_ = &Girado(b, 13, 104, 11, 590, "", 5, false, 1);
  divisaoCanhoto_ = &Linha(b, 23, 100, 4, 600, true);
  assinatura_ = &Girado(b, 26, 104, 10, 440, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 5, false, 1);
  assinatura_->AlinhamentoVertical = TAlinhamentoVertical::Topo;
  linhaData_ = &Linha(b, 25, 548, w - 25, 4, false);
  dataRecebimento_ = &Girado(b, 26, 554, 10, 144, "DATA DE RECEBIMENTO", 5, false, 1);
  dataRecebimento_->AlinhamentoVertical = TAlinhamentoVertical::Topo;
  // The dotted divider sits at x = stub width and is kLarguraDivisao wide, ending exactly where
  // kEsquerda begins.
  tracejado_ = &Linha(b, w, 0, kLarguraDivisao, 700, true);
  tracejado_->Pontilhada = true;
  canhoto_ = {quadroCanhoto_, nfeCanhoto_,     numeroCanhoto_, serieCanhoto_, linhaNumero_,     frase_,
              resumo_,        divisaoCanhoto_, assinatura_,    linhaData_,    dataRecebimento_, tracejado_};
  preImpresso_.insert(preImpresso_.end(), {quadroCanhoto_, nfeCanhoto_, linhaNumero_, frase_, resumo_, divisaoCanhoto_,
                                           assinatura_, linhaData_, dataRecebimento_, tracejado_});
}

void TfrlDANFeRLPaisagem::CriarIdentificacao(TBanda& b) {
  // The DANFE box follows the emitter box, kEmitente units from the content edge.
  const double x = kEsquerda + kEmitente;
  auto& quadro = modelo::Quadro(b, x, 0, kDanfe, kTopoLinhas);
  auto& danfe = Rotulo(b, x, 3, kDanfe, 18, "DANFE", 14, true, 0, TAlinhamento::Centro);
  auto& doc = Rotulo(b, x, 22, kDanfe, 9, "DOCUMENTO AUXILIAR DA", 6, false, 0, TAlinhamento::Centro);
  auto& nota = Rotulo(b, x, 31, kDanfe, 9, "NOTA FISCAL ELETRÔNICA", 6, false, 0, TAlinhamento::Centro);
  auto& entrada = Rotulo(b, x + 10, 45, 80, 9, "0 - ENTRADA", 6.5);
  auto& saida = Rotulo(b, x + 10, 55, 80, 9, "1 - SAÍDA", 6.5);
  auto& caixa = modelo::Quadro(b, x + 100, 45, 20, 19);
  // The 0/1 entry-or-exit digit goes inside the small box drawn beside the "0 - ENTRADA" and "1 -
  // SAÍDA" captions.
  tipoNF_ = &Rotulo(b, x + 100, 46, 20, 17, "", 10, true, 70, TAlinhamento::Centro);
  numero_ = &Rotulo(b, x, 68, kDanfe, 12, "", 9, true, 0, TAlinhamento::Centro);
  serie_ = &Rotulo(b, x + 4, 81, 64, 12, "", 7.5, true);
  // Prints "FL. " followed by the current page of the total, so it changes on every page.
  folha_ = &b.Adicionar<TCampoSistema>(x + 70, 81, 66, 12);
  folha_->Info = TInfoSistema::PaginaDeTotal;
  folha_->Texto = "FL. ";
  folha_->Fonte.Tamanho = 7.5;
  folha_->Fonte.Negrito = true;
  folha_->Alinhamento = TAlinhamento::Direita;
  preImpresso_.insert(preImpresso_.end(), {&quadro, &danfe, &doc, &nota, &entrada, &saida, &caixa});
}

void TfrlDANFeRLPaisagem::CriarChave(TBanda& b) {
  // The key box takes whatever width remains up to kDireita.
  const double x = kEsquerda + kEmitente + kDanfe;
  const double w = kDireita - x;
  auto& quadro = modelo::Quadro(b, x, 0, w, kTopoLinhas);
  // A status takes a line of its own under the bars (the bars shorten for it):
  // text drawn across them would stop a scanner reading the key.
  codigoBarras_ = &b.Adicionar<TCodigoBarras>(x + 20, 4, w - 40, 36);
  situacao_ = &Rotulo(b, x + 2, 27, w - 4, 15, "", 10, true, 0, TAlinhamento::Centro);
  situacao_->AlinhamentoVertical = TAlinhamentoVertical::Centro;
  situacao_->Fonte.Cor = 0x808080;
  auto& titulo = Rotulo(b, x + 2, 42, 200, 9, "CHAVE DE ACESSO", 5.5, false, modelo::kTagLegenda);
  chave_ = &Rotulo(b, x + 2, 51, w - 4, 12, "", 9, true, 0, TAlinhamento::Centro);
  portal1_ = &Rotulo(b, x + 2, 66, w - 4, 11, danfe::kPortalLinha1, 7, false, 0, TAlinhamento::Centro);
  // The third portal line is merged into the second here, so this layout has two portal labels.
  portal2_ = &Rotulo(b, x + 2, 78, w - 4, 11, std::string(danfe::kPortalEndereco) + " ou no site da Sefaz autorizadora",
                     7, false, 0, TAlinhamento::Centro);
  // Occupies the area of the two portal lines (66 to 89).
  codigoContingencia_ = &b.Adicionar<TCodigoBarras>(x + 40, 64, w - 80, 30);
  preImpresso_.insert(preImpresso_.end(), {&quadro, &titulo});
}

TfrlDANFeRLPaisagem::TBloco& TfrlDANFeRLPaisagem::NovoBloco(TBanda& banda, const std::vector<std::string>& titulo,
                                                            double topo) {
  // The block keeps the band and top so NovaLinha can place rows without them being passed again.
  TBloco& bloco = blocos_.emplace_back();
  bloco.Banda = &banda;
  bloco.Topo = topo;
  // Two rotated lines of 6 points side by side need 19 units.
  const double largura = titulo.empty() ? 0 : 19.0 / static_cast<double>(titulo.size());
  for (std::size_t i = 0; i < titulo.size(); ++i)
    bloco.Titulos.push_back(&Girado(banda, kEsquerda + largura * static_cast<double>(i), topo, largura, 30, titulo[i],
                                    6, true, modelo::kTagTitulo));
  return bloco;
}

void TfrlDANFeRLPaisagem::NovaLinha(TBloco& bloco, int linha, const std::vector<std::pair<std::string, double>>& campos,
                                    std::vector<modelo::TCampo*>& destino) {
  while (static_cast<int>(bloco.Linhas.size()) <= linha) bloco.Linhas.emplace_back();
  double x = bloco.Titulos.empty() ? kEsquerda : kCampos;
  for (std::size_t i = 0; i < campos.size(); ++i) {
    // The last field's given width is ignored and it stretches to kDireita. For the recipient's
    // first row: 560, 250, then kDireita - (kCampos + 810).
    const double largura = i + 1 == campos.size() ? kDireita - x : campos[i].second;
    modelo::TCampo& c = bloco.Linhas[static_cast<std::size_t>(linha)].emplace_back(
        modelo::Campo(*bloco.Banda, x, bloco.Topo + linha * 30.0, largura, 30, campos[i].first, 8));
    destino.push_back(&c);
    x += largura;
  }
}

void TfrlDANFeRLPaisagem::CriarDestinatario() {
  TBanda& b = *(rlbDestinatario = &RLNFe.NovaBanda(TTipoBanda::Titulo, 92));
  bandas_.push_back(&b);
  TBloco& bloco = NovoBloco(b, {"DESTINATÁRIO", "/ REMETENTE"}, 2);
  // The 12 fields land in destinatario_ in TDestinatario's member order: name, CNPJ/CPF, emission
  // date, address and so on, up to departure time.
  NovaLinha(bloco, 0, {{"NOME / RAZÃO SOCIAL", 560}, {"CNPJ / CPF", 250}, {"DATA DA EMISSÃO", 0}}, destinatario_);
  NovaLinha(bloco, 1, {{"ENDEREÇO", 430}, {"BAIRRO / DISTRITO", 250}, {"CEP", 130}, {"DATA SAÍDA / ENTRADA", 0}},
            destinatario_);
  NovaLinha(bloco, 2,
            {{"MUNICÍPIO", 380}, {"FONE / FAX", 170}, {"UF", 60}, {"INSCRIÇÃO ESTADUAL", 200}, {"HORA DA SAÍDA", 0}},
            destinatario_);
}

TBanda* TfrlDANFeRLPaisagem::CriarLocal(const std::string& titulo, std::vector<modelo::TCampo*>& campos) {
  TBanda& b = RLNFe.NovaBanda(TTipoBanda::Titulo, 92);
  bandas_.push_back(&b);
  TBloco& bloco = NovoBloco(b, {"INFORMAÇÕES", titulo}, 2);
  // The nine fields follow TLocal's member order after Visivel: name, CNPJ/CPF, IE, address,
  // district, postal code, city, UF, phone.
  NovaLinha(bloco, 0, {{"NOME / RAZÃO SOCIAL", 560}, {"CNPJ / CPF", 250}, {"INSCRIÇÃO ESTADUAL", 0}}, campos);
  NovaLinha(bloco, 1, {{"ENDEREÇO", 560}, {"BAIRRO / DISTRITO", 250}, {"CEP", 0}}, campos);
  NovaLinha(bloco, 2, {{"MUNICÍPIO", 560}, {"UF", 100}, {"TELEFONE / FAX", 0}}, campos);
  // Their values take the recipient name's font.
  for (modelo::TCampo* c : campos) c->Valor->Tag = 703;
  return &b;
}

void TfrlDANFeRLPaisagem::CriarFatura() {
  TBanda& f = *(RLBFaturaReal = &RLNFe.NovaBanda(TTipoBanda::Titulo, 32));
  bandas_.push_back(&f);
  TBloco& bloco = NovoBloco(f, {"FATURA"}, 2);
  // fatura_ gets TFatura's five values in member order: payment, number, original, discount and
  // net value.
  NovaLinha(
      bloco, 0,
      {{"PAGAMENTO", 210}, {"NÚMERO", 200}, {"VALOR ORIGINAL", 200}, {"VALOR DESCONTO", 200}, {"VALOR LÍQUIDO", 0}},
      fatura_);

  // Duplicates and payments get bands of their own, each with 15 slots from CriarVagas.
  rlbFatura = &RLNFe.NovaBanda(TTipoBanda::Titulo, 30);
  bandas_.push_back(rlbFatura);
  duplicatas_ = CriarVagas(*rlbFatura, {"Nº DUPLICATA", "VENC.", "VALOR"}, {0.3, 0.35, 0.35});
  rlbPagamentoReal = &RLNFe.NovaBanda(TTipoBanda::Titulo, 30);
  bandas_.push_back(rlbPagamentoReal);
  pagamentos_ = CriarVagas(*rlbPagamentoReal, {"DESCRIÇÃO", "VALOR"}, {0.6, 0.4});
}

TfrlDANFeRLPaisagem::TVagas TfrlDANFeRLPaisagem::CriarVagas(TBanda& b, const std::vector<std::string>& legendas,
                                                            const std::vector<double>& proporcoes) {
  TVagas v;
  // The rotated title starts with no text.
  v.Titulo = &Girado(b, kEsquerda, 2, 14, 27, "", 6, true, modelo::kTagTitulo);
  v.Quadro = &modelo::Quadro(b, kCampos, 2, kDireita - kCampos, 27);
  const double vaga = (kDireita - kCampos) / 5;
  // Slot s lies in column s % 5 and row s / 5, so Valores fills a row left to right before the
  // next. For example, slot 7 is column 2 of row 1.
  for (int s = 0; s < 15; ++s) {
    const int coluna = s % 5, linha = s / 5;
    double x = kCampos + coluna * vaga + 2;
    std::vector<TRotulo*> valores;
    for (std::size_t k = 0; k < legendas.size(); ++k) {
      // proporcoes needs one entry per caption; each slot's inner width (vaga - 4) is split by
      // them, e.g. 0.3/0.35/0.35 for number, due date and value.
      const double largura = (vaga - 4) * proporcoes[k];
      // As in the portrait, only the first column is left-aligned: the PDF
      // trim of left-aligned values would cut a due date short.
      const TAlinhamento alinhamento = k == 0 ? TAlinhamento::Esquerda : TAlinhamento::Direita;
      // Captions are printed only once, above the first row of slots.
      if (linha == 0) Rotulo(b, x, 3, largura, 9, legendas[k], 5.5, false, modelo::kTagLegenda, alinhamento);
      // Values of rows 0, 1 and 2 sit at y 14, 26 and 38.
      valores.push_back(&Rotulo(b, x, 14 + 12.0 * linha, largura, 11, "", 7.5, false, 70, alinhamento));
      x += largura;
    }
    v.Valores.push_back(valores);
  }
  // Four dividers, centred on the boundaries between the five slot columns.
  for (int c = 1; c < 5; ++c) v.Divisores.push_back(&Linha(b, kCampos + c * vaga - 2, 2, 4, 27, true));
  return v;
}

void TfrlDANFeRLPaisagem::CriarImposto() {
  TBanda& b = *(rlbImposto = &RLNFe.NovaBanda(TTipoBanda::Titulo, 62));
  bandas_.push_back(&b);
  TBloco& bloco = NovoBloco(b, {"CÁLCULO", "DO IMPOSTO"}, 2);
  // Six equal columns; the last takes the remainder through NovaLinha.
  const double w = (kDireita - kCampos) / 6;
  // imposto_'s 12 fields follow TCalculoImposto's string members in order, from BaseICMS to
  // TotalNota.
  NovaLinha(bloco, 0,
            {{"BASE DE CÁLCULO DO ICMS", w},
             {"VALOR DO ICMS", w},
             {"BASE CÁLC. ICMS SUBSTITUIÇÃO", w},
             {"VALOR DO ICMS SUBSTITUIÇÃO", w},
             {"VALOR APROXIMADO DOS TRIBUTOS", w},
             {"VALOR TOTAL DOS PRODUTOS", 0}},
            imposto_);
  NovaLinha(bloco, 1,
            {{"VALOR DO FRETE", w},
             {"VALOR DO SEGURO", w},
             {"DESCONTO", w},
             {"OUTRAS DESPESAS ACESSÓRIAS", w},
             {"VALOR DO IPI", w},
             {"VALOR TOTAL DA NOTA", 0}},
            imposto_);
  for (modelo::TCampo* c : imposto_) c->Valor->Alinhamento = TAlinhamento::Direita;
}

void TfrlDANFeRLPaisagem::CriarTransporte() {
  TBanda& b = *(rlbTransp = &RLNFe.NovaBanda(TTipoBanda::Titulo, 92));
  bandas_.push_back(&b);
  TBloco& bloco = NovoBloco(b, {"TRANSPORTADOR", "VOL. TRANSP."}, 2);
  // transporte_ gets TTransporte's ten strings, then six fields in TVolume's order. There is one
  // row of volume fields whatever the number of volumes.
  NovaLinha(bloco, 0,
            {{"RAZÃO SOCIAL", 330},
             {"FRETE POR CONTA", 170},
             {"CÓDIGO ANTT", 130},
             {"PLACA DO VEÍCULO", 130},
             {"UF", 50},
             {"CNPJ / CPF", 0}},
            transporte_);
  NovaLinha(bloco, 1, {{"ENDEREÇO", 460}, {"MUNICÍPIO", 300}, {"UF", 50}, {"INSCRIÇÃO ESTADUAL", 0}}, transporte_);
  NovaLinha(bloco, 2,
            {{"QUANTIDADE", 130},
             {"ESPÉCIE", 200},
             {"MARCA", 200},
             {"NUMERAÇÃO", 170},
             {"PESO BRUTO", 150},
             {"PESO LÍQUIDO", 0}},
            transporte_);
}

void TfrlDANFeRLPaisagem::CriarFaixas() {
  // Each banner has its own column-header band so that it can be hidden on its own.
  TBanda& c = *(rlbCanceladaDenegada = &RLNFe.NovaBanda(TTipoBanda::CabecalhoColunas, 26));
  bandas_.push_back(&c);
  faixaSituacao_ = &Rotulo(c, kEsquerda, 2, kDireita - kEsquerda, 22, "", 14, true, 0, TAlinhamento::Centro);
  // Grey fill behind the cancelled or denied text.
  faixaSituacao_->Preenchimento = 0xDDDDDD;
  faixaSituacao_->AlinhamentoVertical = TAlinhamentoVertical::Centro;

  TBanda& a = *(rlbAvisoContingencia = &RLNFe.NovaBanda(TTipoBanda::CabecalhoColunas, 28));
  bandas_.push_back(&a);
  avisoContingencia_ = &Rotulo(a, kEsquerda, 2, kDireita - kEsquerda, 13, "", 9, true, 0, TAlinhamento::Centro);
  // A long reason wraps and the band grows with it.
  avisoDetalhe_ = &modelo::MemoCrescente(a, kEsquerda + 2, 15, kDireita - kEsquerda - 4, 12, 7, 0);
  avisoDetalhe_->Alinhamento = TAlinhamento::Centro;
}

void TfrlDANFeRLPaisagem::CriarCabecalhoItens() {
  TBanda& b = *(rlbCabecalhoItens = &RLNFe.NovaBanda(TTipoBanda::CabecalhoColunas, 35));
  bandas_.push_back(&b);
  tarjaItens_ = &modelo::Quadro(b, kEsquerda, 2, kDireita - kEsquerda, 11);
  tarjaItens_->Preenchimento = 0xDDDDDD;
  tituloItens_ = &Rotulo(b, kEsquerda + 4, 3, 400, 10, danfe::kTituloItens, 7, true, modelo::kTagTitulo);
  modelo::Quadro(b, kEsquerda, 13, kDireita - kEsquerda, 22);
  // The array must hold exactly kColunas entries. "\r\n" forces the fixed two-line titles.
  const char* titulos[kColunas] = {"",
                                   "EAN",
                                   "",
                                   "NCM / SH",
                                   "",
                                   "CFOP",
                                   "UNID.",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "BASE\r\nCÁLC. ICMS",
                                   "VALOR\r\nI.C.M.S.",
                                   "BASE CÁLC.\r\nICMS S.T.",
                                   "VALOR\r\nICMS S.T.",
                                   "VALOR\r\nI.P.I.",
                                   "ALÍQ.\r\nICMS",
                                   "ALÍQ.\r\nIPI"};
  colunas_.resize(kColunas);
  for (int i = 0; i < kColunas; ++i) {
    // Every title is created at x 0 and 40 wide; this method gives no column positions.
    TMemo& t = b.Adicionar<TMemo>(0, 14, 40, 20);
    t.Texto = titulos[i];
    t.Fonte.Tamanho = 5;
    t.Alinhamento = TAlinhamento::Centro;
    t.QuebraAutomatica = true;
    t.Tag = 30;
    colunas_[static_cast<std::size_t>(i)].Titulo = &t;
  }
}

void TfrlDANFeRLPaisagem::CriarItens() {
  TBanda& b = *(rlbItens = &RLNFe.NovaBanda(TTipoBanda::SubDetalhe, 11));
  bandas_.push_back(&b);
  // AutoAltura lets the row grow when a description, the additional text or a two-line unit needs
  // more height.
  b.AutoAltura = true;
  fundoItem_ = &modelo::Quadro(b, kEsquerda, 0, kDireita - kEsquerda, 11);
  fundoItem_->Bordas = {false, false, false, false};
  // Borderless rectangle whose fill is fCorDestaqueProdutos, used as the row's background.
  fundoItem_->Preenchimento = fCorDestaqueProdutos;
  for (int i = 0; i < kColunas; ++i) {
    // The description is skipped here; it gets a growing memo below, which wraps.
    if (i == colDescricao) continue;
    // Columns from colQuantidade onward are numeric and right-aligned. Code and EAN read from the
    // left; the rest are centred.
    const TAlinhamento a = i >= colQuantidade                ? TAlinhamento::Direita
                           : (i == colCodigo || i == colEAN) ? TAlinhamento::Esquerda
                                                             : TAlinhamento::Centro;
    // Memos: units, quantities and unit values may take two lines.
    TMemo& m = b.Adicionar<TMemo>(0, 0, 40, 11);
    m.Fonte.Tamanho = 6;
    m.Tag = 705;
    m.Alinhamento = a;
    // No word wrap, but Crescer lets explicit line breaks, such as two units, add lines.
    m.QuebraAutomatica = false;
    m.Crescer = true;
    colunas_[static_cast<std::size_t>(i)].Valor = &m;
  }
  descricao_ = &modelo::MemoCrescente(b, 0, 0, 100, 11, 6, 705);
  // Placed one row down (y 11) so the item's additional text prints on its own line.
  infAdItem_ = &modelo::MemoCrescente(b, 0, 11, 100, 11, 6, 705);
  b.Adicionar<TLinha>(kEsquerda, 0, kDireita - kEsquerda, 1);
  // The report asks for each record through this callback, and PreencherItem sets the controls for
  // it.
  b.Registros = [this](int registro) { return PreencherItem(registro); };
}

void TfrlDANFeRLPaisagem::CriarRodapes() {
  // Summary band that prints after the items and holds the overflow of the additional information.
  TBanda& c = *(rlbContinuacaoInformacoesComplementares = &RLNFe.NovaBanda(TTipoBanda::Sumario, 40));
  bandas_.push_back(&c);
  Rotulo(c, kEsquerda, 2, 500, 11, danfe::kTituloContinuacaoDadosAdicionais, 7, true, modelo::kTagTitulo);
  quadroContinuacao_ = &modelo::Quadro(c, kEsquerda, 14, kDireita - kEsquerda, 24);
  continuacao_ = &modelo::MemoCrescente(c, kEsquerda + 4, 16, kDireita - kEsquerda - 8, 20, 7, 20);

  TBanda& s = *(rlbISSQN = &RLNFe.NovaBanda(TTipoBanda::RodapePagina, 32));
  bandas_.push_back(&s);
  TBloco& bloco = NovoBloco(s, {"ISSQN"}, 2);
  // Four equal columns; issqn_ gets municipal registration, services total, base and ISSQN value
  // in TBlocoISSQN's order.
  const double w = (kDireita - kCampos) / 4;
  NovaLinha(bloco, 0,
            {{"INSCRIÇÃO MUNICIPAL", w},
             {"VALOR TOTAL DOS SERVIÇOS", w},
             {"BASE DE CÁLCULO DO ISSQN", w},
             {"VALOR DO ISSQN", 0}},
            issqn_);

  TBanda& d = *(rlbDadosAdicionais = &RLNFe.NovaBanda(TTipoBanda::RodapePagina, 100));
  bandas_.push_back(&d);
  Girado(d, kEsquerda, 2, 14, 74, "DADOS ADICIONAIS", 6, true, modelo::kTagTitulo);
  // The complementary-information box is 680 wide; the tax-authority box takes the rest up to
  // kDireita.
  const double wInf = 680;
  quadroInfCpl_ = &modelo::Quadro(d, kCampos, 2, wInf, 74);
  Rotulo(d, kCampos + 2, 3, 300, 9, "INFORMAÇÕES COMPLEMENTARES", 5.5, false, modelo::kTagLegenda);
  infCpl_ = &d.Adicionar<TMemo>(kCampos + 3, 12, wInf - 6, 62);
  infCpl_->Tag = 20;
  infCpl_->Fonte.Tamanho = 6.5;
  quadroFisco_ = &modelo::Quadro(d, kCampos + wInf, 2, kDireita - kCampos - wInf, 74);
  Rotulo(d, kCampos + wInf + 2, 3, 200, 9, "RESERVADO AO FISCO", 5.5, false, modelo::kTagLegenda);
  fisco_ = &d.Adicionar<TMemo>(kCampos + wInf + 3, 12, kDireita - kCampos - wInf - 6, 62);
  fisco_->Tag = 20;
  fisco_->Fonte.Tamanho = 6.5;
  // The homologation warning keeps a strip at the box's foot, under the text.
  homologacao_ = &Rotulo(d, kCampos, 2 + 74 - kFaixaHomologacao, wInf, kFaixaHomologacao - 1, "", 12, true, 0,
                         TAlinhamento::Centro);
  homologacao_->AlinhamentoVertical = TAlinhamentoVertical::Centro;
  homologacao_->Fonte.Cor = 0x808080;
  // The print time and system lines sit under both boxes at y 78. The system text is right-aligned
  // from x 560 to the right edge.
  impressao_ = &Rotulo(d, kEsquerda, 78, 500, 10, "", 6);
  sistema_ = &Rotulo(d, 560, 78, kDireita - 560, 10, "", 6, false, 0, TAlinhamento::Direita);
}

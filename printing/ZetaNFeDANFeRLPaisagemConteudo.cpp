/*
 * Fills the landscape DANFE's controls from the note and the printing options, and installs the
 * page hooks. AoPreparar first measures the scale from the ruler. It then places the
 * option-dependent geometry and fonts. Next the Preencher* methods write the texts, and some of
 * them grow boxes and bands to fit. AjustarTitulos runs last, so the rotated titles fit the final
 * heights. The texts come from the danfe:: helpers shared with the portrait layout. Items are
 * filled one record at a time by PreencherItem, which resizes the item band for each line.
 */
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "DFeReportFortes.h"
#include "Utf8.h"
#include "ZetaNFeDANFeRLConteudo.h"
#include "ZetaNFeDANFeRLPaisagem.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "pcnNFe.h"

using namespace relatorio;

namespace {

constexpr const char* kCRLF = "\r\n";

// Pairs fields and values by position and stops at the shorter list: extra values are dropped and
// extra fields keep their previous text.
void Preencher(const std::vector<modelo::TCampo*>& campos, const std::vector<std::string>& valores) {
  for (std::size_t i = 0; i < campos.size() && i < valores.size(); ++i) campos[i]->Valor->Texto = valores[i];
}

// Puts CRLF only between lines, never before the first, so {"A","B"} becomes "A\r\nB" and an empty
// list gives an empty string.
std::string Juntar(const std::vector<std::string>& linhas) {
  std::string texto;
  for (const std::string& linha : linhas) texto += (texto.empty() ? "" : kCRLF) + linha;
  return texto;
}

std::string Duas(double v) { return FormatDecimalComma(v, ",0.00"); }

}  // namespace

// Order matters: escala_ must be set before any U() call, geometry before AplicarFontes (which
// narrows some widths), and the fills before AjustarTitulos, because PreencherTransporte and
// PreencherVagas change the heights the titles are fitted to.
void TfrlDANFeRLPaisagem::AoPreparar() {
  // regua_ is 100 units wide at design size, so a ruler drawn 150 wide gives escala_ 1.5.
  escala_ = regua_->Largura / 100;
  TDFeReportFortes::AjustarMargens(RLNFe.Pagina, *fpDANFe);
  // Hidden by default; PreencherCabecalho shows it again when the situation has a banner text.
  rlbCanceladaDenegada->Visivel = false;
  fTotalItens = fpNFe->Det.Count();
  // Cleared so that a new preparation spreads the bands again from page 2.
  paginaSeguinte_ = false;
  PosicionarBlocos();
  PosicionarColunas();
  PosicionarCanhoto();
  OcultarFormulario();
  AplicarFontes();
  PreencherCabecalho();
  PreencherCanhoto();
  PreencherBlocos();
  PreencherTransporte();
  PreencherVagas();
  PreencherDadosAdicionais();
  AjustarTitulos();
  RLNFe.Titulo = KeepDigits(fpNFe->infNFe.Id);

  // Runs before the emitter band on every page. The flag limits the continuation layout to one
  // application, because Transformar multiplies widths and would spread them again on page 3.
  rlbEmitente->AntesImprimir = [this](TBanda&, bool&) {
    if (RLNFe.PaginaAtual() > 1 && !paginaSeguinte_) PaginaSeguinte();
  };
  // On page 1 the continuation block is pushed to a new page unless the options allow it to
  // continue on the first page. From page 2 it prints where it falls.
  rlbContinuacaoInformacoesComplementares->AntesImprimir = [this](TBanda& banda, bool&) {
    banda.NovaPaginaAntes = RLNFe.PaginaAtual() == 1 && !fpDANFe->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
  };
}

void TfrlDANFeRLPaisagem::PreencherCabecalho() {
  const TNFe& nfe = *fpNFe;
  // Without a logo, the address takes the name's column.
  if (!TDFeReportFortes::CarregarLogo(*logo_, fpDANFe->Logo)) {
    endereco_->Esquerda = nome_->Esquerda;
    endereco_->Largura = nome_->Largura;
  }
  std::error_code erro;
  marcaDagua_->Limpar();
  // The watermark is loaded only when the path names a regular file. The error_code overload
  // reports failure through erro instead of throwing, and the load result is discarded.
  if (!fpDANFe->MarcadAgua.empty() && std::filesystem::is_regular_file(fpDANFe->MarcadAgua, erro))
    (void)marcaDagua_->CarregarArquivo(fpDANFe->MarcadAgua);

  const danfe::TIdentificacao id = danfe::Identificacao(nfe);
  tipoNF_->Texto = id.TipoNF;
  numero_->Texto = "Nº " + FormatDecimalComma(nfe.Ide.nNF, "000,000,000");
  serie_->Texto = "SÉRIE " + std::to_string(nfe.Ide.serie);
  natureza_->Valor->Texto = id.NaturezaOperacao;
  codigoBarras_->Texto = id.ChaveDigitos;
  chave_->Texto = id.Chave;
  // The key's type is reduced until its text fits the box width less 10 design units.
  chave_->Fonte.Tamanho = danfe::TamanhoQueCabe(chave_->Fonte, id.Chave, chave_->Largura - U(10));

  const danfe::TSituacao s = danfe::Situacao(nfe, fpDANFe->ImprimindoCancelada());
  situacao_->Texto = s.Texto;
  situacao_->Visivel = !s.Texto.empty();
  if (situacao_->Visivel) {
    // The barcode gets shorter to leave room for the situation text under it.
    codigoBarras_->Altura = U(22);
    situacao_->Fonte.Tamanho = danfe::TamanhoQueCabe(situacao_->Fonte, s.Texto, situacao_->Largura - U(4));
  }
  faixaSituacao_->Texto = s.Faixa;
  rlbCanceladaDenegada->Visivel = !s.Faixa.empty();
  protocolo_->Legenda->Texto = s.TituloProtocolo;
  protocolo_->Valor->Texto = s.ValorProtocolo;
  protocolo_->Legenda->Visivel = protocolo_->Valor->Visivel = s.ProtocoloVisivel;
  // The contingency barcode takes the portal lines' place.
  codigoContingencia_->Texto = s.CodigoContingencia;
  codigoContingencia_->Visivel = !s.CodigoContingencia.empty();
  // With LinhasPortal 0 both portal lines are hidden, with 1 only the first shows, and with 2 or
  // more both show. A value of 3 or more also extends the second line's text. A contingency
  // barcode hides both lines whatever the count.
  portal1_->Visivel = s.LinhasPortal >= 1 && !codigoContingencia_->Visivel;
  portal2_->Visivel = s.LinhasPortal >= 2 && !codigoContingencia_->Visivel;
  portal2_->Texto =
      std::string(danfe::kPortalEndereco) + (s.LinhasPortal >= 3 ? " ou no site da Sefaz autorizadora" : "");
  avisoContingencia_->Texto = s.AvisoContingencia;
  avisoDetalhe_->Texto = s.AvisoContingenciaDetalhe;
  rlbAvisoContingencia->Visivel = !s.AvisoContingencia.empty() || !s.AvisoContingenciaDetalhe.empty();

  const danfe::TEmitente e = danfe::Emitente(nfe, *fpDANFe, " CEP:");
  nome_->Texto = e.Nome;
  endereco_->Texto = Juntar(e.Endereco);
  ie_->Valor->Texto = e.IE;
  iest_->Valor->Texto = e.IEST;
  cnpj_->Valor->Texto = e.CNPJ;
}

void TfrlDANFeRLPaisagem::PreencherCanhoto() {
  // Builds the emitter data again because the stub needs only its receipt phrase and summary. The
  // number and series are copied from the header labels, so PreencherCabecalho must run first.
  const danfe::TEmitente e = danfe::Emitente(*fpNFe, *fpDANFe, " CEP:");
  frase_->Texto = e.FraseRecibo;
  resumo_->Visivel = e.ResumoCanhoto.has_value();
  resumo_->Texto = e.ResumoCanhoto.value_or("");
  numeroCanhoto_->Texto = numero_->Texto;
  serieCanhoto_->Texto = serie_->Texto;
}

void TfrlDANFeRLPaisagem::PreencherBlocos() {
  const TNFe& nfe = *fpNFe;
  const danfe::TDestinatario d = danfe::Destinatario(nfe);
  // The values follow the order in which the destination fields were created. A change to either
  // list must keep both in step.
  Preencher(destinatario_, {d.Nome, d.CNPJCPF, d.DataEmissao, d.Endereco, d.Bairro, d.CEP, d.DataSaida, d.Municipio,
                            d.Fone, d.UF, d.IE, d.HoraSaida});
  const auto local = [](const danfe::TLocal& l, TBanda& banda, const std::vector<modelo::TCampo*>& campos) {
    banda.Visivel = l.Visivel;
    Preencher(campos, {l.Nome, l.CNPJCPF, l.IE, l.Endereco, l.Bairro, l.CEP, l.Municipio, l.UF, l.Fone});
  };
  local(danfe::Retirada(nfe), *rlbQuandoRetirada, retirada_);
  local(danfe::Entrega(nfe), *rlbQuandoEntrega, entrega_);

  const danfe::TFatura f = danfe::Fatura(nfe, *fpDANFe);
  RLBFaturaReal->Visivel = f.Visivel;
  // The first field's caption comes from the payment title instead of a fixed text.
  fatura_[0]->Legenda->Texto = f.TituloPagamento;
  Preencher(fatura_, {f.Pagamento, f.Numero, f.ValorOriginal, f.ValorDesconto, f.ValorLiquido});
  const char* titulos[] = {"NÚMERO", "VALOR ORIGINAL", "VALOR DESCONTO", "VALOR LÍQUIDO"};
  // Fields 1 to 4 get the captions titulos[i - 1] only when the invoice has a number. Otherwise
  // both caption and value are blanked.
  for (std::size_t i = 1; i < fatura_.size(); ++i) {
    fatura_[i]->Legenda->Texto = f.ComNumero ? titulos[i - 1] : "";
    if (!f.ComNumero) fatura_[i]->Valor->Texto.clear();
  }

  const danfe::TCalculoImposto t = danfe::CalculoImposto(nfe);
  Preencher(imposto_, {t.BaseICMS, t.ValorICMS, t.BaseICMSST, t.ValorICMSST, t.TotalTributos, t.TotalProdutos, t.Frete,
                       t.Seguro, t.Desconto, t.Outras, t.ValorIPI, t.TotalNota});
  if (!t.ExibeTributos) {
    // The ICMS-ST cells share the approximate taxes' width.
    modelo::TCampo& tributos = *imposto_[4];
    // Worked example: if the hidden cell is 80 wide, field 2 widens by 40, and field 3 moves right
    // by 40 and widens by 40. Field 3 then ends where field 4 used to end.
    const double metade = tributos.Quadro->Largura / 2;
    for (TControle* c : tributos.Controles()) c->Visivel = false;
    for (TControle* c : imposto_[2]->Controles()) c->Largura += metade;
    for (TControle* c : imposto_[3]->Controles()) {
      c->Esquerda += metade;
      c->Largura += metade;
    }
  }

  const danfe::TBlocoISSQN i = danfe::BlocoISSQN(nfe, *fpDANFe);
  rlbISSQN->Visivel = i.Visivel;
  Preencher(issqn_, {i.InscricaoMunicipal, i.ValorServicos, i.Base, i.Valor});
}

void TfrlDANFeRLPaisagem::PreencherTransporte() {
  const danfe::TTransporte t = danfe::Transporte(*fpNFe);
  // The document is blanked whenever the carrier's raw CNPJ/CPF is empty after trimming, whatever
  // Transporte formatted for it.
  const bool semDocumento = utf8::Trim(fpNFe->Transp.Transporta.CNPJCPF).empty();
  Preencher(transporte_, {t.RazaoSocial, t.FretePorConta, t.CodigoANTT, t.Placa, t.UFVeiculo,
                          semDocumento ? std::string() : t.CNPJCPF, t.Endereco, t.Municipio, t.UF, t.IE});
  // The first ten transport fields are the carrier's. From index 10 on come the volume row's six
  // fields, so this split depends on the order in which CriarTransporte adds them.
  const std::vector<modelo::TCampo*> volume(transporte_.begin() + 10, transporte_.end());
  // With no volumes the volume fields keep their text from before and nothing grows.
  if (t.Volumes.empty()) return;
  const auto valores = [](const danfe::TVolume& v) {
    return std::vector<std::string>{v.Quantidade, v.Especie, v.Marca, v.Numeracao, v.PesoBruto, v.PesoLiquido};
  };
  Preencher(volume, valores(t.Volumes.front()));
  // Each further volume: one more line of the six values, one value's height lower.
  for (std::size_t n = 1; n < t.Volumes.size(); ++n) {
    const std::vector<std::string> linha = valores(t.Volumes[n]);
    // Example: with a value height of 8, the third volume (n = 2) is drawn 16 units below the
    // first row.
    const double desce = volume.front()->Valor->Altura * static_cast<double>(n);
    for (std::size_t k = 0; k < volume.size(); ++k) {
      const TRotulo& modelo = *volume[k]->Valor;
      // Extra labels copy the template label's position, font and alignment. They are added to the
      // band each time this runs.
      TRotulo& r = rlbTransp->Adicionar<TRotulo>(modelo.Esquerda, modelo.Topo + desce, modelo.Largura, modelo.Altura);
      r.Fonte = modelo.Fonte;
      r.Alinhamento = modelo.Alinhamento;
      r.Recortar = true;
      r.Texto = linha[k];
    }
  }
  // Growth is the value height times the number of extra volumes: 3 volumes of height 8 add 16 to
  // each box, to the transport block's titles and to the band.
  const double cresce = volume.front()->Valor->Altura * static_cast<double>(t.Volumes.size() - 1);
  for (modelo::TCampo* c : volume) c->Quadro->Altura += cresce;
  for (TBloco& bloco : blocos_)
    if (bloco.Banda == rlbTransp)
      for (TRotuloGirado* titulo : bloco.Titulos) titulo->Altura += cresce;
  rlbTransp->Altura += cresce;
}

void TfrlDANFeRLPaisagem::PreencherVagas() {
  // Clears every slot first so that no earlier values remain. It then fills the slots and resizes
  // the frame, dividers, title and band to the rows used.
  const auto preencher = [this](TVagas& v, TBanda& banda, const std::vector<std::vector<std::string>>& itens,
                                const char* curto, const char* longo) {
    for (auto& vaga : v.Valores)
      for (TRotulo* r : vaga) r->Texto.clear();
    // Items beyond the number of created slots are dropped. Both lists are requested with a cap of
    // 15.
    const std::size_t n = std::min<std::size_t>(itens.size(), v.Valores.size());
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t k = 0; k < itens[i].size(); ++k) {
        TRotulo& r = *v.Valores[i][k];
        r.Texto = itens[i][k];
        // A larger font than the slot was drawn for shrinks rather than cut the value.
        r.Fonte.Tamanho = danfe::TamanhoQueCabe(r.Fonte, r.Texto, r.Largura);
      }
    const int linhas = danfe::LinhasOcupadas(static_cast<int>(n), 5);
    // One row is 27 units high and each further row adds 12, so two rows give 39 and three give
    // 51.
    const double altura = U(linhas == 1 ? 27 : 27 + 12.0 * (linhas - 1));
    v.Quadro->Altura = altura;
    for (TLinha* d : v.Divisores) d->Altura = altura;
    v.Titulo->Altura = altura;
    // The short title is used for up to five items. From six items on, the title is taller and
    // takes the long word.
    v.Titulo->Texto = n < 6 ? curto : longo;
    // The band ends one unit below the frame.
    banda.Altura = v.Quadro->Topo + altura + U(1);
  };
  std::vector<std::vector<std::string>> duplicatas;
  for (const danfe::TDuplicata& d : danfe::Duplicatas(*fpNFe, 15))
    duplicatas.push_back({d.Numero, d.Vencimento, d.Valor});
  // The duplicates band depends on the note's raw duplicate count, not on the helper's list.
  rlbFatura->Visivel = fpNFe->Cobr.dup.Count() > 0;
  preencher(duplicatas_, *rlbFatura, duplicatas, "DUPL", "DUPLICATA");

  std::vector<std::vector<std::string>> pagamentos;
  for (const danfe::TPagamento& p : danfe::Pagamentos(*fpNFe, *fpDANFe, 15))
    pagamentos.push_back({p.Descricao, p.Valor});
  rlbPagamentoReal->Visivel = !pagamentos.empty();
  preencher(pagamentos_, *rlbPagamentoReal, pagamentos, "PAGT", "PAGAMENTO");
}

void TfrlDANFeRLPaisagem::PreencherDadosAdicionais() {
  const danfe::TDadosAdicionais da = danfe::DadosAdicionais(*fpNFe, *fpDANFe);
  fisco_->Texto = da.Fisco;
  impressao_->Texto = da.Impressao;
  sistema_->Texto = da.Sistema;
  homologacao_->Texto = danfe::Identificacao(*fpNFe).Homologacao;
  homologacao_->Visivel = !homologacao_->Texto.empty();
  // With the homologation label shown, the box is cut to end where that label begins.
  if (homologacao_->Visivel) infCpl_->Altura = homologacao_->Topo - infCpl_->Topo;
  // Stays hidden unless the split below leaves text over.
  rlbContinuacaoInformacoesComplementares->Visivel = false;
  // In expand mode the whole text goes in the box. The box, the fiscal box, the three labels below
  // and the band all move or grow by the same amount. The early return keeps the continuation band
  // hidden.
  if (fpDANFe->ExpandirDadosAdicionaisAuto) {
    infCpl_->Texto = da.Texto;
    infCpl_->Crescer = true;
    // Never shrinks: a box 40 high whose text needs 60 grows by 20, and one needing 30 grows by 0.
    const double cresce = std::max(0.0, infCpl_->AlturaNecessaria() - infCpl_->Altura);
    quadroInfCpl_->Altura += cresce;
    quadroFisco_->Altura += cresce;
    homologacao_->Topo += cresce;
    impressao_->Topo += cresce;
    sistema_->Topo += cresce;
    rlbDadosAdicionais->Altura += cresce;
    return;
  }
  // Splits the text into what fits the box at its font and size and the remainder, which prints in
  // the continuation band.
  auto [caixa, resto] = danfe::DividirDadosAdicionais(da.Texto, infCpl_->Fonte, infCpl_->Largura, infCpl_->Altura);
  infCpl_->Texto = caixa;
  continuacao_->Texto = resto;
  rlbContinuacaoInformacoesComplementares->Visivel = !resto.empty();
  // The continuation frame fits its text with 4 units to spare.
  quadroContinuacao_->Altura = continuacao_->AlturaNecessaria() + U(4);
}

bool TfrlDANFeRLPaisagem::PreencherItem(int registro) {
  // Records are numbered from 0. Returning false at fTotalItens ends the item list.
  if (registro >= fTotalItens) return false;
  fNumItem = registro;
  PreencherLinhaItem(danfe::LinhaItem(*fpNFe, fNumItem, *fpDANFe), fNumItem);
  return true;
}

void TfrlDANFeRLPaisagem::PreencherLinhaItem(const danfe::TLinhaItem& linha, int i) {
  // Code and EAN come straight from the product. The description slot stays empty because
  // descricao_ shows it. The ST base and value are formatted here with two decimals.
  const TDetCollectionItem& det = fpNFe->Det[i];
  const std::string textos[kColunas] = {det.Prod.cProd,
                                        det.Prod.cEAN,
                                        "",
                                        linha.NCM,
                                        linha.CST,
                                        linha.CFOP,
                                        linha.Unidade,
                                        linha.Quantidade,
                                        linha.ValorUnitario,
                                        linha.Total,
                                        linha.Desconto,
                                        linha.BaseICMS,
                                        linha.ValorICMS,
                                        Duas(det.Imposto.ICMS.vBCST.ToDouble()),
                                        Duas(det.Imposto.ICMS.vICMSST.ToDouble()),
                                        linha.ValorIPI,
                                        linha.AliquotaICMS,
                                        linha.AliquotaIPI};
  // Columns without a value memo are skipped, which leaves out the description's place.
  for (int c = 0; c < kColunas; ++c)
    if (TMemo* m = colunas_[static_cast<std::size_t>(c)].Valor) m->Texto = textos[c];
  descricao_->Texto = linha.Descricao;

  // Line height: 10 for Courier New, 11 for the others, or EspacoEntreProdutos when well above it.
  const double base = fpDANFe->Fonte.Nome == nfCourierNew ? 10 : 11;
  // Example with Arial (base 11): an EspacoEntreProdutos of 13 gives 11, because it must exceed
  // 13, while 14 gives 14.
  const double altura = U(fpDANFe->EspacoEntreProdutos > base + 2 ? fpDANFe->EspacoEntreProdutos : base);
  descricao_->Altura = altura;
  for (const TColuna& c : colunas_)
    if (c.Valor != nullptr) c.Valor->Altura = altura;
  // The row takes the tallest of the base height and every visible memo's needed height, so
  // wrapped text grows the row. Hidden columns do not count.
  double linhaAltura = std::max(altura, descricao_->AlturaNecessaria());
  for (const TColuna& c : colunas_)
    if (c.Valor != nullptr && c.Valor->Visivel) linhaAltura = std::max(linhaAltura, c.Valor->AlturaNecessaria());
  infAdItem_->Texto = linha.InfAdicional;
  infAdItem_->Visivel = !linha.InfAdicional.empty();
  // The additional information starts just under the tallest part of the row.
  infAdItem_->Topo = linhaAltura;
  infAdItem_->Altura = altura;
  fundoItem_->Visivel = linha.Alternado;
  // The shaded background covers the row and any additional information, and the band takes the
  // same height.
  fundoItem_->Altura = linhaAltura + (infAdItem_->Visivel ? infAdItem_->AlturaNecessaria() : 0);
  rlbItens->Altura = fundoItem_->Altura;
}

/*
 * Builds the portrait DANFE as a single record during preparation. The texts are gathered into
 * members first, and then the Montar* steps create bands in print order through Banda. The receipt
 * stub and divider go before the content, or after it with PosCanhoto prRodape. AplicarFontes then
 * styles every recorded band by tag, and FluxoDePaginas installs the hooks that move the watermark
 * and switch to continuation titles from page 2.
 */
#include "ZetaNFeDANFeRLRetrato.h"

#include "DFeReportFortes.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeDANFeRLRetrato_p.h"
#include "pcnNFe.h"

using namespace relatorio;
using namespace retrato;

TfrlDANFeRLRetrato::TfrlDANFeRLRetrato() { RLNFe.Titulo = "Danfe Retrato"; }

std::unique_ptr<TfrlDANFeRL> TfrlDANFeRLRetrato::Criar() { return std::make_unique<TfrlDANFeRLRetrato>(); }

// Every band must be created here so that AplicarFontes and FluxoDePaginas can see it.
TBanda& TfrlDANFeRLRetrato::Banda(TTipoBanda tipo, double altura) {
  TBanda& b = RLNFe.NovaBanda(tipo, altura);
  bandas_.push_back(&b);
  return b;
}

void TfrlDANFeRLRetrato::AoPreparar() {
  // Builds only once, since a second preparation would add every band again.
  if (montado_) return;
  montado_ = true;
  TDFeReportFortes::AjustarMargens(RLNFe.Pagina, *fpDANFe);
  // The printable width is the page width minus both side margins.
  largura_ = RLNFe.Pagina.Largura - MmParaUnidades(RLNFe.Pagina.MargemEsquerda + RLNFe.Pagina.MargemDireita);
  id_ = danfe::Identificacao(*fpNFe);
  situacao_ = danfe::Situacao(*fpNFe, fpDANFe->ImprimindoCancelada());
  emitente_ = danfe::Emitente(*fpNFe, *fpDANFe);
  titulos_ = danfe::TitulosItens(*fpNFe, *fpDANFe);
  RLNFe.Titulo = id_.ChaveDigitos;
  // Only record 0 exists, so the detail bands print once.
  RLNFe.Registros = [](int registro) { return registro == 0; };

  const bool rodape = fpDANFe->PosCanhoto == prRodape;
  const bool barra = fpDANFe->PosCanhotoLayout == prlBarra;
  if (!rodape) {
    barra ? MontarReciboBarra() : MontarRecibo();
    MontarDivisao();
  }
  MontarEmitente();
  MontarDestinatario();
  MontarLocal(danfe::Retirada(*fpNFe), "INFORMAÇÕES DO LOCAL DE RETIRADA");
  MontarLocal(danfe::Entrega(*fpNFe), "INFORMAÇÕES DO LOCAL DE ENTREGA");
  MontarFatura();
  MontarDuplicatas();
  MontarPagamentos();
  MontarImposto();
  MontarTransporte();
  MontarFaixas();
  MontarTitulosItens();
  MontarItens();
  MontarISSQN();
  MontarDadosAdicionais();
  if (rodape) {
    MontarDivisao();
    barra ? MontarReciboBarra() : MontarRecibo();
  }
  MontarContinuacao();
  AplicarFontes();
  FluxoDePaginas();
  // Scaling is applied last, so it acts on the finished geometry.
  if (fpDANFe->AlterarEscalaPadrao) RLNFe.Escalar(fpDANFe->NovaEscala / DpiDaTela());
}

void TfrlDANFeRLRetrato::AplicarFontes() {
  const ::TFonte& f = fpDANFe->Fonte;
  for (TBanda* b : bandas_)
    for (const auto& controle : b->Controles()) {
      auto* t = dynamic_cast<TControleTexto*>(controle.get());
      if (t == nullptr) continue;
      const int tag = t->Tag;
      if (tag == kTagValor) {
        t->Fonte.Negrito = f.Negrito;
        t->Fonte.Tamanho = f.TamanhoFonteDemaisCampos;
      }
      switch (f.Nome) {
        case nfCourierNew:
          t->Fonte.Nome = "Courier New";
          // With Courier New, tag 0 and the tags from kTagValor to kTagItem lose a point.
          if (tag == 0 || (tag >= kTagValor && tag <= kTagItem)) t->Fonte.Tamanho -= 1;
          if (tag == kTagItem) t->Topo -= 1;
          break;
        case nfArial:
        case nfTimesNewRoman:
          // Memo-tagged controls keep their design family with Arial or Times New Roman.
          if (tag != kTagMemo) t->Fonte.Nome = f.Nome == nfArial ? "Arial" : "Times New Roman";
          if (tag == kTagEndereco) t->Fonte.Tamanho -= 1;
          break;
      }
      if (tag == kTagValor && t->Alinhamento == TAlinhamento::Esquerda) t->Largura -= fpAuxDiferencaPDF;
    }
  if (f.Nome == nfCourierNew) {
    numeroGrande_->Fonte.Tamanho -= 3;
    numeroGrande_->Topo += 1;
    chave_->Fonte.Tamanho -= 1;
  }
  nome_->Fonte.Tamanho = f.TamanhoFonteRazaoSocial;
  endereco_->Fonte.Tamanho = f.TamanhoFonteEndereco < 1 ? 7 : f.TamanhoFonteEndereco;
  // The key loses a point at a time until it keeps 10 units from the box's edges.
  chave_->Fonte.Tamanho = danfe::TamanhoQueCabe(chave_->Fonte, chave_->Texto, chave_->Largura - 20);
}

void TfrlDANFeRLRetrato::FluxoDePaginas() {
  const bool temItens = fpNFe->Det.Count() > 0;
  const double margem = MmParaUnidades(RLNFe.Pagina.MargemSuperior);
  const double fundo = RLNFe.Pagina.Altura - MmParaUnidades(RLNFe.Pagina.MargemInferior);
  // Page 1: where the header band starts and where the items end, to centre
  // the watermark between the item titles and the footers.
  double antesEmitente = 0, antesItens = 0, rodapes = 0;
  bool depoisEmitente = false;
  // Adds up heights before the emitter band and between it and the items, leaving out item titles,
  // sub-details, summaries and footers. Footer heights are added up separately.
  for (TBanda* b : bandas_) {
    if (b == emitenteBanda_) depoisEmitente = true;
    if (b->Tipo() == TTipoBanda::RodapePagina) rodapes += b->Altura;
    if (b == titulosItens_ || b->Tipo() == TTipoBanda::SubDetalhe || b->Tipo() == TTipoBanda::Sumario ||
        b->Tipo() == TTipoBanda::RodapePagina)
      continue;
    if (!depoisEmitente)
      antesEmitente += b->Altura;
    else
      antesItens += b->Altura;
  }
  for (TBanda* b : {issqn_, dadosAdicionais_})
    if (b != nullptr) b->AntesImprimir = [this](TBanda&, bool& imprimir) { imprimir = RLNFe.PaginaAtual() == 1; };
  emitenteBanda_->AntesImprimir = [this, temItens, margem, fundo, antesEmitente, antesItens, rodapes](TBanda&, bool&) {
    const double meio = marcaDagua_->Altura / 2;
    if (RLNFe.PaginaAtual() == 1) {
      const double topoItens = margem + antesEmitente + antesItens;
      // Example: with items starting at 200, a page bottom at 1100 and footers of 100, the centre
      // is at 600. The watermark's top is that centre minus half its height, made relative to the
      // emitter band's top.
      const double centro = (topoItens + fundo - rodapes) / 2;
      marcaDagua_->Topo = centro - meio - (margem + antesEmitente);
      return;
    }
    // From page 2 the item titles return only when there are items, with the continuation text.
    titulosItens_->Visivel = temItens;
    tituloItens_->Texto = danfe::kTituloContinuacaoItens;
    marcaDagua_->Topo = 300 - margem;
  };
}

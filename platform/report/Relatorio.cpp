/*
 * Lays out chained banded reports into pages of drawing operations. Each TMontagem handles one
 * report and appends to the job's shared page vector. A page opens with its page header, the title
 * (first page only) and the column header, and it reserves room for the footers. Detail and
 * sub-detail bands then fill the page and break onto a new page when a band would pass the limit
 * or a new page is requested. The summary follows the last record. Closing a page pins its
 * footers. System fields such as page numbers are filled in only after the report's page count is
 * known.
 */
#include "Relatorio.h"

#include <limits>
#include <set>

#include "Clock.h"
#include "DateTimeText.h"
#include "Progresso.h"

namespace relatorio {

// The defaults are A4 portrait at 794 × 1123 units with no margins.
TPagina TPagina::A4Retrato() { return TPagina{}; }

TPagina TPagina::A4Paisagem() {
  TPagina p;
  p.Largura = 1123;
  p.Altura = 794;
  return p;
}

// A height of 0 is never used as a limit: Rolo() makes the limit infinite, and FecharPagina sets
// the real height once the content is placed.
TPagina TPagina::Bobina(double larguraMm) {
  TPagina p;
  p.Largura = MmParaUnidades(larguraMm);
  p.Altura = 0;
  p.AlturaSegueConteudo = true;
  return p;
}

// Each band lives behind a unique_ptr, so the returned reference stays valid when later bands grow
// the vector.
TBanda& TRelatorio::NovaBanda(TTipoBanda tipo, double altura) {
  bandas_.push_back(std::make_unique<TBanda>(tipo, altura));
  return *bandas_.back();
}

void TRelatorio::Escalar(double fator) {
  for (const auto& banda : bandas_) {
    banda->Altura *= fator;
    for (const auto& controle : banda->Controles()) controle->Escalar(fator);
  }
}

// Lays out one report, appending its pages to the job's.
class TMontagem {
 public:
  // inicio_ is the number of pages earlier reports in the chain left, so campos_[i - inicio_]
  // belongs to page i.
  TMontagem(TRelatorio& relatorio, std::vector<TPaginaPronta>& paginas, TProgresso& progresso)
      : r_(relatorio), paginas_(paginas), progresso_(progresso), inicio_(paginas.size()) {}

  // The page counter is reset so each chained report numbers its pages from 1. Fields are resolved
  // last, because the total is unknown until the final page closes.
  void Executar() {
    r_.paginaAtual_ = 0;
    r_.novaPagina_ = false;
    IniciarPagina();
    if (!r_.Registros) {
      Detalhe();
    } else {
      for (int i = 0; r_.Registros(i); ++i) Detalhe();
    }
    for (TBanda* b : DoTipo(TTipoBanda::Sumario)) Colocar(*b);
    FecharPagina();
    ResolverCampos();
  }

 private:
  double Esquerda() const { return MmParaUnidades(r_.Pagina.MargemEsquerda); }
  double Fundo() const { return r_.Pagina.Altura - MmParaUnidades(r_.Pagina.MargemInferior); }
  bool Rolo() const { return r_.Pagina.AlturaSegueConteudo; }

  std::vector<TBanda*> DoTipo(TTipoBanda tipo) const {
    std::vector<TBanda*> bandas;
    for (const auto& b : r_.bandas_)
      if (b->Tipo() == tipo) bandas.push_back(b.get());
    return bandas;
  }

  // An invisible band never runs its handler. AntesImprimir may clear the flag to skip the band
  // for this pass.
  static bool Imprimir(TBanda& b) {
    if (!b.Visivel) return false;
    bool imprimir = true;
    if (b.AntesImprimir) b.AntesImprimir(b, imprimir);
    return imprimir;
  }

  // The band's output goes to the newest page: operations to Operacoes and Fundo, and pending
  // system fields to that page's list. The caller passes the height by which y_ advances.
  void Posicionar(TBanda& b, double altura) {
    TPaginaPronta& p = paginas_.back();
    TEmissao saida{p.Operacoes, p.Fundo, campos_.back()};
    b.Emitir(Esquerda(), y_, saida);
    y_ += altura;
    if (b.DepoisImprimir) b.DepoisImprimir(b);
  }

  // The progress window shows the job-wide page count, while p.Numero counts only this report's
  // pages. Headers are placed without the overflow test.
  void IniciarPagina() {
    ++r_.paginaAtual_;
    progresso_.Preparando(static_cast<int>(paginas_.size()) + 1);
    TPaginaPronta p;
    p.Largura = r_.Pagina.Largura;
    p.Altura = r_.Pagina.Altura;
    p.Numero = r_.paginaAtual_;
    paginas_.push_back(std::move(p));
    campos_.emplace_back();
    y_ = MmParaUnidades(r_.Pagina.MargemSuperior);
    for (TBanda* b : DoTipo(TTipoBanda::CabecalhoPagina))
      if (Imprimir(*b)) Posicionar(*b, b->AlturaFinal());
    if (r_.paginaAtual_ == 1)
      for (TBanda* b : DoTipo(TTipoBanda::Titulo))
        if (Imprimir(*b)) Posicionar(*b, b->AlturaFinal());
    for (TBanda* b : DoTipo(TTipoBanda::CabecalhoColunas))
      if (Imprimir(*b)) Posicionar(*b, b->AlturaFinal());
    // The footer's handler runs now, after the header's, so the room it keeps
    // at the foot is known before any detail is placed.
    rodapes_.clear();
    double reserva = 0;
    for (TBanda* b : DoTipo(TTipoBanda::RodapePagina))
      if (Imprimir(*b)) {
        rodapes_.push_back(b);
        reserva += b->AlturaFinal();
      }
    // For example, footers of 20 and 30 units give a reserve of 50, so details must end by Fundo()
    // - 50.
    limite_ = Rolo() ? std::numeric_limits<double>::infinity() : Fundo() - reserva;
    reserva_ = reserva;
    // The first band of a page never forces a break, so an oversized band or a NovaPaginaAntes on
    // it cannot produce an empty page.
    conteudo_ = false;
  }

  void FecharPagina() {
    // Footers end exactly at the bottom margin on a fixed page. On a roll they follow the content
    // directly.
    if (!Rolo()) y_ = Fundo() - reserva_;
    for (TBanda* b : rodapes_) Posicionar(*b, b->AlturaFinal());
    if (Rolo()) paginas_.back().Altura = y_ + MmParaUnidades(r_.Pagina.MargemInferior);
  }

  void Colocar(TBanda& b) {
    if (!Imprimir(b)) return;
    const double altura = b.AlturaFinal();
    // The request is consumed here even when the page is still empty and no break happens.
    const bool pedida = r_.novaPagina_ || b.NovaPaginaAntes;
    r_.novaPagina_ = false;
    // A band taller than the whole page still goes on a page of its own.
    if (conteudo_ && (pedida || y_ + altura > limite_ + 1e-6)) {
      FecharPagina();
      IniciarPagina();
    }
    Posicionar(b, altura);
    conteudo_ = true;
  }

  // Each detail band is placed once per record. Each sub-detail band is placed once, or once per
  // true from its own Registros.
  void Detalhe() {
    for (TBanda* b : DoTipo(TTipoBanda::Detalhe)) Colocar(*b);
    for (TBanda* b : DoTipo(TTipoBanda::SubDetalhe)) {
      if (!b->Registros) {
        Colocar(*b);
        continue;
      }
      for (int j = 0; b->Registros(j); ++j) Colocar(*b);
    }
  }

  // One timestamp serves all pages. For example, page 2 of 5 with PaginaDeTotal and prefix "Pág. "
  // becomes "Pág. 2/5". c.Operacao must index a TOpTexto, or std::get throws.
  void ResolverCampos() {
    const int total = r_.paginaAtual_;
    const std::string agora = FormatarDataHora(Clock::Now(), "dd/mm/yyyy hh:nn:ss");
    for (std::size_t i = inicio_; i < paginas_.size(); ++i) {
      TPaginaPronta& p = paginas_[i];
      p.Total = total;
      for (const TCampoPendente& c : campos_[i - inicio_]) {
        std::string valor;
        switch (c.Info) {
          case TInfoSistema::Pagina:
            valor = std::to_string(p.Numero);
            break;
          case TInfoSistema::UltimaPagina:
            valor = std::to_string(total);
            break;
          case TInfoSistema::PaginaDeTotal:
            valor = std::to_string(p.Numero) + "/" + std::to_string(total);
            break;
          case TInfoSistema::DataHora:
            valor = agora;
            break;
        }
        std::get<TOpTexto>(p.Operacoes[c.Operacao]).Texto = c.Prefixo + valor;
      }
    }
  }

  TRelatorio& r_;
  std::vector<TPaginaPronta>& paginas_;
  TProgresso& progresso_;
  std::size_t inicio_;
  std::vector<std::vector<TCampoPendente>> campos_;
  std::vector<TBanda*> rodapes_;
  double y_ = 0, limite_ = 0, reserva_ = 0;
  bool conteudo_ = false;
};

// The progress window lives until Preparar returns, so it also closes when a handler throws.
TDocumento TRelatorio::Preparar() {
  TDocumento documento;
  documento.Titulo = Titulo;
  TProgresso progresso(MostrarProgresso, Titulo);
  const TMedidasGuardadas medidas;
  std::set<const TRelatorio*> vistos;
  // A chain that comes back on itself ends where it would repeat.
  for (TRelatorio* r = this; r != nullptr && vistos.insert(r).second; r = r->Proximo)
    TMontagem(*r, documento.Paginas, progresso).Executar();
  return documento;
}

}  // namespace relatorio

#pragma once
// A banded report: page header, title (first page), column header, detail
// records with their sub-details, summary (after the last record) and page
// footer. Preparar lays the report out into pages of drawing operations
// (Paginas.h), running the band handlers once; Saida.h renders the result.
//
// Several reports may be chained into one job through Proximo: the first one's
// Preparar lays out each in turn, each numbering its own pages.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Banda.h"
#include "Paginas.h"

namespace relatorio {

struct TPagina {
  double Largura = 794;  // report units: A4 portrait at 96 per inch
  double Altura = 1123;
  // A roll: one page whose height follows its content.
  bool AlturaSegueConteudo = false;
  double MargemSuperior = 0, MargemInferior = 0, MargemEsquerda = 0, MargemDireita = 0;  // mm

  static TPagina A4Retrato();
  static TPagina A4Paisagem();
  static TPagina Bobina(double larguraMm = 90);
};

class TRelatorio {
 public:
  TRelatorio() = default;
  TRelatorio(const TRelatorio&) = delete;
  TRelatorio& operator=(const TRelatorio&) = delete;

  TPagina Pagina;
  std::string Titulo;
  // Detail records: called with 0, 1, 2 ... until it returns false; the
  // detail bands are placed once per true. Empty: one pass of the details.
  std::function<bool(int registro)> Registros;
  // The next report of the same job (not owned; must outlive Preparar).
  TRelatorio* Proximo = nullptr;
  // The progress window while Preparar lays out the job (the first report's
  // setting holds for the whole chain).
  bool MostrarProgresso = false;

  // A new band; the report owns it. Bands of one kind are placed in the order
  // they were made.
  TBanda& NovaBanda(TTipoBanda tipo, double altura);

  // Band heights and every control's position, size and font multiplied by
  // the factor (the page and its margins stay).
  void Escalar(double fator);

  // While laying out: this report's page being filled (1-based), and a request
  // that the next band start a new page.
  int PaginaAtual() const { return paginaAtual_; }
  void NovaPagina() { novaPagina_ = true; }

  // Lays out this report and the ones chained after it. A band handler's
  // exception passes to the caller.
  TDocumento Preparar();

 private:
  friend class TMontagem;
  std::vector<std::unique_ptr<TBanda>> bandas_;
  int paginaAtual_ = 0;
  bool novaPagina_ = false;
};

}  // namespace relatorio

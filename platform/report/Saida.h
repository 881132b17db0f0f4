#pragma once
// The second stage: a laid-out document drawn on a painter, written as PDF or
// PNG, printed, or shown in the preview. Margins are already in the pages, so
// devices print to the paper's edge.

#include <string>

#include "Paginas.h"

class QPainter;
class QPrinter;

namespace relatorio {

// Draws the page on a painter whose device has `dpi` dots per inch (the
// painter's origin at the page's corner).
void RenderizarPagina(QPainter& painter, const TPaginaPronta& pagina, double dpi);

// One page (0-based) as a PNG file at `dpi`. Raises Exception when the index is
// outside the document or the file cannot be written.
void ExportarPNG(const TDocumento& documento, std::size_t indice, double dpi, const std::string& caminho);

// The document information of a PDF file.
struct TInfoPDF {
  std::string Titulo, Autor, Assunto, PalavrasChave, Criador;
};

// Writes every page to the PDF file, one PDF page per report page (A4 pages
// come out as A4). Raises Exception when the file cannot be written.
void ExportarPDF(const TDocumento& documento, const std::string& caminho, const TInfoPDF& info);

struct TOpcoesImpressao {
  std::string Impressora;  // empty: the current printer
  int Copias = 1;          // 0 or less: leave the printer's
  bool MostrarDialogo = false;
};

// Selects the printer by name when it differs from the current one, sets the
// copies and always one-sided printing; the page covers the whole paper.
void ConfigurarImpressora(QPrinter& impressora, const TOpcoesImpressao& opcoes);
// Draws every page on the printer (already configured), one job.
void RenderizarEm(QPrinter& impressora, const TDocumento& documento);
// Prints the document; false when the user cancels the print dialog.
bool Imprimir(const TDocumento& documento, const TOpcoesImpressao& opcoes);
// The modal preview: page navigation, zoom, print (with these options) and
// save as PDF (with this information). Returns when the user closes it.
void Visualizar(const TDocumento& documento, const TOpcoesImpressao& opcoes, const std::string& legenda,
                const TInfoPDF& info);

}  // namespace relatorio

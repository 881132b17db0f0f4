#pragma once
// The second stage: a laid-out document drawn on a painter, written as PDF or
// PNG, printed, or shown in the preview. Margins are already in the pages, so
// devices print to the paper's edge.

#include <string>

#include "Paginas.h"

class QPainter;
class QPrinter;

namespace relatorio {

class TProgresso;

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
// come out as A4), with the progress window when asked. Raises Exception when
// the file cannot be written.
void ExportarPDF(const TDocumento& documento, const std::string& caminho, const TInfoPDF& info,
                 bool mostrarProgresso = false);

// The document as one web page: HTML 4.01 with CSS2 positioning, each page a
// box of its own size, texts as text, and what CSS2 cannot draw (turned text,
// slanted lines, pictures, barcodes) as PNG pictures inside the page.
std::string DocumentoHTML(const TDocumento& documento, const std::string& titulo);
// Writes DocumentoHTML to the file. Raises Exception when it cannot be written.
void ExportarHTML(const TDocumento& documento, const std::string& caminho, const std::string& titulo);

struct TOpcoesImpressao {
  std::string Impressora;  // empty: the current printer
  int Copias = 1;          // 0 or less: leave the printer's
  bool MostrarDialogo = false;
  bool MostrarProgresso = false;  // while printing, after the dialog
};

// Selects the printer by name when it differs from the current one, sets the
// copies and always one-sided printing; the page covers the whole paper.
void ConfigurarImpressora(QPrinter& impressora, const TOpcoesImpressao& opcoes);
// Draws every page on the printer (already configured), one job, naming each
// page in the progress window when one is given.
void RenderizarEm(QPrinter& impressora, const TDocumento& documento, TProgresso* progresso = nullptr);
// Prints the document; false when the user cancels the print dialog.
bool Imprimir(const TDocumento& documento, const TOpcoesImpressao& opcoes);
// The modal preview: page navigation, zoom, print (with these options), save
// as PDF (with this information) and save as a web page. Returns when the user
// closes it.
void Visualizar(const TDocumento& documento, const TOpcoesImpressao& opcoes, const std::string& legenda,
                const TInfoPDF& info);

}  // namespace relatorio

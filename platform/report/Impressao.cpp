/*
 * Sends a laid-out document to a printer, either directly or through Qt's print preview. Each page
 * is drawn by RenderizarPagina at the printer's own resolution. ConfigurarImpressora runs before
 * any dialog, so the dialog opens with the requested printer and copies. RenderizarEm sets each
 * page's size before starting it, so a document that mixes page sizes prints each at its own. The
 * preview calls RenderizarEm again whenever Qt asks it to repaint, and adds toolbar actions that
 * save the same document as PDF or HTML.
 */
#include <QAction>
#include <QFileDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <functional>

#include "Exception.h"
#include "Progresso.h"
#include "Protecao.h"
#include "Qt_p.h"
#include "Saida.h"

namespace relatorio {

// The printer name and copy count are set only when given and different. Full page with zero
// margins puts the painter's origin at the paper's corner, as the page coordinates expect.
void ConfigurarImpressora(QPrinter& impressora, const TOpcoesImpressao& opcoes) {
  if (!opcoes.Impressora.empty() && impressora.printerName() != Qs(opcoes.Impressora))
    impressora.setPrinterName(Qs(opcoes.Impressora));
  impressora.setDuplex(QPrinter::DuplexNone);
  if (opcoes.Copias > 0 && impressora.copyCount() != opcoes.Copias) impressora.setCopyCount(opcoes.Copias);
  impressora.setFullPage(true);
  impressora.setPageMargins(QMarginsF(0, 0, 0, 0));
}

void RenderizarEm(QPrinter& impressora, const TDocumento& documento, TProgresso* progresso) {
  if (documento.Paginas.empty()) return;
  // The first page's size must be in place before painter.begin; later pages change it just before
  // newPage, which opens the next sheet with the size then in effect.
  impressora.setPageSize(TamanhoPagina(documento.Paginas.front()));
  QPainter painter;
  if (!painter.begin(&impressora)) throw Exception("Não foi possível iniciar a impressão");
  // The device resolution turns report units into device pixels: at 1200 dpi, one unit is 12.5
  // pixels.
  const double dpi = impressora.resolution();
  for (std::size_t i = 0; i < documento.Paginas.size(); ++i) {
    if (i > 0) {
      impressora.setPageSize(TamanhoPagina(documento.Paginas[i]));
      impressora.newPage();
    }
    // Pages are reported counting from 1: i = 0 of 5 shows as page 1 of 5.
    if (progresso != nullptr)
      progresso->Imprimindo(static_cast<int>(i + 1), static_cast<int>(documento.Paginas.size()));
    RenderizarPagina(painter, documento.Paginas[i], dpi);
  }
  painter.end();
}

// Returns false only when the print dialog is cancelled. Errors from RenderizarEm propagate as
// exceptions.
bool Imprimir(const TDocumento& documento, const TOpcoesImpressao& opcoes) {
  QPrinter impressora(QPrinter::HighResolution);
  ConfigurarImpressora(impressora, opcoes);
  impressora.setDocName(Qs(documento.Titulo));
  if (opcoes.MostrarDialogo) {
    QPrintDialog dialogo(&impressora);
    if (dialogo.exec() != QDialog::Accepted) return false;
    // Choices made in the dialog may have turned duplex on; it is set back off.
    impressora.setDuplex(QPrinter::DuplexNone);
  }
  // The progress window lives until this function returns and closes with it.
  TProgresso progresso(opcoes.MostrarProgresso, documento.Titulo);
  RenderizarEm(impressora, documento, &progresso);
  return true;
}

void Visualizar(const TDocumento& documento, const TOpcoesImpressao& opcoes, const std::string& legenda,
                const TInfoPDF& info) {
  QPrinter impressora(QPrinter::HighResolution);
  ConfigurarImpressora(impressora, opcoes);
  impressora.setDocName(Qs(documento.Titulo));
  QPrintPreviewDialog dialogo(&impressora);
  dialogo.setObjectName("Visualizacao");
  dialogo.setWindowTitle(Qs(legenda));
  // Capturing documento by reference holds because exec() below blocks until the dialog closes.
  QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                   Protegido([&documento](QPrinter* p) { RenderizarEm(*p, documento); }));
  // Without a toolbar the preview simply has no save actions.
  if (auto* barra = dialogo.findChild<QToolBar*>()) {
    const auto salvarComo = [&](const char* nome, const QString& texto, const QString& extensao, const QString& filtro,
                                const std::function<void(const std::string&)>& gravar) {
      QAction* acao = barra->addAction(texto);
      acao->setObjectName(nome);
      // A file that cannot be written is told and the preview stays open.
      QObject::connect(acao, &QAction::triggered, &dialogo,
                       Protegido([&dialogo, &documento, texto, extensao, filtro, gravar] {
                         const QString arquivo =
                             QFileDialog::getSaveFileName(&dialogo, texto, Qs(documento.Titulo) + extensao, filtro);
                         // A cancelled file dialog returns an empty name, and nothing is written.
                         // The suggested name is the document title plus the extension.
                         if (!arquivo.isEmpty()) gravar(Ss(arquivo));
                       }));
    };
    salvarComo("SalvarPDF", QObject::tr("Salvar como PDF"), ".pdf", "Documento PDF (*.pdf)",
               [&](const std::string& arquivo) { ExportarPDF(documento, arquivo, info); });
    salvarComo("SalvarHTML", QObject::tr("Salvar como Página da Web"), ".html", "Página da Web (*.html *.htm)",
               [&](const std::string& arquivo) {
                 // The page title falls back to the document's title when the PDF information has
                 // none.
                 ExportarHTML(documento, arquivo, info.Titulo.empty() ? documento.Titulo : info.Titulo);
               });
  }
  dialogo.exec();
}

}  // namespace relatorio

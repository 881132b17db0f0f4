#include <QAction>
#include <QFileDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "Exception.h"
#include "Qt_p.h"
#include "Saida.h"

namespace relatorio {

void ConfigurarImpressora(QPrinter& impressora, const TOpcoesImpressao& opcoes) {
  if (!opcoes.Impressora.empty() && impressora.printerName() != Qs(opcoes.Impressora))
    impressora.setPrinterName(Qs(opcoes.Impressora));
  impressora.setDuplex(QPrinter::DuplexNone);
  if (opcoes.Copias > 0 && impressora.copyCount() != opcoes.Copias) impressora.setCopyCount(opcoes.Copias);
  impressora.setFullPage(true);
  impressora.setPageMargins(QMarginsF(0, 0, 0, 0));
}

void RenderizarEm(QPrinter& impressora, const TDocumento& documento) {
  if (documento.Paginas.empty()) return;
  impressora.setPageSize(TamanhoPagina(documento.Paginas.front()));
  QPainter painter;
  if (!painter.begin(&impressora)) throw Exception("Não foi possível iniciar a impressão");
  const double dpi = impressora.resolution();
  for (std::size_t i = 0; i < documento.Paginas.size(); ++i) {
    if (i > 0) {
      impressora.setPageSize(TamanhoPagina(documento.Paginas[i]));
      impressora.newPage();
    }
    RenderizarPagina(painter, documento.Paginas[i], dpi);
  }
  painter.end();
}

bool Imprimir(const TDocumento& documento, const TOpcoesImpressao& opcoes) {
  QPrinter impressora(QPrinter::HighResolution);
  ConfigurarImpressora(impressora, opcoes);
  impressora.setDocName(Qs(documento.Titulo));
  if (opcoes.MostrarDialogo) {
    QPrintDialog dialogo(&impressora);
    if (dialogo.exec() != QDialog::Accepted) return false;
    impressora.setDuplex(QPrinter::DuplexNone);
  }
  RenderizarEm(impressora, documento);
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
  QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                   [&documento](QPrinter* p) { RenderizarEm(*p, documento); });
  if (auto* barra = dialogo.findChild<QToolBar*>()) {
    QAction* salvar = barra->addAction(QObject::tr("Salvar como PDF"));
    salvar->setObjectName("SalvarPDF");
    QObject::connect(salvar, &QAction::triggered, &dialogo, [&] {
      const QString nome = QFileDialog::getSaveFileName(&dialogo, QObject::tr("Salvar como PDF"),
                                                        Qs(documento.Titulo) + ".pdf", "Documento PDF (*.pdf)");
      if (!nome.isEmpty()) ExportarPDF(documento, Ss(nome), info);
    });
  }
  dialogo.exec();
}

}  // namespace relatorio

// The DANFE from the note to its laid-out pages and to the PDF file: a
// one-page portrait, and a note of 990 items in each layout.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

#include "Alocador.h"
#include "NotasReferenciaTeste.h"
#include "ZetaNFeDANFeRL.h"
#include "pcnNFe.h"

namespace {

void NotaDeUmaPagina(TNFe& nfe) {
  notas_referencia::VendaSimples(nfe, 8);
  nfe.infNFe.Id = "NFe35261211222333000181550010000010011000000017";
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135260000012345";
  nfe.InfAdic.infCpl = "Pedido 4512;Entrega em horário comercial";
}

// The PDF of that page. With the progress window (1), as the program shows it
// by default ("Gerar PDF"); without it (0), the export alone.
void DANFeRetratoPdf(benchmark::State& state) {
  TNFe nfe;
  NotaDeUmaPagina(nfe);
  TZetaNFeDANFeRL danfe;
  danfe.MostraStatus = state.range(0) != 0;
  const std::string arquivo = (std::filesystem::temp_directory_path() / "fiscora-bench-danfe.pdf").string();
  for (auto _ : state) ExportarPDF(danfe.FabricaRetrato, danfe, nfe, arquivo);
  std::filesystem::remove(arquivo);
}
BENCHMARK(DANFeRetratoPdf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The floor of that page: QPdfWriter writing the same text boxes (the page's
// texts that are not empty, each font made once) and nothing else: no layout,
// no frames or lines, no barcode.
void PaginaQPdfWriterMesmosTextos(benchmark::State& state) {
  TNFe nfe;
  NotaDeUmaPagina(nfe);
  TZetaNFeDANFeRL danfe;
  const std::unique_ptr<TfrlDANFeRL> modelo = danfe.FabricaRetrato();
  modelo->fpDANFe = &danfe;
  modelo->fpNFe = &nfe;
  modelo->AoPreparar();
  const relatorio::TDocumento documento = modelo->RLNFe.Preparar();
  std::vector<const relatorio::TOpTexto*> textos;
  for (const auto* ops : {&documento.Paginas.front().Fundo, &documento.Paginas.front().Operacoes})
    for (const relatorio::TOperacao& op : *ops)
      if (const auto* t = std::get_if<relatorio::TOpTexto>(&op); t && !t->Texto.empty()) textos.push_back(t);
  const QString arquivo =
      QString::fromStdString((std::filesystem::temp_directory_path() / "fiscora-bench-qpdfwriter.pdf").string());
  for (auto _ : state) {
    QPdfWriter escritor(arquivo);
    escritor.setPageSize(QPageSize(QPageSize::A4));
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&escritor);
    const double escala = escritor.resolution() / 96.0;
    painter.scale(escala, escala);
    std::map<std::tuple<std::string, double, bool>, QFont> fontes;
    for (const relatorio::TOpTexto* t : textos) {
      const auto chave = std::make_tuple(t->Fonte.Nome, t->Fonte.Tamanho, t->Fonte.Negrito);
      auto fonte = fontes.find(chave);
      if (fonte == fontes.end()) {
        QFont f(QString::fromStdString(t->Fonte.Nome));
        f.setPointSizeF(t->Fonte.Tamanho * 96.0 / escritor.resolution());
        f.setBold(t->Fonte.Negrito);
        fonte = fontes.emplace(chave, f).first;
      }
      painter.setFont(fonte->second);
      painter.drawText(QRectF(t->Area.X, t->Area.Y, t->Area.Largura, t->Area.Altura), Qt::TextSingleLine,
                       QString::fromStdString(t->Texto));
    }
  }
  std::filesystem::remove(arquivo.toStdString());
  state.counters["textos"] = static_cast<double>(textos.size());
}
BENCHMARK(PaginaQPdfWriterMesmosTextos)->Unit(benchmark::kMillisecond);

// A note of 990 items laid out in each layout (0 portrait, 1 landscape, 2
// simplified), and the same written to PDF.
TFabricaDANFe TZetaNFeDANFeRL::*const kFabricas[] = {
    &TZetaNFeDANFeRL::FabricaRetrato, &TZetaNFeDANFeRL::FabricaPaisagem, &TZetaNFeDANFeRL::FabricaSimplificado};

void NotaDe990Itens(TNFe& nfe) {
  notas_referencia::VendaSimples(nfe, 990);
  nfe.infNFe.Id = "NFe35261211222333000181550010000010011000000017";
  nfe.procNFe.cStat = 100;
  for (int i = 0; i < nfe.Det.Count(); i += 3)
    nfe.Det[i].Prod.xProd += " com descrição longa que ocupa mais de uma linha da coluna de descrição do item";
}

void DANFe990ItensLeiaute(benchmark::State& state) {
  TNFe nfe;
  NotaDe990Itens(nfe);
  TZetaNFeDANFeRL danfe;
  for (auto _ : state) {
    const std::unique_ptr<TfrlDANFeRL> modelo = (danfe.*kFabricas[state.range(0)])();
    modelo->fpDANFe = &danfe;
    modelo->fpNFe = &nfe;
    modelo->AoPreparar();
    benchmark::DoNotOptimize(modelo->RLNFe.Preparar());
  }
}
BENCHMARK(DANFe990ItensLeiaute)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same to PDF, each layout with the progress window (second argument 1, the
// program's default) and without it (0).
void DANFe990ItensPdf(benchmark::State& state) {
  TNFe nfe;
  NotaDe990Itens(nfe);
  TZetaNFeDANFeRL danfe;
  danfe.MostraStatus = state.range(1) != 0;
  const std::string arquivo = (std::filesystem::temp_directory_path() / "fiscora-bench-danfe-990.pdf").string();
  for (auto _ : state) ExportarPDF(danfe.*kFabricas[state.range(0)], danfe, nfe, arquivo);
  std::filesystem::remove(arquivo);
}
BENCHMARK(DANFe990ItensPdf)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  AjustarAlocador();  // as the program does
  // Runs from a terminal without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

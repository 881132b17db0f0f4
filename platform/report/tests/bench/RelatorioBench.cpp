// Laying out and writing a three-page report to PDF.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>

#include "Relatorio.h"
#include "Saida.h"

using namespace relatorio;

namespace {

// The report is built once, outside the timed loop. Each iteration lays it out again and writes
// the PDF, so the time covers both steps.
void PdfDeTresPaginas(benchmark::State& state) {
  TRelatorio r;
  r.Pagina.MargemSuperior = r.Pagina.MargemInferior = 8;
  TBanda& cabecalho = r.NovaBanda(TTipoBanda::CabecalhoPagina, 120);
  cabecalho.Adicionar<TQuadro>(0, 0, 760, 110);
  auto& codigo = cabecalho.Adicionar<TCodigoBarras>(400, 10, 320, 45);
  codigo.Texto = "35261211222333000181550010000000011000000017";
  auto& folha = cabecalho.Adicionar<TCampoSistema>(400, 70, 300, 20);
  folha.Info = TInfoSistema::PaginaDeTotal;
  folha.Texto = "FL. ";
  TBanda& detalhe = r.NovaBanda(TTipoBanda::Detalhe, 16);
  auto& descricao = detalhe.Adicionar<TRotulo>(0, 0, 400, 16);
  auto& valor = detalhe.Adicionar<TRotulo>(600, 0, 150, 16);
  valor.Alinhamento = TAlinhamento::Direita;
  detalhe.Adicionar<TQuadro>(0, 0, 760, 16);
  // The callback captures the two labels by reference and refills them for each record before it
  // is laid out.
  r.Registros = [&](int i) {
    descricao.Texto = "Produto de teste número " + std::to_string(i + 1);
    valor.Texto = std::to_string(i * 3) + ",00";
    return i < 170;  // three A4 pages
  };
  // The same file is overwritten on every iteration and removed after the run.
  const std::string arquivo = (std::filesystem::temp_directory_path() / "fiscora-bench-relatorio.pdf").string();
  std::size_t paginas = 0;
  for (auto _ : state) {
    const TDocumento doc = r.Preparar();
    paginas = doc.Paginas.size();
    ExportarPDF(doc, arquivo, {"Benchmark", "", "", "", "Fiscora"});
  }
  // Reports the page count from the last iteration.
  state.counters["paginas"] = static_cast<double>(paginas);
  std::filesystem::remove(arquivo);
}
BENCHMARK(PdfDeTresPaginas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Runs from a terminal without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A GUI application object must exist before any painting, so main is written by hand rather
  // than taken from the benchmark library.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

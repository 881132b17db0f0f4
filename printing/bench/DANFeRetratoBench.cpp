// A one-page portrait DANFE, from the note to the PDF file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "NotasReferenciaTeste.h"
#include "ZetaNFeDANFeRL.h"
#include "pcnNFe.h"

namespace {

void DANFeRetratoPdf(benchmark::State& state) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe, 8);
  nfe.infNFe.Id = "NFe35261211222333000181550010000010011000000017";
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135260000012345";
  nfe.InfAdic.infCpl = "Pedido 4512;Entrega em horário comercial";
  TZetaNFeDANFeRL danfe;
  const std::string arquivo = (std::filesystem::temp_directory_path() / "fiscora-bench-danfe.pdf").string();
  for (auto _ : state) ExportarPDF(danfe.FabricaRetrato, danfe, nfe, arquivo);
  std::filesystem::remove(arquivo);
}
BENCHMARK(DANFeRetratoPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Runs from a terminal without a display too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

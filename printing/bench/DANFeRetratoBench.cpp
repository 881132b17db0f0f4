// The DANFE from the note to its laid-out pages and to the PDF file: a
// one-page portrait, and a note of 990 items in each layout.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>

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
  danfe.MostraStatus = false;  // the export itself, not the progress window's repaints
  const std::string arquivo = (std::filesystem::temp_directory_path() / "fiscora-bench-danfe.pdf").string();
  for (auto _ : state) ExportarPDF(danfe.FabricaRetrato, danfe, nfe, arquivo);
  std::filesystem::remove(arquivo);
}
BENCHMARK(DANFeRetratoPdf)->Unit(benchmark::kMillisecond);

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

void DANFe990ItensPdf(benchmark::State& state) {
  TNFe nfe;
  NotaDe990Itens(nfe);
  TZetaNFeDANFeRL danfe;
  danfe.MostraStatus = false;
  const std::string arquivo = (std::filesystem::temp_directory_path() / "fiscora-bench-danfe-990.pdf").string();
  for (auto _ : state) ExportarPDF(danfe.*kFabricas[state.range(0)], danfe, nfe, arquivo);
  std::filesystem::remove(arquivo);
}
BENCHMARK(DANFe990ItensPdf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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

// One status query against the fake tax authority over TLS with the client
// certificate: the client's share of the round trip (the whole call less the
// server's time from accept to answer), where loading trust or the
// certificate again at every post would show.

#include <benchmark/benchmark.h>

#include <chrono>

#include "ComponenteSefazTeste.h"

namespace {

void BM_StatusServicoCustoCliente(benchmark::State& state) {
  Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
  TempDir pasta("bench-status");
  SefazFalsa sefaz;
  TZetaNFe nfe;
  ConfigurarParaSefazFalsa(nfe, sefaz, pasta);
  TNFeStatusServico& status = nfe.Servicos().ServicoStatus();
  if (!status.Processar()) state.SkipWithError("status query failed");  // warms the first load
  std::size_t respondidas = sefaz.TemposServidor().size();
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    const bool ok = status.Processar();
    const std::chrono::duration<double> total = std::chrono::steady_clock::now() - inicio;
    const std::vector<long> tempos = sefaz.TemposServidor();
    if (!ok || tempos.size() != respondidas + 1) {
      state.SkipWithError("status query failed");
      break;
    }
    respondidas = tempos.size();
    state.SetIterationTime(total.count() - static_cast<double>(tempos.back()) / 1e6);
  }
  Clock::ResetNow();
}
BENCHMARK(BM_StatusServicoCustoCliente)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

// Writing a whole note of 50 items with the NF-e writer: access key, every
// group with its checks, and the empty signature.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "NotasReferenciaTeste.h"
#include "pcnNFeW.h"

namespace {

void NotaDe50Itens(benchmark::State& state) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe, 50);
  notas_referencia::ResponsavelTecnico(nfe);
  TNFeW w(nfe);
  w.Opcoes().GerarTagAssinatura = taSempre;
  w.IdCSRT = 1;
  w.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  if (!w.BuildXml()) throw std::runtime_error(w.Gerador().ListaDeAlertas().front());
  std::size_t bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.BuildXml());
    bytes = w.Gerador().ArquivoFormatoXML().size();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(NotaDe50Itens)->Unit(benchmark::kMicrosecond);

}  // namespace

// Reading whole notes back with the NF-e reader: the import reference note
// (every group after the items) and a plain sale of 50 items, each into a
// fresh model as the component does when it loads a note.

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "Clock.h"
#include "NotasReferenciaTeste.h"
#include "pcnNFeR.h"
#include "pcnNFeW.h"

namespace {

std::string Escrita(void (*preencher)(TNFe&)) {
  TNFe nfe;
  preencher(nfe);
  TNFeW w(nfe);
  w.Opcoes().GerarTagAssinatura = taSempre;
  w.IdCSRT = notas_referencia::kIdCSRT;
  w.CSRT = notas_referencia::kCSRT;
  // The import declaration's year is judged against "now".
  Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
  const bool ok = w.BuildXml();
  Clock::ResetNow();
  if (!ok) throw std::runtime_error(w.Gerador().ListaDeAlertas().front());
  return w.Gerador().ArquivoFormatoXML();
}

void Ler(benchmark::State& state, const std::string& xml) {
  for (auto _ : state) {
    TNFe nfe;
    TNFeR r(nfe);
    r.Leitor().SetArquivo(xml);
    benchmark::DoNotOptimize(r.ReadXml());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
  state.counters["bytes"] = static_cast<double>(xml.size());
}

void LerNotaImportacao(benchmark::State& state) { Ler(state, Escrita(notas_referencia::NotaImportacao)); }
BENCHMARK(LerNotaImportacao)->Unit(benchmark::kMicrosecond);

void LerNotaDe50Itens(benchmark::State& state) {
  Ler(state, Escrita([](TNFe& nfe) {
        notas_referencia::VendaSimples(nfe, 50);
        notas_referencia::ResponsavelTecnico(nfe);
      }));
}
BENCHMARK(LerNotaDe50Itens)->Unit(benchmark::kMicrosecond);

}  // namespace

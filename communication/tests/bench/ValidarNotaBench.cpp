// "Validar XML" of an unsigned note of 198 items (invalid: its signature is
// missing) and of the same note with a signature in shape (valid), at several
// sizes (batches per item) either side of 8 MiB, beside a whole
// `xmllint --noout --schema` process on the same file. Peak memory: pico_MB
// is this process's (run one benchmark per process with --benchmark_filter),
// xmllint_pico_MB the xmllint child's.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ArquivoAtomico.h"
#include "AssinaturaTeste.h"
#include "ReferenciasBench.h"
#include "ZetaDFeSSL.h"

namespace {

// The note's file, written by the first run and kept in the temporary folder,
// so a later run's peak is its validation's and the text's alone.
std::string ArquivoNota(int lotes, bool valida) {
  const std::string caminho = (std::filesystem::temp_directory_path() / ("fiscora-bench-validar-" +
                                                                          std::to_string(lotes) +
                                                                          (valida ? "-valida" : "-invalida") + ".xml"))
                                  .string();
  std::error_code erro;
  if (std::filesystem::file_size(caminho, erro) > 0 && !erro) return caminho;
  std::string xml = NotaGrandeSemAssinatura(lotes);
  if (valida) xml.insert(xml.rfind("</NFe>"), AssinaturaDeFormato(xml));
  std::ofstream(caminho + ".parcial", std::ios::binary) << xml;
  std::filesystem::rename(caminho + ".parcial", caminho);
  return caminho;
}

void Picos(benchmark::State& state, const std::string& arquivo) {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  state.counters["pico_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
  getrusage(RUSAGE_CHILDREN, &uso);
  state.counters["xmllint_pico_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(arquivo)) / 1e6;
}

void ValidarNota(benchmark::State& state) {
  const bool valida = state.range(1) != 0;
  const std::string arquivo = ArquivoNota(static_cast<int>(state.range(0)), valida);
  const std::string xml = LerArquivoInteiro(arquivo);
  TDFeSSL ssl;
  ssl.SetSSLXmlSignLib(xsLibXml2);
  std::string msg;
  for (auto _ : state)
    if (ssl.Validar(xml, referencias::kEsquemaNFe, msg) != valida) state.SkipWithError(msg.c_str());
  Picos(state, arquivo);
}

void XmllintValidarNota(benchmark::State& state) {
  const bool valida = state.range(1) != 0;
  const std::string arquivo = ArquivoNota(static_cast<int>(state.range(0)), valida);
  const std::string comando =
      "xmllint --noout --huge --schema '" + referencias::kEsquemaNFe + "' '" + arquivo + "' 2>/dev/null";
  for (auto _ : state)
    if ((std::system(comando.c_str()) == 0) != valida) state.SkipWithError("xmllint");
  Picos(state, arquivo);
}

void Tamanhos(benchmark::internal::Benchmark* b) {
  for (const int lotes : {0, 100, 300, 330, 500})
    for (const int valida : {0, 1}) b->Args({lotes, valida});
  b->ArgNames({"lotes", "valida"})->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(ValidarNota)->Apply(Tamanhos);
BENCHMARK(XmllintValidarNota)->Apply(Tamanhos);

}  // namespace

// A note of about 50 MB (990 items, each with a few hundred batches), and one
// of about 100 KB, loaded from their files by the component, beside libxml2
// parsing the same file, in the process and as `xmllint --noout`: how much of
// loading a note is more than parsing it. The whole road of that
// note (load, sign, schema, signature check) is timed beside libxml2 doing the
// least of it: parse, canonicalise, one digest and one RSA signature, write,
// and validate. Peak memory is the process's; run one benchmark per process
// (--benchmark_filter), once the note is written, to read it. The note is
// loaded also with its signature's Base64 broken into lines.

#include <benchmark/benchmark.h>
#include <libxml/xmlschemas.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "CertificadosTeste.h"
#include "Clock.h"
#include "NotasReferenciaTeste.h"
#include "ReferenciasBench.h"
#include "ArquivoAtomico.h"
#include "ZetaNFe.h"
#include "ZetaNFeLeituraSegura.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

namespace {

using referencias::Dono;

const std::string& kEsquema = referencias::kEsquemaNFe;

// A signed note of `itens` items with `lotes` batches each, written by the
// first run and kept in the temporary folder as `nome`, so that the peak
// memory of a later run is its benchmark's alone (delete the file to write
// it again).
std::string NotaComLotes(const std::string& nome, int itens, int lotes) {
  const std::string caminho = (std::filesystem::temp_directory_path() / nome).string();
  std::error_code erro;
  if (std::filesystem::file_size(caminho, erro) > 0 && !erro) return caminho;
  Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
  TZetaNFe nfe;
  referencias::ConfigurarComponente(nfe);
  NotaFiscal& nota = nfe.ListaNotas().NovaNota();
  notas_referencia::VendaComLotes(nota.NFe(), itens, lotes);
  nota.AssinarNota();
  const std::string parcial = caminho + ".parcial";
  std::ofstream(parcial, std::ios::binary) << nota.XMLAssinado();
  std::filesystem::rename(parcial, caminho);
  Clock::ResetNow();
  return caminho;
}

// The signed note of 990 items with 340 batches each.
const std::string& ArquivoNotaGrande() {
  static const std::string arquivo = NotaComLotes("fiscora-bench-nota-grande.xml", 990, 340);
  return arquivo;
}

// A file made from a note by `mudar`, kept in the temporary folder as the
// note is.
std::string Derivada(const std::string& origem, const std::string& nome, std::string (*mudar)(std::string)) {
  const std::string caminho = (std::filesystem::temp_directory_path() / nome).string();
  std::error_code erro;
  if (std::filesystem::file_size(caminho, erro) > 0 && !erro) return caminho;
  std::ifstream entrada(origem, std::ios::binary);
  std::ofstream(caminho + ".parcial", std::ios::binary)
      << mudar(std::string((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>()));
  std::filesystem::rename(caminho + ".parcial", caminho);
  return caminho;
}

std::string DerivadaDaNotaGrande(const std::string& nome, std::string (*mudar)(std::string)) {
  return Derivada(ArquivoNotaGrande(), nome, mudar);
}

// The note processed, its namespace on nfeProc, with a comment before the
// root, as third parties' files come.
std::string Processada(std::string xml) {
  const std::string ns = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
  const std::string id = "Id=\"NFe";
  const std::string chave = xml.substr(xml.find(id) + id.size(), 44);
  const std::size_t d = xml.find("<DigestValue>") + 13;
  const std::string digest = xml.substr(d, xml.find('<', d) - d);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- gerado por outro sistema -->"
         "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe>" +
         xml.substr(xml.find(ns) + ns.size()) +
         "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
         "</chNFe><dhRecbto>2026-12-12T10:35:00-03:00</dhRecbto><nProt>135260000000001</nProt><digVal>" + digest +
         "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
}

// The same note with its signature's Base64 broken into lines of 76, each
// ending in "&#13;" and a line feed, as other issuers' tools write it.
const std::string& ArquivoNotaGrandeQuebrada() {
  static const std::string arquivo = DerivadaDaNotaGrande("fiscora-bench-nota-grande-quebrada.xml", [](std::string xml) {
    for (const std::string_view elemento : {"SignatureValue", "X509Certificate"}) {
      const std::string abre = "<" + std::string(elemento) + ">";
      const std::size_t inicio = xml.rfind(abre) + abre.size();
      const std::size_t fim = xml.find("</" + std::string(elemento) + ">", inicio);
      std::string quebrado;
      for (std::size_t p = inicio; p < fim; p += 76)
        quebrado += xml.substr(p, std::min<std::size_t>(76, fim - p)) + "&#13;\n";
      xml.replace(inicio, fim - inicio, quebrado);
    }
    return xml;
  });
  return arquivo;
}

// The big note processed (about 47 MB).
const std::string& ArquivoNotaGrandeProcessada() {
  static const std::string arquivo = DerivadaDaNotaGrande("fiscora-bench-nota-grande-processada-v2.xml", Processada);
  return arquivo;
}

// A processed note of about 100 KB: 20 items of 40 batches.
const std::string& ArquivoNota100KProcessada() {
  static const std::string arquivo =
      Derivada(NotaComLotes("fiscora-bench-nota-100k.xml", 20, 40), "fiscora-bench-nota-100k-processada.xml", Processada);
  return arquivo;
}

void PicoDeMemoria(benchmark::State& state, const std::string& arquivo = ArquivoNotaGrande()) {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  state.counters["pico_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(arquivo)) / 1e6;
}

void Carregar(benchmark::State& state, const std::string& arquivo) {
  for (auto _ : state) {
    TZetaNFe nfe;
    referencias::ConfigurarComponente(nfe);
    benchmark::DoNotOptimize(nfe.ListaNotas().CarregarArquivo(arquivo));
  }
  PicoDeMemoria(state, arquivo);
}

void CarregarNotaGrande(benchmark::State& state) { Carregar(state, ArquivoNotaGrande()); }
BENCHMARK(CarregarNotaGrande)->Unit(benchmark::kMillisecond)->Iterations(2);

void CarregarNotaGrandeQuebrada(benchmark::State& state) { Carregar(state, ArquivoNotaGrandeQuebrada()); }
BENCHMARK(CarregarNotaGrandeQuebrada)->Unit(benchmark::kMillisecond)->Iterations(2);

void CarregarNotaGrandeProcessada(benchmark::State& state) { Carregar(state, ArquivoNotaGrandeProcessada()); }
BENCHMARK(CarregarNotaGrandeProcessada)->Unit(benchmark::kMillisecond)->Iterations(2);

void CarregarNota100KProcessada(benchmark::State& state) { Carregar(state, ArquivoNota100KProcessada()); }
BENCHMARK(CarregarNota100KProcessada)->Unit(benchmark::kMillisecond);

// The reference of loading: a whole `xmllint --noout` process on the same
// file, which only parses it (run both on one core: taskset -c N).
void Xmllint(benchmark::State& state, const std::string& arquivo) {
  const std::string comando = "xmllint --noout --huge '" + arquivo + "' 2>/dev/null";
  for (auto _ : state)
    if (std::system(comando.c_str()) != 0) state.SkipWithError("xmllint");
  PicoDeMemoria(state, arquivo);
}

void XmllintNotaGrandeProcessada(benchmark::State& state) { Xmllint(state, ArquivoNotaGrandeProcessada()); }
BENCHMARK(XmllintNotaGrandeProcessada)->Unit(benchmark::kMillisecond)->Iterations(2);

void XmllintNota100KProcessada(benchmark::State& state) { Xmllint(state, ArquivoNota100KProcessada()); }
BENCHMARK(XmllintNota100KProcessada)->Unit(benchmark::kMillisecond);

// The libxml2 road alone (parse, checks, signatures, the model's text), without
// the model reader after it; the file named by FISCORA_BENCH_NOTA, or the big
// processed note.
void LerNFeSeguraNotaGrande(benchmark::State& state) {
  const char* ambiente = std::getenv("FISCORA_BENCH_NOTA");
  const std::string arquivo = ambiente ? ambiente : ArquivoNotaGrandeProcessada();
  for (auto _ : state) {
    const std::string xml = LerArquivoInteiro(arquivo);
    benchmark::DoNotOptimize(LerNFeSegura(xml, true).Texto.size());
  }
  PicoDeMemoria(state, arquivo);
}
BENCHMARK(LerNFeSeguraNotaGrande)->Unit(benchmark::kMillisecond)->Iterations(1);

// Any note file, named by FISCORA_BENCH_NOTA, to set beside `xmllint --noout` of it.
void CarregarNotaDoAmbiente(benchmark::State& state) {
  const char* arquivo = std::getenv("FISCORA_BENCH_NOTA");
  if (!arquivo) {
    state.SkipWithError("FISCORA_BENCH_NOTA não definido");
    return;
  }
  Carregar(state, arquivo);
}
BENCHMARK(CarregarNotaDoAmbiente)->Unit(benchmark::kMillisecond)->Iterations(1);

void LerNotaGrandeLibXml2(benchmark::State& state) {
  const std::string& arquivo = ArquivoNotaGrande();
  for (auto _ : state) {
    const Dono<xmlDoc, xmlFreeDoc> doc(xmlReadFile(arquivo.c_str(), nullptr, XML_PARSE_HUGE));
    if (!doc) throw std::runtime_error("parse");
  }
  PicoDeMemoria(state);
}
BENCHMARK(LerNotaGrandeLibXml2)->Unit(benchmark::kMillisecond)->Iterations(2);

// "Validar XML" as the management window does it: the stored file loaded,
// then checked against the layout's schema.
void ValidarXMLNotaGrande(benchmark::State& state) {
  const std::string& arquivo = ArquivoNotaGrande();
  for (auto _ : state) {
    TZetaNFe nfe;
    referencias::ConfigurarComponente(nfe);
    nfe.ListaNotas().CarregarArquivo(arquivo);
    nfe.ListaNotas().ValidarNotas();
  }
  PicoDeMemoria(state);
}
BENCHMARK(ValidarXMLNotaGrande)->Unit(benchmark::kMillisecond)->Iterations(2);

// Its reference: a whole `xmllint --noout --schema` process on the same file.
void XmllintSchemaNotaGrande(benchmark::State& state) {
  const std::string comando =
      "xmllint --noout --huge --schema '" + kEsquema + "' '" + ArquivoNotaGrande() + "' 2>/dev/null";
  for (auto _ : state)
    if (std::system(comando.c_str()) != 0) state.SkipWithError("xmllint");
}
BENCHMARK(XmllintSchemaNotaGrande)->Unit(benchmark::kMillisecond)->Iterations(2);

void CaminhoCompletoNotaGrande(benchmark::State& state) {
  const std::string& arquivo = ArquivoNotaGrande();
  Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
  for (auto _ : state) {
    TZetaNFe nfe;
    referencias::ConfigurarComponente(nfe);
    nfe.ListaNotas().CarregarArquivo(arquivo);
    NotaFiscal& nota = nfe.ListaNotas().Nota(0);
    nota.AssinarNota();
    nota.ValidarNota();
    if (!nota.ConferirAssinatura()) state.SkipWithError(nota.ErroValidacao().c_str());
  }
  Clock::ResetNow();
  PicoDeMemoria(state);
}
BENCHMARK(CaminhoCompletoNotaGrande)->Unit(benchmark::kMillisecond)->Iterations(2);

// libxml2 and OpenSSL doing the least of that road: parse the file,
// canonicalise it, digest and sign once, write it out, validate the tree.
void CaminhoCompletoLibXml2(benchmark::State& state) {
  const std::string& arquivo = ArquivoNotaGrande();
  const auto chave = referencias::ChaveTeste();
  const Dono<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt> contexto(xmlSchemaNewParserCtxt(kEsquema.c_str()));
  const Dono<xmlSchema, xmlSchemaFree> schema(xmlSchemaParse(contexto.get()));
  for (auto _ : state) {
    const Dono<xmlDoc, xmlFreeDoc> doc(xmlReadFile(arquivo.c_str(), nullptr, XML_PARSE_HUGE));
    benchmark::DoNotOptimize(referencias::AssinarEGravar(doc.get(), chave.get()));
    const Dono<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt> validacao(xmlSchemaNewValidCtxt(schema.get()));
    if (xmlSchemaValidateDoc(validacao.get(), doc.get()) != 0) state.SkipWithError("libxml2");
  }
  PicoDeMemoria(state);
}
BENCHMARK(CaminhoCompletoLibXml2)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

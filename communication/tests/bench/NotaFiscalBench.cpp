// One note of 50 items through the component's own calls, each beside what it
// cannot go below, measured in the same run: signing the note beside one
// RSA-2048 signature made by OpenSSL directly, and checking it against the
// schema beside libxml2 validating the same parsed document with the same
// schema, both parsed once.

#include <benchmark/benchmark.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "CertificadosTeste.h"
#include "Clock.h"
#include "NotasReferenciaTeste.h"
#include "ReferenciasBench.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

namespace {

using referencias::Dono;

const std::string& kEsquema = referencias::kEsquemaNFe;

// The component with a note of 50 items.
struct Componente {
  explicit Componente(TSSLCryptLib crypto = cryWinCrypt) {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    referencias::ConfigurarComponente(nfe, crypto);
    nota = &nfe.ListaNotas().NovaNota();
    notas_referencia::VendaSimples(nota->NFe(), 50);
    notas_referencia::ArredondarImpostos(nota->NFe());
    notas_referencia::Totais(nota->NFe());
    nota->NFe().pag[0].vPag = nota->NFe().Total.ICMSTot.vNF;
    notas_referencia::ResponsavelTecnico(nota->NFe());
  }
  ~Componente() { Clock::ResetNow(); }
  Componente(const Componente&) = delete;
  Componente& operator=(const Componente&) = delete;

  TZetaNFe nfe;
  NotaFiscal* nota = nullptr;
};

// Signing with each crypto library the settings offer; the store's (WinCrypt)
// is the management window's. The certificate is read once, as in the program.
void AssinarNota50(benchmark::State& state, TSSLCryptLib crypto) {
  Componente c(crypto);
  c.nota->AssinarNota();
  for (auto _ : state) c.nota->AssinarNota();
  state.counters["bytes"] = static_cast<double>(c.nota->XMLAssinado().size());
}
BENCHMARK_CAPTURE(AssinarNota50, cryWinCrypt, cryWinCrypt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssinarNota50, cryOpenSSL, cryOpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssinarNota50, cryCapicom, cryCapicom)->Unit(benchmark::kMillisecond);

// One PKCS#1 RSA-2048 signature of a SHA-1 digest, over a text as long as a
// note's canonical SignedInfo: the floor of signing.
void AssinaturaRsa2048OpenSSL(benchmark::State& state) {
  const auto chave = referencias::ChaveTeste();
  const std::string signedInfo(650, 'x');
  for (auto _ : state)
    referencias::AssinarRsa(chave.get(), reinterpret_cast<const unsigned char*>(signedInfo.data()), signedInfo.size());
}
BENCHMARK(AssinaturaRsa2048OpenSSL)->Unit(benchmark::kMillisecond);

// One signature of the same text by each crypto library, through the facade
// as the signer calls it (digest and RSA-2048 with the loaded key).
void AssinaturaRsa2048(benchmark::State& state, TSSLCryptLib crypto) {
  Componente c(crypto);
  TDFeSSL& ssl = *c.nfe.SSL();
  const std::string signedInfo(650, 'x');
  ssl.CalcHash(signedInfo, dgstSHA1, fhBase64, true);
  for (auto _ : state) benchmark::DoNotOptimize(ssl.CalcHash(signedInfo, dgstSHA1, fhBase64, true));
}
BENCHMARK_CAPTURE(AssinaturaRsa2048, cryWinCrypt, cryWinCrypt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AssinaturaRsa2048, cryOpenSSL, cryOpenSSL)->Unit(benchmark::kMillisecond);

// What signing the note must do whatever the program: the note is built
// again from its model (the writer) ...
void MontarXMLNota50(benchmark::State& state) {
  Componente c;
  for (auto _ : state) benchmark::DoNotOptimize(c.nota->MontarXML());
}
BENCHMARK(MontarXMLNota50)->Unit(benchmark::kMillisecond);

// ... and libxml2 parses it, canonicalises it and writes it out again, with one
// digest and one RSA signature: the floor of an enveloped signature made with
// libxml2 and OpenSSL, with nothing of ours in it.
void PisoAssinaturaLibXml2(benchmark::State& state) {
  Componente c;
  const std::string xml = c.nota->MontarXML();
  const auto chave = referencias::ChaveTeste();
  for (auto _ : state) {
    const Dono<xmlDoc, xmlFreeDoc> doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0));
    benchmark::DoNotOptimize(referencias::AssinarEGravar(doc.get(), chave.get()));
  }
}
BENCHMARK(PisoAssinaturaLibXml2)->Unit(benchmark::kMillisecond);

// The signed note against the layout's schema (parsed once and kept).
void ValidarNota50(benchmark::State& state) {
  Componente c;
  c.nota->AssinarNota();
  c.nota->ValidarNota();
  for (auto _ : state) c.nota->ValidarNota();
}
BENCHMARK(ValidarNota50)->Unit(benchmark::kMillisecond);

// The note's whole check as the program makes it: signed, then validated once.
// Whether the signed text is parsed while signing or when validation first
// needs the tree, the parse is paid here.
void AssinarEValidarNota50(benchmark::State& state) {
  Componente c;
  c.nota->AssinarNota();
  for (auto _ : state) {
    c.nota->AssinarNota();
    c.nota->ValidarNota();
  }
}
BENCHMARK(AssinarEValidarNota50)->Unit(benchmark::kMillisecond);

// libxml2 alone: the same signed note, parsed once, validated with the schema
// parsed once; and the same with the parse of the text counted.
void ValidacaoLibXml2(benchmark::State& state, bool comLeitura) {
  Componente c;
  c.nota->AssinarNota();
  const std::string& xml = c.nota->XMLAssinado();
  const Dono<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt> contexto(xmlSchemaNewParserCtxt(kEsquema.c_str()));
  const Dono<xmlSchema, xmlSchemaFree> schema(xmlSchemaParse(contexto.get()));
  const Dono<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt> validacao(xmlSchemaNewValidCtxt(schema.get()));
  const auto ler = [&] {
    return Dono<xmlDoc, xmlFreeDoc>(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0));
  };
  Dono<xmlDoc, xmlFreeDoc> doc = ler();
  if (!validacao || !doc || xmlSchemaValidateDoc(validacao.get(), doc.get()) != 0)
    throw std::runtime_error("validation");
  for (auto _ : state) {
    if (comLeitura) doc = ler();
    benchmark::DoNotOptimize(xmlSchemaValidateDoc(validacao.get(), doc.get()));
  }
}
BENCHMARK_CAPTURE(ValidacaoLibXml2, validar, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ValidacaoLibXml2, ler_e_validar, true)->Unit(benchmark::kMillisecond);

}  // namespace

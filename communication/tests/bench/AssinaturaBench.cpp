// Signing, checking and validating a note of 50 items, beside a plain RSA-2048
// signature: how much of a note's signature is XML work.

#include <benchmark/benchmark.h>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Certificate.h"
#include "Digest.h"
#include "NotaTeste.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeSchemas.h"

namespace {

void Preparar(TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  ssl.SetDadosPFX(ReadFile(CertificadoTeste("empresa.pfx")));
  ssl.SetSenha(kSenhaCertificadosTeste);
}

const std::string& Nota50() {
  static const std::string nota = NotaTeste(50);
  return nota;
}

// The whole round of one note: sign, check the signature (the certificate
// stays loaded, so the PKCS#12 is read once) and validate against the note's
// schema, parsed once and kept.
void BM_AssinarConferirValidarNota50(benchmark::State& state) {
  TDFeSSL ssl;
  Preparar(ssl);
  const std::string schema = PastaSchemasPadrao() + "nfe_v4.00.xsd";
  std::string msg;
  for (auto _ : state) {
    const std::string assinado = ssl.Assinar(Nota50(), "NFe", "infNFe");
    if (!ssl.ValidarAssinatura(assinado, msg, "infNFe") || !ssl.Validar(assinado, schema, msg))
      state.SkipWithError(msg.c_str());
  }
  state.SetLabel(std::to_string(Nota50().size()) + " bytes");
}
BENCHMARK(BM_AssinarConferirValidarNota50)->Unit(benchmark::kMillisecond);

void BM_AssinarNota50(benchmark::State& state) {
  TDFeSSL ssl;
  Preparar(ssl);
  for (auto _ : state) benchmark::DoNotOptimize(ssl.Assinar(Nota50(), "NFe", "infNFe"));
}
BENCHMARK(BM_AssinarNota50)->Unit(benchmark::kMillisecond);

void BM_ConferirNota50(benchmark::State& state) {
  TDFeSSL ssl;
  Preparar(ssl);
  const std::string assinado = ssl.Assinar(Nota50(), "NFe", "infNFe");
  std::string msg;
  for (auto _ : state) benchmark::DoNotOptimize(ssl.ValidarAssinatura(assinado, msg, "infNFe"));
}
BENCHMARK(BM_ConferirNota50)->Unit(benchmark::kMillisecond);

void BM_ValidarNota50SchemaGuardado(benchmark::State& state) {
  TDFeSSL ssl;
  Preparar(ssl);
  const std::string assinado = ssl.Assinar(Nota50(), "NFe", "infNFe");
  const std::string schema = PastaSchemasPadrao() + "nfe_v4.00.xsd";
  std::string msg;
  for (auto _ : state) benchmark::DoNotOptimize(ssl.Validar(assinado, schema, msg));
}
BENCHMARK(BM_ValidarNota50SchemaGuardado)->Unit(benchmark::kMillisecond);

// A note of 20,000 items (about 11 MB) signed by the libxml2 signer from its
// text (plainly written, ISO-8859-1 or not) or from the tree (a blank in the
// root's start tag), and by the MsXml signer.
void BM_AssinarNotaGrande(benchmark::State& state, TSSLXmlSignLib assinador, const std::string& forma) {
  static const std::string nota = NotaTeste(20000, "Acao");
  std::string texto = nota;
  if (forma == "arvore") texto.insert(texto.find('>'), " ");
  if (forma == "latin1") texto = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + nota;
  TDFeSSL ssl;
  Preparar(ssl);
  ssl.SetSSLXmlSignLib(assinador);
  for (auto _ : state) benchmark::DoNotOptimize(ssl.Assinar(texto, "NFe", "infNFe"));
  state.SetLabel(std::to_string(texto.size() / 1000000) + " MB");
}
BENCHMARK_CAPTURE(BM_AssinarNotaGrande, texto, xsLibXml2, "texto")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssinarNotaGrande, latin1, xsLibXml2, "latin1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssinarNotaGrande, arvore, xsLibXml2, "arvore")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssinarNotaGrande, msxml, xsMsXml, "texto")->Unit(benchmark::kMillisecond);

// A plain RSA-2048 PKCS#1 signature of a SHA-1 digest of a short text.
void BM_AssinaturaRsa2048(benchmark::State& state) {
  const crypto::Pkcs12Contents p12 =
      crypto::LoadPkcs12(ReadFile(CertificadoTeste("empresa.pfx")), kSenhaCertificadosTeste);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        p12.key.SignDigest(crypto::TDigest::Sha1, crypto::Digest(crypto::TDigest::Sha1, "SignedInfo")));
}
BENCHMARK(BM_AssinaturaRsa2048)->Unit(benchmark::kMillisecond);

// Reading the PKCS#12 file, done once per certificate setting.
void BM_LerPkcs12(benchmark::State& state) {
  const std::string pfx = ReadFile(CertificadoTeste("empresa.pfx"));
  for (auto _ : state) benchmark::DoNotOptimize(crypto::LoadPkcs12(pfx, kSenhaCertificadosTeste));
}
BENCHMARK(BM_LerPkcs12)->Unit(benchmark::kMillisecond);

}  // namespace

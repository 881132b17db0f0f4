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

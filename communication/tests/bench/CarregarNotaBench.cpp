// What loading a signed note of 50 items costs, and how much of it is the
// check of its signature (digest, SignatureValue and the signer's CNPJ).

#include <benchmark/benchmark.h>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "NotaTeste.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFe.h"
#include "ZetaNFeLeituraSegura.h"
#include "ZetaNFeNotasFiscais.h"

namespace {

const std::string& NotaAssinada50() {
  static const std::string nota = [] {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(cryOpenSSL);
    ssl.SetSSLXmlSignLib(xsLibXml2);
    ssl.SetDadosPFX(ReadFile(CertificadoTeste("empresa.pfx")));
    ssl.SetSenha(kSenhaCertificadosTeste);
    return ssl.Assinar(NotaTeste(50), "NFe", "infNFe");
  }();
  return nota;
}

// The safe reading alone, without (0) and with (1) the signature check.
void BM_LerNFeSegura50(benchmark::State& state) {
  const bool conferir = state.range(0) != 0;
  for (auto _ : state) {
    const TNFeLida lida = LerNFeSegura(NotaAssinada50(), conferir);
    if (!lida.FalhaAssinatura.empty()) state.SkipWithError(lida.FalhaAssinatura.c_str());
    benchmark::DoNotOptimize(lida.Texto.data());
  }
  state.SetLabel(std::to_string(NotaAssinada50().size()) + " bytes");
}
BENCHMARK(BM_LerNFeSegura50)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole load into the list of notes, the model read.
void BM_CarregarNota50(benchmark::State& state) {
  TZetaNFe componente;
  componente.Configuracoes().Arquivos().Salvar = false;
  TNotasFiscais& lista = componente.ListaNotas();
  for (auto _ : state) {
    lista.Clear();
    if (!lista.CarregarTexto(NotaAssinada50())) state.SkipWithError("nada carregado");
  }
}
BENCHMARK(BM_CarregarNota50)->Unit(benchmark::kMicrosecond);

}  // namespace

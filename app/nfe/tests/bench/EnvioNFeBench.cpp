// The whole road of one 50-item note through the management window against
// the fake tax authority: "Gerar NFe" (build from the rows, sign, save) and
// "Enviar" (load, validate, send, poll, merge, store the processed note, post,
// DANFE to PDF). The receipt polling's first wait is 0 and every pause is
// skipped, so only the work is timed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "EnvioTeste.h"

namespace {

using namespace envio_teste;

constexpr int kItens = 50;

// Puts the row back to a generated-never state, as the window's own edit.
// The authorised file of the last round goes too: the window never
// overwrites a stored authorised note.
void Reiniciar(TfrmGerenciarNFE& j) {
  if (const db::TField& xml = j.qrNFe.FieldByName("XMLPATH"); !xml.IsNull()) std::filesystem::remove(xml.AsString());
  j.qrNFe.Edit();
  for (const char* coluna : {"GEROU_NFE", "TRANSMITIDA", "IMPRIMIU_DANFE"}) j.qrNFe.FieldByName(coluna).SetValue({});
  j.qrNFe.Post();
  j.qrNFe.Transaction()->CommitRetaining();
}

void GerarEEnviarNota(benchmark::State& state) {
  TBancoTeste banco;
  TRoteiroDialogos caixas;
  TempDir pasta{"bench-envio"};
  SefazFalsa sefaz;
  DanfePdf danfe;
  const TFuncaoEspera anterior = DefinirFuncaoEspera([](std::uint32_t) {});
  PrepararEmpresa(banco);
  InserirNota(banco, 1, kItens);
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  {
    TfrmGerenciarNFE j(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
    ApontarParaSefazFalsa(j, sefaz, pasta, danfe, taProducao);
    j.ZetaNFe1.Configuracoes().WebServices().AguardarConsultaRet = 0;
    (void)j.qrNFe.Locate("ID", "1");
    for (auto _ : state) {
      state.PauseTiming();
      Reiniciar(j);
      state.ResumeTiming();
      j.Button1->click();
      state.PauseTiming();
      AutorizarNaSefaz(sefaz, j.qrNFe.FieldByName("XMLPATH").AsString());
      state.ResumeTiming();
      j.btnCarregarXMLEnviar->click();
      if (!j.qrNFe.FieldByName("TRANSMITIDA").IsNull()) continue;
      state.SkipWithError("the note was not authorised");
      break;
    }
  }
  dmDados.reset();
  DefinirFuncaoEspera(anterior);
}
BENCHMARK(GerarEEnviarNota)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

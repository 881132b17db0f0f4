// The long lists over a network: the customer search, the recipient search and
// the management window's list of notes, opened on a Firebird server with
// 50,000 customers and 30,000 notes of the last 30 days, through a 20 Mbit/s
// link with 3 ms each way. Each is timed reading on demand (/1, as the windows
// do) and reading the whole result at open (/0, the reference). Counters per
// opening: rows read, round trips, megabytes received and the resident memory
// the open list adds.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "Aplicacao.h"
#include "BancoNaRede.h"
#include "DialogosRoteiro.h"
#include "untDados.h"
#include "untGerenciarNFE.h"
#include "untPesCli.h"
#include "untPesDestinatario.h"

namespace {

constexpr int kClientes = 50000;
constexpr int kNotas = 30000;

TBancoNaRede& Rede() {
  static TBancoNaRede rede(kClientes, kNotas);
  return rede;
}

double MemoriaResidenteMB() {
  std::ifstream statm("/proc/self/statm");
  long paginas = 0, residentes = 0;
  statm >> paginas >> residentes;
  return static_cast<double>(residentes) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Times `abrir` (which opens `q` as its window does) and counts what it cost.
template <class Abrir>
void Medir(benchmark::State& state, db::TQuery& q, Abrir abrir) {
  q.Close();
  double linhas = 0, idas = 0, mb = 0, memoria = 0;
  for (auto _ : state) {
    state.PauseTiming();
    q.Close();
    malloc_trim(0);
    q.SetFetchChunk(state.range(0) != 0 ? kLinhasPorLeitura : 0);
    const double antes = MemoriaResidenteMB();
    Rede().enlace->Zerar();
    state.ResumeTiming();
    abrir();
    QApplication::processEvents();
    state.PauseTiming();
    const EnlaceLento::Contagem c = Rede().enlace->Contado();
    linhas += q.RecordCount();
    idas += static_cast<double>(c.IdasEVoltas);
    mb += static_cast<double>(c.BytesRecebidos) / 1e6;
    memoria += MemoriaResidenteMB() - antes;
    state.ResumeTiming();
  }
  const auto media = [&](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
  state.counters["linhas"] = media(linhas);
  state.counters["idas_e_voltas"] = media(idas);
  state.counters["MB_recebidos"] = media(mb);
  state.counters["MB_memoria"] = media(memoria);
  q.Close();
}

// Runs `medir` with the program's data module over the link and scripted boxes.
template <class Medicao>
void ComDados(benchmark::State& state, Medicao medir) {
  if (!Rede().Disponivel()) {
    state.SkipWithError(Rede().Motivo().c_str());
    return;
  }
  TRoteiroDialogos caixas;
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  medir(caixas);
  dmDados.reset();
}

template <class TJanela>
void Pesquisa(benchmark::State& state) {
  ComDados(state, [&](TRoteiroDialogos& caixas) {
    TJanela janela;
    // Shown once, so each opening below is the list alone.
    caixas->Responder(2);
    janela.show();
    Medir(state, janela.qrPadrao, [&] {
      caixas->Responder(2);  // the input box its timer opens
      janela.hide();
      janela.show();
    });
  });
}

void PesquisaClientes(benchmark::State& state) { Pesquisa<TfrmPesCli>(state); }
void PesquisaDestinatarios(benchmark::State& state) { Pesquisa<TfrmPesDestinatarios>(state); }

void GerenciarNotas(benchmark::State& state) {
  ComDados(state, [&](TRoteiroDialogos&) {
    TfrmGerenciarNFE janela(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
    janela.show();
    Medir(state, janela.qrNFe, [&] { janela.SpeedButton1Click(); });
  });
}

BENCHMARK(PesquisaClientes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(PesquisaDestinatarios)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(GerenciarNotas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

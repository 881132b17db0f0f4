// Typing the items of one note in the entry window, as the operator does: the
// product's code, Tab, the quantity, Enter on the item total (each item
// confirmed, the totals summed again and the list showing it). Timed for
// notes of 10, 100 and 990 items; "por_item" is the time of one item over the
// whole note. The last tenth of the items is timed apart ("por_item_final"):
// those are the ones that slow down when confirming an item costs more with
// every item before it. Instructions per item come from running it under
// callgrind with collection toggled on TNotaEletronicaItens::ConfirmarItem().

#include <benchmark/benchmark.h>

#include <Clock.h>
#include <DateTime.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "DialogosRoteiro.h"
#include "NotaEletronicaItens.h"
#include "untDados.h"
#include "untNotaEletronica.h"

namespace {

void Preparar(TBancoTeste& banco) {
  banco.Executar(
      "insert into TBCLIENTES (COD, NOME, ENDERECO, BAIRRO, UF, CIDADE, CEP, FONE, PESSOA, CPF, CNPJ, IE) values "
      "('00000001', 'PADARIA BOA ESPERANCA LTDA', 'RUA DAS FLORES 10', 'ALDEOTA', 'CE', 'FORTALEZA', '60125000', "
      "'8532210000', 'JURIDICA', '', '11444777000161', '')",
      "insert into IBGE_MUNICIPIOS (COD_MUN_IBGE, COD_UF_IBGE, MUNICIPIO) values (2304400, 23, 'FORTALEZA')",
      "insert into NCM (NCMCOD, DESCRICAO) values ('22011000', 'AGUAS MINERAIS')",
      "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CSON, CFOP, PRECO, ICMS_RED, ICMS, IPI, ISSQN, "
      "NCM, CSTPIS, CSTCOFINS) values ('00000001', 'AGUA MINERAL 20L', 'UN', '000', '0102', '5102', 10, 100, 18, 0, "
      "0, '22011000', '49', '49')");
}

// One item as typed; false when the window did not confirm it.
bool DigitarItem(TNotaEletronicaItens& itens, db::TQuery& detalhes, int quantidade) {
  itens.edProduto->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(itens.edProduto, "1");
  QTest::keyClick(itens.edProduto, Qt::Key_Tab);
  if (detalhes.State() != db::TDataSetState::dsInsert) return false;
  itens.edQuantidade->setFocus(Qt::TabFocusReason);
  itens.edQuantidade->selectAll();
  QTest::keyClicks(itens.edQuantidade, QString::number(quantidade));
  itens.DBEdit10->setFocus(Qt::TabFocusReason);
  QTest::keyClick(itens.DBEdit10, Qt::Key_Return);
  return detalhes.State() == db::TDataSetState::dsBrowse;
}

void DigitarItens(benchmark::State& state) {
  const int itens = static_cast<int>(state.range(0));
  const int finais = std::max(1, itens / 10);
  TBancoTeste banco;
  TRoteiroDialogos caixas;
  Preparar(banco);
  Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  double segundosFinais = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A window of its own for each note.
    auto janela = std::make_unique<TfrmNotaEletronica>();
    janela->show();
    // The item's fields are left as the operator leaves them: the window must hold the keyboard.
    janela->activateWindow();
    for (int i = 0; i < 3000 && QApplication::activeWindow() != janela.get(); ++i) QTest::qWait(10);
    janela->btNovo->click();
    state.ResumeTiming();
    {
      int digitados = 0;
      for (; digitados < itens; ++digitados) {
        const auto inicio = std::chrono::steady_clock::now();
        if (!DigitarItem(*janela->Itens, janela->qrDetalhes, 1 + digitados % 9)) break;
        if (digitados >= itens - finais)
          segundosFinais += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
      }
      if (digitados < itens || janela->qrDetalhes.RecordCount() != itens) {
        const std::string caixa =
            caixas->Chamadas.empty() ? std::string() : " (" + caixas->Chamadas.back().Mensagem.Linha1 + ")";
        const std::string erro = "item " + std::to_string(digitados + 1) + " was not confirmed" + caixa;
        state.SkipWithError(erro.c_str());
        break;
      }
    }
    state.PauseTiming();
    janela.reset();
    state.ResumeTiming();
  }
  state.counters["por_item"] = benchmark::Counter(
      static_cast<double>(itens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["por_item_final"] =
      benchmark::Counter(segundosFinais / static_cast<double>(finais) / static_cast<double>(state.iterations()));
  dmDados.reset();
  Clock::ResetNow();
}
BENCHMARK(DigitarItens)->Arg(10)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

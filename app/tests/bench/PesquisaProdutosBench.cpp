// The product search over 100,000 products: the statement and the pattern the
// window builds, opened (every row fetched, as the list does) and closed, for
// a common word, a rare one and each search mode. The database is made once
// from the schema and filled by the engine itself.

#include <benchmark/benchmark.h>

#include <Currency.h>

#include <memory>
#include <string>

#include "Database.h"
#include "Query.h"
#include "Script.h"
#include "TestDatabase.h"
#include "Transaction.h"
#include "untPesProd.h"

namespace {

constexpr int kProdutos = 100000;

// Twenty words, one of them in every product's description beside a second
// word of seven and the product's number; 'PARAFUSO' is in one product in twenty.
const char* const kPreencher = R"(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < 100000) DO
  BEGIN
    INSERT INTO TBPRODUTOS (COD, BARRAS, REFERENCIA, DESCRICAO, LOCAL, ESTOQUE, UND, PRECO, MATPRIMA, ITEMCONSUMO,
                            IMOBILIZADO)
    VALUES (LPAD(:I, 8, '0'), 789 * 10000000000 + :I, 'R' || :I,
            DECODE(MOD(:I, 20), 0, 'PARAFUSO', 1, 'PORCA', 2, 'ARRUELA', 3, 'BUCHA', 4, 'PREGO', 5, 'REBITE',
                   6, 'CHAVE', 7, 'ALICATE', 8, 'MARTELO', 9, 'SERROTE', 10, 'TRENA', 11, 'NIVEL', 12, 'LIXA',
                   13, 'BROCA', 14, 'DISCO', 15, 'FITA', 16, 'COLA', 17, 'TINTA', 18, 'PINCEL', 'ROLO')
            || ' ' || DECODE(MOD(:I / 20, 7), 0, 'ACO', 1, 'ZINCADO', 2, 'INOX', 3, 'LATAO', 4, 'PLASTICO',
                             5, 'MADEIRA', 'BORRACHA')
            || ' ' || :I || 'MM',
            'A' || MOD(:I, 50), MOD(:I, 97) - 5, 'UN', 1 + MOD(:I, 300), 'N', 'N', 'N');
    I = I + 1;
  END
END
)";

class Produtos {
 public:
  Produtos() {
    db::TDatabase base;
    dbtest::Setup(base, fresh_.Path());
    // A script, so the block's variables are not taken for parameters; the
    // index statistics then as a database in use would have them.
    db::ExecuteScript(base, std::string(kPreencher) + "\n^\nSET STATISTICS INDEX IX_TBPRODUTOS_DESCRICAO^\n");
    base.Close();
  }
  const std::string& Path() const { return fresh_.Path(); }

 private:
  dbtest::FreshDatabase fresh_;
};

const Produtos& Base() {
  static const Produtos base;
  return base;
}

void Pesquisar(benchmark::State& state, const char* texto, TModoPesquisa modo) {
  db::TDatabase base;
  db::TTransaction tr;
  dbtest::Connect(base, tr, Base().Path());
  db::TQuery q;
  q.SetDatabase(&base);
  q.SetSQL(SqlListaProdutos(0));
  std::int64_t linhas = 0;
  for (auto _ : state) {
    q.Close();
    q.ParamByName("DSC").SetValue(PadraoProduto(texto, modo));
    q.ParamByName("EST").SetAsCurrency(Currency::FromText("0.01"));
    q.Open();
    linhas = q.RecordCount();
  }
  q.Close();
  base.Close();
  state.counters["linhas"] = static_cast<double>(linhas);
}

}  // namespace

BENCHMARK_CAPTURE(Pesquisar, ContemPalavraComum, "PARAFUSO", TModoPesquisa::Contem)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pesquisar, ContemPalavraRara, "99999MM", TModoPesquisa::Contem)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pesquisar, ContemDuasPalavras, "PARAFUSO INOX", TModoPesquisa::Contem)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pesquisar, ComecaCom, "PARAFUSO INOX", TModoPesquisa::ComecaCom)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pesquisar, TerminaCom, "999MM", TModoPesquisa::TerminaCom)->Unit(benchmark::kMillisecond);

// Inserting invoice items (TBNFEDETS) one row at a time: through the data layer
// as the windows do (a dataset with ":NAME" parameters set by name), and through
// Firebird's own API with the statement prepared once and the message filled by
// hand. Each run starts from a fresh embedded database made from the schema.

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Currency.h"
#include "Database.h"
#include "FbApi.h"
#include "Query.h"
#include "TestDatabase.h"
#include "Transaction.h"

namespace {

// Kind picks both the generated value and the setter that LayerInsert calls. ApiInsert instead
// follows the column type read from the statement metadata.
enum class Kind { Int, Text, Money, Real };

struct Column {
  const char* name;
  Kind kind;
};

// This order fixes the columns and markers of the insert and the metadata index used in ApiInsert,
// so both benchmarks fill the same columns.
constexpr Column kColumns[] = {
    {"ID", Kind::Int},           {"IDNFE", Kind::Int},         {"PRODUTO", Kind::Text},
    {"QNT", Kind::Money},        {"UND", Kind::Text},          {"ST", Kind::Text},
    {"CFOP", Kind::Text},        {"VL_UNT", Kind::Real},       {"VL_TOTAL", Kind::Real},
    {"BC_ICMS", Kind::Real},     {"VL_ICMS", Kind::Money},     {"VL_IPI", Kind::Money},
    {"AL_ICMS", Kind::Money},    {"AL_IPI", Kind::Money},      {"DESCRICAO", Kind::Text},
    {"VL_ISSQN", Kind::Money},   {"BC_ISSQN", Kind::Money},    {"AL_ISSQN", Kind::Money},
    {"ITEM", Kind::Int},         {"TIPO_DOC", Kind::Text},     {"ENTRADA", Kind::Text},
    {"NCM", Kind::Text},         {"PICMS", Kind::Money},       {"COD_PROD_NFE", Kind::Text},
    {"VL_OUTRO", Kind::Money},   {"VL_DESCONTO", Kind::Money}, {"VL_TOTAL_BRUTO", Kind::Money},
    {"BC_ICMS_ST", Kind::Money}, {"VL_ICMS_ST", Kind::Money},  {"AL_ICMS_ST", Kind::Money},
    {"INFADPROD", Kind::Text},   {"CST_PIS", Kind::Int},       {"CST_COFINS", Kind::Int},
};
constexpr std::size_t kColumnCount = std::size(kColumns);

// The value of column `c` in row `row`: whole numbers, cents, doubles or text.
struct Value {
  std::int64_t whole = 0;
  double real = 0;
  std::string text;
};

Value MakeValue(std::int64_t row, std::size_t c) {
  Value v;
  switch (kColumns[c].kind) {
    case Kind::Int:
      // Column 0 is ID and takes the row number itself, so every row gets its own key. Other
      // integer columns stay small; for example, row 100, column 1 gives 100 % 97 + 1 = 4.
      v.whole = c == 0 ? row : row % 97 + static_cast<std::int64_t>(c);
      break;
    case Kind::Money:
      // For example, row 2, column 3 gives 2 × 37 + 3 = 77 cents.
      v.whole = (row * 37 + static_cast<std::int64_t>(c)) % 1000000;  // cents
      break;
    case Kind::Real:
      // For example, row 7 gives 7 / 7.0 = 1.0.
      v.real = static_cast<double>(row % 10000) / 7.0;
      break;
    case Kind::Text: {
      const std::string name = kColumns[c].name;
      if (name == "DESCRICAO" || name == "INFADPROD") {
        v.text = "Produto de teste numero " + std::to_string(row % 5000) + " - embalagem com 12 unidades";
      } else if (name == "TIPO_DOC" || name == "ENTRADA") {
        v.text = "S";
      } else {
        // Short code columns take at most the first four digits of the row number, three for ST.
        // For example, row 123456 gives 23456, then "2345".
        v.text = std::to_string(row % 100000).substr(0, name == "ST" ? 3 : 4);
      }
      break;
    }
  }
  return v;
}

// With named true the markers are ":ID, :IDNFE, ..." for the data layer; with false they are "?"
// for the raw API. Both lists follow kColumns order.
std::string InsertSql(bool named) {
  std::string columns, markers;
  for (const Column& c : kColumns) {
    columns += std::string(columns.empty() ? "" : ", ") + c.name;
    markers += std::string(markers.empty() ? "" : ", ") + (named ? ":" + std::string(c.name) : "?");
  }
  return "insert into TBNFEDETS (" + columns + ") values (" + markers + ")";
}

// A fresh database from the schema with asynchronous writes: the disk's speed
// is not what is measured here.
class BenchDatabase {
 public:
  BenchDatabase() {
    // Attaching with isc_dpb_force_write set to 0 turns off forced writes on the fresh file. The
    // attachment is finished at once, since only that setting is wanted.
    db::fb::Xpb dpb(Firebird::IXpbBuilder::DPB);
    dpb.String(isc_dpb_user_name, "SYSDBA");
    dpb.Int(isc_dpb_force_write, 0);
    dpb.String(isc_dpb_config, "Providers=Engine12");
    db::fb::Status st;
    db::fb::AttachmentHandle(db::fb::Provider()->attachDatabase(&st, Path().c_str(), dpb.Length(), dpb.Buffer()))
        .Finish();
  }
  // fresh_ is built before the constructor body runs, so the schema already exists when the file
  // is attached.
  const std::string& Path() const { return fresh_.Path(); }

 private:
  dbtest::FreshDatabase fresh_;
};

void LayerInsert(benchmark::State& state) {
  BenchDatabase fresh;
  db::TDatabase database;
  db::TTransaction tr;
  dbtest::Connect(database, tr, fresh.Path(), {});
  db::TQuery q;
  q.SetDatabase(&database);
  q.SetSQL(InsertSql(true));
  std::int64_t row = 0;
  for (auto _ : state) {
    ++row;
    for (std::size_t c = 0; c < kColumnCount; ++c) {
      Value v = MakeValue(row, c);
      db::TParam& p = q.ParamByName(kColumns[c].name);
      switch (kColumns[c].kind) {
        case Kind::Int:
          p.SetAsInteger(v.whole);
          break;
        case Kind::Money:
          // Money columns hold cents, passed to Currency as the cents multiplied by 100.
          p.SetAsCurrency(Currency::FromRaw(v.whole * 100));
          break;
        case Kind::Real:
          p.SetAsFloat(v.real);
          break;
        case Kind::Text:
          // v is rebuilt for every column, so its text can be moved into the parameter.
          p.SetAsString(std::move(v.text));
          break;
      }
    }
    // Parameters are found by name on every row, as the windows do, and the same statement text
    // runs again.
    q.ExecSQL();
  }
  // The single commit comes after the timed loop, so its cost is not in the measured time.
  tr.Commit();
  state.SetItemsProcessed(state.iterations());
}

// Copying through memcpy keeps writes at arbitrary offsets inside the message buffer well defined,
// whatever the alignment of T.
template <class T>
void Store(unsigned char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

void ApiInsert(benchmark::State& state) {
  using namespace db::fb;
  BenchDatabase fresh;
  Xpb dpb(Firebird::IXpbBuilder::DPB);
  dpb.String(isc_dpb_user_name, "SYSDBA");
  dpb.String(isc_dpb_lc_ctype, "UTF8");
  dpb.String(isc_dpb_config, "Providers=Engine12");
  Status st;
  AttachmentHandle att(Provider()->attachDatabase(&st, fresh.Path().c_str(), dpb.Length(), dpb.Buffer()));
  TransactionHandle tra(att->startTransaction(&st, 0, nullptr));
  const std::string sql = InsertSql(false);
  // The statement is prepared once with dialect 3, and PREPARE_PREFETCH_METADATA fetches its input
  // metadata along with the prepare.
  StatementHandle stmt(att->prepare(&st, tra.get(), static_cast<unsigned>(sql.size()), sql.c_str(), 3,
                                    Firebird::IStatement::PREPARE_PREFETCH_METADATA));
  MetadataRef meta(stmt->getInputMetadata(&st));
  std::vector<unsigned> offsets(kColumnCount), nulls(kColumnCount), types(kColumnCount), lengths(kColumnCount);
  for (unsigned i = 0; i < kColumnCount; ++i) {
    offsets[i] = meta->getOffset(&st, i);
    nulls[i] = meta->getNullOffset(&st, i);
    // Clearing bit 0 drops the nullable flag from the type, so a nullable SQL_LONG still matches
    // the SQL_LONG case below.
    types[i] = meta->getType(&st, i) & ~1u;
    lengths[i] = meta->getLength(&st, i);
  }
  // The buffer is held in max_align_t units so its start is aligned for every field. Adding one
  // unit covers any remainder; for example, 100 bytes with 16-byte units gives 7 units, or 112
  // bytes.
  std::vector<std::max_align_t> message(meta->getMessageLength(&st) / sizeof(std::max_align_t) + 1);
  unsigned char* buffer = reinterpret_cast<unsigned char*>(message.data());
  std::int64_t row = 0;
  for (auto _ : state) {
    ++row;
    for (unsigned c = 0; c < kColumnCount; ++c) {
      const Value v = MakeValue(row, c);
      unsigned char* p = buffer + offsets[c];
      // Each null indicator is a short set to 0, meaning not null, on every row.
      Store<short>(buffer + nulls[c], 0);
      switch (types[c]) {
        case SQL_LONG:
          Store(p, static_cast<std::int32_t>(v.whole));
          break;
        case SQL_INT64:
          Store(p, v.whole);
          break;
        case SQL_DOUBLE:
          Store(p, v.real);
          break;
        case SQL_VARYING:
          // A VARYING field is a two-byte length followed by the bytes, so no padding is written.
          Store(p, static_cast<unsigned short>(v.text.size()));
          std::memcpy(p + 2, v.text.data(), v.text.size());
          break;
        case SQL_TEXT:
          // A CHAR field has a fixed length, so it is filled with spaces before the text is copied
          // over its start.
          std::memset(p, ' ', lengths[c]);
          std::memcpy(p, v.text.data(), v.text.size());
          break;
        default:
          // Any other column type stops the benchmark with an error rather than sending a partly
          // filled message.
          state.SkipWithError("unexpected column type");
          return;
      }
    }
    // The prepared statement runs again with the same buffer, rewritten in place, and returns no
    // output.
    stmt->execute(&st, tra.get(), meta.get(), buffer, nullptr, nullptr);
  }
  tra->commit(&st);
  tra.Release();
  state.SetItemsProcessed(state.iterations());
}

// 100,000 rows each, in one transaction, as a large invoice import would.
BENCHMARK(LayerInsert)->Iterations(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
// Both benchmarks run the same fixed 100,000 iterations, so they insert the same generated rows.
BENCHMARK(ApiInsert)->Iterations(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

#include "Generator.h"

#include <string>
#include <vector>

#include "Database.h"
#include "SqlText.h"
#include "Statement.h"
#include "Transaction.h"

namespace db {

std::int64_t GenId(TDatabase& database, TTransaction& transaction, std::string_view generator, std::int64_t increment) {
  database.Open();
  transaction.EnsureActive();
  // GEN_ID takes the generator as a name, never as a parameter: quote it.
  TStatement stmt(
      database, transaction,
      "select gen_id(" + QuoteIdentifier(generator) + ", " + std::to_string(increment) + ") from RDB$DATABASE");
  std::vector<std::vector<TValue>> rows;
  stmt.Execute(transaction, {}, &rows);
  return rows.at(0).at(0).ToInt64(generator);
}

}  // namespace db

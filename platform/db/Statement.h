#pragma once
// One prepared SQL statement with positional markers ('?'), run in a given
// transaction. Values are handed over in their own types and Firebird converts
// them to the columns' types, except text for a number, date or time, which
// reads as TValue reads it ("DD/MM/YYYY", ','); blobs are written and read whole.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Value.h"

namespace db {

class TDatabase;
class TTransaction;

struct TColumnInfo {
  std::string Name;       // as the select list names it (alias)
  std::string FieldName;  // the table's column, when there is one
  std::string Relation;
  TValueKind Kind = TValueKind::Null;
  int Scale = 0;
  int SubType = 0;
  int Size = 0;  // characters for text, bytes otherwise
  bool Required = false;
};

class TStatement {
 public:
  // `db` must be connected and `tr` active.
  TStatement(TDatabase& db, TTransaction& tr, const std::string& sql);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  unsigned ParamCount() const;
  const std::vector<TColumnInfo>& Columns() const;
  bool HasCursor() const;

  // One value per marker (nullptr or a NULL value binds NULL). The rows of a
  // select, or the one row of EXECUTE PROCEDURE / RETURNING, go to `rows` when
  // given. Returns the rows fetched for a select, else the rows changed.
  std::uint64_t Execute(const std::vector<const TValue*>& values, std::vector<std::vector<TValue>>* rows);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace db

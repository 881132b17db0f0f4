#pragma once
// One prepared SQL statement with positional markers ('?'). It is prepared once
// on a connection and may then run any number of times, in any active
// transaction of that connection. Values are handed over in their own types and
// Firebird converts them to the parameters' types, except text for a number,
// date or time, which reads as TValue reads it ("DD/MM/YYYY", ','); blobs are
// written and read whole.

#include <cstddef>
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
  // Prepares `sql` on `db`, which must be connected, within `tr`, an active
  // transaction of `db`. The statement stays prepared until `db` closes or
  // loses its link; `db` must outlive it or forgets it when destroyed.
  TStatement(TDatabase& db, TTransaction& tr, const std::string& sql);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // False once its connection closed: the statement must then be made anew.
  bool Prepared() const;
  TDatabase* Database() const;
  unsigned ParamCount() const;
  const std::vector<TColumnInfo>& Columns() const;
  bool HasCursor() const;

  // Runs in `tr`, an active transaction of the statement's database, with one
  // value per marker (nullptr or a NULL value binds NULL). The rows of a select,
  // or the one row of EXECUTE PROCEDURE / RETURNING, go to `rows` when given.
  // Returns the rows fetched for a select, else the rows changed. Text that does
  // not read as the number a marker takes raises EConvertError; Firebird's
  // failures raise EDatabaseError.
  std::uint64_t Execute(TTransaction& tr, const std::vector<const TValue*>& values,
                        std::vector<std::vector<TValue>>* rows);

  // Opens the select's cursor in `tr` and leaves the rows on the server, to be
  // fetched a few at a time: a list then costs what it shows, not the whole
  // result. One cursor per statement: running or opening it again, or the
  // connection closing, closes the previous one.
  void OpenCursor(TTransaction& tr, const std::vector<const TValue*>& values);
  // Appends up to `count` further rows of the open cursor to `rows` and returns
  // how many; the cursor closes itself after the last row.
  std::size_t FetchNext(std::size_t count, std::vector<std::vector<TValue>>& rows);
  bool CursorOpen() const;
  void CloseCursor() noexcept;

 private:
  friend class TDatabase;
  struct Impl;
  std::unique_ptr<Impl> impl_;

  // Called by the database when its connection ends (or is gone) and when it is destroyed.
  void Unprepare() noexcept;
  void DatabaseGone() noexcept;
};

// Keeps a statement prepared for the SQL text last asked for: it is made anew
// only when the text or the database changes, or after the connection closed.
class TPreparedStatement {
 public:
  TStatement& Get(TDatabase& db, TTransaction& tr, const std::string& sql);
  void Reset();

 private:
  std::string sql_;
  std::unique_ptr<TStatement> stmt_;
};

}  // namespace db

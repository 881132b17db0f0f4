/*
 * Runs a named stored procedure. Setting the name normalizes it and discards what was prepared.
 * Prepare checks the procedure exists in RDB$PROCEDURES and loads its parameter names from
 * RDB$PROCEDURE_PARAMETERS, inputs first, counting the inputs. ExecProc binds the first inputs_
 * parameters to an EXECUTE PROCEDURE call and copies the returned row into the parameters after
 * them.
 */
#include "StoredProc.h"

#include "Database.h"
#include "DbError.h"
#include "Transaction.h"
#include "Utf8.h"

namespace db {

void TStoredProc::SetStoredProcName(std::string_view name) {
  // The name is trimmed and upper-cased so it matches the catalog lookups in Prepare, and
  // QuoteIdentifier keeps it that way.
  name_ = utf8::Upper(utf8::Trim(name));
  prepared_ = false;
  exec_.Reset();
  params_.Assign({});
}

TTransaction& TStoredProc::Ready() {
  if (!database_) throw EDatabaseError("Banco de dados não definido para o procedimento");
  // An explicitly set transaction wins; otherwise the database's default transaction is used.
  TTransaction* t = transaction_ ? transaction_ : database_->DefaultTransaction();
  if (!t) throw EDatabaseError("Transação não definida para o procedimento");
  database_->Open();
  t->EnsureActive();
  return *t;
}

void TStoredProc::Prepare() {
  TTransaction& tr = Ready();
  const TValue name = TValue::Text(name_);
  {
    TStatement exists(*database_, tr, "select 1 from RDB$PROCEDURES where RDB$PROCEDURE_NAME = ?");
    // For a select, Execute returns the rows fetched, so 0 means no such procedure.
    if (exists.Execute(tr, {&name}, nullptr) == 0) {
      throw EDatabaseError("Procedimento '" + name_ + "' não encontrado");
    }
  }
  TStatement stmt(*database_, tr,
                  "select trim(RDB$PARAMETER_NAME), RDB$PARAMETER_TYPE from RDB$PROCEDURE_PARAMETERS "
                  "where RDB$PROCEDURE_NAME = ? order by RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER");
  std::vector<std::vector<TValue>> rows;
  stmt.Execute(tr, {&name}, &rows);
  std::vector<std::string> names;
  inputs_ = 0;
  for (const auto& row : rows) {
    names.push_back(row[0].ToText("RDB$PARAMETER_NAME"));
    // Ordering by parameter type puts type 0, the inputs, first, so params_ indices 0 to inputs_-1
    // are the inputs.
    if (row[1].ToInt64("RDB$PARAMETER_TYPE") == 0) ++inputs_;
  }
  params_.Assign(names);
  prepared_ = true;
}

TParam& TStoredProc::ParamByName(std::string_view name) {
  if (!prepared_) Prepare();
  return params_.ParamByName(name);
}

void TStoredProc::ExecProc() {
  if (!prepared_) Prepare();
  TTransaction& tr = Ready();
  std::string sql = "EXECUTE PROCEDURE " + QuoteIdentifier(name_);
  std::vector<const TValue*> values;
  // With two inputs, for example, this builds: EXECUTE PROCEDURE "P" (?, ?).
  for (int i = 0; i < inputs_; ++i) {
    sql += i == 0 ? " (?" : ", ?";
    values.push_back(&params_[i].Value());
  }
  if (inputs_ > 0) sql += ")";
  std::vector<std::vector<TValue>> rows;
  exec_.Get(*database_, tr, sql).Execute(tr, values, &rows);
  if (!rows.empty()) {
    // Output columns fill params_ from index inputs_ onward, stopping at whichever ends first, the
    // row or the parameters.
    for (std::size_t i = 0; i < rows[0].size() && inputs_ + static_cast<int>(i) < params_.Count(); ++i) {
      params_[inputs_ + static_cast<int>(i)].SetValue(rows[0][i]);
    }
  }
}

}  // namespace db

#pragma once
// A stored procedure called by name. Its parameters (input, then output) are
// read from the database; after ExecProc the output parameters hold the values
// it returned. The call is prepared once and kept until the name changes.

#include <string>
#include <string_view>

#include "Query.h"

namespace db {

class TStoredProc {
 public:
  TDatabase* Database() const { return database_; }
  void SetDatabase(TDatabase* database) { database_ = database; }
  // Empty: the database's default transaction.
  TTransaction* Transaction() const { return transaction_; }
  void SetTransaction(TTransaction* transaction) { transaction_ = transaction; }

  const std::string& StoredProcName() const { return name_; }
  void SetStoredProcName(std::string_view name);

  // Connects and reads the procedure's parameters; raises when it does not exist.
  void Prepare();
  bool Prepared() const { return prepared_; }
  TParams& Params() { return params_; }
  // Prepares first when needed.
  TParam& ParamByName(std::string_view name);
  void ExecProc();

 private:
  TDatabase* database_ = nullptr;
  TTransaction* transaction_ = nullptr;
  std::string name_;
  bool prepared_ = false;
  int inputs_ = 0;
  TParams params_;
  TPreparedStatement exec_;

  TTransaction& Ready();
};

}  // namespace db

#pragma once
// Scratch databases for the tests: a temporary folder holding a fresh embedded
// database made from the schema script, removed with everything afterwards;
// and connections to it wired as the program's data module wires its own. The
// script runs once per build into a template; each database is a copy of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ArquivosTeste.h"
#include "Database.h"
#include "Script.h"
#include "Transaction.h"

namespace dbtest {

using ::TempDir;

inline void Setup(db::TDatabase& database, const std::string& path) {
  database.DatabaseName = path;
  database.Params = {"user_name=SYSDBA"};
}

// The transaction parameters of the program's workstations.
inline const std::vector<std::string> kReadCommitted = {"read_committed", "rec_version", "nowait"};

// Points `database` at `path` with `tr` as its default transaction; nothing is
// opened. `tr` must go before `database` does.
inline void Connect(db::TDatabase& database, db::TTransaction& tr, const std::string& path,
                    std::vector<std::string> params = kReadCommitted) {
  Setup(database, path);
  tr.SetDefaultDatabase(&database);
  tr.Params = std::move(params);
  database.SetDefaultTransaction(&tr);
}

// A fresh database from the schema script, closed again, in its own folder.
class FreshDatabase {
 public:
  explicit FreshDatabase(const std::string& extraScript = "") {
    path_ = (dir_.Path() / "base.fdb").string();
    std::filesystem::copy_file(FISCORA_MODELO_BANCO_DB, path_);
    if (extraScript.empty()) return;
    db::TDatabase database;
    Setup(database, path_);
    database.Open();
    db::ExecuteScript(database, extraScript);
    database.Close();
  }
  const std::string& Path() const { return path_; }
  const std::filesystem::path& Dir() const { return dir_.Path(); }

 private:
  TempDir dir_;
  std::string path_;
};

// A fixture with a fresh database and one connection to it (read committed),
// which opens on first use.
class ConnectedDatabase : public ::testing::Test {
 protected:
  explicit ConnectedDatabase(const std::string& extraScript = "") : fresh(extraScript) {
    Connect(database, tr, fresh.Path());
  }

  FreshDatabase fresh;
  db::TDatabase database;
  db::TTransaction tr;
};

}  // namespace dbtest

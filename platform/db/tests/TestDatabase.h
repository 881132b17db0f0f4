#pragma once
// Scratch databases for the tests: a temporary folder holding a fresh embedded
// database made from the schema script; everything is removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ArquivosTeste.h"
#include "Database.h"
#include "Script.h"

namespace dbtest {

using ::TempDir;

inline std::string SchemaScript() {
  return ReadFile(std::filesystem::path(FISCORA_SOURCE_DIR) / "resources/db/fiscora.sql");
}

inline void Setup(db::TDatabase& database, const std::string& path) {
  database.DatabaseName = path;
  database.Params = {"user_name=SYSDBA"};
}

// A fresh database from the schema script, closed again, in its own folder.
class FreshDatabase {
 public:
  explicit FreshDatabase(const std::string& extraScript = "") {
    path_ = (dir_.Path() / "base.fdb").string();
    db::TDatabase database;
    Setup(database, path_);
    database.CreateDatabase("WIN1252");
    db::ExecuteScript(database, SchemaScript());
    if (!extraScript.empty()) db::ExecuteScript(database, extraScript);
    database.Close();
  }
  const std::string& Path() const { return path_; }
  const std::filesystem::path& Dir() const { return dir_.Path(); }

 private:
  TempDir dir_;
  std::string path_;
};

}  // namespace dbtest

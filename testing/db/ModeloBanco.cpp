// Made once per build: the database the schema script gives, which every test
// copies instead of running the script itself. Written beside the target and
// renamed into place, so a failed run never leaves a half-made file behind.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

#include "ArquivosTeste.h"
#include "Database.h"
#include "Script.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Uso: fiscora-modelo-banco-db SCRIPT DESTINO\n";
    return 2;
  }
  const std::filesystem::path destino = argv[2];
  const std::filesystem::path novo = destino.string() + ".novo";
  try {
    std::filesystem::remove(novo);
    const std::string script = ReadFile(argv[1]);
    if (script.empty()) throw std::runtime_error(std::string("script vazio ou ilegível: ") + argv[1]);
    db::TDatabase database;
    database.DatabaseName = novo.string();
    database.Params = {"user_name=SYSDBA"};
    database.CreateDatabase("WIN1252");
    db::ExecuteScript(database, script);
    database.Close();
    std::filesystem::rename(novo, destino);
  } catch (const std::exception& e) {
    std::filesystem::remove(novo);
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

// Made once per build: the database the schema script gives, which every test
// copies instead of running the script itself.

#include <stdexcept>

#include "ArquivosTeste.h"
#include "Database.h"
#include "ModeloBanco.h"
#include "Script.h"

int main(int argc, char** argv) {
  return GravarModeloBanco(argc, argv, 2, "Uso: fiscora-modelo-banco-db SCRIPT DESTINO", [&](const std::string& novo) {
    const std::string script = ReadFile(argv[1]);
    if (script.empty()) throw std::runtime_error(std::string("script vazio ou ilegível: ") + argv[1]);
    db::TDatabase database;
    database.DatabaseName = novo;
    database.Params = {"user_name=SYSDBA"};
    database.CreateDatabase("WIN1252");
    db::ExecuteScript(database, script);
    database.Close();
  });
}

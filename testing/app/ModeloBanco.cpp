// Made once per build: the database a first start gives (TBancoTeste's company,
// operator and terminal), which every window test copies instead of creating
// its own.

#include "ModeloBanco.h"
#include "BancoTeste.h"

int main(int argc, char** argv) {
  return GravarModeloBanco(argc, argv, 1, "Uso: fiscora-modelo-banco-app DESTINO",
                           [](const std::string& novo) { CriarBancoDados(TBancoTeste::Novo(novo)); });
}

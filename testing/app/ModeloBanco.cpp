// Made once per build: the database a first start gives (TBancoTeste's company,
// operator and terminal), which every window test copies instead of creating
// its own. Written beside the target and renamed into place, so a failed run
// never leaves a half-made file behind.

#include <exception>
#include <filesystem>
#include <iostream>

#include "BancoTeste.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Uso: fiscora-modelo-banco-app DESTINO\n";
    return 2;
  }
  const std::filesystem::path destino = argv[1];
  const std::filesystem::path novo = destino.string() + ".novo";
  try {
    std::filesystem::remove(novo);
    CriarBancoDados(TBancoTeste::Novo(novo.string()));
    std::filesystem::rename(novo, destino);
  } catch (const std::exception& e) {
    std::filesystem::remove(novo);
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

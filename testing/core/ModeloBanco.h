#pragma once
// The entry point of the programs the build runs once to make a template
// database that every test copies. The database is written beside the target
// and renamed into place, so a failed run never leaves a half-made file behind.

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

// `fazer` makes the database at the path it is given; `uso` is the usage line
// shown when the arguments are not `argumentos` in number (the destination last).
inline int GravarModeloBanco(int argc, char** argv, int argumentos, const char* uso,
                             const std::function<void(const std::string& novo)>& fazer) {
  if (argc != argumentos + 1) {
    std::cerr << uso << '\n';
    return 2;
  }
  const std::filesystem::path destino = argv[argumentos];
  const std::filesystem::path novo = destino.string() + ".novo";
  try {
    std::filesystem::remove(novo);
    fazer(novo.string());
    std::filesystem::rename(novo, destino);
  } catch (const std::exception& e) {
    std::filesystem::remove(novo);
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

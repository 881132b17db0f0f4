#pragma once
// The program's data folder (FISCORA_DADOS) pointed at a fresh scratch folder
// for the object's lifetime.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ArquivosTeste.h"

class PastaDadosTeste {
 public:
  PastaDadosTeste() { setenv("FISCORA_DADOS", pasta_.Path().c_str(), 1); }
  ~PastaDadosTeste() { unsetenv("FISCORA_DADOS"); }
  PastaDadosTeste(const PastaDadosTeste&) = delete;
  PastaDadosTeste& operator=(const PastaDadosTeste&) = delete;

  const std::filesystem::path& Path() const { return pasta_.Path(); }
  // The folder with "/" at the end.
  std::string Caminho() const { return pasta_.Path().string() + "/"; }

 private:
  TempDir pasta_{"dados"};
};

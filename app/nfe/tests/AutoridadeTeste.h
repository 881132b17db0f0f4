#pragma once
// The test authority's rules run over notes written to a folder: the code each
// note is refused with, for the check before signing to be held against.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ComandoTeste.h"

// The authority's code for each of the files 0.xml .. (n-1).xml of `pasta`; 0
// for a note it takes. Empty, after a test failure, when the rules could not run.
inline std::vector<int> CodigosDaAutoridade(const std::filesystem::path& pasta, std::size_t n) {
  const ResultadoComando autoridade = Executar(
      kPython3 +
      " -c \"import sys; sys.path.insert(0, sys.argv[1]); import regras_nfe\n"
      "for n in range(int(sys.argv[3])):\n"
      "    r = regras_nfe.rejeicao(open('%s/%d.xml' % (sys.argv[2], n), encoding='utf-8').read())\n"
      "    print(r[0] if r else 0)\" '" +
      std::string(FISCORA_SOURCE_DIR) + "/testing/communication' '" + pasta.string() + "' " + std::to_string(n));
  EXPECT_EQ(autoridade.status, 0) << autoridade.saida;
  if (autoridade.status != 0) return {};
  std::istringstream linhas(autoridade.saida);
  std::vector<int> codigos(n, -1);
  for (int& codigo : codigos) linhas >> codigo;
  return codigos;
}

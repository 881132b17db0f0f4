// The program's window libraries define each name one way only: a symbol
// defined out of line in one library and inline in another means two classes
// (or functions) under one name, of which the linker silently keeps one.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "ComandoTeste.h"

namespace {

// Symbol -> how each library defines it: 'F' out of line, 'f' inline (weak).
using Definicoes = std::map<std::string, std::map<std::string, char>>;

void LerSimbolos(const std::string& biblioteca, Definicoes& definicoes) {
  const ResultadoComando r = Executar("nm --defined-only '" + biblioteca + "' 2>/dev/null");
  ASSERT_EQ(r.status, 0) << biblioteca;
  std::istringstream linhas(r.saida);
  for (std::string linha; std::getline(linhas, linha);) {
    std::istringstream campos(linha);
    std::string endereco, tipo, nome;
    if (!(campos >> endereco >> tipo >> nome) || tipo.size() != 1) continue;
    const char t = tipo[0];
    if (t == 'T' || t == 'D' || t == 'R' || t == 'B')
      definicoes[nome][biblioteca] = 'F';
    else if ((t == 'W' || t == 'V') && definicoes[nome][biblioteca] != 'F')
      definicoes[nome][biblioteca] = 'f';
  }
}

}  // namespace

TEST(NomesUnicos, NenhumSimboloDefinidoDeDuasFormasEntreAsBibliotecas) {
  Definicoes definicoes;
  LerSimbolos(FISCORA_BIBLIOTECA_APP, definicoes);
  LerSimbolos(FISCORA_BIBLIOTECA_NFE, definicoes);
  std::string conflitos;
  for (const auto& [nome, porBiblioteca] : definicoes) {
    if (porBiblioteca.size() < 2) continue;
    bool foraDeLinha = false;
    for (const auto& [biblioteca, forma] : porBiblioteca) foraDeLinha = foraDeLinha || forma == 'F';
    if (foraDeLinha) conflitos += Executar("echo '" + nome + "' | c++filt").saida;
  }
  EXPECT_EQ(conflitos, "");
}

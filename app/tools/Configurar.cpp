// fiscora-configurar: the first run's questions and the settings command. With
// no Config.dat in the data folder it creates the database there and asks for
// the company, the defaults of the registers and the first operator; with one,
// it asks the same questions again over the database it names.

#include <filesystem>
#include <iostream>
#include <string>

#include "CausasBanco.h"
#include "ComandoConfigurar.h"
#include "PastaDados.h"
#include "PerguntasTerminal.h"
#include "untDados.h"

int main(int argc, char**) {
  if (argc > 1) {
    std::cerr << "Uso: fiscora-configurar\n"
                 "Sem Config.dat na pasta de dados, cria o banco de dados e pergunta os dados da empresa,\n"
                 "os padrões dos cadastros e o primeiro operador; com ele, pergunta de novo para alterá-los.\n";
    return 2;
  }
  try {
    PrepararPastaDados();
    const std::filesystem::path pasta = PastaDados();
    TPerguntas perguntas(std::cin, std::cout);
    TArquivoCaminho config;
    config.FileName = (pasta / "Config.dat").string();
    if (!std::filesystem::exists(config.FileName)) {
      PrimeiroUso(perguntas, pasta);
    } else {
      config.Open();
      Reconfigurar(perguntas, config.Campo("CAMINHO"));
    }
  } catch (const std::exception& e) {
    std::cerr << "fiscora-configurar: " << TextoFalha(e) << '\n';
    return 1;
  }
  return 0;
}

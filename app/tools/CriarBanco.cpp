// fiscora-criar-banco: creates a fresh main database with the rows the program
// needs to start, and optionally the picture database. The operator's password
// is read from the standard input (without echo on a terminal), never from the
// command line.

#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "CriacaoBanco.h"
#include "DbError.h"
#include "PastaDados.h"

namespace {

int Uso() {
  std::cerr << "Uso: fiscora-criar-banco [--operador NOME] [--caixa CODIGO] [--empresa COLUNA=VALOR]...\n"
               "                         [--config PASTA] [--imagens CAMINHO_IMAGENS] CAMINHO\n"
               "Cria o banco de dados CAMINHO (um arquivo novo, aberto sem servidor).\n"
               "A senha do operador é lida da entrada padrão.\n"
               "--config PASTA grava Config.dat e server.dat na PASTA apontando para o banco.\n"
               "--imagens CAMINHO_IMAGENS cria também o banco das fotos dos produtos.\n";
  return 2;
}

// On a terminal the prompt goes to standard error, and echo is turned off only for the one
// getline, then restored from the saved settings; piped input is read as it is.
std::string LerSenha(const std::string& operador) {
  const bool terminal = isatty(STDIN_FILENO);
  termios antes{};
  if (terminal) {
    std::cerr << "Senha de " << operador << ": " << std::flush;
    tcgetattr(STDIN_FILENO, &antes);
    termios sem = antes;
    sem.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &sem);
  }
  std::string senha;
  std::getline(std::cin, senha);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &antes);
    std::cerr << '\n';
  }
  // Drops the carriage return left by a line that ends in CRLF.
  if (!senha.empty() && senha.back() == '\r') senha.pop_back();
  return senha;
}

}  // namespace

int main(int argc, char** argv) {
  TNovoBanco novo;
  std::string pastaConfig;
  std::string imagens;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given as the last argument, with no value, falls through to the final branch and
    // prints the usage.
    const bool temValor = i + 1 < argc;
    if (arg == "--operador" && temValor) {
      novo.Operador = argv[++i];
    } else if (arg == "--caixa" && temValor) {
      novo.Caixa = argv[++i];
    } else if (arg == "--empresa" && temValor) {
      const std::string par = argv[++i];
      const std::size_t eq = par.find('=');
      // The value is split at the first '=', so the part after it may itself contain '='.
      if (eq == std::string::npos) return Uso();
      novo.Empresa.emplace_back(par.substr(0, eq), par.substr(eq + 1));
    } else if (arg == "--config" && temValor) {
      pastaConfig = argv[++i];
    } else if (arg == "--imagens" && temValor) {
      imagens = argv[++i];
    } else if (!arg.starts_with("--") && novo.Caminho.empty()) {
      novo.Caminho = arg;
    } else {
      return Uso();
    }
  }
  if (novo.Caminho.empty()) return Uso();
  // Resolved against the current directory here, so the path written to the config files and
  // printed at the end is absolute.
  if (db::TDatabase::IsLocalPath(novo.Caminho)) novo.Caminho = std::filesystem::absolute(novo.Caminho).string();

  try {
    // The embedded engine keeps its lock files in the data folder.
    PrepararPastaDados();
    // The password is read only after the arguments are checked and the data folder is prepared,
    // just before the database is created.
    novo.SenhaOperador = LerSenha(novo.Operador);
    CriarBancoDados(novo);
    // Written only after the database was created, so a failed creation leaves no config files
    // pointing at it.
    if (!pastaConfig.empty()) GravarArquivosCaminho(pastaConfig, novo.Caminho, novo.Caixa);
    if (!imagens.empty()) {
      if (db::TDatabase::IsLocalPath(imagens)) imagens = std::filesystem::absolute(imagens).string();
      CriarBancoImagens(imagens);
      std::cout << "Banco de fotos criado: " << imagens << '\n';
    }
  } catch (const std::exception& e) {
    std::cerr << "fiscora-criar-banco: " << e.what() << '\n';
    return 1;
  }
  std::cout << "Banco criado: " << novo.Caminho << '\n';
  return 0;
}

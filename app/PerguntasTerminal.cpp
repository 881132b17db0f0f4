/*
 * Asks questions over a pair of text streams: Linha prints the prompt and reads one trimmed line,
 * Texto wraps it in the loop of default, required answer and check, and Escolha and Numero build
 * their checks on Texto. Segredo reads its line itself, with echo off through TSemEco.
 */
#include "PerguntasTerminal.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

#include "DocumentosCadastro.h"
#include "Utf8.h"

namespace {

// The line editor of a terminal would echo the password; a pipe or a file
// (the tests, a script) is read as it comes.
class TSemEco {
 public:
  // Echo goes off only when reading std::cin while stdin is a terminal; the destructor restores
  // the saved settings, even when reading throws.
  explicit TSemEco(const std::istream& entrada) : ativo_(&entrada == &std::cin && isatty(STDIN_FILENO) != 0) {
    if (!ativo_) return;
    tcgetattr(STDIN_FILENO, &antes_);
    termios sem = antes_;
    sem.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &sem);
  }
  ~TSemEco() {
    if (ativo_) tcsetattr(STDIN_FILENO, TCSANOW, &antes_);
  }
  TSemEco(const TSemEco&) = delete;
  TSemEco& operator=(const TSemEco&) = delete;
  bool Ativo() const { return ativo_; }

 private:
  bool ativo_;
  termios antes_{};
};

}  // namespace

std::string TPerguntas::Linha(const std::string& pergunta) {
  // Flushed so the prompt shows before getline blocks.
  saida_ << pergunta << std::flush;
  std::string linha;
  if (!std::getline(entrada_, linha)) throw std::runtime_error("sem resposta para \"" + pergunta + "\"");
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  return std::string(utf8::Trim(linha));
}

std::string TPerguntas::Texto(const std::string& pergunta, const std::string& padrao, bool obrigatorio,
                              const TConferir& conferir) {
  const std::string rotulo = pergunta + (padrao.empty() ? "" : " [" + padrao + "]") + ": ";
  for (;;) {
    std::string resposta = Linha(rotulo);
    if (resposta.empty()) resposta = padrao;
    if (!obrigatorio && resposta == "-") return {};
    if (resposta.empty()) {
      if (!obrigatorio) return {};
      saida_ << "  Resposta obrigatória.\n";
      continue;
    }
    if (!conferir) return resposta;
    try {
      // A check that throws std::invalid_argument has its message shown and the question asked
      // again; any other exception passes out.
      return conferir(resposta);
    } catch (const std::invalid_argument& e) {
      saida_ << "  " << e.what() << '\n';
    }
  }
}

std::string TPerguntas::Escolha(const std::string& pergunta,
                                const std::vector<std::pair<std::string, std::string>>& opcoes,
                                const std::string& padrao) {
  saida_ << pergunta << ":\n";
  std::string numeroPadrao;
  for (std::size_t i = 0; i < opcoes.size(); ++i) {
    saida_ << "  " << i + 1 << " - " << opcoes[i].second << '\n';
    // The default is the number of the option whose value equals `padrao`, the last one when
    // several do; with none, the question has no default.
    if (opcoes[i].first == padrao) numeroPadrao = std::to_string(i + 1);
  }
  const std::string escolhido = Texto("Escolha o número", numeroPadrao, true, [&](const std::string& r) {
    const std::string digitos = SoDigitos(r);
    // More than three digits is refused before stoul; with three options, "4" gets "Escolha um
    // número de 1 a 3.".
    if (digitos != r || digitos.size() > 3 || std::stoul(digitos) < 1 || std::stoul(digitos) > opcoes.size())
      throw std::invalid_argument("Escolha um número de 1 a " + std::to_string(opcoes.size()) + ".");
    return digitos;
  });
  return opcoes[std::stoul(escolhido) - 1].first;
}

long long TPerguntas::Numero(const std::string& pergunta, long long padrao, long long minimo, long long maximo) {
  const std::string texto = Texto(pergunta, std::to_string(padrao), true, [&](const std::string& r) {
    const std::string digitos = SoDigitos(r);
    // The twelve-digit cap keeps stoll in range; no sign can be typed, so even a negative default
    // taken with Enter is refused.
    if (digitos != r || digitos.size() > 12 || std::stoll(digitos) < minimo || std::stoll(digitos) > maximo)
      throw std::invalid_argument("Informe um número de " + std::to_string(minimo) + " a " + std::to_string(maximo) +
                                  ".");
    return digitos;
  });
  return std::stoll(texto);
}

std::string TPerguntas::Segredo(const std::string& pergunta) {
  std::string linha;
  {
    const TSemEco semEco(entrada_);
    saida_ << pergunta << std::flush;
    if (!std::getline(entrada_, linha)) throw std::runtime_error("sem resposta para \"" + pergunta + "\"");
    // Without echo, the Enter just pressed is not shown, so a newline is written here.
    if (semEco.Ativo()) saida_ << '\n';
  }
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  return linha;
}

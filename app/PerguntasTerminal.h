#pragma once
// Questions asked on a terminal (or any text stream): each shows its default,
// which an empty answer (Enter) accepts, and asks again until the answer
// passes its check. Used by the first run and by the settings command.

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class TPerguntas {
 public:
  // Checks an answer: the text to keep, or raises std::invalid_argument with
  // the message shown before the question is asked again.
  using TConferir = std::function<std::string(const std::string& resposta)>;

  TPerguntas(std::istream& entrada, std::ostream& saida) : entrada_(entrada), saida_(saida) {}

  // The answer (trimmed), or `padrao` for an empty one. A required question
  // refuses an empty result; an optional one takes "-" to clear its default.
  // Raises std::runtime_error when the input ends.
  std::string Texto(const std::string& pergunta, const std::string& padrao, bool obrigatorio = true,
                    const TConferir& conferir = {});

  // One of `opcoes` (value, text shown), chosen by its number; returns the value.
  std::string Escolha(const std::string& pergunta, const std::vector<std::pair<std::string, std::string>>& opcoes,
                      const std::string& padrao);

  // A whole number between minimo and maximo.
  long long Numero(const std::string& pergunta, long long padrao, long long minimo, long long maximo);

  // A line read without echo when the input is a terminal (passwords).
  std::string Segredo(const std::string& pergunta);

  std::ostream& Saida() { return saida_; }

 private:
  std::string Linha(const std::string& pergunta);

  std::istream& entrada_;
  std::ostream& saida_;
};

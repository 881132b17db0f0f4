/*
 * Keeps the error display and the error text in function-local statics, so both exist on first
 * use. The setters swap them in, ExibirErro reads them, and ExecutarProtegido runs an action
 * through the Protegido wrapper.
 */
#include "Protecao.h"

#include <iostream>

namespace {

TExibicaoErro& Exibicao() {
  static TExibicaoErro exibicao;
  return exibicao;
}

TTextoErro& Texto() {
  static TTextoErro texto;
  return texto;
}

}  // namespace

// std::exchange returns the previous value, so a caller can put it back when done.
TExibicaoErro DefinirExibicaoErro(TExibicaoErro nova) { return std::exchange(Exibicao(), std::move(nova)); }

TTextoErro DefinirTextoErro(TTextoErro novo) { return std::exchange(Texto(), std::move(novo)); }

void ExibirErro(const std::string& texto) {
  if (const TExibicaoErro& exibicao = Exibicao()) {
    exibicao(texto);
  } else {
    std::cerr << texto << '\n';
  }
}

void ExibirErro(const std::exception& erro) {
  const TTextoErro& texto = Texto();
  ExibirErro(texto ? texto(erro) : std::string(erro.what()));
}

void ExecutarProtegido(const std::function<void()>& acao) {
  Protegido([&acao] { acao(); })();
}

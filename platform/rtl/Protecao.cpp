#include "Protecao.h"

#include <iostream>

namespace {

TExibicaoErro& Exibicao() {
  static TExibicaoErro exibicao;
  return exibicao;
}

}  // namespace

TExibicaoErro DefinirExibicaoErro(TExibicaoErro nova) { return std::exchange(Exibicao(), std::move(nova)); }

void ExibirErro(const std::string& texto) {
  if (const TExibicaoErro& exibicao = Exibicao()) {
    exibicao(texto);
  } else {
    std::cerr << texto << '\n';
  }
}

void ExecutarProtegido(const std::function<void()>& acao) {
  Protegido([&acao] { acao(); })();
}

#pragma once
// The text of the exception an action raises, for tables of refusals.

#include <functional>
#include <string>

// The message of the exception E the action raises; "(nada levantado)" when
// it raises none (any other exception passes through).
template <class E>
std::string MensagemDe(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const E& e) {
    return e.what();
  }
  return "(nada levantado)";
}

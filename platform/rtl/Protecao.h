#pragma once
// A handler that the window toolkit calls (a signal's slot) must not let an
// error out: the toolkit cannot unwind through its own frames, and the program
// dies. The guard shows the error in the program's error box instead, and the
// window goes on. The box is whatever display the program put in place.

#include <exception>
#include <functional>
#include <string>
#include <utility>

using TExibicaoErro = std::function<void(const std::string&)>;
// The text an error is shown with: a library's own message may be in another
// language, or say what failed rather than why.
using TTextoErro = std::function<std::string(const std::exception&)>;

// Puts `nova` in place as the error display and hands back the previous one.
TExibicaoErro DefinirExibicaoErro(TExibicaoErro nova);
// Puts `novo` in place as the error's text and hands back the previous one.
TTextoErro DefinirTextoErro(TTextoErro novo);
// Shows `texto` through the display in place (on standard error when there is none).
void ExibirErro(const std::string& texto);
// Shows the error's text (its own message when no text is in place).
void ExibirErro(const std::exception& erro);
// Runs `acao`; an error it raises is shown instead of going further.
void ExecutarProtegido(const std::function<void()>& acao);

// `f` made fit for a connection: it takes what `f` takes, and an error it
// raises is shown instead of leaving the slot.
template <class F>
auto Protegido(F f) {
  return [f = std::move(f)](auto&&... argumentos)
             -> decltype(std::declval<const F&>()(std::forward<decltype(argumentos)>(argumentos)...), void()) {
    try {
      f(std::forward<decltype(argumentos)>(argumentos)...);
    } catch (const std::exception& e) {
      ExibirErro(e);
    }
  };
}

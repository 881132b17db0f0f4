#pragma once
// What the generate and send commands of the management window share: the
// status columns, the guards that undo a command's screen state however it
// ends, and the steps that settle the note's row after a send.

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class TfrmGerenciarNFE;
class TZetaNFe;
namespace db {
class TQuery;
}

namespace envio {

// Runs its action when the scope ends, however it ends.
class TAoSair {
 public:
  explicit TAoSair(std::function<void()> acao) : acao_(std::move(acao)) {}
  ~TAoSair() { acao_(); }
  TAoSair(const TAoSair&) = delete;
  TAoSair& operator=(const TAoSair&) = delete;

 private:
  std::function<void()> acao_;
};

// The wait window during one command: shown with a text, hidden for a modal
// window, closed and given its previous text back at the end. Does nothing
// when the program made no wait window.
class TAguarde {
 public:
  TAguarde();
  ~TAguarde();
  TAguarde(const TAguarde&) = delete;
  TAguarde& operator=(const TAguarde&) = delete;

  void Mostrar(const std::string& texto);
  void Mostrar();
  void Fechar();

 private:
  QString anterior_;
};

// Settles the row after "Enviar" from the send's status: authorised (stored
// and posted), no answer (the situation queries), anything else (the failure
// report). The note is note 0 of the component's list.
// `falha` is the text of the send's exception (empty when none): with no
// answer it is the detail the operator sees under the cause.
void ConcluirEnvio(TfrmGerenciarNFE& janela, int status, TAguarde& aguarde, const std::string& falha = {});

}  // namespace envio

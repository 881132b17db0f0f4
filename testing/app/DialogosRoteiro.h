#pragma once
// Boxes for tests: each call is recorded and answered from a queue of answers;
// with the queue empty a box answers as if Enter were pressed at once (the
// focused default button, the input box's initial text confirmed). An input
// box may instead be the program's own, typed into key by key.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Dialogos.h"

enum class TTipoDialogo { Informacao, Pergunta, Atencao, EntradaTexto, Excecao, ConsultaTexto };

struct TChamadaDialogo {
  TTipoDialogo Tipo = TTipoDialogo::Informacao;
  TPedidoMensagem Mensagem;  // Atencao and Excecao: text in Linha1, Atencao's kind in Botao
  TPedidoTexto Texto;        // EntradaTexto and ConsultaTexto
};

class TDialogosRoteiro : public TDialogos {
 public:
  int Tela = 768;
  std::vector<TChamadaDialogo> Chamadas;
  std::deque<TRespostaTexto> Respostas;
  // Texts typed, then Enter, into the program's own input box, one for each
  // coming input box (before any scripted answer); the other boxes stay scripted.
  std::deque<std::string> Digitados;
  // Runs while the next question is up, before it is answered (what another
  // workstation does meanwhile); used once.
  std::function<void(const TPedidoMensagem&)> DuranteAPergunta;

  // Queues the answer of a coming box (its result, and the text for an input box).
  void Responder(int resultado, std::string texto = {});

  int AlturaTela() override;
  int Informacao(const TPedidoMensagem& pedido) override;
  int Pergunta(const TPedidoMensagem& pedido) override;
  int Atencao(const std::string& texto, const std::string& tipo) override;
  TRespostaTexto EntradaTexto(const TPedidoTexto& pedido) override;
  TRespostaTexto ConsultaTexto(const TPedidoTexto& pedido) override;
  void Excecao(const std::string& mensagem) override;

 private:
  bool Proxima(TRespostaTexto& resposta);
};

// Installs a TDialogosRoteiro for its lifetime, then puts the previous boxes back.
class TRoteiroDialogos {
 public:
  TRoteiroDialogos();
  ~TRoteiroDialogos();
  TRoteiroDialogos(const TRoteiroDialogos&) = delete;
  TRoteiroDialogos& operator=(const TRoteiroDialogos&) = delete;

  TDialogosRoteiro& operator*() { return *roteiro_; }
  TDialogosRoteiro* operator->() { return roteiro_; }

 private:
  TDialogosRoteiro* roteiro_;  // owned by the installed slot
  std::unique_ptr<TDialogos> anteriores_;
};

// The program's own boxes for one scope, in place of the scripted ones.
class TCaixasReais {
 public:
  TCaixasReais() : roteiro_(InstalarDialogos(nullptr)) {}
  ~TCaixasReais() { InstalarDialogos(std::move(roteiro_)); }
  TCaixasReais(const TCaixasReais&) = delete;
  TCaixasReais& operator=(const TCaixasReais&) = delete;

 private:
  std::unique_ptr<TDialogos> roteiro_;
};

#pragma once
// Every modal box the windows show (information, question, system message,
// text input and the default error display) goes through one replaceable
// object, so the windows can run under tests without a box ever blocking.
// The program uses the Qt boxes; a test installs its own answers.

#include <memory>
#include <string>

// What the three-line information and question boxes show.
struct TPedidoMensagem {
  std::string Linha1;
  std::string Linha2;
  std::string Linha3;
  std::string Botao;  // question box: "1" focuses "&Sim", anything else "&Não"
  int Altura = 0;     // window height in pixels
};

// What the input box shows.
struct TPedidoTexto {
  std::string Titulo;     // title band
  std::string Rotulo;     // label above the edit
  std::string Padrao;     // initial text
  std::string Legenda;    // window caption
  int MaxLength = 0;      // 0 = unlimited
  bool Senha = false;     // what is typed is not shown (a password)
  bool Digitado = false;  // the initial text is the key that opened the box: typing goes on after it
};

struct TRespostaTexto {
  int Resultado = 2;  // 1 = confirmed
  std::string Texto;
};

class TDialogos {
 public:
  virtual ~TDialogos() = default;
  // Height of the screen the boxes appear on.
  virtual int AlturaTela() = 0;
  // 1 for "&OK" (or Escape), 2 for the close button.
  virtual int Informacao(const TPedidoMensagem& pedido) = 0;
  // 6 for "&Sim", 7 for "&Não" (or Escape).
  virtual int Pergunta(const TPedidoMensagem& pedido) = 0;
  // The system message box captioned "Atenção": kind "!" answers 1 (OK),
  // kind "?" answers 6 (Yes) or 7 (No).
  virtual int Atencao(const std::string& texto, const std::string& tipo) = 0;
  virtual TRespostaTexto EntradaTexto(const TPedidoTexto& pedido) = 0;
  // The platform's input query: Legenda is the caption, Rotulo the prompt,
  // Padrao the initial text (kept as typed, no case change); result 1 when confirmed.
  virtual TRespostaTexto ConsultaTexto(const TPedidoTexto& pedido) = 0;
  // The application's default display of an error that reached it.
  virtual void Excecao(const std::string& mensagem) = 0;
};

// The boxes in use (the Qt ones unless a test installed others).
TDialogos& Dialogos();
// Puts `novos` in place and hands back the previous ones; null restores the Qt boxes.
std::unique_ptr<TDialogos> InstalarDialogos(std::unique_ptr<TDialogos> novos);

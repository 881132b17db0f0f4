/*
 * Stands in for the program's dialogs in tests. Each call is appended to Chamadas, and its answer
 * is taken from the front of Respostas in the order they were queued. When that queue is empty,
 * each kind of box falls back to its own default. When Digitados holds text, EntradaTexto opens
 * the real input box and types that text into it. TRoteiroDialogos installs one script for its
 * lifetime and then puts back whatever dialogs were installed before.
 */
#include "DialogosRoteiro.h"

#include <QLineEdit>
#include <QTest>
#include <memory>
#include <utility>

#include "QtTestApp.h"

void TDialogosRoteiro::Responder(int resultado, std::string texto) {
  Respostas.push_back({resultado, std::move(texto)});
}

// Answers are used first-queued first-served; false means the caller should use its default.
bool TDialogosRoteiro::Proxima(TRespostaTexto& resposta) {
  if (Respostas.empty()) return false;
  resposta = std::move(Respostas.front());
  Respostas.pop_front();
  return true;
}

int TDialogosRoteiro::AlturaTela() { return Tela; }

int TDialogosRoteiro::Informacao(const TPedidoMensagem& pedido) {
  Chamadas.push_back({TTipoDialogo::Informacao, pedido, {}});
  TRespostaTexto r;
  return Proxima(r) ? r.Resultado : 1;
}

int TDialogosRoteiro::Pergunta(const TPedidoMensagem& pedido) {
  Chamadas.push_back({TTipoDialogo::Pergunta, pedido, {}});
  // Taking the hook out before calling it means it runs for one question only, even if it asks
  // another.
  if (DuranteAPergunta) std::exchange(DuranteAPergunta, {})(pedido);
  TRespostaTexto r;
  // With nothing queued, a default button of "1" answers 6 and any other answers 7.
  return Proxima(r) ? r.Resultado : (pedido.Botao == "1" ? 6 : 7);
}

int TDialogosRoteiro::Atencao(const std::string& texto, const std::string& tipo) {
  TChamadaDialogo c{TTipoDialogo::Atencao, {}, {}};
  c.Mensagem.Linha1 = texto;
  c.Mensagem.Botao = tipo;
  Chamadas.push_back(std::move(c));
  TRespostaTexto r;
  // With nothing queued, a "?" box answers 6 and any other box answers 1.
  return Proxima(r) ? r.Resultado : (tipo == "?" ? 6 : 1);
}

TRespostaTexto TDialogosRoteiro::EntradaTexto(const TPedidoTexto& pedido) {
  Chamadas.push_back({TTipoDialogo::EntradaTexto, {}, pedido});
  if (!Digitados.empty()) {
    const QString texto = QString::fromStdString(Digitados.front());
    Digitados.pop_front();
    // The typing is arranged before the box opens, so it runs once the box shows.
    AoAbrirCaixa([texto](QWidget* caixa) {
      auto* edit = caixa->findChild<QLineEdit*>();
      if (edit == nullptr) {
        ADD_FAILURE() << "the input box has no edit";
        return;
      }
      QTest::mouseClick(edit, Qt::LeftButton);
      QTest::keyClicks(edit, texto);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    // The program's own boxes for this one box, then the script again.
    std::unique_ptr<TDialogos> roteiro = InstalarDialogos(nullptr);
    TRespostaTexto r = Dialogos().EntradaTexto(pedido);
    InstalarDialogos(std::move(roteiro));
    return r;
  }
  TRespostaTexto r;
  // With nothing queued, the answer is 1 with the request's default text.
  return Proxima(r) ? r : TRespostaTexto{1, pedido.Padrao};
}

TRespostaTexto TDialogosRoteiro::ConsultaTexto(const TPedidoTexto& pedido) {
  Chamadas.push_back({TTipoDialogo::ConsultaTexto, {}, pedido});
  TRespostaTexto r;
  return Proxima(r) ? r : TRespostaTexto{1, pedido.Padrao};
}

void TDialogosRoteiro::Excecao(const std::string& mensagem) {
  TChamadaDialogo c{TTipoDialogo::Excecao, {}, {}};
  c.Mensagem.Linha1 = mensagem;
  Chamadas.push_back(std::move(c));
}

TRoteiroDialogos::TRoteiroDialogos() {
  auto roteiro = std::make_unique<TDialogosRoteiro>();
  roteiro_ = roteiro.get();
  anteriores_ = InstalarDialogos(std::move(roteiro));
}

// The previous dialogs are reinstalled even if the test failed midway.
TRoteiroDialogos::~TRoteiroDialogos() { InstalarDialogos(std::move(anteriores_)); }

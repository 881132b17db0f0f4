#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "CapturaRoteiro.h"
#include "DialogosRoteiro.h"

namespace {

// A box that no test scripted would wait for a user who never comes; it is
// reported as a failure and answered as if Enter were pressed at once.
class TCaixasNaoRoteirizadas : public TDialogosRoteiro {
 public:
  int Informacao(const TPedidoMensagem& pedido) override {
    Relatar(pedido.Linha1);
    return TDialogosRoteiro::Informacao(pedido);
  }
  int Pergunta(const TPedidoMensagem& pedido) override {
    Relatar(pedido.Linha1);
    return TDialogosRoteiro::Pergunta(pedido);
  }
  int Atencao(const std::string& texto, const std::string& tipo) override {
    Relatar(texto);
    return TDialogosRoteiro::Atencao(texto, tipo);
  }
  TRespostaTexto EntradaTexto(const TPedidoTexto& pedido) override {
    Relatar(pedido.Titulo);
    return TDialogosRoteiro::EntradaTexto(pedido);
  }
  void Excecao(const std::string& mensagem) override {
    Relatar(mensagem);
    TDialogosRoteiro::Excecao(mensagem);
  }

 private:
  static void Relatar(const std::string& texto) { ADD_FAILURE() << "unscripted box: " << texto; }
};

// The application object must go before Qt's own statics do, so it lives
// between the first test and the last rather than in a static.
class QtAmbiente : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QApplication::instance() == nullptr) app_ = std::make_unique<QApplication>(argc_, argv_);
    anteriores_ = InstalarDialogos(std::make_unique<TCaixasNaoRoteirizadas>());
    // No window under test reaches the workstation's scanners or cameras.
    auto semBiblioteca = std::make_unique<TCapturaRoteiro>();
    semBiblioteca->Biblioteca = false;
    capturaAnterior_ = InstalarCapturaImagem(std::move(semBiblioteca));
  }
  void TearDown() override {
    InstalarCapturaImagem(std::move(capturaAnterior_));
    InstalarDialogos(std::move(anteriores_));
    app_.reset();
  }

 private:
  int argc_ = 1;
  char nome_[14] = "fiscora_tests";
  char* argv_[2] = {nome_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<TDialogos> anteriores_;
  std::unique_ptr<TCapturaImagem> capturaAnterior_;
};

[[maybe_unused]] ::testing::Environment* const ambiente = ::testing::AddGlobalTestEnvironment(new QtAmbiente);

}  // namespace

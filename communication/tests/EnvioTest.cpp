// Posts through the facade, directly and on the send thread, with a test transport.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ExcecaoTeste.h"
#include "TransporteTeste.h"
#include "ZetaDFeSendThread.h"

namespace {

using namespace std::chrono_literals;

class Envio : public ::testing::Test {
 protected:
  void SetUp() override {
    ssl_.SetUseCertificateHTTP(false);
    ssl_.DefinirEstrategiaHttp(std::make_unique<TTransporteTeste>(ssl_, controle_));
  }

  std::shared_ptr<ControleTransporte> controle_ = std::make_shared<ControleTransporte>();
  TDFeSSL ssl_;
};

TEST_F(Envio, DiretoPassaOTextoEOTipo) {
  controle_->resposta = "<ret/>";
  EXPECT_EQ(ssl_.Enviar("<env/>", "https://sefaz.test/ws", "acao"), "<ret/>");
  EXPECT_EQ(ssl_.Enviar("<env/>", "https://sefaz.test/ws", "", "text/xml"), "<ret/>");
  ASSERT_EQ(controle_->posts.size(), 2u);
  EXPECT_EQ(controle_->posts[0].xml, "<env/>");
  EXPECT_EQ(controle_->posts[0].url, "https://sefaz.test/ws");
  EXPECT_EQ(controle_->posts[0].soapAction, "acao");
  EXPECT_EQ(controle_->posts[0].mimeType, "application/soap+xml; charset=utf-8");
  EXPECT_EQ(controle_->posts[1].mimeType, "text/xml");
  EXPECT_EQ(ssl_.CodigoHTTP(), 200);

  controle_->erro = "Erro Interno: 5";
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.Enviar("<env/>", "https://x", ""); }), "Erro Interno: 5");
  // The lock was released on the failure: the next post goes through.
  controle_->erro.clear();
  EXPECT_EQ(ssl_.Enviar("<env/>", "https://x", ""), "<ret/>");
}

TEST_F(Envio, CertificadoCarregadoAntesDoPost) {
  ssl_.SetUseCertificateHTTP(true);
  // The base crypto strategy only marks the certificate read.
  ssl_.Enviar("<env/>", "https://x", "");
  EXPECT_TRUE(ssl_.CertificadoLido());
}

TEST_F(Envio, PorThreadComResposta) {
  ssl_.SetTimeOutPorThread(true);
  controle_->resposta = "<ret/>";
  EXPECT_EQ(ssl_.Enviar("<env/>", "https://x", "a"), "<ret/>");
  controle_->erro = "falhou";
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.Enviar("<env/>", "https://x", "a"); }),
            "Erro na thread de envio: falhou");
  controle_->erro.clear();
  controle_->resposta.clear();
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.Enviar("<env/>", "https://x", "a"); }),
            "Timeout - Não foi possível obter a resposta do servidor");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.Enviar("", "https://x", "a"); }),
            "TDFeSendThread, parâmetros inválidos");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.Enviar("<env/>", "", "a"); }),
            "TDFeSendThread, parâmetros inválidos");
}

// A post that does not answer within TimeOut is given up on and broken off;
// with TimeOut 999 the deadline is now (0 whole seconds).
TEST_F(Envio, PorThreadDesisteNoPrazo) {
  ssl_.SetTimeOutPorThread(true);
  for (const int timeOut : {999, 1000}) {
    controle_->segurar = true;
    controle_->interrompido = false;
    ssl_.SetTimeOut(timeOut);
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.Enviar("<env/>", "https://x", "a"); }),
              "Timeout - Não foi possível obter a resposta do servidor");
    const auto gasto = std::chrono::steady_clock::now() - inicio;
    // Whole seconds are waited for; the rest of a second is not: a deadline
    // rounded up would fall a whole second later, twenty times what giving up
    // at once needs.
    if (timeOut < 1000)
      EXPECT_LT(gasto, 1s) << timeOut;
    else
      EXPECT_GE(gasto, 1s) << timeOut;
    std::unique_lock<std::mutex> g(controle_->trava);
    EXPECT_TRUE(controle_->interrompido);
  }
}

TEST_F(Envio, PostAbandonadoSeguraOProximo) {
  ssl_.SetTimeOutPorThread(true);
  ssl_.SetTimeOut(0);
  controle_->segurar = true;
  controle_->atendeInterrupcao = false;
  EXPECT_THROW(ssl_.Enviar("<env/>", "https://x", "a"), EZetaDFeException);
  {
    std::unique_lock<std::mutex> g(controle_->trava);
    controle_->mudou.wait(g, [&] { return controle_->emAndamento == 1; });
    EXPECT_EQ(controle_->interrupcoes, 1);
  }
  // The given-up post holds the lock until its transport ends; a direct post waits for it.
  ssl_.SetTimeOutPorThread(false);
  // The release comes a little later, so a post that did not wait would end first.
  std::atomic<bool> liberado{false};
  std::thread liberar([&] {
    std::this_thread::sleep_for(100ms);
    liberado = true;
    controle_->Liberar();
  });
  std::string resposta;
  EXPECT_NO_THROW(resposta = ssl_.Enviar("<env2/>", "https://x", "a"));
  EXPECT_TRUE(liberado);
  liberar.join();
  EXPECT_EQ(resposta, "<resposta/>");
  ASSERT_EQ(controle_->posts.size(), 2u);
  EXPECT_EQ(controle_->posts[1].xml, "<env2/>");
}

TEST_F(Envio, FachadaEsperaAThreadAbandonadaAoSair) {
  auto controle = std::make_shared<ControleTransporte>();
  controle->segurar = true;
  {
    TDFeSSL ssl;
    ssl.SetUseCertificateHTTP(false);
    ssl.SetTimeOutPorThread(true);
    ssl.SetTimeOut(0);
    ssl.DefinirEstrategiaHttp(std::make_unique<TTransporteTeste>(ssl, controle));
    EXPECT_THROW(ssl.Enviar("<env/>", "https://x", "a"), EZetaDFeException);
  }
  // Broken off and ended before the facade went.
  const std::lock_guard<std::mutex> g(controle->trava);
  EXPECT_TRUE(controle->interrompido);
  EXPECT_EQ(controle->emAndamento, 0);
}

}  // namespace

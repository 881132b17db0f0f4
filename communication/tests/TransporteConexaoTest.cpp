// The connection the transport keeps between posts: a post that may have
// reached the server goes once, even when the kept connection dies unanswered.

#include <gtest/gtest.h>

#include <string>

#include "ExcecaoTeste.h"
#include "SefazFalsa.h"
#include "StatusServicoTeste.h"
#include "ZetaDFeException.h"

namespace {

class TransporteConexao : public ::testing::Test {
 protected:
  void SetUp() override { ConfigurarTransporteTeste(ssl_, httpWinHttp); }

  std::string Falha(const std::string& url) {
    return MensagemDe<EZetaDFeException>([&] { ssl_.Enviar(kStatus, url, "acao"); });
  }

  TDFeSSL ssl_;
};

TEST_F(TransporteConexao, PostNaoEhReenviadoQuandoAConexaoMantidaCai) {
  SefazFalsa sefaz;
  sefaz.Cenario("/cai", {"tipo=derrubar"});
  // Each answered post leaves the connection open for the next.
  EXPECT_EQ(Falha(sefaz.URL(kCaminho)), "(nada levantado)");
  EXPECT_EQ(Falha(sefaz.URL(kCaminho)), "(nada levantado)");
  const std::string falha = Falha(sefaz.URL("/cai"));
  EXPECT_EQ(falha.rfind("Erro Interno: 52\r\n", 0), 0u) << falha;
  EXPECT_NE(falha.find("Erro: 52 - A conexão com o servidor foi redefinida ou encerrada"), std::string::npos) << falha;
  int caidas = 0;
  for (const RequisicaoFalsa& r : sefaz.Requisicoes()) caidas += r.caminho == "/cai" ? 1 : 0;
  EXPECT_EQ(caidas, 1);
  // The next post opens a connection of its own.
  EXPECT_EQ(Falha(sefaz.URL(kCaminho)), "(nada levantado)");
  EXPECT_EQ(sefaz.Requisicoes().size(), 4u);
}

// Settings that change the connection (here the TLS version offered) are never
// served by a connection made under the old ones. Under httpOpenSSL, whose
// LT_TLSv1_3 offers 1.3 alone (WinHTTP's flags for it allow 1.2 too).
TEST_F(TransporteConexao, AjusteNovoNaoUsaAConexaoAntiga) {
  ssl_.SetSSLHttpLib(httpOpenSSL);
  SefazFalsa ate12(SefazFalsa::Opcoes{"1.2", false});
  EXPECT_EQ(Falha(ate12.URL(kCaminho)), "(nada levantado)");
  ssl_.SetSSLType(LT_TLSv1_3);
  EXPECT_NE(Falha(ate12.URL(kCaminho)), "(nada levantado)");
  EXPECT_EQ(ate12.Requisicoes().size(), 1u);
}

}  // namespace

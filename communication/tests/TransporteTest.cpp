// The transports posting to the fake tax authority over TLS with the test
// certificates: headers, user agents, client certificate, server
// verification, TLS versions, proxies, time-out, break-off and the failure
// texts of each strategy, and the Windows clients' own tables.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "CertificadosTeste.h"
#include "ExcecaoTeste.h"
#include "SefazFalsa.h"
#include "StatusServicoTeste.h"
#include "WinNet_p.h"
#include "ZetaDFeException.h"
#include "ZetaDFeHttpCurl.h"
#include "ZetaDFeHttpWinHttp.h"
#include "ZetaDFeSSL.h"
#include "ZetaWinReqResp.h"

namespace {

// The lines of a failure text, split at CR LF.
std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  for (std::size_t p; (p = texto.find("\r\n", inicio)) != std::string::npos; inicio = p + 2)
    linhas.push_back(texto.substr(inicio, p - inicio));
  linhas.push_back(texto.substr(inicio));
  return linhas;
}

// The description of a failure: what follows the URL, without the step's
// prefix the Windows clients put before it.
std::string Causa(const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::size_t i = 3; i < linhas.size(); ++i) texto += (i > 3 ? "\r\n" : "") + linhas[i];
  for (const std::string prefixo :
       {"Falha Recebendo Dados. Erro:", "Falha no Envio da Requisição.\r\n", "Erro: Requisição não enviada.\r\n"})
    if (texto.rfind(prefixo, 0) == 0) return texto.substr(prefixo.size());
  return texto;
}

class Transporte : public ::testing::Test {
 protected:
  void Configurar(TDFeSSL& ssl, TSSLHttpLib estrategia = httpWinHttp) { ConfigurarTransporteTeste(ssl, estrategia); }
  void SetUp() override { Configurar(ssl_); }

  // The message of the post's failure ("(nada levantado)" when it went through).
  std::string Falha(SefazFalsa& sefaz, const std::string& caminho = kCaminho) {
    return MensagemDe<EZetaDFeException>([&] { ssl_.Enviar(kStatus, sefaz.URL(caminho), "acao"); });
  }

  TDFeSSL ssl_;
};

TEST_F(Transporte, StatusComCertificadoECabecalhosDoPost) {
  SefazFalsa sefaz;
  const std::string acao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
  const std::string resposta = ssl_.Enviar(kStatus, sefaz.URL(kCaminho), acao);
  EXPECT_NE(resposta.find("<cStat>107</cStat>"), std::string::npos) << resposta;
  EXPECT_EQ(ssl_.CodigoHTTP(), 200);
  EXPECT_EQ(ssl_.CodigoErroInterno(), 0);

  const auto requisicoes = sefaz.Requisicoes();
  ASSERT_EQ(requisicoes.size(), 1u);
  const RequisicaoFalsa& r = requisicoes[0];
  EXPECT_EQ(r.caminho, kCaminho);
  EXPECT_EQ(r.corpo, kStatus);
  EXPECT_NE(r.sujeito.find("commonName=EMPRESA TESTE LTDA:11222333000181"), std::string::npos) << r.sujeito;
  EXPECT_EQ(r.Cabecalho("soapaction"), "\"" + acao + "\"");
  // The facade's default type names its charset: it is not added twice.
  EXPECT_EQ(r.Cabecalho("content-type"), "application/soap+xml; charset=utf-8");
  EXPECT_EQ(r.Cabecalho("accept-charset"), "utf-8");
  EXPECT_EQ(r.Cabecalho("host"), "127.0.0.1:" + std::to_string(sefaz.Porta()));
  EXPECT_EQ(r.Cabecalho("content-length"), std::to_string(std::string(kStatus).size()));
  EXPECT_FALSE(r.Tem("expect"));
}

TEST_F(Transporte, SemAcaoNaoHaCabecalhoSOAPActionEOpenSSLNaoPoePortaNoHost) {
  SefazFalsa sefaz;
  ssl_.Enviar(kStatus, sefaz.URL(kCaminho), "", "text/xml");
  TDFeSSL openssl;
  Configurar(openssl, httpOpenSSL);
  openssl.Enviar(kStatus, sefaz.URL(kCaminho), "");
  const auto r = sefaz.Requisicoes();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FALSE(r[0].Tem("soapaction"));
  EXPECT_EQ(r[0].Cabecalho("content-type"), "text/xml; charset=utf-8");
  EXPECT_EQ(r[0].Cabecalho("host"), "127.0.0.1:" + std::to_string(sefaz.Porta()));
  EXPECT_EQ(r[1].Cabecalho("host"), "127.0.0.1");
}

TEST(TransporteHost, PortaSoQuandoNaoEhAPadrao) {
  struct Caso {
    std::string url;
    bool comPorta;
    std::string host;
  };
  for (const Caso& c :
       {Caso{"https://sefaz.test/ws/a.asmx", true, "sefaz.test"}, Caso{"https://sefaz.test:443/ws", true, "sefaz.test"},
        Caso{"HTTPS://sefaz.test:8443/ws?wsdl", true, "sefaz.test:8443"},
        Caso{"https://sefaz.test:8443/ws", false, "sefaz.test"}, Caso{"http://sefaz.test:80/ws", true, "sefaz.test"},
        Caso{"http://sefaz.test:443/ws", true, "sefaz.test:443"}, Caso{"https://u:p@[::1]:444/ws", true, "[::1]:444"},
        Caso{"https://[::1]/ws", true, "[::1]"}})
    EXPECT_EQ(TDFeHttpCurl::CabecalhoHost(c.url, c.comPorta), c.host) << c.url;
}

// Failures that share a code are told apart by the TLS library's detail: an
// expired client certificate or a wrong host name is no untrusted root.
TEST(TransporteFalhas, CausaRealPeloDetalheDoTLS) {
  struct Caso {
    int codigo;
    const char* detalhe;
    const char* texto;
  };
  const Caso casos[] = {
      {60, "SSL: no alternative certificate subject name matches target host name 'sefaz.test'",
       "Erro: 60 - O nome do servidor não confere com o certificado apresentado por ele"},
      {60, "SSL: certificate subject name 'outro.test' does not match target host name 'sefaz.test'",
       "Erro: 60 - O nome do servidor não confere com o certificado apresentado por ele"},
      {60, "SSL certificate problem: certificate has expired", "Erro: 60 - O certificado do servidor está vencido"},
      {60, "SSL certificate problem: unable to get local issuer certificate",
       "Erro: 60 - Certificado raiz não é confiável pelo provedor de confiança"},
      {56, "OpenSSL SSL_read: error:0A000415:SSL routines::sslv3 alert certificate expired, errno 0",
       "Erro: 56 - O servidor recusou o certificado do cliente: certificado vencido"},
      {35, "error:0A000418:SSL routines::tlsv1 alert unknown ca",
       "Erro: 35 - O servidor recusou o certificado do cliente: emissor não reconhecido"},
      {35, "error:0A00045C:SSL routines::tlsv13 alert certificate required",
       "Erro: 35 - O servidor exige o certificado do cliente"},
      {7, "Failed to connect to 127.0.0.1 port 1: Connection refused", "Erro: 7 - Conexão com o Servidor falhou"},
  };
  for (const Caso& c : casos) EXPECT_EQ(TDFeHttpCurl::DescreverFalha(c.codigo, c.detalhe), c.texto) << c.detalhe;
}

TEST_F(Transporte, SemCertificadoDoClienteOServidorRecusa) {
  SefazFalsa sefaz;
  ssl_.SetUseCertificateHTTP(false);
  const auto linhas = Linhas(Falha(sefaz));
  ASSERT_GE(linhas.size(), 4u);
  EXPECT_EQ(linhas[0].rfind("Erro Interno: ", 0), 0u);
  EXPECT_NE(linhas[0], "Erro Interno: 0");
  EXPECT_EQ(linhas[1], "Erro HTTP: 0");
  EXPECT_EQ(linhas[2], "URL: " + sefaz.URL(kCaminho));
  EXPECT_EQ(Causa(linhas).rfind("Erro: ", 0), 0u);
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

TEST_F(Transporte, CertificadoDoServidorEhVerificado) {
  {
    SefazFalsa estranho(SefazFalsa::Opcoes{"todos", true});
    for (const TSSLHttpLib lib : {httpWinHttp, httpWinINet, httpOpenSSL, httpIndy}) {
      ssl_.SetSSLHttpLib(lib);
      const auto linhas = Linhas(Falha(estranho));
      ASSERT_GE(linhas.size(), 4u) << lib;
      EXPECT_EQ(linhas[0], "Erro Interno: 60") << lib;
      EXPECT_EQ(Causa(linhas).rfind("Erro: 60 - Certificado raiz não é confiável pelo provedor de confiança", 0), 0u)
          << lib;
    }
    EXPECT_TRUE(estranho.Requisicoes().empty());
    ssl_.SetSSLHttpLib(httpWinHttp);
  }
  // The test CA is trusted only because the setting names it.
  SefazFalsa sefaz;
  ssl_.SetArquivoCA("");
  EXPECT_EQ(Linhas(Falha(sefaz))[0], "Erro Interno: 60");
  ssl_.SetArquivoCA(CertificadoTeste("nada.pem"));
  EXPECT_EQ(Linhas(Falha(sefaz))[0], "Erro Interno: 77");
}

TEST_F(Transporte, VersaoDoTLS) {
  ssl_.SetSSLHttpLib(httpOpenSSL);
  SefazFalsa so13(SefazFalsa::Opcoes{"1.3", false});
  struct Caso {
    TSSLType tipo;
    bool passa;
  };
  for (const Caso& c : {Caso{LT_TLSv1_2, false}, Caso{LT_TLSv1, false}, Caso{LT_TLSv1_3, true}, Caso{LT_all, true}}) {
    ssl_.SetSSLType(c.tipo);
    const std::string falha = Falha(so13);
    EXPECT_EQ(falha == "(nada levantado)", c.passa) << c.tipo << ": " << falha;
  }
  SefazFalsa ate12(SefazFalsa::Opcoes{"1.2", false});
  ssl_.SetSSLType(LT_TLSv1_3);
  EXPECT_NE(Falha(ate12), "(nada levantado)");
  ssl_.SetSSLType(LT_all);
  EXPECT_EQ(Falha(ate12), "(nada levantado)");
}

TEST_F(Transporte, OpenSSLRecusaSSHv2AntesDeConectar) {
  SefazFalsa sefaz;
  TDFeSSL openssl;
  Configurar(openssl, httpOpenSSL);
  openssl.SetSSLType(LT_SSHv2);
  const std::string falha = MensagemDe<EZetaDFeException>([&] { openssl.Enviar(kStatus, sefaz.URL(kCaminho), ""); });
  EXPECT_EQ(falha.rfind("OpenSSL ", 0), 0u) << falha;
  EXPECT_NE(falha.find(", não suporta LT_SSHv2"), std::string::npos) << falha;
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

// Status 500, an empty 200 and a dropped connection under each strategy.
TEST_F(Transporte, RespostasRuinsPorEstrategia) {
  SefazFalsa sefaz;
  sefaz.Cenario("/erro", {"tipo=500"});
  sefaz.Cenario("/vazio", {"tipo=vazio"});
  sefaz.Cenario("/cai", {"tipo=derrubar"});
  for (const TSSLHttpLib lib : {httpWinHttp, httpWinINet, httpOpenSSL, httpIndy}) {
    SCOPED_TRACE(lib);
    ssl_.SetSSLHttpLib(lib);
    if (lib == httpIndy) {
      // No status check of its own: the fault comes back as the answer.
      EXPECT_NE(ssl_.Enviar(kStatus, sefaz.URL("/erro"), "").find("soap:Fault"), std::string::npos);
      EXPECT_EQ(ssl_.CodigoHTTP(), 0);
    } else {
      const auto linhas = Linhas(Falha(sefaz, "/erro"));
      ASSERT_EQ(linhas.size(), 4u);
      EXPECT_EQ(linhas[0], "Erro Interno: 0");
      EXPECT_EQ(linhas[1], "Erro HTTP: 500");
      EXPECT_EQ(linhas[2], "URL: " + sefaz.URL("/erro"));
      EXPECT_EQ(linhas[3], "");
      EXPECT_EQ(ssl_.CodigoHTTP(), 500);
    }
    if (lib == httpWinINet) {
      const auto linhas = Linhas(Falha(sefaz, "/vazio"));
      ASSERT_EQ(linhas.size(), 5u);
      EXPECT_EQ(linhas[1], "Erro HTTP: 200");
      EXPECT_EQ(linhas[3], "Erro: Requisição não enviada.");
      EXPECT_EQ(linhas[4], "Erro: 0");
    } else {
      EXPECT_EQ(ssl_.Enviar(kStatus, sefaz.URL("/vazio"), ""), "");
    }
    const auto linhas = Linhas(Falha(sefaz, "/cai"));
    ASSERT_GE(linhas.size(), 4u);
    EXPECT_EQ(linhas[0], "Erro Interno: 52");
    EXPECT_EQ(Causa(linhas).rfind("Erro: 52 - A conexão com o servidor foi redefinida ou encerrada", 0), 0u);
  }
}

// An answer past any real one is refused, not read whole.
TEST_F(Transporte, RespostaAlemDoLimiteEhRecusada) {
  SefazFalsa sefaz;
  sefaz.Cenario(kCaminho, {"tipo=enorme"});
  ssl_.SetSSLHttpLib(httpOpenSSL);
  const auto linhas = Linhas(Falha(sefaz));
  ASSERT_GE(linhas.size(), 4u);
  EXPECT_EQ(linhas[0], "Erro Interno: 23");
  EXPECT_EQ(linhas[3], "Erro: 23 (Resposta do servidor maior que o limite de 8 MB)");
  ssl_.SetSSLHttpLib(httpWinHttp);
  const auto win = Linhas(Falha(sefaz));
  ASSERT_EQ(win.size(), 4u);
  EXPECT_EQ(win[0], "Erro Interno: 23");
  EXPECT_EQ(win[3], "Falha Recebendo Dados. Erro:Erro: 23 - Resposta do servidor maior que o limite de 8 MB");
}

TEST_F(Transporte, RespostaLentaEsgotaOTempo) {
  SefazFalsa sefaz;
  // The answer comes far later than the time-out, so a loaded machine still
  // tells one from the other.
  sefaz.Cenario(kCaminho, {"atraso=30"});
  ssl_.SetTimeOut(1000);
  const auto linhas = Linhas(Falha(sefaz));
  // The time-out's own error, after the one request: the answer was not waited for.
  ASSERT_GE(linhas.size(), 4u);
  EXPECT_EQ(linhas[0], "Erro Interno: 28");
  EXPECT_EQ(Causa(linhas), "Erro: 28 - TimeOut de Requisição");
  EXPECT_EQ(sefaz.Requisicoes().size(), 1u);
}

TEST_F(Transporte, InterromperParaOPostDeOutraThread) {
  SefazFalsa sefaz;
  sefaz.Cenario(kCaminho, {"atraso=30"});
  ssl_.SetTimeOut(60000);
  // Again and again until the post ends: a break-off before it started stops nothing.
  std::atomic<bool> terminou{false};
  std::thread outra([&] {
    while (!terminou) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ssl_.SSLHttpClass().Interromper();
    }
  });
  const auto linhas = Linhas(Falha(sefaz));
  terminou = true;
  outra.join();
  // The break-off's error: neither the answer nor the time-out ended the post.
  ASSERT_GE(linhas.size(), 4u);
  // Where the break-off lands decides the words: during the exchange; before a
  // step, which finds the handles gone; or inside a step, on its closed handle.
  const std::set<std::string> interrompido{"Erro: 42 - Conexão foi abortada", "Conexão foi abortada",
                                           "Erro: 6 - O identificador é inválido."};
  EXPECT_TRUE(interrompido.contains(Causa(linhas))) << Causa(linhas);
  // Broken off before or after the request reached the server, never sent again.
  EXPECT_LE(sefaz.Requisicoes().size(), 1u);
  // The next post is not affected.
  sefaz.Cenario(kCaminho, {"cStat=107"});
  EXPECT_EQ(Falha(sefaz), "(nada levantado)");
}

TEST_F(Transporte, PostPorThreadDesisteNoPrazoEInterrompeOTransporte) {
  SefazFalsa sefaz;
  // Only the clock can show that the abandoned post was broken off rather than
  // waited for; the answer comes so late that the bound below leaves a margin
  // of many times what the break-off needs, even on a busy machine.
  sefaz.Cenario(kCaminho, {"atraso=600"});
  const auto inicio = std::chrono::steady_clock::now();
  {
    TDFeSSL ssl;
    Configurar(ssl);
    ssl.SetTimeOut(1000);
    ssl.SetTimeOutPorThread(true);
    // The transport's own time-out is the same second: on a busy machine it may
    // end the post before the facade's deadline is seen, and the facade then
    // raises the thread's error instead.
    const std::string mensagem =
        MensagemDe<EZetaDFeException>([&] { ssl.Enviar(kStatus, sefaz.URL(kCaminho), ""); });
    EXPECT_TRUE(mensagem == "Timeout - Não foi possível obter a resposta do servidor" ||
                (mensagem.starts_with("Erro na thread de envio: ") &&
                 mensagem.find("Erro: 28 - TimeOut de Requisição") != std::string::npos))
        << mensagem;
  }
  // The facade waited for its abandoned post, which its transport broke off.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(120));
  EXPECT_EQ(sefaz.Requisicoes().size(), 1u);
}

TEST_F(Transporte, ProxyComCredenciais) {
  SefazFalsa sefaz;
  ProxyTeste proxy;
  ssl_.SetProxyHost("127.0.0.1");
  ssl_.SetProxyPort(std::to_string(proxy.Porta()));
  ssl_.SetProxyUser(" usuario ");
  ssl_.SetProxyPass("segredo");
  EXPECT_NE(ssl_.Enviar(kStatus, sefaz.URL(kCaminho), "").find("<cStat>107</cStat>"), std::string::npos);
  // Basic credentials of the trimmed user: Base64 of "usuario:segredo".
  EXPECT_EQ(proxy.Log(),
            "CONNECT 127.0.0.1:" + std::to_string(sefaz.Porta()) + " HTTP/1.1|Basic dXN1YXJpbzpzZWdyZWRv\n");
  EXPECT_EQ(sefaz.Requisicoes().size(), 1u);
}

TEST_F(Transporte, ProxyEhUsado) {
  SefazFalsa sefaz;
  // A port nobody listens on: the post fails at the proxy, not at the server.
  ssl_.SetProxyHost("127.0.0.1");
  ssl_.SetProxyPort("1");
  EXPECT_EQ(Linhas(Falha(sefaz))[0], "Erro Interno: 7");
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

// The user's proxy setting for the life of the object.
class ProxyDoUsuario {
 public:
  explicit ProxyDoUsuario(const std::string& valor) { ::setenv("https_proxy", valor.c_str(), 1); }
  ~ProxyDoUsuario() { ::unsetenv("https_proxy"); }
  ProxyDoUsuario(const ProxyDoUsuario&) = delete;
  ProxyDoUsuario& operator=(const ProxyDoUsuario&) = delete;
};

// The Windows strategies, each on a facade set as the fixture's.
class WinHttp : public Transporte {
 protected:
  void Configurar(TSSLHttpLib lib) {
    ssl_.Limpar();
    Transporte::Configurar(ssl_, lib);
  }
  std::string Falha(const std::string& url) {
    return MensagemDe<EZetaDFeException>([&] { ssl_.Enviar(kStatus, url, "acao"); });
  }
};

TEST_F(WinHttp, CadaClienteFalaComASefazComSeusCabecalhos) {
  SefazFalsa sefaz;
  struct Caso {
    TSSLHttpLib lib;
    const char* agente;
  };
  const std::string acao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
  const Caso casos[] = {{httpWinHttp, "WinHTTP Zeta/1.0"}, {httpWinINet, "Fiscora/1.0"}, {httpIndy, "Fiscora/1.0"}};
  for (const Caso& c : casos) {
    Configurar(c.lib);
    EXPECT_NE(ssl_.Enviar(kStatus, sefaz.URL(kCaminho), acao).find("<cStat>107</cStat>"), std::string::npos);
    EXPECT_EQ(ssl_.CodigoHTTP(), c.lib == httpIndy ? 0 : 200);
    EXPECT_EQ(ssl_.CodigoErroInterno(), 0);
  }
  const auto r = sefaz.Requisicoes();
  ASSERT_EQ(r.size(), 3u);
  for (std::size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(casos[i].lib);
    EXPECT_EQ(r[i].corpo, kStatus);
    EXPECT_NE(r[i].sujeito.find("commonName=EMPRESA TESTE LTDA:11222333000181"), std::string::npos);
    EXPECT_EQ(r[i].Cabecalho("user-agent"), casos[i].agente);
    EXPECT_EQ(r[i].Cabecalho("soapaction"), "\"" + acao + "\"");
    EXPECT_EQ(r[i].Cabecalho("content-type"), "application/soap+xml; charset=utf-8");
    EXPECT_EQ(r[i].Cabecalho("host"), "127.0.0.1:" + std::to_string(sefaz.Porta()));
  }
  EXPECT_EQ(r[0].Cabecalho("accept-charset"), "utf-8");
  EXPECT_FALSE(r[2].Tem("accept-charset"));
}

TEST_F(WinHttp, TextosDeFalhaDeCadaCliente) {
  SefazFalsa sefaz;
  sefaz.Cenario("/cai", {"tipo=derrubar"});
  Configurar(httpWinHttp);
  auto linhas = Linhas(Falha(sefaz.URL("/cai")));
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_EQ(linhas[0], "Erro Interno: 52");
  EXPECT_EQ(linhas[1], "Erro HTTP: 0");
  EXPECT_EQ(linhas[3].rfind("Falha Recebendo Dados. Erro:Erro: 52 - A conexão com o servidor foi redefinida", 0), 0u);
  EXPECT_NE(linhas[3].find("(Empty reply from server)"), std::string::npos) << linhas[3];

  Configurar(httpWinINet);
  linhas = Linhas(Falha(sefaz.URL("/cai")));
  ASSERT_EQ(linhas.size(), 5u);
  EXPECT_EQ(linhas[0], "Erro Interno: 52");
  EXPECT_EQ(linhas[3], "Erro: Requisição não enviada.");
  EXPECT_EQ(linhas[4].rfind("Erro: 52 - A conexão com o servidor foi redefinida", 0), 0u);

  // Nobody listens on port 1.
  Configurar(httpIndy);
  linhas = Linhas(Falha("https://127.0.0.1:1/ws"));
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_EQ(linhas[0], "Erro Interno: 7");
  EXPECT_EQ(linhas[1], "Erro HTTP: 0");
  EXPECT_EQ(linhas[2], "URL: https://127.0.0.1:1/ws");
  EXPECT_EQ(linhas[3].rfind("Erro: 7 - Conexão com o Servidor falhou", 0), 0u);
}

TEST_F(WinHttp, SemProxyProprioUsaODoUsuario) {
  SefazFalsa sefaz;
  ProxyTeste proxy;
  const ProxyDoUsuario usuario("http://127.0.0.1:" + std::to_string(proxy.Porta()));
  for (const TSSLHttpLib lib : {httpWinHttp, httpWinINet}) {
    Configurar(lib);
    EXPECT_NE(ssl_.Enviar(kStatus, sefaz.URL(kCaminho), "").find("<cStat>107</cStat>"), std::string::npos) << lib;
  }
  const std::string tunel = "CONNECT 127.0.0.1:" + std::to_string(sefaz.Porta()) + " HTTP/1.1|\n";
  EXPECT_EQ(proxy.Log(), tunel + tunel);
  // A proxy of its own wins over the user's: this one does not exist.
  Configurar(httpWinHttp);
  ssl_.SetProxyHost("127.0.0.1");
  ssl_.SetProxyPort("1");
  EXPECT_EQ(Linhas(Falha(sefaz.URL(kCaminho)))[0], "Erro Interno: 7");
}

TEST_F(WinHttp, ProtocolosPorVersao) {
  struct Caso {
    TSSLType tipo;
    unsigned long protocolos;
  };
  for (const Caso& c : {Caso{LT_SSLv2, 0x08}, Caso{LT_SSLv3, 0x20}, Caso{LT_TLSv1, 0x80}, Caso{LT_TLSv1_1, 0x200},
                        Caso{LT_TLSv1_2, 0x800}, Caso{LT_TLSv1_3, 0xA8}, Caso{LT_all, 0xA8}, Caso{LT_SSHv2, 0xA8}})
    EXPECT_EQ(TZetaWinHTTPReqResp::Protocolos(c.tipo), c.protocolos) << c.tipo;
}

// The old protocols a setting names are never offered: TLS 1.2 and later in their place.
TEST_F(WinHttp, NadaAbaixoDeTLS12) {
  SefazFalsa so13(SefazFalsa::Opcoes{"1.3", false});
  SefazFalsa ate12(SefazFalsa::Opcoes{"1.2", false});
  struct Caso {
    TSSLHttpLib lib;
    TSSLType tipo;
    bool passaEm13, passaEm12;
  };
  const Caso casos[] = {
      {httpWinHttp, LT_TLSv1_2, false, true}, {httpWinHttp, LT_all, true, true},
      {httpWinHttp, LT_TLSv1_3, true, true},  {httpWinHttp, LT_TLSv1, true, true},
      {httpWinINet, LT_TLSv1_2, true, true},
  };
  for (const Caso& c : casos) {
    Configurar(c.lib);
    ssl_.SetSSLType(c.tipo);
    EXPECT_EQ(Falha(so13.URL(kCaminho)) == "(nada levantado)", c.passaEm13) << c.lib << "/" << c.tipo;
    EXPECT_EQ(Falha(ate12.URL(kCaminho)) == "(nada levantado)", c.passaEm12) << c.lib << "/" << c.tipo;
  }
}

TEST(WinReqResp, DescricaoDosCodigos) {
  TZetaWinHTTPReqResp cliente;
  struct Caso {
    unsigned long codigo;
    const char* texto;
  };
  for (const Caso& c :
       {Caso{12002, "Erro: 12002 - TimeOut de Requisição"},
        Caso{12045, "Erro: 12045 - Certificado raiz não é confiável pelo provedor de confiança"},
        Caso{12186, "Erro: 12186 - Falha ao obter a Chave Privada do Certificado para comunicação segura"},
        Caso{28, "Erro: 28 - TimeOut de Requisição"}, Caso{12001, "Erro: 12001"}, Caso{99999, "Erro: 99999"}})
    EXPECT_EQ(cliente.DescreverErro(c.codigo), c.texto);

  TZetaWinReqResp base;
  std::string resposta;
  EXPECT_EQ(MensagemDe<EZetaWinReqResp>([&] { base.EnviarDados("x", resposta); }),
            "Metodo \"Execute\" não implementado em TZetaWinReqResp");
  EXPECT_EQ(base.Corpo, "x");
}

// A step on a request handle that a break-off closed: the handle's code has the
// system's text, not libcurl's for its own code 6.
TEST(WinReqResp, PassoNumaRequisicaoFechada) {
  const auto sessao = winnet::AbrirSessao("teste", winnet::Acesso::Padrao, "");
  winnet::Requisicao requisicao(winnet::Conectar(sessao, "127.0.0.1", 443, "", ""), "POST", "/", true);
  requisicao.Fechar();
  EXPECT_FALSE(requisicao.Enviar("Host: 127.0.0.1\r\n", 0));
  EXPECT_EQ(winnet::UltimoErro(), winnet::kErroHandleInvalido);
  EXPECT_EQ(TZetaWinHTTPReqResp().DescreverErro(winnet::kErroHandleInvalido), "Erro: 6 - O identificador é inválido.");
  // After a failed exchange, 6 is libcurl's: the server's name was not resolved.
  winnet::Requisicao outra(winnet::Conectar(sessao, "nome-que-nao-existe.invalid", 443, "", ""), "POST", "/", true);
  ASSERT_TRUE(outra.Enviar("", 0));
  EXPECT_FALSE(outra.ReceberResposta());
  EXPECT_EQ(winnet::UltimoErro(), 6u);
  EXPECT_EQ(winnet::TextoDoSistema(6).rfind("O nome do servidor não pode ser resolvido", 0), 0u);
}

TEST(WinReqResp, PartesDaURL) {
  struct Caso {
    std::string url, protocolo, host, porta, caminho;
    bool padrao;
  };
  for (const Caso& c : {Caso{"https://sefaz.test/ws/a.asmx", "https", "sefaz.test", "443", "/ws/a.asmx", true},
                        Caso{"HTTPS://sefaz.test:8443/ws?wsdl", "HTTPS", "sefaz.test", "8443", "/ws?wsdl", false},
                        Caso{"http://sefaz.test", "http", "sefaz.test", "80", "/", true},
                        Caso{"http://sefaz.test:443/x", "http", "sefaz.test", "443", "/x", false},
                        Caso{"https://[::1]:444/ws", "https", "::1", "444", "/ws", false}}) {
    const auto p = TZetaWinReqResp::DividirUrl(c.url);
    EXPECT_EQ(p.protocolo, c.protocolo) << c.url;
    EXPECT_EQ(p.host, c.host) << c.url;
    EXPECT_EQ(p.porta, c.porta) << c.url;
    EXPECT_EQ(p.caminho, c.caminho) << c.url;
    EXPECT_EQ(p.PortaPadrao(), c.padrao) << c.url;
  }
}

}  // namespace

// The Windows HTTP transports over their stand-in: each posts to the fake tax
// authority with its own headers, user agent, proxy handling and failure texts.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "CertificadosTeste.h"
#include "ExcecaoTeste.h"
#include "SefazFalsa.h"
#include "ZetaDFeException.h"
#include "ZetaDFeHttpWinHttp.h"
#include "ZetaDFeSSL.h"
#include "ZetaWinReqResp.h"

namespace {

// Path on the SefazFalsa server that each successful send posts to; the tests expect a reply
// carrying cStat 107 from it.
constexpr const char* kCaminho = "/ws/nfestatusservico4.asmx";
// SOAP 1.2 body used by every send; the first test checks that the server received it byte for
// byte from each library.
constexpr const char* kStatus =
    "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
    "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
    "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>";

// Splits on CRLF only, so a bare LF stays inside a line. A text with no CRLF gives one element and
// an empty text gives one empty string. For example, "a\r\nb" gives {"a", "b"}, and "a\r\n" gives
// {"a", ""}. The tests use it to split exception messages into their lines.
std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  for (std::size_t p; (p = texto.find("\r\n", inicio)) != std::string::npos; inicio = p + 2)
    linhas.push_back(texto.substr(inicio, p - inicio));
  linhas.push_back(texto.substr(inicio));
  return linhas;
}

// The user's proxy setting for the life of the object.
class ProxyDoUsuario {
 public:
  // Overwrites any earlier https_proxy. The destructor removes the variable, so none is left in
  // the process environment once the object dies. Copying is deleted so that only one object
  // unsets it.
  explicit ProxyDoUsuario(const std::string& valor) { ::setenv("https_proxy", valor.c_str(), 1); }
  ~ProxyDoUsuario() { ::unsetenv("https_proxy"); }
  ProxyDoUsuario(const ProxyDoUsuario&) = delete;
  ProxyDoUsuario& operator=(const ProxyDoUsuario&) = delete;
};

class WinHttp : public ::testing::Test {
 protected:
  // Sets every setting again on each call, because one ssl_ is reused as the tests switch
  // libraries in a loop. TLS 1.2 is the default here, and a test may override it afterwards, as
  // NadaAbaixoDeTLS12 does.
  void Configurar(TSSLHttpLib lib) {
    ssl_.SetSSLCryptLib(cryOpenSSL);
    ssl_.SetSSLHttpLib(lib);
    ssl_.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
    ssl_.SetSenha(kSenhaCertificadosTeste);
    ssl_.SetArquivoCA(CertificadoTeste("ca.pem"));
    ssl_.SetSSLType(LT_TLSv1_2);
  }
  // Returns the text of the EZetaDFeException raised by the send. The tests treat "(nada
  // levantado)" as a send that raised nothing.
  std::string Falha(const std::string& url) {
    return MensagemDe<EZetaDFeException>([&] { ssl_.Enviar(kStatus, url, "acao"); });
  }
  TDFeSSL ssl_;
};

TEST_F(WinHttp, CadaClienteFalaComASefazComSeusCabecalhos) {
  SefazFalsa sefaz;
  struct Caso {
    TSSLHttpLib lib;
    const char* agente;
  };
  const std::string acao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
  // The WinHTTP library sends its own user agent, while WinINet and Indy send the same one.
  const Caso casos[] = {{httpWinHttp, "WinHTTP Zeta/1.0"}, {httpWinINet, "Fiscora/1.0"}, {httpIndy, "Fiscora/1.0"}};
  for (const Caso& c : casos) {
    Configurar(c.lib);
    EXPECT_NE(ssl_.Enviar(kStatus, sefaz.URL(kCaminho), acao).find("<cStat>107</cStat>"), std::string::npos);
    // Indy reports HTTP code 0 even when the reply arrives, and the other two report 200.
    EXPECT_EQ(ssl_.CodigoHTTP(), c.lib == httpIndy ? 0 : 200);
    EXPECT_EQ(ssl_.CodigoErroInterno(), 0);
  }
  // Requests come back in order of arrival, so r[i] belongs to casos[i]. A size of 3 shows that
  // each library made exactly one request.
  const auto r = sefaz.Requisicoes();
  ASSERT_EQ(r.size(), 3u);
  for (std::size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(casos[i].lib);
    EXPECT_EQ(r[i].corpo, kStatus);
    // The subject the server saw on the client certificate, showing that empresa.pfx was presented
    // in the TLS handshake.
    EXPECT_NE(r[i].sujeito.find("commonName=EMPRESA TESTE LTDA:11222333000181"), std::string::npos);
    EXPECT_EQ(r[i].Cabecalho("user-agent"), casos[i].agente);
    // SOAPAction goes out wrapped in double quotes.
    EXPECT_EQ(r[i].Cabecalho("soapaction"), "\"" + acao + "\"");
    EXPECT_EQ(r[i].Cabecalho("content-type"), "application/soap+xml; charset=utf-8");
    // The Host header carries the port as well as the address.
    EXPECT_EQ(r[i].Cabecalho("host"), "127.0.0.1:" + std::to_string(sefaz.Porta()));
  }
  // Only the WinHTTP request is checked for accept-charset, and the Indy request must not have it
  // at all; the WinINet request is not checked either way.
  EXPECT_EQ(r[0].Cabecalho("accept-charset"), "utf-8");
  EXPECT_FALSE(r[2].Tem("accept-charset"));
}

TEST_F(WinHttp, TextosDeFalhaDeCadaCliente) {
  SefazFalsa sefaz;
  // The "tipo=derrubar" scenario on /cai gives a reply that the WinHTTP message describes as
  // empty.
  sefaz.Cenario("/cai", {"tipo=derrubar"});
  Configurar(httpWinHttp);
  auto linhas = Linhas(Falha(sefaz.URL("/cai")));
  // The WinHTTP text has four lines: the internal code, the HTTP code, a third line not checked
  // here, and the receive failure. That last line is matched by prefix, since rfind(..., 0) == 0
  // means it starts with the text.
  ASSERT_EQ(linhas.size(), 4u);
  EXPECT_EQ(linhas[0], "Erro Interno: 52");
  EXPECT_EQ(linhas[1], "Erro HTTP: 0");
  EXPECT_EQ(linhas[3].rfind("Falha Recebendo Dados. Erro:Erro: 52 - A conexão com o servidor foi redefinida", 0), 0u);
  EXPECT_NE(linhas[3].find("(Empty reply from server)"), std::string::npos) << linhas[3];

  Configurar(httpWinINet);
  linhas = Linhas(Falha(sefaz.URL("/cai")));
  // WinINet adds a fifth line, "Requisição não enviada", before the description of the code.
  ASSERT_EQ(linhas.size(), 5u);
  EXPECT_EQ(linhas[0], "Erro Interno: 52");
  EXPECT_EQ(linhas[3], "Erro: Requisição não enviada.");
  EXPECT_EQ(linhas[4].rfind("Erro: 52 - A conexão com o servidor foi redefinida", 0), 0u);

  // Nobody listens on port 1.
  Configurar(httpIndy);
  // With nothing listening on the port, Indy reports code 7 and puts the URL on the third line.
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
  // The user proxy stays set for the whole test. ProxyTeste logs each request line followed by
  // "|\n".
  const ProxyDoUsuario usuario("http://127.0.0.1:" + std::to_string(proxy.Porta()));
  // Neither library has a proxy of its own here, so each one reaches the server through
  // https_proxy.
  for (const TSSLHttpLib lib : {httpWinHttp, httpWinINet}) {
    Configurar(lib);
    EXPECT_NE(ssl_.Enviar(kStatus, sefaz.URL(kCaminho), "").find("<cStat>107</cStat>"), std::string::npos) << lib;
  }
  const std::string tunel = "CONNECT 127.0.0.1:" + std::to_string(sefaz.Porta()) + " HTTP/1.1|\n";
  // Two identical CONNECT lines mean one tunnel per library, both through the user's proxy.
  EXPECT_EQ(proxy.Log(), tunel + tunel);
  // A proxy of its own wins over the user's: this one does not exist.
  Configurar(httpWinHttp);
  // Nothing listens on port 1, so error 7 shows the send tried this proxy rather than the working
  // one in https_proxy.
  ssl_.SetProxyHost("127.0.0.1");
  ssl_.SetProxyPort("1");
  EXPECT_EQ(Linhas(Falha(sefaz.URL(kCaminho)))[0], "Erro Interno: 7");
}

TEST_F(WinHttp, ProtocolosPorVersao) {
  struct Caso {
    TSSLType tipo;
    unsigned long protocolos;
  };
  // 0xA8 is 0x08 | 0x20 | 0x80, the union of the SSLv2, SSLv3 and TLSv1 values in this table. TLS
  // 1.3, LT_all and LT_SSHv2 all map to that same value.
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
  // WinHTTP set to TLS 1.2 fails against so13 and passes against ate12. Every other WinHTTP
  // setting passes both, and WinINet set to TLS 1.2 passes both servers.
  const Caso casos[] = {
      {httpWinHttp, LT_TLSv1_2, false, true}, {httpWinHttp, LT_all, true, true},
      {httpWinHttp, LT_TLSv1_3, true, true},  {httpWinHttp, LT_TLSv1, true, true},
      {httpWinINet, LT_TLSv1_2, true, true},
  };
  for (const Caso& c : casos) {
    Configurar(c.lib);
    ssl_.SetSSLType(c.tipo);
    // A result equal to "(nada levantado)" counts as a pass.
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
  // Codes with a known text get it after " - ", and 28 shares the timeout text of 12002. The codes
  // 12001 and 99999 return only "Erro: " followed by the code.
  for (const Caso& c :
       {Caso{12002, "Erro: 12002 - TimeOut de Requisição"},
        Caso{12045, "Erro: 12045 - Certificado raiz não é confiável pelo provedor de confiança"},
        Caso{12186, "Erro: 12186 - Falha ao obter a Chave Privada do Certificado para comunicação segura"},
        Caso{28, "Erro: 28 - TimeOut de Requisição"}, Caso{12001, "Erro: 12001"}, Caso{99999, "Erro: 99999"}})
    EXPECT_EQ(cliente.DescreverErro(c.codigo), c.texto);

  // The base class throws on EnviarDados, yet Corpo already holds "x", so the body is stored
  // before the throw.
  TZetaWinReqResp base;
  std::string resposta;
  EXPECT_EQ(MensagemDe<EZetaWinReqResp>([&] { base.EnviarDados("x", resposta); }),
            "Metodo \"Execute\" não implementado em TZetaWinReqResp");
  EXPECT_EQ(base.Corpo, "x");
}

TEST(WinReqResp, PartesDaURL) {
  struct Caso {
    std::string url, protocolo, host, porta, caminho;
    bool padrao;
  };
  // The default port comes from the scheme, 443 for https and 80 for http. The scheme keeps its
  // case, as "HTTPS" shows. PortaPadrao is true only when no port is written, so an explicit 443
  // on http is false. A missing path becomes "/", the query stays in caminho, and the brackets are
  // stripped from an IPv6 host.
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

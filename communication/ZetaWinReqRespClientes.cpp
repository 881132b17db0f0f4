// Execute of the WinHTTP and WinINet clients, step by step.

#include "Utf8.h"
#include "WinNet_p.h"
#include "ZetaWinReqResp.h"

namespace {

// Closes the handles when Execute ends, whichever way.
struct AoFim {
  TZetaWinReqResp& cliente;
  // Runs on return and on every exception, so no handle outlives Execute.
  ~AoFim() { cliente.Abortar(); }
};

// Only digits are accepted: "8443" gives 8443, while "" and "80a" give 0. When the value already
// passes 65535 and another digit follows, the result is 0, which keeps the int from overflowing.
int Porta(const std::string& texto) {
  int porta = 0;
  for (const char c : texto) {
    if (c < '0' || c > '9' || porta > 65535) return 0;
    porta = porta * 10 + (c - '0');
  }
  return porta;
}

}  // namespace

// Each version listed gets its own flag. Any other TSSLType, LT_all included, gets the union in
// the default case.
unsigned long TZetaWinHTTPReqResp::Protocolos(TSSLType tipo) {
  switch (tipo) {
    case LT_SSLv2:
      return winnet::kSsl2;
    case LT_SSLv3:
      return winnet::kSsl3;
    case LT_TLSv1:
      return winnet::kTls1;
    case LT_TLSv1_1:
      return winnet::kTls11;
    case LT_TLSv1_2:
      return winnet::kTls12;
    default:
      return winnet::kSsl2 | winnet::kSsl3 | winnet::kTls1;
  }
}

// Steps run in order: session, connection, request, options, headers, body, reply, read. Each
// handle is stored as soon as it is opened, so Abortar can close it, and is then read back through
// the ...Aberta accessors.
void TZetaWinHTTPReqResp::Execute(std::string& resposta) {
  const AoFim fim{*this};
  const PartesUrl url = DividirUrl(URL);
  const bool segura = url.Segura();
  // With no ProxyHost, the user's configured proxy is used. The port is appended only when it is
  // given and not "0".
  std::string proxy = ProxyHost.empty() ? winnet::ProxyDoUsuario() : ProxyHost;
  if (!proxy.empty() && !ProxyPort.empty() && ProxyPort != "0") proxy += ":" + ProxyPort;

  auto sessao = winnet::AbrirSessao("WinHTTP Zeta/1.0",
                                    proxy.empty() ? winnet::Acesso::Padrao : winnet::Acesso::ProxyNomeado, proxy);
  if (!sessao) Falhar("Falha abrindo HTTP ou Proxy. Erro:");
  sessao->arquivoCA = ArquivoCA;
  sessao->conexoes = Conexoes;
  Guardar(sessao);
  // All four timeouts get the same value, and only when TimeOut is positive.
  if (TimeOut > 0) {
    const auto s = SessaoAberta();
    s->tempoResolver = s->tempoConexao = s->tempoEnvio = s->tempoRecepcao = TimeOut;
  }
  if (segura) SessaoAberta()->protocolos = Protocolos(TipoSSL);

  auto conexao = winnet::Conectar(SessaoAberta(), url.host, Porta(url.porta));
  // Codes are recorded even on success, so later reads reflect this step.
  RegistrarCodigos(nullptr);
  if (!conexao) Falhar("Falha ao conectar no Host. Erro:");
  Guardar(conexao);
  auto requisicao = std::make_shared<winnet::Requisicao>(ConexaoAberta(), Metodo, url.caminho, segura);
  RegistrarCodigos(nullptr);
  Guardar(requisicao);
  // A client certificate is set only for HTTPS and only when one is given.
  if (segura && CertificadoCliente && !RequisicaoAberta()->DefinirCertificadoCliente(CertificadoCliente))
    Falhar("Falha ajustando WINHTTP_OPTION_CLIENT_CERT_CONTEXT. Erro:");
  // The server's certificate is always verified: no flag to ignore its errors is set.
  // Proxy credentials as the other clients take them.
  if (const std::string usuario(utf8::Trim(ProxyUser)); !proxy.empty() && !usuario.empty()) {
    const std::string senha(utf8::Trim(ProxyPass));
    if (!RequisicaoAberta()->DefinirUsuarioProxy(usuario) ||
        (!senha.empty() && !RequisicaoAberta()->DefinirSenhaProxy(senha)))
      Falhar("Falha ajustando as credenciais do Proxy. Erro:");
  }

  // Cleared before sending, because LerResposta appends.
  resposta.clear();
  if (!RequisicaoAberta()->Enviar(Cabecalhos(url), Corpo.size())) {
    RegistrarCodigos(nullptr);
    Falhar("Falha no Envio da Requisição.\r\n");
  }
  if (!Corpo.empty() && !RequisicaoAberta()->EscreverDados(Corpo)) Falhar("Falha Enviando Dados. Erro:");
  // The request is passed so that the server's HTTP status is recorded with the error.
  if (!RequisicaoAberta()->ReceberResposta()) Falhar("Falha Recebendo Dados. Erro:", requisicao.get());
  if (!LerResposta(*RequisicaoAberta(), resposta)) Falhar("Falha Lendo dados. Erro:");
  // After success, the final codes include the HTTP status.
  RegistrarCodigos(requisicao.get());
}

// Unlike the WinHTTP client, it uses only ProxyHost and always sends "POST". Most setup failures
// throw fixed texts without recording codes, and the certificate is set whatever the scheme.
void TZetaWinINetReqResp::Execute(std::string& resposta) {
  const AoFim fim{*this};
  const PartesUrl url = DividirUrl(URL);
  const bool segura = url.Segura();
  std::string proxy = ProxyHost;
  if (!proxy.empty() && !ProxyPort.empty() && ProxyPort != "0") proxy += ":" + ProxyPort;

  auto sessao = winnet::AbrirSessao(
      "Fiscora/1.0", proxy.empty() ? winnet::Acesso::Preconfigurado : winnet::Acesso::ProxyNomeado, proxy);
  if (!sessao) throw EZetaWinReqResp("Erro: Internet Open or Proxy");
  sessao->arquivoCA = ArquivoCA;
  sessao->conexoes = Conexoes;
  Guardar(sessao);
  if (TimeOut > 0) {
    const auto s = SessaoAberta();
    s->tempoConexao = s->tempoEnvio = s->tempoRecepcao = TimeOut;
  }
  // Proxy credentials go to the connection here, and again to the request below.
  auto conexao = winnet::Conectar(SessaoAberta(), url.host, Porta(url.porta), ProxyUser, ProxyPass);
  if (!conexao) throw EZetaWinReqResp("Erro: Internet Connect or Host");
  Guardar(conexao);
  auto requisicao = std::make_shared<winnet::Requisicao>(ConexaoAberta(), "POST", url.caminho, segura);
  RegistrarCodigos(requisicao.get());
  Guardar(requisicao);
  // The TLS version is the library's choice (from 1.2 up); the server's
  // certificate is always verified.
  if (CertificadoCliente && !RequisicaoAberta()->DefinirCertificadoCliente(CertificadoCliente))
    throw EZetaWinReqResp("Erro: Problema ao inserir o certificado");
  // Unlike the WinHTTP client, the proxy user is set even when no proxy is configured.
  if (const std::string usuario(utf8::Trim(ProxyUser)); !usuario.empty()) {
    if (!RequisicaoAberta()->DefinirUsuarioProxy(usuario)) throw EZetaWinReqResp("Erro: Proxy User");
    if (const std::string senha(utf8::Trim(ProxyPass)); !senha.empty() && !RequisicaoAberta()->DefinirSenhaProxy(senha))
      throw EZetaWinReqResp("Erro: Proxy Password");
  }
  // The headers are attached to the request here, which is why Enviar later gets an empty header
  // text.
  if (!RequisicaoAberta()->AdicionarCabecalhos(Cabecalhos(url))) Falhar("Erro: Open Request");

  resposta.clear();
  const auto r = RequisicaoAberta();
  // The chain stops at the first failing step. The read's result is ignored, and success is judged
  // only by the bytes gathered.
  if (r->Enviar("", Corpo.size()) && r->EscreverDados(Corpo) && r->ReceberResposta()) (void)LerResposta(*r, resposta);
  RegistrarCodigos(requisicao.get());
  // An answer with no bytes raises, even when every step succeeded.
  if (resposta.empty())
    throw EZetaWinReqResp("Erro: Requisição não enviada.\r\n" +
                          DescreverErro(static_cast<unsigned long>(codigoErroInterno_)));
}

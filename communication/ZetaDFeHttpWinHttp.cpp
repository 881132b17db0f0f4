/*
 * Holds two Windows transports behind the facade's interface. TDFeHttpWinHttp copies the facade's
 * settings into a TZetaWinReqResp client, WinINet or WinHTTP, and reads its codes back.
 * TDFeHttpIndy configures a shared THTTPReqResp, and applies the client certificate and the proxy
 * credentials in an OnBeforePost hook that runs when the request is posted. Both build the same
 * error text as the libcurl transport. For TDFeHttpIndy, a mutex guards the request pointer so
 * that Interromper can swap in a fresh request while a post runs.
 */
#include "ZetaDFeHttpWinHttp.h"

#include <utility>

#include "CurlTroca_p.h"
#include "HTTPReqResp_p.h"
#include "Utf8.h"
#include "WinNet_p.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaWinReqResp.h"

namespace {

// Gives the same layout as the libcurl transport's message, so callers see one error format for
// every strategy.
std::string MensagemFalha(int interno, int http, const std::string& url, const std::string& mensagem) {
  return "Erro Interno: " + std::to_string(interno) + "\r\nErro HTTP: " + std::to_string(http) + "\r\nURL: " + url +
         "\r\n" + mensagem;
}

std::unique_ptr<TZetaWinReqResp> NovoCliente(TSSLHttpLib biblioteca) {
  // Any library other than httpWinINet gets the WinHTTP client.
  if (biblioteca == httpWinINet) return std::make_unique<TZetaWinINetReqResp>();
  return std::make_unique<TZetaWinHTTPReqResp>();
}

}  // namespace

// --- TDFeHttpWinHttp ---

TDFeHttpWinHttp::TDFeHttpWinHttp(TDFeSSL& ssl, TSSLHttpLib biblioteca)
    : TDFeSSLHttpClass(ssl), biblioteca_(biblioteca), cliente_(NovoCliente(biblioteca)) {}

TDFeHttpWinHttp::~TDFeHttpWinHttp() = default;

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpWinHttp::NovaInstancia(TDFeSSL& ssl) const {
  // The copy keeps the WinINet or WinHTTP choice but starts with a client of its own.
  return std::make_unique<TDFeHttpWinHttp>(ssl, biblioteca_);
}

int TDFeHttpWinHttp::CodigoHTTP() { return cliente_->CodigoHTTP(); }

int TDFeHttpWinHttp::CodigoErroInterno() { return cliente_->CodigoErroInterno(); }

void TDFeHttpWinHttp::ConfigurarHTTP(const std::string& url, const std::string& soapAction,
                                     const std::string& mimeType) {
  TZetaWinReqResp& c = *cliente_;
  // Null turns the client certificate off. When on, the certificate is cached in the client's own
  // Conexoes.
  c.CertificadoCliente = ssl_.UseCertificateHTTP() ? curltroca::CertificadoDoFacade(ssl_, c.Conexoes.get()) : nullptr;
  c.TipoSSL = ssl_.SSLType();
  c.ProxyHost = ssl_.ProxyHost();
  c.ProxyPort = ssl_.ProxyPort();
  c.ProxyUser = ssl_.ProxyUser();
  c.ProxyPass = ssl_.ProxyPass();
  c.TimeOut = ssl_.TimeOut();
  c.URL = url;
  c.AcaoSOAP = soapAction;
  c.TipoConteudo = mimeType;
  c.ArquivoCA = ssl_.ArquivoCA();
}

std::string TDFeHttpWinHttp::Enviar(const std::string& conteudoXml, const std::string& url,
                                    const std::string& soapAction, const std::string& mimeType) {
  std::string resposta;
  ConfigurarHTTP(url, soapAction, mimeType);
  std::string falha;
  try {
    cliente_->EnviarDados(conteudoXml, resposta);
    // Only a status from 200 to 202 returns. A status outside that range falls through to the
    // throw with an empty description, an EZetaWinReqResp supplies its text, and other exception
    // types pass through unchanged.
    if (cliente_->CodigoHTTP() >= 200 && cliente_->CodigoHTTP() <= 202) return resposta;
  } catch (const EZetaWinReqResp& e) {
    falha = e.what();
  }
  throw EZetaDFeException(MensagemFalha(cliente_->CodigoErroInterno(), cliente_->CodigoHTTP(), url, falha));
}

void TDFeHttpWinHttp::Interromper() { cliente_->Abortar(); }

// --- TDFeHttpIndy ---

TDFeHttpIndy::TDFeHttpIndy(TDFeSSL& ssl) : TDFeSSLHttpClass(ssl), requisicao_(std::make_shared<THTTPReqResp>()) {}

TDFeHttpIndy::~TDFeHttpIndy() = default;

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpIndy::NovaInstancia(TDFeSSL& ssl) const {
  return std::make_unique<TDFeHttpIndy>(ssl);
}

// The process or thread's last winnet error, read at call time and not stored with the request.
int TDFeHttpIndy::CodigoErroInterno() { return static_cast<int>(winnet::UltimoErro()); }

// Returns a counted copy under the lock, so a request swapped out by Interromper stays alive while
// a post still uses it.
std::shared_ptr<THTTPReqResp> TDFeHttpIndy::Requisicao() {
  const std::lock_guard<std::mutex> guarda(trava_);
  return requisicao_;
}

void TDFeHttpIndy::ConfigurarHTTP(const std::string& url, const std::string& soapAction, const std::string& mimeType) {
  const std::shared_ptr<THTTPReqResp> r = Requisicao();
  if (!ssl_.ProxyHost().empty()) {
    // The port is appended whenever it is not empty.
    r->Proxy = ssl_.ProxyHost() + (ssl_.ProxyPort().empty() ? "" : ":" + ssl_.ProxyPort());
    r->UserName = ssl_.ProxyUser();
    r->Password = ssl_.ProxyPass();
  }
  r->ConnectTimeout = r->SendTimeout = r->ReceiveTimeout = ssl_.TimeOut();
  r->ArquivoCA = ssl_.ArquivoCA();
  // Loaded now and captured by value, so the hook uses this certificate even though it runs later,
  // at post time.
  const auto certificado = ssl_.UseCertificateHTTP() ? curltroca::CertificadoDoFacade(ssl_) : nullptr;
  // The hook gets trimmed copies, while UserName and Password above keep the facade's values as
  // they are.
  const std::string usuario(utf8::Trim(ssl_.ProxyUser())), senha(utf8::Trim(ssl_.ProxyPass()));
  r->OnBeforePost = [certificado, usuario, senha, mimeType](winnet::Requisicao& requisicao) {
    const auto codigo = [] { return std::to_string(winnet::UltimoErro()); };
    if (certificado && !requisicao.DefinirCertificadoCliente(certificado))
      throw EHTTPReqResp("Erro ao ajustar INTERNET_OPTION_CLIENT_CERT_CONTEXT: " + codigo());
    if (!usuario.empty() && !requisicao.DefinirUsuarioProxy(usuario))
      throw EHTTPReqResp("Erro ao ajustar INTERNET_OPTION_PROXY_USERNAME: " + codigo());
    if (!senha.empty() && !requisicao.DefinirSenhaProxy(senha))
      throw EHTTPReqResp("Erro ao ajustar INTERNET_OPTION_PROXY_PASSWORD: " + codigo());
    requisicao.AdicionarCabecalhos("Content-Type: " + mimeType, true);
  };
  r->UseUTF8InHeader = true;
  r->SoapAction = soapAction;
  r->URL = url;
  url_ = url;
}

std::string TDFeHttpIndy::Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                                 const std::string& mimeType) {
  ConfigurarHTTP(url, soapAction, mimeType);
  std::string resposta;
  try {
    Requisicao()->Execute(conteudoXml, resposta);
  } catch (const EHTTPReqResp& e) {
    // No HTTP status is read back on this path: 0 is reported, and a response with any status is
    // returned.
    throw EZetaDFeException(MensagemFalha(CodigoErroInterno(), 0, url, e.what()));
  }
  return resposta;
}

void TDFeHttpIndy::Interromper() {
  // Created outside the lock to keep the critical section short.
  auto nova = std::make_shared<THTTPReqResp>();
  std::shared_ptr<THTTPReqResp> antiga;
  {
    const std::lock_guard<std::mutex> guarda(trava_);
    antiga = std::exchange(requisicao_, std::move(nova));
  }
  // Cancelled after the lock is released, so a slow cancel does not block Requisicao callers;
  // later posts use the new request.
  antiga->Cancelar();
}

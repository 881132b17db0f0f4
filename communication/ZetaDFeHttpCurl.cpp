/*
 * Sends one SOAP post over libcurl and turns its outcome into a response or an exception. Enviar
 * clears the codes of the last post, ConfigurarHTTP builds a new Requisicao from the facade's
 * settings, and Executar hands its Pedido to curltroca::Executar. Executar records the HTTP status
 * and libcurl's code, and Enviar raises when a failure description comes back or the status is
 * outside 200 to 202. The SessaoCurl lives as long as the object and reaches each post through a
 * pointer in the Pedido. So does the interromper_ flag, which Enviar clears after every exchange.
 */
#include "ZetaDFeHttpCurl.h"

#include <curl/curl.h>

#include "CryptoError.h"
#include "CurlTroca_p.h"
#include "Utf8.h"
#include "ZetaDFeException.h"
#include "ZetaDFeHttpCurlSessao_p.h"
#include "ZetaDFeSSL.h"

namespace {

// TLS 1.2 is the least offered: an older version asked becomes 1.2 only;
// "all" lets the library choose from 1.2 up.
long VersaoTls(TSSLType tipo) {
  switch (tipo) {
    case LT_all:
      return CURL_SSLVERSION_TLSv1_2;
    case LT_TLSv1_3:
      return CURL_SSLVERSION_TLSv1_3;
    // CURLOPT_SSLVERSION takes the least version in its low bits and a CURL_SSLVERSION_MAX_* value
    // OR'ed in. For LT_TLSv1 this gives least 1.2 and most 1.2.
    default: {
      constexpr long kAte12 = CURL_SSLVERSION_MAX_TLSv1_2;
      return long{CURL_SSLVERSION_TLSv1_2} | kAte12;
    }
  }
}

}  // namespace

// Everything one post needs, taken from the facade by ConfigurarHTTP.
struct TDFeHttpCurl::Requisicao {
  curltroca::Pedido pedido;
  std::string tipoConteudo;
  // One value feeds both the charset parameter of Content-Type and the Accept-Charset header.
  std::string charset = "utf-8";
};

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL& ssl)
    : TDFeSSLHttpClass(ssl),
      sessao_(std::make_unique<SessaoCurl>()),
      requisicao_(std::make_unique<Requisicao>()) {}

TDFeHttpCurl::~TDFeHttpCurl() = default;

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpCurl::NovaInstancia(TDFeSSL& ssl) const {
  return std::make_unique<TDFeHttpCurl>(ssl);
}

// Reports the name of the facade's OpenSSL strategy, not the C++ class name.
const char* TDFeHttpCurl::NomeClasse() const { return "TDFeHttpOpenSSL"; }

int TDFeHttpCurl::CodigoHTTP() { return codigoHTTP_; }

std::string TDFeHttpCurl::CabecalhoHost(const std::string& url, bool comPorta) {
  std::string resto = url;
  std::string porta;
  const std::size_t esquema = resto.find("://");
  // The scheme is compared in upper case. A URL with no "://" counts as plain HTTP, so its default
  // port is 80.
  const bool seguro = esquema != std::string::npos && utf8::Upper(resto.substr(0, esquema)) == "HTTPS";
  if (esquema != std::string::npos) resto = resto.substr(esquema + 3);
  resto = resto.substr(0, resto.find_first_of("/?#"));
  if (const std::size_t arroba = resto.rfind('@'); arroba != std::string::npos) resto = resto.substr(arroba + 1);
  const std::size_t fimIPv6 = resto.rfind(']');
  const std::size_t doisPontos = resto.rfind(':');
  // A colon before the closing ']' belongs to an IPv6 literal and is not taken as a port.
  if (doisPontos != std::string::npos && (fimIPv6 == std::string::npos || doisPontos > fimIPv6)) {
    porta = resto.substr(doisPontos + 1);
    resto = resto.substr(0, doisPontos);
  }
  const std::string padrao = seguro ? "443" : "80";
  if (comPorta && !porta.empty() && porta != padrao) return resto + ":" + porta;
  return resto;
}

std::string TDFeHttpCurl::DescreverFalha(int codigo, const std::string& detalhe) {
  return curltroca::DescreverFalha(codigo, detalhe);
}

void TDFeHttpCurl::ConfigurarHTTP(const std::string& url, const std::string& soapAction, const std::string& mimeType) {
  // Built apart and moved into requisicao_ only at the end, so a throw here leaves the previous
  // request in place.
  auto req = std::make_unique<Requisicao>();
  if (ssl_.SSLType() == LT_SSHv2)
    throw EZetaDFeException(crypto::LibraryVersion() + ", não suporta LT_SSHv2");
  curltroca::Pedido& p = req->pedido;
  p.certificado = curltroca::CertificadoDoFacade(ssl_, sessao_.get());
  p.sessao = sessao_.get();
  p.versaoTls = VersaoTls(ssl_.SSLType());
  if (!ssl_.ProxyHost().empty()) {
    p.proxy = ssl_.ProxyHost();
    // An empty port or "0" leaves the proxy address without a port.
    if (!ssl_.ProxyPort().empty() && ssl_.ProxyPort() != "0") p.proxy += ":" + ssl_.ProxyPort();
    p.proxyUsuario = std::string(utf8::Trim(ssl_.ProxyUser()));
    // A proxy password is passed only together with a non-empty trimmed user.
    if (!p.proxyUsuario.empty()) p.proxySenha = std::string(utf8::Trim(ssl_.ProxyPass()));
  }
  // Without a proxy of its own, libcurl follows https_proxy of the environment.
  p.proxyDoAmbiente = true;
  // One timeout serves both the connection phase and the idle time during the transfer.
  p.tempoConexao = p.tempoInatividade = ssl_.TimeOut();
  p.arquivoCA = ssl_.ArquivoCA();
  p.url = url;
  p.agente = "Synapse OpenSSL Zeta/1.0";
  req->tipoConteudo = mimeType.empty() ? "application/soap+xml" : mimeType;
  p.cabecalhos = {
      "Host: " + CabecalhoHost(url, false),
      "Content-Type: " + curltroca::TipoComCharset(req->tipoConteudo, req->charset),
      "Accept-Charset: " + req->charset,
  };
  if (!soapAction.empty()) p.cabecalhos.push_back("SOAPAction: \"" + soapAction + "\"");
  // Points at the member flag, so Interromper called from another thread reaches the transfer
  // under way.
  p.interromper = &interromper_;
  requisicao_ = std::move(req);
}

// Reads the URL from requisicao_, so it reports the last request ConfigurarHTTP completed.
std::string TDFeHttpCurl::MensagemFalha(const std::string& descricao) const {
  return "Erro Interno: " + std::to_string(codigoErroInterno_) +
         "\r\nErro HTTP: " + std::to_string(codigoHTTP_) +
         "\r\nURL: " + requisicao_->pedido.url + "\r\n" + descricao;
}

std::string TDFeHttpCurl::Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                                 const std::string& mimeType) {
  std::string resposta;
  // Cleared first, so a throw from ConfigurarHTTP leaves zeros here and not the codes of the
  // previous post.
  codigoHTTP_ = 0;
  codigoErroInterno_ = 0;
  ConfigurarHTTP(url, soapAction, mimeType);
  const std::string falha = Executar(conteudoXml, resposta);
  // Cleared after every exchange, failed or not, so a stop aimed at one post does not reach the
  // next.
  interromper_ = false;
  if (!falha.empty()) throw EZetaDFeException(MensagemFalha(falha));
  // The transport succeeded but the status is outside 200 to 202. The body read into resposta is
  // dropped and the description is empty.
  if (codigoHTTP_ < 200 || codigoHTTP_ > 202) throw EZetaDFeException(MensagemFalha(""));
  return resposta;
}

std::string TDFeHttpCurl::Executar(const std::string& corpo, std::string& resposta) {
  curltroca::Pedido& p = requisicao_->pedido;
  p.corpo = corpo;
  curltroca::Resultado r = curltroca::Executar(p);
  // The XML body is not kept in requisicao_ between posts.
  p.corpo.clear();
  codigoHTTP_ = r.status;
  codigoErroInterno_ = r.codigo;
  resposta = std::move(r.corpo);
  if (r.codigo == CURLE_OK) return {};
  std::string descricao = DescreverFalha(r.codigo, r.causa);
  // For an abort or a timeout the detail is left off the description.
  if (!r.causa.empty() && r.codigo != CURLE_ABORTED_BY_CALLBACK && !r.tempoEsgotado) descricao += " (" + r.causa + ")";
  return descricao;
}

#pragma once
// TDFeHttpCurl: the HTTPS transport of the facade on libcurl over OpenSSL, the
// facade's httpOpenSSL (the Windows strategies have their own classes, see
// ZetaDFeHttpWinHttp.h). The Host header never carries the port, and LT_SSHv2
// is refused before any connection.
// A post is an HTTP/1.1 POST of the text with the SOAP headers, presenting the
// facade's certificate as TLS client certificate: its key is handed to OpenSSL
// in memory and never written anywhere. The server's certificate is verified
// against the system's CA bundle plus the facade's ArquivoCA; TLS 1.2 is the
// least version ever offered. The connection stays open for the next post to
// the same server while the settings stay the same; a post that may have
// reached the server is never sent again by the transport on its own. A status
// outside 200 to 202 fails, keeping the body. Every failure of the exchange
// raises EZetaDFeException with the text "Erro Interno: <code>\r\nErro HTTP:
// <status>\r\nURL: <url>\r\n" followed by the description of the failure;
// the internal code is libcurl's.

#include <atomic>
#include <memory>
#include <string>

#include "ZetaDFeSSLClasses.h"

class SessaoCurl;

class TDFeHttpCurl : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpCurl(TDFeSSL& ssl);
  ~TDFeHttpCurl() override;

  std::unique_ptr<TDFeSSLHttpClass> NovaInstancia(TDFeSSL& ssl) const override;
  int CodigoHTTP() override;
  int CodigoErroInterno() override { return codigoErroInterno_; }
  // Takes the settings of the next post from the facade and the arguments;
  // loads the client certificate when UseCertificateHTTP is on. Raises for a
  // certificate that does not load and for a TLS version refused.
  void ConfigurarHTTP(const std::string& url, const std::string& soapAction, const std::string& mimeType) override;
  std::string Enviar(const std::string& conteudoXml, const std::string& url, const std::string& soapAction,
                     const std::string& mimeType) override;
  // Safe from any thread: the post in progress (or the next one, when none is)
  // stops with "Conexão foi abortada".
  void Interromper() override { interromper_ = true; }

  // The Host header's value for the URL: the host, with ":" and the port only
  // when comPorta is set and the port is not the scheme's default (80, 443).
  static std::string CabecalhoHost(const std::string& url, bool comPorta);
  // "Erro: <code>" and, when known, " - " and a Portuguese description naming
  // the real cause when the TLS library's detail tells it
  // (a client certificate the server refused, a host name or an expiry of the
  // server's certificate) rather than the code's general text.
  static std::string DescreverFalha(int codigo, const std::string& detalhe);

  struct Requisicao;

 protected:
  const char* NomeClasse() const override;

 private:
  // The exchange; the description of its failure, empty when an answer came.
  std::string Executar(const std::string& corpo, std::string& resposta);
  std::string MensagemFalha(const std::string& descricao) const;

  // The connection and client certificate kept between posts.
  std::unique_ptr<SessaoCurl> sessao_;
  std::unique_ptr<Requisicao> requisicao_;
  int codigoHTTP_ = 0;
  int codigoErroInterno_ = 0;
  std::atomic<bool> interromper_{false};
};
